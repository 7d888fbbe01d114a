#pragma once
// "Batch Setting": the values to give n checked devices, from the start address on. The last
// field of the start address goes up to 255 - n, so the last address given is at most 254; the
// "Increase IP" box (1013) is checked and hidden.
#include "installer/CServerProp.h"
#include "installer/PropertyGroup.h"
#include "platform/MessageBoxService.h"

#include <QDialog>

class QCheckBox;

namespace installer {

class CBatchSettingDlg : public QDialog {
public:
    CBatchSettingDlg(CServerProp& prop, int count, platform::MessageBoxService& messages,
                     QWidget* parent = nullptr);

    // OnOK: the port must lie in 0 to 65535 (else a message, and the dialog stays open); then
    // controls 2001 to 2007 go into the object.
    void accept() override;

    bool GetIncrease() const;
    PropertyGroup* Fields() const { return fields_; }

private:
    CServerProp& prop_;
    platform::MessageBoxService& messages_;
    PropertyGroup* fields_;
    QCheckBox* increase_;
};

} // namespace installer

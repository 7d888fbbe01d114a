#pragma once
// "Property Page": one device's MAC (edit 2000, read-only unless the entry is new), its six
// addresses and its port; "Synchronize" sets the values on the device and, when the device
// answers with exactly those values, closes as OK.
#include "installer/CServerProp.h"
#include "installer/ExchangeRunner.h"
#include "installer/PropertyGroup.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace installer {

class CServerPropDlg : public QDialog {
public:
    CServerPropDlg(CServerProp& prop, bool newEntry, platform::MessageBoxService& messages,
                   ExchangeRunner& exchanges, QWidget* parent = nullptr);

    // OnOK: controls 2000 to 2007 into the object, then close.
    void accept() override;
    void OnSynchronize();

    QLineEdit* MacEdit() const { return mac_; }
    PropertyGroup* Fields() const { return fields_; }
    QPushButton* SynchronizeButton() const { return synchronize_; }

private:
    void ReadFields(CServerProp& prop) const;
    void OnPortEdited(const QString& text);

    CServerProp& prop_;
    platform::MessageBoxService& messages_;
    ExchangeRunner& exchanges_;
    QLineEdit* mac_;
    PropertyGroup* fields_;
    QPushButton* synchronize_;
    QString lastPort_;
};

} // namespace installer

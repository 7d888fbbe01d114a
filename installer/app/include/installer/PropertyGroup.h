#pragma once
// The "Property" group both device dialogs share: IP address controls 2001 to 2006 and the
// digits-only "Http Port" edit 2007. Control 2000 + i shows field i.
#include "installer/CServerProp.h"
#include "installer/IpAddressCtrl.h"

#include <QGroupBox>

class QDialogButtonBox;
class QLineEdit;

namespace installer {

class PropertyGroup : public QGroupBox {
public:
    // firstLabel: "IP Address" (property dialog) or "Start IP Address" (batch dialog).
    PropertyGroup(const char* firstLabel, int portLength, QWidget* parent);

    // Fields 1 to 6 are addresses, 7 the port.
    IpAddressCtrl* Address(int field) const { return addresses_.at(size_t(field - 1)); }
    QLineEdit* Port() const { return port_; }
    // Fields 1 to 7 of prop into the controls.
    void Show(const CServerProp& prop);
    // The text of control 2000 + field (1 to 7).
    std::string FieldText(int field) const;
    // The dialog's tab order from top to bottom: first (if any), each address control as one
    // stop, the port, then the buttons as they are laid out.
    void SetTabOrder(QWidget* first, QDialogButtonBox* buttons);

private:
    std::array<IpAddressCtrl*, 6> addresses_{};
    QLineEdit* port_;
};

} // namespace installer

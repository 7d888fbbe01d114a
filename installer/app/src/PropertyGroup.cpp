/*
 * Builds the form of six address controls and a port field, fills it from a device's properties
 * and hands the values back as text. Show and FieldText use the same field numbers, 1 to 6 for the
 * addresses and kFieldHttpPort for the port. SetTabOrder is for the owning dialog to call once its
 * buttons are laid out, since it walks their layout.
 */
#include "installer/PropertyGroup.h"

#include <QDialogButtonBox>
#include <QLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <vector>

namespace installer {

PropertyGroup::PropertyGroup(const char* firstLabel, int portLength, QWidget* parent)
    : QGroupBox("Property", parent), port_(new QLineEdit(this)) {
    auto* form = new QFormLayout(this);
    const char* labels[] = {firstLabel, "Subnet Mask", "Gateway", "DNS1", "DNS2", "DNS3"};
    for (size_t i = 0; i < addresses_.size(); ++i) {
        addresses_[i] = new IpAddressCtrl(this);
        form->addRow(labels[i], addresses_[i]);
    }
    // Digits or an empty text pass; no upper bound is checked here, so with a portLength of 5 the
    // text 99999 still fits.
    port_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), port_));
    port_->setMaxLength(portLength);
    port_->setFixedWidth(port_->fontMetrics().horizontalAdvance("0000000") + 8);
    form->addRow("Http Port", port_);
}

void PropertyGroup::Show(const CServerProp& prop) {
    for (int field = 1; field <= 6; ++field) Address(field)->SetText(prop.GetFieldText(field));
    port_->setText(QString::fromStdString(prop.GetFieldText(kFieldHttpPort)));
}

std::string PropertyGroup::FieldText(int field) const {
    return field == kFieldHttpPort ? port_->text().toStdString() : Address(field)->GetText();
}

} // namespace installer

namespace installer {

void PropertyGroup::SetTabOrder(QWidget* first, QDialogButtonBox* buttons) {
    std::vector<QWidget*> stops;
    if (first) stops.push_back(first);
    // The first field is the control's only tab stop, so it stands for the whole address.
    for (IpAddressCtrl* address : addresses_) stops.push_back(address->Field(0));
    stops.push_back(port_);
    // Layout items without a widget, such as spacers, are passed over.
    for (int i = 0; i < buttons->layout()->count(); ++i)
        if (QWidget* button = buttons->layout()->itemAt(i)->widget()) stops.push_back(button);
    for (size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
    // Closed into a ring: the open chain leaves the first control where the dialog's widgets
    // were created, which Tab after the last button no longer reaches first.
    QWidget::setTabOrder(stops.back(), stops.front());
}

} // namespace installer

#include "installer/PropertyGroup.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace installer {

PropertyGroup::PropertyGroup(const char* firstLabel, int portLength, QWidget* parent)
    : QGroupBox("Property", parent), port_(new QLineEdit(this)) {
    auto* form = new QFormLayout(this);
    const char* labels[] = {firstLabel, "Subnet Mask", "Gateway", "DNS1", "DNS2", "DNS3"};
    for (size_t i = 0; i < addresses_.size(); ++i) {
        addresses_[i] = new IpAddressCtrl(this);
        form->addRow(labels[i], addresses_[i]);
    }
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

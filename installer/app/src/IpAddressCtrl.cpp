#include "installer/IpAddressCtrl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace installer {

IpAddressCtrl::IpAddressCtrl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), this);
    for (int field = 0; field < 4; ++field) {
        if (field > 0) layout->addWidget(new QLabel(".", this));
        QLineEdit* edit = new QLineEdit(this);
        edit->setValidator(digits);
        edit->setMaxLength(3);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance("0000") + 8);
        connect(edit, &QLineEdit::textEdited, this, [this, field] {
            Clamp(field);
            if (field < 3 && fields_[size_t(field)]->text().size() == 3) fields_[size_t(field) + 1]->setFocus();
        });
        fields_[size_t(field)] = edit;
        layout->addWidget(edit);
    }
    layout->addStretch();
}

std::string IpAddressCtrl::GetText() const {
    std::string text;
    for (int field = 0; field < 4; ++field) {
        if (field > 0) text += '.';
        const QString value = fields_[size_t(field)]->text();
        text += value.isEmpty() ? std::string("0") : std::to_string(value.toInt());
    }
    return text;
}

void IpAddressCtrl::SetText(const std::string& text) {
    const QStringList parts = QString::fromStdString(text).split('.');
    for (int field = 0; field < 4; ++field) {
        bool ok = false;
        const int value = field < parts.size() ? parts[field].toInt(&ok) : 0;
        fields_[size_t(field)]->setText(ok && value >= 0 && value <= 255 ? QString::number(value) : QString());
        Clamp(field);
    }
}

void IpAddressCtrl::SetFieldRange(int field, int low, int high) {
    low_.at(size_t(field)) = low;
    high_.at(size_t(field)) = high;
    Clamp(field);
}

void IpAddressCtrl::Clamp(int field) {
    QLineEdit* edit = fields_[size_t(field)];
    if (edit->text().isEmpty()) return;
    const int value = edit->text().toInt();
    if (value > high_[size_t(field)]) edit->setText(QString::number(high_[size_t(field)]));
    if (value < low_[size_t(field)]) edit->setText(QString::number(low_[size_t(field)]));
}

} // namespace installer

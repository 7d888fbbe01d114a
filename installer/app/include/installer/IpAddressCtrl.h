#pragma once
// The four-field IPv4 address control of the property and batch dialogs. Each field takes up
// to three digits within its range (0 to 255 unless narrowed); a larger value is lowered to the
// top of the range at once. Its text is the dotted address, an empty field counting as 0.
#include <QWidget>

#include <array>
#include <string>

class QLineEdit;

namespace installer {

class IpAddressCtrl : public QWidget {
public:
    explicit IpAddressCtrl(QWidget* parent = nullptr);

    std::string GetText() const;
    // Dotted text; fields that are missing or not numbers stay empty.
    void SetText(const std::string& text);
    // Narrows field (0 to 3) to low..high, lowering its value when it lies above.
    void SetFieldRange(int field, int low, int high);
    QLineEdit* Field(int field) const { return fields_.at(size_t(field)); }

private:
    void Clamp(int field);

    std::array<QLineEdit*, 4> fields_{};
    std::array<int, 4> low_{0, 0, 0, 0};
    std::array<int, 4> high_{255, 255, 255, 255};
};

} // namespace installer

#pragma once
// The four-field IPv4 address control of the property and batch dialogs, keyed as users know it
// from Windows: ".", "," or a blank moves to the next field and selects its text, as does a
// third digit; Tab leaves the whole control (one stop in the dialog's tab order); Backspace and
// Left/Right cross field edges, Home/End go to the first/last field; a dotted address pasted or
// dropped into any field fills all four. A field is settled when left: no leading zeros, and
// lowered to the top of its range (0 to 255 unless narrowed). Its text is the dotted address of
// what the fields show, an empty field counting as 0.
#include <QWidget>

#include <array>
#include <string>

class QLineEdit;

namespace installer {

class IpAddressCtrl : public QWidget {
public:
    explicit IpAddressCtrl(QWidget* parent = nullptr);
    ~IpAddressCtrl() override;

    std::string GetText() const;
    // Dotted text; fields that are missing or not numbers stay empty.
    void SetText(const std::string& text);
    // Narrows field (0 to 3) to 0..high, lowering its value when it lies above.
    void SetFieldRange(int field, int high);
    QLineEdit* Field(int field) const { return fields_.at(size_t(field)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Cursor { Start, End, SelectAll };

    int FieldOf(QObject* watched) const;
    bool OnKey(int field, const QKeyEvent& key);
    void OnEdited(int field);
    void GoTo(int field, Cursor cursor);
    void Settle(int field);
    bool FillFrom(const QString& text);
    void ShowContextMenu(int field, const QPoint& at);

    std::array<QLineEdit*, 4> fields_{};
    std::array<int, 4> high_{255, 255, 255, 255};
    int autoMovedTo_ = -1; // the field a third digit moved to, until the next key
};

} // namespace installer

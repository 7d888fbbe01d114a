#pragma once
// The go-to dialog ("Goto") over one TFormGotoDT: a calendar, the chosen date in large type
// and a time picker; "Go" ends it with OK.
#include <QDialog>

#include <player/PlayerDialogs.h>

namespace player {
class TFormGotoDT;
}
class QCalendarWidget;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class GotoWindow final : public QDialog {
public:
    GotoWindow(QWidget* owner, player::TFormGotoDT& form);

    QCalendarWidget* calendar() const { return calendar_; }
    QTimeEdit* timePicker() const { return time_; }
    QLineEdit* dateMemo() const { return memo_; }
    QPushButton* goButton() const { return go_; }

private:
    player::TFormGotoDT& form_;
    QCalendarWidget* calendar_;
    QLineEdit* memo_;
    QTimeEdit* time_;
    QPushButton* go_;
    QPushButton* cancel_;
};

class QtGotoDialog final : public player::GotoDialog {
public:
    explicit QtGotoDialog(QWidget* owner) : owner_(owner) {}
    bool Run(player::TFormGotoDT& dialog) override;

private:
    QWidget* owner_;
};

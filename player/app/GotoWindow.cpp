/*
 * Lets the user pick a date and time and writes them into a TFormGotoDT. A click on the calendar
 * goes to the form at once, and the form's text for it comes back into the large field; the time
 * is copied only when Go is pressed. Run blocks until the dialog ends and returns true for Go,
 * while Cancel, Escape and closing give false.
 */
#include "GotoWindow.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <player/TFormGotoDT.h>
#include <player/player_texts.h>

namespace texts = player::texts;

namespace {
QFont largeBold(const QFont& base) {
    QFont font = base;
    font.setPointSize(18);
    font.setBold(true);
    return font;
}
} // namespace

GotoWindow::GotoWindow(QWidget* owner, player::TFormGotoDT& form) : QDialog(owner), form_(form) {
    setWindowTitle(QString::fromUtf8(texts::kGotoCaption));
    setFixedSize(607, 259);
    calendar_ = new QCalendarWidget(this);
    calendar_->setGeometry(8, 8, 320, 243);
    calendar_->setSelectedDate(QDate(form_.MonthCalendarSet.Year, form_.MonthCalendarSet.Month,
                                     form_.MonthCalendarSet.Day));
    memo_ = new QLineEdit(QString::fromStdString(form_.MemoDateTime), this);
    memo_->setReadOnly(true);
    memo_->setAlignment(Qt::AlignCenter);
    memo_->setFont(largeBold(font()));
    memo_->setGeometry(344, 16, 252, 48);
    time_ = new QTimeEdit(this);
    time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    time_->setFont(largeBold(font()));
    time_->setGeometry(344, 80, 252, 48);
    time_->setTime(QTime(form_.DateTimePickerSet.Hour, form_.DateTimePickerSet.Minute,
                         form_.DateTimePickerSet.Second));
    go_ = new QPushButton(QString::fromUtf8(texts::kGo), this);
    go_->setGeometry(344, 200, 120, 40);
    go_->setDefault(true);
    cancel_ = new QPushButton(QString::fromUtf8(texts::kCancel), this);
    cancel_->setGeometry(476, 200, 120, 40);

    connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate date) {
        form_.MonthCalendarSet = {date.year(), date.month(), date.day()};
        // The handler takes no arguments, so the date has to be in the form before the call, and
        // MemoDateTime is read after it.
        form_.MonthCalendarSetClick();
        memo_->setText(QString::fromStdString(form_.MemoDateTime));
    });
    connect(go_, &QPushButton::clicked, this, [this] {
        // Read again here, since clicked reports only mouse clicks and would miss a date chosen
        // with the keyboard. A picker at 13:05:09 stores {13, 5, 9}; date and time are stored
        // before accept, so the caller finds them once exec returns.
        const QDate date = calendar_->selectedDate();
        form_.MonthCalendarSet = {date.year(), date.month(), date.day()};
        const QTime time = time_->time();
        form_.DateTimePickerSet = {time.hour(), time.minute(), time.second()};
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool QtGotoDialog::Run(player::TFormGotoDT& dialog) {
    GotoWindow window(owner_, dialog);
    return window.exec() == QDialog::Accepted;
}

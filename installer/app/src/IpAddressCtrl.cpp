#include "installer/IpAddressCtrl.h"

#include "installer/DialogRules.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpressionValidator>

namespace installer {

namespace {
constexpr int kLastField = 3;

bool isFieldSeparator(const QString& text) { return text == "." || text == "," || text == " "; }
} // namespace

IpAddressCtrl::IpAddressCtrl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), this);
    for (int field = 0; field <= kLastField; ++field) {
        if (field > 0) layout->addWidget(new QLabel(".", this));
        QLineEdit* edit = new QLineEdit(this);
        edit->setValidator(digits);
        edit->setMaxLength(3);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance("0000") + 8);
        // Only the first field is a tab stop, so Tab enters and leaves the control as one.
        edit->setFocusPolicy(field == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this, field] { OnEdited(field); });
        connect(edit, &QLineEdit::editingFinished, this, [this, field] { Settle(field); });
        fields_[size_t(field)] = edit;
        layout->addWidget(edit);
    }
    setFocusProxy(fields_[0]);
    layout->addStretch();
}

// The fields outlive this part of the object while QWidget deletes them: no more calls back.
IpAddressCtrl::~IpAddressCtrl() {
    for (QLineEdit* edit : fields_) {
        edit->removeEventFilter(this);
        edit->disconnect(this);
    }
}

std::string IpAddressCtrl::GetText() const {
    std::string text;
    for (int field = 0; field <= kLastField; ++field) {
        if (field > 0) text += '.';
        const std::string shown =
            SettledIpField(fields_[size_t(field)]->text().toStdString(), high_[size_t(field)]);
        text += shown.empty() ? std::string("0") : shown;
    }
    return text;
}

void IpAddressCtrl::SetText(const std::string& text) {
    const QStringList parts = QString::fromStdString(text).split('.');
    for (int field = 0; field <= kLastField; ++field) {
        bool ok = false;
        const int value = field < parts.size() ? parts[field].toInt(&ok) : 0;
        fields_[size_t(field)]->setText(ok && value >= 0 && value <= 255 ? QString::number(value)
                                                                         : QString());
        Settle(field);
    }
}

void IpAddressCtrl::SetFieldRange(int field, int high) {
    high_.at(size_t(field)) = high;
    Settle(field);
}

void IpAddressCtrl::Settle(int field) {
    QLineEdit* edit = fields_[size_t(field)];
    const QString shown =
        QString::fromStdString(SettledIpField(edit->text().toStdString(), high_[size_t(field)]));
    if (shown != edit->text()) edit->setText(shown);
}

int IpAddressCtrl::FieldOf(QObject* watched) const {
    for (int field = 0; field <= kLastField; ++field)
        if (fields_[size_t(field)] == watched) return field;
    return -1;
}

bool IpAddressCtrl::eventFilter(QObject* watched, QEvent* event) {
    const int field = FieldOf(watched);
    if (field < 0) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: return OnKey(field, static_cast<QKeyEvent&>(*event));
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString text = drop->mimeData()->hasText() ? drop->mimeData()->text() : QString();
        if (FillFrom(text)) {
            drop->acceptProposedAction();
            return true;
        }
        if (IsDigitsOnly(text.toStdString())) return false; // the field takes digits itself
        drop->ignore(); // refused whole: the field would keep a piece of it
        return true;
    }
    case QEvent::ContextMenu:
        ShowContextMenu(field, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default: return false;
    }
}

// True when the key was taken here; other keys go on to the field (digits through its validator).
bool IpAddressCtrl::OnKey(int field, const QKeyEvent& key) {
    QLineEdit* edit = fields_[size_t(field)];
    if (key.matches(QKeySequence::Paste)) {
        // Digits alone go to the field; other text that is not an address is refused whole.
        const QString text = QApplication::clipboard()->text();
        return FillFrom(text) || !IsDigitsOnly(text.toStdString());
    }
    const bool justMovedHere = field == autoMovedTo_;
    autoMovedTo_ = -1;
    if (isFieldSeparator(key.text())) {
        // The dot users type after three digits belongs to the move already made.
        if (field < kLastField && !justMovedHere) GoTo(field + 1, Cursor::SelectAll);
        return true;
    }
    const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool atStart = edit->cursorPosition() == 0 && !edit->hasSelectedText();
    const bool atEnd = edit->cursorPosition() == edit->text().size() && !edit->hasSelectedText();
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        if (!plain || !atStart || field == 0) return false;
        GoTo(field - 1, Cursor::End);
        return true;
    case Qt::Key_Right:
        if (!plain || !atEnd || field == kLastField) return false;
        GoTo(field + 1, Cursor::Start);
        return true;
    case Qt::Key_Home:
        if (!plain) return false;
        GoTo(0, Cursor::Start);
        return true;
    case Qt::Key_End:
        if (!plain) return false;
        GoTo(kLastField, Cursor::End);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The first field holds the control's place in the dialog's tab order: leave from there.
        if (field > 0) GoTo(0, Cursor::Start);
        return false;
    default: return false;
    }
}

// A third digit typed at the end moves on, selecting the next field so typing replaces it.
void IpAddressCtrl::OnEdited(int field) {
    QLineEdit* edit = fields_[size_t(field)];
    if (field < kLastField && edit->text().size() == 3 && edit->cursorPosition() == 3) {
        Settle(field);
        GoTo(field + 1, Cursor::SelectAll);
        autoMovedTo_ = field + 1;
    }
}

void IpAddressCtrl::GoTo(int field, Cursor cursor) {
    // Settled here as well: without an active window the field gets no focus-out.
    QLineEdit* current = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    const int from = FieldOf(current);
    if (from >= 0 && from != field) Settle(from);
    QLineEdit* edit = fields_[size_t(field)];
    edit->setFocus(Qt::OtherFocusReason);
    if (cursor == Cursor::SelectAll)
        edit->selectAll();
    else
        edit->setCursorPosition(cursor == Cursor::Start ? 0 : int(edit->text().size()));
}

// A dotted address fills all four fields (true); anything else leaves them as they are.
bool IpAddressCtrl::FillFrom(const QString& text) {
    const auto octets = PastedIpAddress(text.toStdString());
    if (!octets) return false;
    for (int field = 0; field <= kLastField; ++field) {
        fields_[size_t(field)]->setText(QString::number((*octets)[size_t(field)]));
        Settle(field);
    }
    GoTo(kLastField, Cursor::End);
    return true;
}

// The field's own menu, whose Paste goes through the same rule as Ctrl+V.
void IpAddressCtrl::ShowContextMenu(int field, const QPoint& at) {
    QLineEdit* edit = fields_[size_t(field)];
    QMenu* menu = edit->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction* paste = menu->findChild<QAction*>("edit-paste")) {
        paste->disconnect();
        connect(paste, &QAction::triggered, this, [this, edit] {
            const QString text = QApplication::clipboard()->text();
            if (!FillFrom(text) && IsDigitsOnly(text.toStdString())) edit->paste();
        });
    }
    menu->popup(at);
}

} // namespace installer

/*
 * Shows a message box described by Windows style bits and answers with a Windows button id. The
 * style is split by masks into buttons and icon, each mapped by its own switch, and the button
 * pressed is mapped back.
 */
#include "platform/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {

// Masking first keeps the icon and default-button bits out of the comparison; a type not listed
// gets a lone Ok.
QMessageBox::StandardButtons buttonsOf(std::uint32_t style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconOf(std::uint32_t style) {
    switch (style & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton qtButton(int id) {
    switch (id) {
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDRETRY: return QMessageBox::Retry;
    default: return QMessageBox::Ok;
    }
}

// Cancel and any button not listed here count as IDCANCEL.
int answerOf(int button) {
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Retry: return IDRETRY;
    default: return IDCANCEL;
    }
}

} // namespace

int QtMessageBox::show(const MessageBoxRequest& request) {
    QMessageBox box(iconOf(request.style), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), buttonsOf(request.style), owner_);
    // defaultButton yields a Windows id, which must become a Qt button before the box can use it.
    box.setDefaultButton(qtButton(defaultButton(request.style)));
    return answerOf(box.exec());
}

// The style is ignored: every kind of beep sounds the same.
void QtMessageBox::beep(std::uint32_t) { QApplication::beep(); }

} // namespace platform

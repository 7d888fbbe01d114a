/*
 * Builds the about box from a TVeltLogoForm and sends typed text back to it. The constructor takes
 * the version and logo from the form once; after that each change in the memo goes to Memo1Change,
 * and the form's fields decide whether and where the large caption appears. The form is held by
 * reference and has to outlive the window.
 */
#include "AboutWindow.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include <player/TVeltLogoForm.h>
#include <player/player_texts.h>

namespace texts = player::texts;

AboutWindow::AboutWindow(QWidget* owner, player::TVeltLogoForm& form)
    : QDialog(owner), form_(form) {
    setWindowTitle(QString::fromUtf8(texts::kAboutCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The fixed height of 230 keeps the memo at y 240 and the caption at y 290 out of sight; a
    // resizable window could uncover them.
    setFixedSize(353, 230);
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(8, 8, 337, 214);
    auto* system = new QLabel(QString::fromUtf8(texts::kAboutSystem), panel);
    QFont bold = system->font();
    bold.setPixelSize(21);
    bold.setBold(true);
    system->setFont(bold);
    system->setGeometry(16, 12, 305, 30);
    version_ = new QLabel(QString::fromStdString(form_.LabelVer), panel);
    version_->setGeometry(16, 46, 305, 20);
    auto* logoPanel = new QFrame(panel);
    logoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    logoPanel->setGeometry(16, 72, 305, 92);
    logo_ = new QLabel(logoPanel);
    logo_->setGeometry(2, 2, 301, 88);
    logo_->setAlignment(Qt::AlignCenter);
    const QPixmap picture(QString::fromStdString(form_.LogoPath));
    logo_->setPixmap(picture.scaled(logo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // An empty path or a picture that fails to load hides the label; the sunken panel around it
    // stays.
    logo_->setVisible(!form_.LogoPath.empty() && !picture.isNull());
    ok_ = new QPushButton(QString::fromUtf8(texts::kOk), panel);
    ok_->setGeometry(124, 176, 90, 28);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    // Below the visible client area, first in the tab order.
    memo_ = new QPlainTextEdit(this);
    // Placed out of view, not hidden: a hidden widget cannot take the focus.
    memo_->setGeometry(8, 240, 100, 40);
    setTabOrder(memo_, ok_);
    logoCaption_ = new QLabel(QString::fromUtf8(texts::kHiddenCaption), this);
    QFont large(QStringLiteral("Arial"));
    large.setPixelSize(40);
    large.setBold(true);
    logoCaption_->setFont(large);
    logoCaption_->adjustSize();
    logoCaption_->move(8, 290);
    logoCaption_->hide();
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        form_.Memo1Change(memo_->toPlainText().toStdString());
        // Read after Memo1Change, which may just have set it. Nothing here hides the caption
        // again, so once shown it stays.
        if (form_.StaticTextLogoVisible) {
            logoCaption_->move(form_.StaticTextLogoLeft, form_.StaticTextLogoTop);
            logoCaption_->show();
            logoCaption_->raise();
        }
    });
}

void AboutWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    memo_->setFocus();
}

void QtAboutDialog::Run(player::TVeltLogoForm& dialog) {
    AboutWindow window(owner_, dialog);
    window.exec();
}

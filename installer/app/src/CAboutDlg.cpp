/*
 * Builds the small modal box that shows the 32 x 32 program icon beside the version line, with OK
 * below. The constructor does all the work, and the base class closes the dialog.
 */
#include "installer/CAboutDlg.h"

#include "installer/FenwitIcons.h"
#include "installer/InstallerTexts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace installer {

namespace {
QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(qText(texts::kAboutCaption));
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(32, 32));
    auto* line = new QLabel(qText(texts::kAboutLine), this);
    line->setObjectName("version");
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    // Stretch 1 gives the text all spare width, so the icon stays at the left.
    row->addWidget(line, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

} // namespace installer

#pragma once
// The about box over one TVeltLogoForm: the system name, the version, the logo and OK. A
// memo below the visible area has the focus, so what the user types goes there unseen.
#include <QDialog>

#include <player/PlayerDialogs.h>

namespace player {
class TVeltLogoForm;
}
class QLabel;
class QPlainTextEdit;
class QPushButton;

class AboutWindow final : public QDialog {
public:
    AboutWindow(QWidget* owner, player::TVeltLogoForm& form);

    QPlainTextEdit* memo() const { return memo_; }
    QLabel* hiddenCaption() const { return logoCaption_; }
    QLabel* versionLabel() const { return version_; }
    QLabel* logo() const { return logo_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    player::TVeltLogoForm& form_;
    QLabel* version_;
    QLabel* logo_;
    QPushButton* ok_;
    QPlainTextEdit* memo_;
    QLabel* logoCaption_;
};

class QtAboutDialog final : public player::AboutDialog {
public:
    explicit QtAboutDialog(QWidget* owner) : owner_(owner) {}
    void Run(player::TVeltLogoForm& dialog) override;

private:
    QWidget* owner_;
};

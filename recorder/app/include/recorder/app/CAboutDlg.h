#pragma once
// "About Pellum" (dialog 100): the program icon, three lines of text and "Close".
#include <QDialog>

namespace recorder::app {

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace recorder::app

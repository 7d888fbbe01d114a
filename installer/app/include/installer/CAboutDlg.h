#pragma once
// "About Fenwit": the program icon, "Fenwit Version 2.12" and OK.
#include <QDialog>

namespace installer {

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace installer

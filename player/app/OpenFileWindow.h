#pragma once
// The widgets of the open-file list over one TFormOpenFile: its buttons, grid and close box
// forward to the form, and the window shows the form's fields after each event.
#include <QDialog>

namespace player {
class TFormOpenFile;
}
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class OpenFileWindow final : public QDialog {
public:
    OpenFileWindow(QWidget* owner, player::TFormOpenFile& form);

    // Shows the form's fields.
    void refresh();

    QPushButton* browseButton() const { return browse_; }
    QPushButton* searchButton() const { return search_; }
    QTableWidget* grid() const { return grid_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    template <class Handler>
    void act(Handler handler) {
        handler();
        refresh();
    }
    QPushButton* button(const char* caption, int x, int y, int width);
    QLabel* label(const char* caption, int x, int y);
    QLabel* value(int x, int y, int width);

    player::TFormOpenFile& form_;
    QPushButton* browse_;
    QPushButton* search_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QLabel* fileName_;
    QLabel* start_;
    QLabel* end_;
    QLabel* type_;
    QLabel* typeLabel_;
    QTableWidget* grid_;
    QProgressBar* progress_;
};

/*
 * Shows one TFormOpenFile in a fixed-size dialog and feeds clicks back to it. The form holds the
 * state: a click calls the form's handler, then refresh() copies the form's fields into the
 * widgets, so nothing is read back from them. The handlers that end the dialog call close()
 * instead, and closeEvent turns the form's answer into the dialog result. Row 0 of the form's list
 * holds the column titles, so grid row numbers are one less than the form's.
 */
#include "OpenFileWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <player/TFormOpenFile.h>
#include <player/player_texts.h>

namespace {
QString text(const std::string& value) { return QString::fromStdString(value); }
} // namespace

OpenFileWindow::OpenFileWindow(QWidget* owner, player::TFormOpenFile& form)
    : QDialog(owner), form_(form) {
    setWindowTitle(QString::fromUtf8(player::texts::kOpenFileCaption));
    setFixedSize(558, 447);
    browse_ = button(player::texts::kBrowse, 12, 12, 90);
    label(player::texts::kFileNameLabel, 12, 48);
    fileName_ = value(100, 48, 446);
    label(player::texts::kStartTimeLabel, 12, 74);
    start_ = value(100, 74, 180);
    label(player::texts::kEndTimeLabel, 290, 74);
    end_ = value(366, 74, 180);
    typeLabel_ = label(player::texts::kTypeLabel, 12, 100);
    type_ = value(100, 100, 80);
    search_ = button(player::texts::kSearchAll, 290, 96, 256);
    grid_ = new QTableWidget(1, 4, this);
    grid_->setGeometry(12, 130, 534, 250);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    const int widths[] = {140, 152, 143, 40};
    for (int column = 0; column < 4; ++column) grid_->setColumnWidth(column, widths[column]);
    progress_ = new QProgressBar(this);
    progress_->setGeometry(12, 386, 534, 14);
    ok_ = button(player::texts::kOpen, 366, 408, 86);
    cancel_ = button("Cancel", 460, 408, 86);
    connect(browse_, &QPushButton::clicked, this,
            [this] { act([this] { form_.SpeedButtonBrowseClick(); }); });
    // The callback keeps the window alive while the search runs inside this click. refresh() comes
    // first so that the form's SearchEnabled and GridEnabled reach the widgets before
    // processEvents delivers waiting input, which can run other handlers here before the search
    // returns.
    connect(search_, &QPushButton::clicked, this, [this] {
        act([this] {
            form_.SpeedButtonSearchClick([this] {
                refresh();
                QApplication::processEvents();
            });
        });
    });
    // The titles are the grid's header, not a row: a click on grid row 0 selects row 1 of the
    // form's list.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) {
        act([this, row] { form_.StringGridFileListSelectCell(row + 1); });
    });
    // The first click of the pair has already sent cellClicked, so the form knows the row by now.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        form_.StringGridFileListDblClick();
        close();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        form_.BitBtnOkClick();
        close();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        form_.BitBtnCancelClick();
        close();
    });
    refresh();
}

void OpenFileWindow::refresh() {
    fileName_->setText(text(form_.StaticTextFileName));
    start_->setText(text(form_.StaticTextStartTime));
    end_->setText(text(form_.StaticTextEndTime));
    type_->setText(text(form_.StaticTextType));
    type_->setVisible(form_.TypeVisible);
    typeLabel_->setVisible(form_.TypeVisible);
    search_->setEnabled(form_.SearchEnabled);
    QFont font = search_->font();
    font.setBold(form_.SearchBold);
    search_->setFont(font);
    grid_->setEnabled(form_.GridEnabled);
    // The title row must exist even when no file is listed; with it alone the row count becomes 0.
    // Each later row needs at least four cells.
    const auto& rows = form_.StringGridFileList;
    QStringList titles;
    for (const std::string& title : rows[0]) titles << text(title);
    grid_->setHorizontalHeaderLabels(titles);
    grid_->setRowCount(int(rows.size()) - 1);
    for (size_t row = 1; row < rows.size(); ++row)
        for (int column = 0; column < 4; ++column)
            grid_->setItem(int(row) - 1, column,
                           new QTableWidgetItem(text(rows[row][size_t(column)])));
    progress_->setVisible(form_.ProgressVisible);
    // A range of 0 to 0 would make QProgressBar show its busy animation, so the maximum is at
    // least 1.
    progress_->setRange(0, std::max(form_.ProgressMax, 1));
    progress_->setValue(form_.ProgressPosition);
}

// FormClose() is asked here, for the close box as for the buttons' close(); 1 means accepted.
void OpenFileWindow::closeEvent(QCloseEvent* event) {
    setResult(form_.FormClose() == 1 ? QDialog::Accepted : QDialog::Rejected);
    event->accept();
}

QPushButton* OpenFileWindow::button(const char* caption, int x, int y, int width) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setGeometry(x, y, width, 26);
    return b;
}
QLabel* OpenFileWindow::label(const char* caption, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(caption), this);
    l->setGeometry(x, y, 86, 20);
    return l;
}
QLabel* OpenFileWindow::value(int x, int y, int width) {
    auto* l = new QLabel(this);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setGeometry(x, y, width, 20);
    return l;
}

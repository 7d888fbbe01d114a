/*
 * Edits one TFormSaveRecordFile through widgets. The file name goes to the model on each edit, but
 * the check boxes are sent only when a button other than Cancel is clicked: takeBoxes() copies
 * them in, the model's handler runs, and refresh() copies the model out. That order matters, as
 * refresh() overwrites the boxes. QtSaveRecordFileDialog runs the window modally over the caller's
 * model, which holds what was entered.
 */
#include "SaveRecordFileWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <player/TFormSaveRecordFile.h>
#include <player/player_texts.h>

namespace texts = player::texts;

SaveRecordFileWindow::SaveRecordFileWindow(QWidget* owner, player::TFormSaveRecordFile& form)
    : QDialog(owner), form_(form) {
    setWindowTitle(QString::fromUtf8(texts::kSaveRecordCaption));
    setFixedSize(534, 236);
    auto* group = new QGroupBox(QString::fromUtf8(texts::kSelectChannelGroup), this);
    group->setGeometry(8, 6, 170, 222);
    // Channels count from 1, so slot 0 of channels_ stays null. CH8 ends the first column at x 10,
    // y 160; CH9 starts the second at x 88, y 20.
    for (int n = 1; n <= 16; ++n) {
        auto* box = new QCheckBox(QStringLiteral("CH%1").arg(n), group);
        // Two columns of eight.
        box->setGeometry(n <= 8 ? 10 : 88, 20 + ((n - 1) % 8) * 20, 70, 18);
        channels_[size_t(n)] = box;
    }
    all_ = new QPushButton(QString::fromUtf8(texts::kAll), group);
    all_->setGeometry(10, 188, 70, 24);
    clear_ = new QPushButton(QString::fromUtf8(texts::kClear), group);
    clear_->setGeometry(88, 188, 70, 24);

    label(texts::kRecordFileNameLabel, {190, 10, 200, 18});
    fileName_ = new QLineEdit(this);
    fileName_->setGeometry(190, 30, 250, 24);
    browse_ = button(texts::kBrowse, {448, 30, 78, 24});
    recordFileName_ = label(texts::kRecordFileNameLabel, {190, 62, 336, 36});
    recordFileName_->setWordWrap(true);
    label(texts::kFileStartTimeLabel, {190, 104, 100, 18});
    start_ = label("", {296, 104, 230, 18});
    label(texts::kFileEndTimeLabel, {190, 126, 100, 18});
    end_ = label("", {296, 126, 230, 18});
    display_ = new QCheckBox(QString::fromUtf8(texts::kNoDisplay), this);
    display_->setGeometry(190, 156, 200, 20);
    ok_ = button(texts::kOk, {350, 196, 80, 28});
    ok_->setDefault(true);
    cancel_ = button(texts::kCancel, {440, 196, 80, 28});

    // Without takeBoxes() first, refresh() would undo ticks the model has not seen yet, such as a
    // new one in display_.
    connect(all_, &QPushButton::clicked, this, [this] {
        takeBoxes();
        form_.SpeedButtonAllChClick();
        refresh();
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        takeBoxes();
        form_.SpeedButtonClearChClick();
        refresh();
    });
    connect(browse_, &QPushButton::clicked, this, [this] {
        takeBoxes();
        form_.BrowseClick();
        refresh();
    });
    // textEdited fires for the user's edits only, not for setText(), so refresh() does not come
    // back here. Just the derived name is updated: a full refresh() would drop ticks not yet
    // taken.
    connect(fileName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        form_.LabeledEditFileName = text.toStdString();
        form_.LabeledEditFileNameChange();
        recordFileName_->setText(QString::fromStdString(form_.StaticTextRecordFileName));
    });
    // A false from BitBtnOKClick() keeps the dialog open, with the model's changes shown.
    connect(ok_, &QPushButton::clicked, this, [this] {
        takeBoxes();
        const bool close = form_.BitBtnOKClick();
        refresh();
        if (close) accept();
    });
    // Ticks made since the last takeBoxes() do not reach the model on Cancel; an edited file name
    // is already in it.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

QPushButton* SaveRecordFileWindow::button(const char* caption, const QRect& place) {
    auto* made = new QPushButton(QString::fromUtf8(caption), this);
    made->setGeometry(place);
    return made;
}

QLabel* SaveRecordFileWindow::label(const char* caption, const QRect& place) {
    auto* made = new QLabel(QString::fromUtf8(caption), this);
    made->setGeometry(place);
    return made;
}

void SaveRecordFileWindow::takeBoxes() {
    for (int n = 1; n <= 16; ++n)
        form_.CheckBox[size_t(n)].Checked = channels_[size_t(n)]->isChecked();
    form_.CheckBoxDisplay.Checked = display_->isChecked();
}

void SaveRecordFileWindow::refresh() {
    for (int n = 1; n <= 16; ++n) {
        channels_[size_t(n)]->setEnabled(form_.CheckBox[size_t(n)].Enabled);
        channels_[size_t(n)]->setChecked(form_.CheckBox[size_t(n)].Checked);
    }
    display_->setChecked(form_.CheckBoxDisplay.Checked);
    // setText() moves the cursor to the end, so an unchanged text is left alone.
    if (fileName_->text().toStdString() != form_.LabeledEditFileName)
        fileName_->setText(QString::fromStdString(form_.LabeledEditFileName));
    recordFileName_->setText(QString::fromStdString(form_.StaticTextRecordFileName));
    start_->setText(QString::fromStdString(form_.StaticTextStart));
    end_->setText(QString::fromStdString(form_.StaticTextEnd));
}

// True only when the OK handler accepted. The window and its widgets end with this call, while the
// model stays with the caller.
bool QtSaveRecordFileDialog::Run(player::TFormSaveRecordFile& dialog) {
    SaveRecordFileWindow window(owner_, dialog);
    return window.exec() == QDialog::Accepted;
}

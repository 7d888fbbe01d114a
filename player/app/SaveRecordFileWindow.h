#pragma once
// The widgets of the export dialog ("Save Record File Menu") over one TFormSaveRecordFile:
// its buttons and edit forward to the model, and the window shows the model after each event.
#include <array>

#include <QDialog>

#include <player/PlayerDialogs.h>

namespace player {
class TFormSaveRecordFile;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SaveRecordFileWindow final : public QDialog {
public:
    SaveRecordFileWindow(QWidget* owner, player::TFormSaveRecordFile& form);

    void refresh();
    QCheckBox* channelBox(int n) const { return channels_[size_t(n)]; }
    QCheckBox* displayBox() const { return display_; }
    QLineEdit* fileNameEdit() const { return fileName_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* allButton() const { return all_; }
    QPushButton* clearButton() const { return clear_; }

private:
    void takeBoxes();
    QPushButton* button(const char* caption, const QRect& place);
    QLabel* label(const char* caption, const QRect& place);

    player::TFormSaveRecordFile& form_;
    std::array<QCheckBox*, 17> channels_{};
    QCheckBox* display_;
    QLineEdit* fileName_;
    QLabel* recordFileName_;
    QLabel* start_;
    QLabel* end_;
    QPushButton* all_;
    QPushButton* clear_;
    QPushButton* browse_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// The export dialog as the main form runs it.
class QtSaveRecordFileDialog final : public player::ExportDialog {
public:
    explicit QtSaveRecordFileDialog(QWidget* owner) : owner_(owner) {}
    bool Run(player::TFormSaveRecordFile& dialog) override;

private:
    QWidget* owner_;
};

/*
 * Shows the two settings as radio groups and writes the checked indexes back once the modal dialog
 * ends. Nothing cancels it: the result of exec() is not looked at.
 */
#include "QtSetupDialog.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <player/player_texts.h>

namespace {
// N comes from the item array, so the group follows its length. A checked value outside 0 to N - 1
// leaves every button unchecked.
template <size_t N>
QButtonGroup* addRadioGroup(QDialog& dialog, QVBoxLayout& layout, const char* title,
                            const char* const (&items)[N], int checked) {
    auto* box = new QGroupBox(QString::fromUtf8(title), &dialog);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (size_t i = 0; i < N; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(items[i]), box);
        // The id is the item's index and so the setting's value. Ids QButtonGroup assigns itself
        // are negative and would fail the >= 0 tests in Run.
        group->addButton(button, int(i));
        column->addWidget(button);
        button->setChecked(int(i) == checked);
    }
    layout.addWidget(box);
    return group;
}
} // namespace

void QtSetupDialog::Run(int& videoFormat, int& videoProtocol) {
    namespace texts = player::texts;
    QDialog dialog(owner_);
    dialog.setWindowTitle(QString::fromUtf8(texts::kSetupCaption));
    dialog.resize(214, 230);
    auto* layout = new QVBoxLayout(&dialog);
    QButtonGroup* format = addRadioGroup(dialog, *layout, texts::kVideoFormatGroup,
                                         texts::kVideoFormatItems, videoFormat);
    QButtonGroup* protocol =
        addRadioGroup(dialog, *layout, texts::kProtocolGroup, texts::kProtocolItems, videoProtocol);
    dialog.exec();
    // An item index of -1 (nothing checked) stays as the setting was.
    if (format->checkedId() >= 0) videoFormat = format->checkedId();
    if (protocol->checkedId() >= 0) videoProtocol = protocol->checkedId();
}

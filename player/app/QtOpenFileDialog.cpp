/*
 * Runs the open-file list modally and returns the choice the form holds afterwards, or an empty
 * one without a prober.
 */
#include "QtOpenFileDialog.h"

#include <player/TFormOpenFile.h>

#include "OpenFileWindow.h"

player::OpenFileChoice QtOpenFileDialog::Run(int videoFormat) {
    if (prober_ == nullptr) return {};
    player::TFormOpenFile form(chooser_, *prober_, videoFormat);
    form.FormCreate();
    OpenFileWindow window(owner_, form);
    window.exec();
    return form.Result();
}

#pragma once
// Where a user clicks a skin button of the main form: its centre in window coordinates.
#include <QPoint>

#include <player/TKRMMainForm.h>

inline QPoint buttonCentre(const player::TKRMMainForm& form, int entry) {
    const auto& button = form.Skin.Buttons[size_t(entry)];
    return QPoint(int((button.Left + button.Right) / 2.0 * form.Skin.ScaleX),
                  int((button.Top + button.Bottom) / 2.0 * form.Skin.ScaleY));
}

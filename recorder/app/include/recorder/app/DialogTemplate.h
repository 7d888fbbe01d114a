#pragma once
// Places the children of a dialog built in code as a template does: rectangles in dialog
// units, turned into pixels by the dialog's base units.
#include "platform/DialogUnits.h"

#include <QRect>

class QWidget;

namespace recorder::app {

class DialogTemplate {
public:
    explicit DialogTemplate(platform::DialogUnits units) : units_(units) {}

    QRect toPixels(int x, int y, int width, int height) const;
    // Moves and sizes the widget to the rectangle (x, y, width, height) in dialog units.
    void place(QWidget* widget, int x, int y, int width, int height) const;
    const platform::DialogUnits& units() const { return units_; }

private:
    platform::DialogUnits units_;
};

} // namespace recorder::app

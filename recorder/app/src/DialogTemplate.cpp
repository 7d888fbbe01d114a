/*
 * Converts rectangles from the template's units to pixels through units_ and sets them as widget
 * geometry, which Qt reads relative to the parent widget.
 */
#include "recorder/app/DialogTemplate.h"

#include <QWidget>

namespace recorder::app {

QRect DialogTemplate::toPixels(int x, int y, int width, int height) const {
    const platform::DialogRect pixels = units_.toPixels({x, y, width, height});
    return QRect(pixels.x, pixels.y, pixels.width, pixels.height);
}

void DialogTemplate::place(QWidget* widget, int x, int y, int width, int height) const {
    widget->setGeometry(toPixels(x, y, width, height));
}

} // namespace recorder::app

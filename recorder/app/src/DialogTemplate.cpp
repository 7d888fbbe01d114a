#include "recorder/app/DialogTemplate.h"

#include <QWidget>

namespace recorder::app {

QRect DialogTemplate::toPixels(int x, int y, int width, int height) const {
    const int left = units_.toPixelsX(x);
    const int top = units_.toPixelsY(y);
    return QRect(left, top, units_.toPixelsX(x + width) - left, units_.toPixelsY(y + height) - top);
}

void DialogTemplate::place(QWidget* widget, int x, int y, int width, int height) const {
    widget->setGeometry(toPixels(x, y, width, height));
}

} // namespace recorder::app

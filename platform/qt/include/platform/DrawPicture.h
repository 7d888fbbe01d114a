#pragma once
// Our DrawDibDraw: a 24-bit bottom-up BGR picture (PictureView) stretched into a rectangle of
// any QPainter device, nearest-pixel as DrawDib stretches. A source rectangle reaching outside
// the picture is clipped to the picture's real size (planPictureDraw); nothing outside the
// picture is read and the rest of the rectangle is left as it was.
#include "platform/FittedPicture.h"
#include "platform/PictureView.h"

class QPainter;
class QRect;
class QPoint;
class QFont;

namespace platform {

// False when the picture view is not valid or nothing is left to draw.
bool drawPicture(QPainter& painter, const QRect& destination, const PictureView& picture,
                 PixelRect source);
// The whole picture.
bool drawPicture(QPainter& painter, const QRect& destination, const PictureView& picture);
// A picture already fitted to its rectangle, copied as it is with its top left at `at`.
void drawFittedPicture(QPainter& painter, const QPoint& at, const FittedPicture& picture);

} // namespace platform

#pragma once
// Our DrawDibDraw: a 24-bit bottom-up BGR picture (PictureView) stretched into a rectangle of
// any QPainter device, nearest-pixel as DrawDib stretches. A source rectangle reaching outside
// the picture is clipped to the picture's real size (planPictureDraw); nothing outside the
// picture is read and the rest of the rectangle is left as it was.
#include "platform/PictureView.h"

class QPainter;
class QRect;
class QFont;

namespace platform {

// False when the picture view is not valid or nothing is left to draw.
bool drawPicture(QPainter& painter, const QRect& destination, const PictureView& picture,
                 PixelRect source);
// The whole picture.
bool drawPicture(QPainter& painter, const QRect& destination, const PictureView& picture);

} // namespace platform

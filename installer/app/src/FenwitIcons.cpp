/*
 * Paints the program's pictures with QPainter instead of loading image files. ToolbarIcon picks
 * one small drawing function by command id, StateIcon draws the mark of a list row, and the
 * program icon passes one drawing to the platform helpers for every size. The toolbar drawings use
 * whole pixel coordinates on a 16 x 15 pixmap without smoothing, so a changed number moves an edge
 * by a full pixel.
 */
#include "installer/FenwitIcons.h"

#include "installer/FenwitCommands.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <platform/DrawnIcon.h>

namespace installer {

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 250);

QPixmap blank(int w, int h) {
    QPixmap pixmap(w, h);
    // A new pixmap has undefined content, so it must be filled before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void page(QPainter& p, int x, int y) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    // The outline adds one pixel each way: 8 by 11 covers 9 by 12 pixels, from (3, 1) to (11, 12)
    // for the "new" picture.
    p.drawRect(x, y, 8, 11);
}

void drawNew(QPainter& p) {
    page(p, 3, 1);
    p.setPen(QColor(200, 160, 0));
    p.drawLine(12, 1, 14, 3);
    p.drawLine(14, 1, 12, 3);
}

void drawOpen(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(230, 190, 80));
    p.drawRect(1, 4, 12, 9);
    p.setBrush(QColor(250, 220, 120));
    p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
}

void drawSave(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(60, 90, 170));
    p.drawRect(1, 1, 13, 13);
    p.setBrush(kPaper);
    p.drawRect(4, 1, 7, 5);
    // Unlike drawRect, fillRect has no outline and covers exactly 7 by 5 pixels.
    p.fillRect(4, 9, 7, 5, QColor(200, 200, 200));
}

void drawSearch(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(180, 220, 250));
    p.drawEllipse(2, 1, 8, 8);
    p.drawLine(9, 9, 14, 14);
}

void drawBox(QPainter& p, bool checked) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(2, 2, 11, 11);
    if (!checked) return;
    p.setPen(QPen(QColor(0, 130, 0), 2));
    p.drawPolyline(QPolygon({QPoint(4, 7), QPoint(7, 10), QPoint(11, 4)}));
}

void drawCut(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.drawLine(4, 1, 10, 9);
    p.drawLine(11, 1, 5, 9);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(2, 9, 4, 4);
    p.drawEllipse(9, 9, 4, 4);
}

void drawCopy(QPainter& p) {
    page(p, 1, 1);
    // The second page is drawn later and so lies over the first.
    page(p, 6, 3);
}

void drawPaste(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(170, 120, 60));
    p.drawRect(1, 2, 10, 12);
    p.fillRect(4, 1, 4, 3, QColor(120, 120, 120));
    // Drawn last, so the sheet covers the lower right of the board.
    page(p, 6, 5);
}

void drawAbout(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(250, 240, 160));
    p.drawEllipse(1, 0, 13, 13);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(1, 0, 14, 14), Qt::AlignCenter, "?");
}

} // namespace

QIcon ToolbarIcon(int commandId) {
    QPixmap pixmap = blank(16, 15);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (commandId) {
    case ID_FILE_NEW: drawNew(p); break;
    case ID_FILE_OPEN: drawOpen(p); break;
    case ID_FILE_SAVE: drawSave(p); break;
    case ID_SEARCH: drawSearch(p); break;
    case ID_EDIT_SELECT_ALL: drawBox(p, true); break;
    case ID_EDIT_CLEAR_ALL: drawBox(p, false); break;
    case ID_EDIT_CUT: drawCut(p); break;
    case ID_EDIT_COPY: drawCopy(p); break;
    case ID_EDIT_PASTE: drawPaste(p); break;
    case ID_APP_ABOUT: drawAbout(p); break;
    // The painter was declared after the pixmap and is destroyed before it, so leaving early is in
    // order.
    default: return {};
    }
    // Painting has to end before the pixmap is handed to the icon; in StateIcon the inner block
    // does the same.
    p.end();
    return QIcon(pixmap);
}

// Image 1: a red disc with a white bar, the mark of a device that did not answer or differs.
QIcon StateIcon(int image) {
    // Image 0 stays fully transparent but keeps its 16 x 16 size.
    QPixmap pixmap = blank(16, 16);
    if (image != 0) {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QColor(150, 0, 0));
        p.setBrush(QColor(220, 30, 30));
        p.drawEllipse(2, 2, 12, 12);
        p.fillRect(5, 7, 6, 2, Qt::white);
    }
    return QIcon(pixmap);
}

namespace {

// A video server's box with its lens, on its foot; drawn on a 32 x 32 grid.
void drawAppIcon(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(60, 90, 170));
    p.drawRoundedRect(2, 6, 28, 18, 3, 3);
    p.setBrush(QColor(180, 220, 250));
    p.drawEllipse(9, 9, 12, 12);
    // The foot runs from 12 to 20 and is thus centred on the 32 wide grid.
    p.fillRect(12, 24, 8, 4, kInk);
}

} // namespace

QImage AppIconImage(int size) { return platform::drawnIconImage(size, drawAppIcon); }

// Uses the same drawing as AppIconImage, so the window icon and the exported images agree.
QIcon AppIcon() { return platform::drawnIcon({16, 32, 48}, drawAppIcon); }

} // namespace installer

#pragma once
// One channel's live picture in the main dialog: a thin widget over ChannelWindowModel (the
// chain stage and its decode thread). It paints the title strip, the border and the last
// picture the decode thread drew, and reports clicks, double clicks and hovering to the dialog.
// The red border shows the selected flag, which only the dialog sets: the keyboard focus, which
// Qt also gives on a right click or when the window is activated again, does not select.
#include "recorder/ChannelWindowModel.h"

#include <QFontMetrics>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>

class QTimer;

namespace recorder::qt {

class CChannelInfoDlg;

// Where the title strip's parts go in a window `width` pixels wide. The classic positions (name
// at 2, time at 102, the recording and connection icons at x 286 and 318) hold where they fit;
// the time may then run on to the icons. In a narrower window (the 16 view) the icons go to the
// right edge, the time, right-aligned, whole before them, and the name takes what is left.
struct TitleStripLayout {
    QRect name;
    QRect time;
    QPoint recordIcon;
    QPoint connectedIcon;
    bool partPositions = true; // false: the narrow form (time right-aligned, name elided)
};

class CChannelWnd : public QWidget {
public:
    explicit CChannelWnd(uint32_t channelIndex, QWidget* parent = nullptr);
    // Ends the decode thread before the window goes.
    ~CChannelWnd() override;

    // The chain stage and state: give it to the controller and the supervision.
    ChannelWindowModel& model() { return Model; }

    // STN_CLICKED, STN_DBLCLK and WM_HOVER_CHANNEL of the dialog, with the channel number.
    std::function<void(uint32_t)> onClicked;
    std::function<void(uint32_t)> onDoubleClicked;
    std::function<void(uint32_t)> onHover;

    // The pop-up, created once by the dialog's initialisation, owned by `owner`'s window.
    void CreateInfoPopup(QWidget* owner);
    void ShowInfoPopup();
    void HideInfoPopup();
    CChannelInfoDlg* GetInfoPopup() const;

    // The picture area: 23 pixels below the top, inset by 2 on the left, right and bottom.
    QRect GetPictureRect() const;

    // `timeWidth`: the width of the time text as drawn, 0 when there is none.
    static TitleStripLayout LayoutTitleStrip(int width, int timeWidth);
    // What of the stamp text ("2026/12/17 22:10:09") the strip of a window `width` pixels wide
    // shows whole: all of it, else the time of day, else nothing. A cut stamp would misread
    // ("10:09" for 22:10:09).
    static QString FitTimeText(const QString& stamp, const QFontMetrics& metrics, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateShowing();
    void RequestRepaint();
    bool DrawPicture(QPainter& painter, const QRect& pictureRect);
    void DrawTitleBar(QPainter& painter, const ChannelTitle& title);
    void DrawRelocating(QPainter& painter, const QRect& pictureRect);

    ChannelWindowModel Model;
    QPointer<CChannelInfoDlg> InfoPopup; // its parent may delete it first
    QWidget* WatchedTopLevel = nullptr;
    ChannelTitle RequestedTitle;    // what the last full repaint was asked for
    QTimer* RepaintTimer = nullptr; // started from the decode thread; a child of the window
};

} // namespace recorder::qt

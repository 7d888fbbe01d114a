#pragma once
// One channel's live picture in the main dialog: a thin widget over ChannelWindowModel (the
// chain stage and its decode thread). It paints the title strip, the border and the last
// picture the decode thread drew, and reports clicks, double clicks and hovering to the dialog.
#include "recorder/ChannelWindowModel.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace recorder::qt {

class CChannelInfoDlg;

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateShowing();
    void RequestRepaint();
    void DrawPicture(QPainter& painter, const QRect& pictureRect);
    void DrawTitleBar(QPainter& painter, const ChannelTitle& title);

    ChannelWindowModel Model;
    QPointer<CChannelInfoDlg> InfoPopup;  // its parent may delete it first
    QWidget* WatchedTopLevel = nullptr;
    ChannelTitle RequestedTitle;  // what the last full repaint was asked for
};

} // namespace recorder::qt

#pragma once
// The recorder's picture window: a black title bar with the NET name and the picture's time,
// the picture stretched below it, a border that turns red while the window has the focus. It
// is the frame stage of its logic (PreviewStage): push frames into it on the UI thread.
//
//   CPreviewWnd preview(parent);
//   preview.Setup(name, 0, true);   // interval 0 ms, throttled while the UI is busy
//   source.SetNext(&preview);       // frames now arrive through CPreviewWnd::Push
#include "recorder/preview/PreviewStage.h"

#include <QWidget>

namespace recorder {

class CPreviewWnd : public QWidget, public PreviewStage {
public:
    explicit CPreviewWnd(QWidget* parent = nullptr);
    ~CPreviewWnd() override;

    // The user interface has work waiting: a probe event posted behind everything queued has
    // not come back yet. So a throttled window decodes at most once per turn of the loop.
    bool IsBusy() override;

protected:
    bool IsShowable() override;
    void DrawNow() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    bool ProbePending = false;
};

} // namespace recorder

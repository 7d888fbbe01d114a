#pragma once
// A horizontal trackbar with automatic ticks and a selection range, as the Windows control
// draws it: the selected span is marked along the channel with a tick at each end.
#include <QSlider>

namespace recorder {

class SelectionSlider : public QSlider {
public:
    explicit SelectionSlider(QWidget* parent = nullptr);
    void SetSelection(int start, int end);
    int GetSelStart() const { return SelStart; }
    int GetSelEnd() const { return SelEnd; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int SelStart = 0;
    int SelEnd = 0;
};

} // namespace recorder

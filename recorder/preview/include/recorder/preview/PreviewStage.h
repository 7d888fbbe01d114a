#pragma once
// The logic of the recorder's picture window (CPreviewWnd): a frame stage that decodes every
// due frame on the UI thread into its reused picture buffer, remembers the stamp it shows and
// hands the frame on, drawn or not. The window behind it supplies the hooks: whether the user
// interface is busy, whether the window can be seen, and an immediate redraw.
#include "recorder/CFrameStage.h"
#include "recorder/ChannelWindowLayout.h"
#include "recorder/jpeg/CJpegImage.h"
#include "platform/PictureView.h"
#include "platform/SystemTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace recorder {

class PreviewStage : public CFrameStage {
public:
    PreviewStage() = default;
    ~PreviewStage() override;

    // Prepares the picture buffer and forgets the last-shown stamp, so the next stamped frame
    // is due; then redraws at once. A throttled window decodes only while the user interface
    // is idle and the window can be seen.
    bool Setup(const std::string& name, uint32_t interval, bool throttle);
    // Frees the picture and hides the time (no redraw), then closes the stage and the rest of
    // its chain. Owners call it; tearing a chain down (ClearChain) does not.
    void Close() override;
    void Push(CFramePtr frame) override;
    // Whether the user interface has work waiting; the window answers, the base never is.
    virtual bool IsBusy() { return false; }

    // The state word's bit 0: the window has the keyboard focus (red border).
    void SetFocusState(bool focused);
    bool HasFocusState() const { return (StateWord & 1u) != 0; }

    const std::string& GetName() const { return Name; }
    bool IsStampShown() const { return StampShown; }
    const platform::SYSTEMTIME& GetLastStamp() const { return LastStamp; }
    // The title bar's time, "%.4d/%.2d/%.2d %.2d:%.2d:%.2d" of the last-shown stamp.
    const std::string& GetTimeText() const { return TimeText; }
    bool IsSetUp() const { return SetUp; }
    // The decoded picture (bottom row first) or an invalid view when there is none.
    platform::PictureView GetPicture() const;
    // Pictures decoded since construction (what the throttle saves shows here).
    uint64_t GetDecodeCount() const { return DecodeCount; }

protected:
    // Visible, with a parent that is not minimised.
    virtual bool IsShowable() { return true; }
    // Draws title bar and picture now, from the state above.
    virtual void DrawNow() {}

private:
    bool TakeDueTest(const CFrame& frame);
    void DecodeAndDraw(CFrame& frame);

    // A picture decodes into the spare buffer and becomes current only when it decoded whole,
    // so a damaged frame never shows half-drawn on a later repaint. Both are reused.
    CJpegImage Pictures[2];
    int Current = 0;
    bool StampShown = false;
    platform::SYSTEMTIME LastStamp{};
    std::string TimeText;
    std::string Name;
    uint32_t Interval = 0;
    uint32_t StateWord = 0;
    bool Throttle = true;
    bool SetUp = false;
    uint64_t DecodeCount = 0;
};

// The distance from the last-shown stamp to a frame's stamp in milliseconds, as a 32-bit value
// taken unsigned (a stamp that goes back in time is far away). Nothing when either date is
// impossible.
std::optional<uint32_t> stampDistanceMs(const platform::SYSTEMTIME& last,
                                        const platform::SYSTEMTIME& stamp);

} // namespace recorder

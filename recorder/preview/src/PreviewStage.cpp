#include "recorder/preview/PreviewStage.h"

#include "platform/FileTime.h"
#include "platform/TimeText.h"

#include <algorithm>

namespace recorder {
namespace {

constexpr platform::SYSTEMTIME kNothingShown{};

} // namespace

std::optional<uint32_t> stampDistanceMs(const platform::SYSTEMTIME& last,
                                        const platform::SYSTEMTIME& stamp) {
    // Whole seconds between the calendar fields; the milliseconds are added apart, as stored.
    platform::SYSTEMTIME lastSecond = last, stampSecond = stamp;
    lastSecond.wMilliseconds = stampSecond.wMilliseconds = 0;
    const std::optional<int64_t> seconds = platform::secondsBetween(stampSecond, lastSecond);
    if (!seconds) return std::nullopt;
    const int64_t ms = *seconds * 1000 + int64_t(stamp.wMilliseconds) - int64_t(last.wMilliseconds);
    return uint32_t(uint64_t(ms)); // wraps: an earlier stamp is far away
}

// Nothing to close: the pictures free themselves, and the chain may already be gone.
PreviewStage::~PreviewStage() = default;

bool PreviewStage::Setup(const std::string& name, uint32_t interval, bool throttle) {
    Throttle = throttle;
    for (CJpegImage& picture : Pictures) picture.InitHeader();
    Interval = interval;
    LastStamp = kNothingShown;
    Name = name;
    SetUp = true;
    DrawNow();
    return true;
}

void PreviewStage::Close() {
    for (CJpegImage& picture : Pictures) picture.Reset();
    StampShown = false;
    SetUp = false;
    CFrameStage::Close();
}

void PreviewStage::SetFocusState(bool focused) {
    StateWord = focused ? (StateWord | 1u) : (StateWord & ~1u);
    DrawNow();
}

platform::PictureView PreviewStage::GetPicture() const {
    const CJpegImage& picture = Pictures[Current];
    const BITMAPINFOHEADER* header = picture.GetBitmapInfo();
    platform::PictureView view;
    if (!picture.GetPixels() || header->biWidth <= 0 || header->biHeight <= 0) return view;
    view.bits = picture.GetPixels();
    view.width = header->biWidth;
    view.height = header->biHeight;
    view.stride = platform::dibStride(view.width);
    view.size = size_t(view.stride) * size_t(view.height);
    return view;
}

bool PreviewStage::TakeDueTest(const CFrame& frame) {
    const platform::SYSTEMTIME* stamp = frame.GetStamp();
    if (!stamp) {
        StampShown = false;
        return true;
    }
    bool due = true;
    if (!(LastStamp == kNothingShown)) {
        // An impossible date cannot be measured; it is shown rather than held back.
        const std::optional<uint32_t> distance = stampDistanceMs(LastStamp, *stamp);
        due = !distance || *distance > Interval;
    }
    if (due) {
        // Before the throttle, so a due frame that is then skipped still moves the stamp.
        StampShown = true;
        LastStamp = *stamp;
        TimeText = platform::formatStampText(LastStamp);
    }
    return due;
}

void PreviewStage::Push(CFramePtr frame) {
    if (!frame) return;
    const bool due = TakeDueTest(*frame);
    const bool shown = !Throttle || (!IsBusy() && IsShowable());
    if ((due || !Throttle) && shown) DecodeAndDraw(*frame);
    ForwardToNext(std::move(frame));
}

void PreviewStage::DecodeAndDraw(CFrame& frame) {
    ++DecodeCount;
    CJpegImage& spare = Pictures[1 - Current];
    if (!spare.Decode(frame.GetData(), frame.GetLength())) return;
    Current = 1 - Current;
    DrawNow();
    const BITMAPINFOHEADER* header = spare.GetBitmapInfo();
    frame.Width = header->biWidth;
    frame.Height = header->biHeight;
}

} // namespace recorder

#include "recorder/ChannelWindowModel.h"

#include "recorder/LiveMessages.h"
#include "recorder/RecorderMessages.h"
#include "recorder/jpeg/CJpegImage.h"
#include "platform/FittedPicture.h"
#include "platform/PictureView.h"
#include "platform/ThreadMessageQueue.h"
#include "platform/ThreadPriority.h"
#include "platform/TimeText.h"

#include <pthread.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace recorder {

// The hand-over state. Lock guards Busy, the copy buffer (the UI thread writes it only while
// Busy is false), the name, the interval and the shown time; the picture is the decode
// thread's while Busy is true.
struct ChannelWindowModel::Impl {
    std::mutex Lock;
    std::condition_variable BusyCleared;
    bool Busy = false;
    std::vector<uint8_t> CopyBuffer;
    bool HasStamp = false;
    platform::SYSTEMTIME ShownTime{};
    std::string TimeText;
    std::string Name;
    uint32_t Interval = 0;
    std::function<void()> Repaint;
    std::function<void()> DecodeHook;

    CJpegImage Image;
    platform::FittedPicture Fitted; // Image fitted as it is decoded
    platform::ThreadMessageQueue Queue;
    std::thread DecodeThread;
};

namespace {

// Calendar difference a - b in milliseconds; fields are taken as they are (a stamp may be
// implausible), so this is plain arithmetic on a proleptic Gregorian count of days.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int64_t millisecondsOf(const platform::SYSTEMTIME& t) {
    int64_t seconds = daysFromCivil(t.wYear, t.wMonth, t.wDay) * 86400 + int64_t(t.wHour) * 3600 +
                      int64_t(t.wMinute) * 60 + t.wSecond;
    return seconds * 1000 + t.wMilliseconds;
}

std::atomic<platform::ThreadPriority> decodeThreadPriority{platform::ThreadPriority::Idle};

} // namespace

ChannelWindowModel::ChannelWindowModel(uint32_t channelIndex)
    : ChannelIndex(channelIndex), State(std::make_unique<Impl>()) {
    State->DecodeThread = std::thread([this] { DecodeThreadProc(); });
}

ChannelWindowModel::~ChannelWindowModel() { EndDecodeThread(); }

void ChannelWindowModel::EndDecodeThread() {
    State->Queue.postQuit();
    if (State->DecodeThread.joinable()) State->DecodeThread.join();
    // Nothing will clear Busy any more; a frame handed over but never taken is dropped.
    std::lock_guard guard(State->Lock);
    State->Busy = false;
}

bool ChannelWindowModel::Setup(const std::string& name, uint32_t interval) {
    {
        std::unique_lock guard(State->Lock);
        State->BusyCleared.wait(guard, [this] { return !State->Busy; });
        State->Image.InitHeader();
        State->Interval = interval;
        State->ShownTime = {};
        State->Name = name;
    }
    RequestRepaint();
    return true;
}

void ChannelWindowModel::ClosePicture() {
    std::unique_lock guard(State->Lock);
    // The decode thread takes the lock to clear Busy, so the wait gives it up meanwhile.
    State->BusyCleared.wait(guard, [this] { return !State->Busy; });
    State->Image.Reset();
    State->HasStamp = false;
    guard.unlock();
    Picture.Clear();
    RequestRepaint();
}

void ChannelWindowModel::SetFlags(uint32_t set, uint32_t clear) {
    uint32_t flags = Flags.load();
    while (!Flags.compare_exchange_weak(flags, (flags | set) & ~clear)) {}
    RequestRepaint();
}

void ChannelWindowModel::Push(CFramePtr frame) {
    if (frame) {
        const platform::SYSTEMTIME* stamp = frame->GetStamp();
        {
            std::lock_guard guard(State->Lock);
            if (!stamp) {
                State->HasStamp = false;
            } else {
                int64_t d = millisecondsOf(*stamp) - millisecondsOf(State->ShownTime);
                if (d < 0 || d > int64_t(State->Interval)) {
                    State->HasStamp = true;
                    State->ShownTime = *stamp;
                }
            }
        }
        if (!OfferFrame(frame->GetData(), frame->GetLength())) SkippedCount.fetch_add(1);
    }
    ForwardToNext(std::move(frame));
}

bool ChannelWindowModel::OfferFrame(const uint8_t* data, uint32_t length) {
    std::lock_guard guard(State->Lock);
    if (State->Busy) return false;
    EnsureCapacity(length);
    if (length) std::memcpy(State->CopyBuffer.data(), data, length);
    // The frame's own length goes with it: the bytes behind it are an older picture's.
    if (!State->Queue.post(WM_DECODE_FRAME, 0, platform::LPARAM(length))) return false;
    State->Busy = true;
    return true;
}

void ChannelWindowModel::EnsureCapacity(uint32_t length) {
    if (length > State->CopyBuffer.size())
        State->CopyBuffer.resize((size_t(length) / 1024 + 1) * 1024);
}

void ChannelWindowModel::DecodeThreadProc() {
    platform::setCurrentThreadPriority(decodeThreadPriority.load());
    // Named, so tools and the benchmark can tell the decode threads apart.
    const std::string name = "decode " + std::to_string(ChannelIndex + 1);
    pthread_setname_np(pthread_self(), name.c_str());
    platform::ThreadMessage message;
    while (State->Queue.wait(message)) {
        if (message.message == WM_DECODE_FRAME) DecodeAndDraw(uint32_t(message.lParam));
    }
}

void ChannelWindowModel::DecodeAndDraw(uint32_t length) {
    std::function<void()> hook;
    {
        std::lock_guard guard(State->Lock);
        hook = State->DecodeHook;
    }
    if (hook) hook();
    // While Busy the copy buffer and the picture are this thread's: no lock needed for them.
    const uint8_t* data = State->CopyBuffer.data();
    bool drawn = false;
    // Decoded no larger than the window needs: the picture is fitted to it anyway.
    int shownWidth = 0;
    int shownHeight = 0;
    Picture.GetShownSize(shownWidth, shownHeight);
    if (Showing.load() && DecodeFitted(data, length, shownWidth, shownHeight)) {
        Picture.Take(State->Image, State->Fitted);
        DecodedCount.fetch_add(1);
        drawn = true;
    }
    {
        std::lock_guard guard(State->Lock);
        State->Busy = false;
    }
    State->BusyCleared.notify_all();
    if (drawn) RequestRepaint();
}

// Each band of rows is fitted to the shown size as soon as it is decoded, while it is still in
// the cache: read back afterwards, the whole picture came from memory again.
bool ChannelWindowModel::DecodeFitted(const uint8_t* data, uint32_t length, int shownWidth,
                                      int shownHeight) {
    CJpegImage& image = State->Image;
    platform::FittedPicture& fitted = State->Fitted;
    auto view = [&image] {
        const BITMAPINFOHEADER* header = image.GetBitmapInfo();
        return platform::PictureView{image.GetPixels(), header->biSizeImage, header->biWidth,
                                     header->biHeight, platform::dibStride(header->biWidth)};
    };
    bool begun = false;
    const bool decoded = image.DecodeToFit(
        data, length, kLargestShownPicture, shownWidth, shownHeight, [&](int rows) {
            if (!begun) begun = fitted.begin(view(), shownWidth, shownHeight);
            if (begun) fitted.fitRows(view(), rows);
        });
    // Not cleared before: its memory, kept at the shown size, is then not zero-filled again.
    if (!begun) fitted.clear();
    return decoded;
}

bool ChannelWindowModel::IsBusy() const {
    std::lock_guard guard(State->Lock);
    return State->Busy;
}

size_t ChannelWindowModel::GetCopyBufferSize() const {
    std::lock_guard guard(State->Lock);
    return State->CopyBuffer.size();
}

ChannelTitle ChannelWindowModel::GetTitle() {
    ChannelTitle title;
    {
        std::lock_guard guard(State->Lock);
        if (State->HasStamp) State->TimeText = platform::formatStampText(State->ShownTime);
        title.name = State->Name;
        title.timeText = State->TimeText;
        title.hasStamp = State->HasStamp;
    }
    title.flags = Flags.load();
    return title;
}

ChannelInfoText ChannelWindowModel::GetInfoText() {
    ChannelTitle title = GetTitle();
    ChannelInfoText info;
    info.channelNumber = std::to_string(ChannelIndex + 1);
    info.name = title.name;
    info.timeText = title.timeText;
    info.recording = (title.flags & CHANNEL_FLAG_WRITING) != 0;
    info.connected = (title.flags & CHANNEL_FLAG_CONNECTED) != 0;
    return info;
}

void ChannelWindowModel::SetRepaintRequest(std::function<void()> request) {
    std::lock_guard guard(State->Lock);
    State->Repaint = std::move(request);
}

void ChannelWindowModel::SetDecodeHook(std::function<void()> hook) {
    std::lock_guard guard(State->Lock);
    State->DecodeHook = std::move(hook);
}

void ChannelWindowModel::SetDecodeThreadPriority(platform::ThreadPriority priority) {
    decodeThreadPriority.store(priority);
}

void ChannelWindowModel::RequestRepaint() {
    std::function<void()> repaint;
    {
        std::lock_guard guard(State->Lock);
        repaint = State->Repaint;
    }
    if (repaint) repaint();
}

ScreenRect ChannelWindowModel::PlaceInfoPopup(const ScreenRect& desktop, const ScreenRect& window,
                                              const ScreenRect& popup) {
    constexpr int kGap = 5;
    const int width = popup.width();
    const int height = popup.height();
    ScreenRect placed;
    if (window.right + kGap + width <= desktop.right) {
        placed.left = window.right + kGap;
    } else if (width + kGap <= window.left) {
        placed.left = window.left - kGap - width;
    } else {
        placed.left = 0;
    }
    placed.right = placed.left + width;
    if (window.top + kGap + height <= desktop.bottom) {
        placed.top = window.top + kGap;
        placed.bottom = placed.top + height;
    } else {
        placed.bottom = desktop.bottom;
        placed.top = desktop.bottom - height - kGap;
    }
    return placed;
}

} // namespace recorder

#pragma once
// The logic of one channel window (`CChannelWnd`), without Qt: the second stage of a live chain.
// Every frame pushed in goes on to the controller; a copy of it is handed to the window's own
// decode thread when that thread is idle (a one-slot mailbox), so a picture that arrives while
// the thread is busy is not shown but is still recorded. The decode thread runs at idle
// priority and draws into a PictureBuffer that the window paints, decoding each picture at the
// smallest JPEG scaling (1/2, 1/4, 1/8) that still covers the window's picture area.
//
// Threads: the UI thread calls everything unless noted; the decode thread is private. The
// repaint request may be called on either thread.
#include "recorder/CFrameStage.h"
#include "recorder/PictureBuffer.h"
#include "platform/ThreadPriority.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace recorder {

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// What the title strip shows: copies, taken under the window's lock.
struct ChannelTitle {
    std::string name;
    std::string timeText;  // "%.4d/%.2d/%.2d %.2d:%.2d:%.2d" of the shown time
    bool hasStamp = false; // the time text is drawn only then
    uint32_t flags = 0;
    friend bool operator==(const ChannelTitle&, const ChannelTitle&) = default;
};

// What the info pop-up shows (`CChannelInfoDlg::Fill`).
struct ChannelInfoText {
    std::string channelNumber; // ChannelIndex + 1, "%d"
    std::string name;
    std::string timeText;
    bool recording = false; // frames are being written (CHANNEL_FLAG_WRITING)
    bool connected = false;
};

// Largest picture a channel window decodes; a bigger one is skipped like a damaged one.
inline constexpr int kLargestShownPicture = 4096;

class ChannelWindowModel : public CFrameStage {
public:
    // Starts the decode thread at once.
    explicit ChannelWindowModel(uint32_t channelIndex);
    // Ends the decode thread (a decode under way finishes first) before anything is freed.
    ~ChannelWindowModel() override;

    // Prepares the window for a (re)started channel: keeps the name and the display interval,
    // zeroes the shown time. Always true here (nothing can fail to open).
    bool Setup(const std::string& name, uint32_t interval);
    // `CChannelWnd::Close`: releases the picture and the time, once the decode thread is idle
    // (waiting without the lock). Named apart from CFrameStage::Close, which closes the chain.
    void ClosePicture();

    uint32_t GetFlags() const { return Flags.load(); }
    // flags = (flags | set) & ~clear, then a repaint of title and border.
    void SetFlags(uint32_t set, uint32_t clear);
    uint32_t GetChannelIndex() const { return ChannelIndex; }

    // The stage operation: time text bookkeeping, the offer to the decode thread, then the
    // frame goes on in every case.
    void Push(CFramePtr frame) override;

    // Kept by the UI thread: the window is visible and its dialog not minimised. Read by the
    // decode thread; hidden windows cost a copy but no decoding.
    void SetShowing(bool showing) { Showing.store(showing); }
    bool IsShowing() const { return Showing.load(); }

    ChannelTitle GetTitle();
    ChannelInfoText GetInfoText();
    const PictureBuffer& GetPicture() const { return Picture; }
    // UI thread: the size of the window's picture area, which pictures are fitted to.
    void SetShownSize(int width, int height) { Picture.SetShownSize(width, height); }

    // Called (on either thread) when the window should repaint: a picture was drawn, the
    // flags or the title changed. Set it before frames arrive; it must be thread-safe.
    void SetRepaintRequest(std::function<void()> request);

    // Where the info pop-up goes for a window at `window` on the desktop `desktop`, keeping the
    // pop-up's size (gaps of 5 pixels).
    static ScreenRect PlaceInfoPopup(const ScreenRect& desktop, const ScreenRect& window,
                                     const ScreenRect& popup);

    // Ends the decode thread now (WM_QUIT, then join); later frames are only forwarded.
    // The destructor does it too.
    void EndDecodeThread();

    // Statistics and test access.
    bool OfferFrame(const uint8_t* data, uint32_t length);
    bool IsBusy() const;
    size_t GetCopyBufferSize() const;
    uint64_t GetDecodedCount() const { return DecodedCount.load(); }
    uint64_t GetSkippedCount() const { return SkippedCount.load(); }
    // Test hook, run on the decode thread before each decode (lets a test hold it busy).
    void SetDecodeHook(std::function<void()> hook);
    // Test hook: the priority of decode threads started from now on (Idle unless set). Tests
    // that wait for pictures use Normal, so busy processes cannot starve the thread.
    static void SetDecodeThreadPriority(platform::ThreadPriority priority);

private:
    struct Impl;
    void DecodeThreadProc();
    void DecodeAndDraw(uint32_t length);
    bool DecodeFitted(const uint8_t* data, uint32_t length, int shownWidth, int shownHeight);
    void EnsureCapacity(uint32_t length);
    void RequestRepaint();

    const uint32_t ChannelIndex;
    std::atomic<uint32_t> Flags{0};
    std::atomic<bool> Showing{true};
    std::atomic<uint64_t> DecodedCount{0};
    std::atomic<uint64_t> SkippedCount{0};
    PictureBuffer Picture;
    std::unique_ptr<Impl> State; // lock, mailbox, image, time and the thread (last: joined first)
};

} // namespace recorder

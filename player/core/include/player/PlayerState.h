#pragma once
// The main form's state that the play thread shares with the UI thread. Each field says how
// it is shared: atomics, or one of the two mutexes. TKRMMainForm derives from it, so the
// fields keep their names (KRMMainForm->Playing).
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <readers/ActiveImageData.h>
#include <readers/ChannelFrameBuffers.h>

#include "player/CHANNEL_DATA.h"

namespace player {

// OpenFileType values.
enum RecordingKind : int { kKindNone = 0, kKindDvr = 1, kKindMpg = 2, kKindDat = 3 };

// Command words of the play thread (PlayCommand).
enum PlayCommandWord : int32_t {
    kCommandNone = 0,
    kCommandPlay = 10,
    kCommandFirstFrame = 11, // after SeekFirstFrame: one step forward shows the first frame
    kCommandBackPlay = 13,
    kCommandStepForward = 14,
    kCommandLastFrame = 15, // after seeking near the end: steps forward to the last frame
    kCommandStepForwardExport = 35,
};

// The frame-source lock: a mutex that knows whether the calling thread holds it. The UI thread
// never updates a control, shows a message box or runs a dialog while holding it, because a
// repaint (which Qt may do at once inside a control update) takes it again: read what is
// needed under the lock, release it, then update.
class FrameSourceLock {
public:
    void lock() {
        mutex_.lock();
        owner_.store(std::this_thread::get_id());
    }
    bool try_lock() {
        if (!mutex_.try_lock()) return false;
        owner_.store(std::this_thread::get_id());
        return true;
    }
    void unlock() {
        owner_.store(std::thread::id());
        mutex_.unlock();
    }
    bool HeldByThisThread() const { return owner_.load() == std::this_thread::get_id(); }

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
};

struct PlayerState {
    PlayerState();

    // Written by the UI thread (Playing also by the play thread and the ".dvr" source).
    std::atomic<uint8_t> FileOpen{0};
    std::atomic<uint8_t> Playing{0};
    std::atomic<uint8_t> Exporting{0};
    std::atomic<uint8_t> DisplayOn{1};
    std::array<std::atomic<uint8_t>, 17> ExportChannels{}; // indexed 1 to 16
    std::atomic<int32_t> StepCount{0};
    std::atomic<int32_t> SplitSide{4};
    std::atomic<int32_t> SingleChannel{0};
    std::atomic<int32_t> PlayCommand{0};
    std::array<std::atomic<int32_t>, 4> CellMap4{};
    std::array<std::atomic<int32_t>, 9> CellMap9{};
    std::array<std::atomic<int32_t>, 16> CellMap16{};
    // Set by the UI thread after it moved the frame source; the play thread then forgets the
    // time it paced to.
    std::atomic<bool> PacingReset{false};

    // Guarded by StatusMutex: what the play thread reports of the last frames.
    mutable std::mutex StatusMutex;
    std::array<CHANNEL_DATA, 17> ChannelTable;
    std::string DateText;
    std::string TimeText;

    // Guarded by FrameSourceMutex: the play thread holds it around a step, an export append
    // and the status copy; the UI thread to seek, open, replace or close the source.
    FrameSourceLock FrameSourceMutex;
    ::ActiveImageData ActiveImageData;
    int OpenFileType = kKindNone;
    std::vector<uint8_t> DecodeBuffer; // empty = none

    // Has its own mutex (writers and the painter).
    ::ChannelFrameBuffers ChannelFrameBuffers;

    // The channel (0-15) shown by cell c of the current split; -1 outside the grid.
    int ChannelOfCell(int cell) const;
    // The channel of a frame appears in the current split (the export rule).
    bool ChannelInSplit(int channel) const;
    // Reset the cell maps to 0, 1, 2, ...
    void ResetCellMaps();
};

} // namespace player

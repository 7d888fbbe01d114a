#pragma once
// The play thread (PlayThreadProc): steps the open recording by the UI thread's command word,
// reports each frame's status and time, asks the window to repaint and paces 1X playback to
// the wall clock. The object lives as long as the main form; CreateThd and CloseThd start
// and stop its thread, and the counters of the thread survive restarts as before.
#include <atomic>
#include <cstdint>
#include <stop_token>
#include <string>
#include <thread>

#include "player/PlayClock.h"
#include "player/PlayThreadHost.h"
#include "player/PlayerState.h"

class CVImageData;

namespace player {

class PlayThread {
public:
    // More consecutive failed play steps than this rewind and stop playback.
    static constexpr int kFailureLimit = 100;

    PlayThread(PlayerState& state, PlayThreadHost& host, PlayClock& clock);
    ~PlayThread();
    PlayThread(const PlayThread&) = delete;
    PlayThread& operator=(const PlayThread&) = delete;

    // CreateThd: starts a new run (the locals of a run start at zero).
    void Start();
    // The first half of CloseThd: signals the stop; the repaint wait ends with it.
    void RequestStop();
    bool Finished() const { return finished_.load(); }
    // Waits for the end of the run (after RequestStop).
    void Join();
    bool Running() const { return thread_.joinable(); }

    // One pass of the loop; false when the stop was found signalled (the thread then ends).
    // Tests run passes by hand on their own thread.
    bool RunCycle(std::stop_token stop);
    // Resets the locals of one run, as a new thread does.
    void BeginRun();

    int FailureCount() const { return failures_; }

private:
    struct Report {
        int channel = 0;
        uint8_t status[4] = {0, 0, 0, 0};
        std::string title;
        platform::SYSTEMTIME time{};
        int32_t speed = 0;
    };

    void Proc(std::stop_token stop);
    bool stepSourceReady() const;
    void runPlayStep(CVImageData& source);
    void runStepCommand(CVImageData& source, int count, int recordFlag);
    void appendExport(CVImageData& source);
    void reportFrame(const Report& report, int64_t cycleStart, std::stop_token stop);
    void requestRepaint(std::stop_token stop);
    int32_t currentSpeed();

    PlayerState& state_;
    PlayThreadHost& host_;
    PlayClock& clock_;
    std::jthread thread_;
    std::atomic<bool> finished_{true};

    // Counters of the thread (touched by the running pass only).
    int failures_ = 0;        // consecutive failed play steps
    int repaintCounter_ = 0;  // frames since the last repaint request
    uint16_t repaintCount_ = 0;
    // Local of one run: the frame time last paced to (FILETIME ticks).
    uint64_t lastPaced_ = 0;
};

} // namespace player

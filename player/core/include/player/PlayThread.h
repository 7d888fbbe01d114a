#pragma once
// The play thread (PlayThreadProc): steps the open recording by the UI thread's command word,
// reports each frame it shows (status, title, time), asks the window to repaint and paces
// playback to the wall clock at the rate the speed caption states. A cycle that steps nothing
// reports and paints nothing, and the thread then idles until a command comes. The object
// lives as long as the main form; CreateThd and CloseThd start and stop its thread, and the
// counters of the thread survive restarts as before.
#include <atomic>
#include <cstdint>
#include <stop_token>
#include <string>
#include <thread>

#include "player/PlayClock.h"
#include "player/PlayPacer.h"
#include "player/PlayThreadHost.h"
#include "player/PlayerState.h"

class CVImageData;

namespace player {

class PlayThread {
public:
    // More consecutive failed play steps than this rewind and stop playback.
    static constexpr int kFailureLimit = 100;
    // The last-frame command steps forward at most this often, so many steps in one cycle.
    static constexpr int kLastFrameSteps = 4000;
    static constexpr int kLastFrameStepsPerCycle = 8;
    // The idle wait: looks for a new command this often, up to the idle cycle's length.
    static constexpr int kIdleSliceMilliseconds = 100;
    static constexpr int kIdleMilliseconds = 400;
    // A cycle that stepped yields this long before the next.
    static constexpr int kCycleRestMilliseconds = 5;
    // The frame count restarts here after each repaint request. 101 leaves 1 over a multiple of
    // 2 and 4, so those splits next ask a full split later; a 3 x 3 split asks two frames later.
    static constexpr int kRepaintCounterRestart = 101;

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
        uint32_t frameRate = 0;
        uint16_t otherChannels = 0;      // further channels the step drew (the fields of one frame)
        int64_t streamMilliseconds = -1; // the stream's own clock, for frames without a time
    };

    // What one cycle did.
    struct Cycle {
        bool stepped = false;      // StepFrame was called
        bool shown = false;        // a frame to report and paint
        bool paced = false;        // a frame of playback (paced unless exporting)
        bool commandEnded = false; // a step command made its last step
        Report report;
    };
    // What the UI thread may change to end the idle wait.
    struct Commands {
        uint8_t fileOpen, playing;
        int32_t command, stepCount, speed;
        bool operator==(const Commands&) const = default;
    };

    void Proc(std::stop_token stop);
    bool stepSourceReady() const;
    Cycle runStep();
    void runPlayStep(CVImageData& source, Cycle& cycle);
    void runStepCommand(CVImageData& source, int recordFlag, Cycle& cycle);
    void runToLastFrame(CVImageData& source, Cycle& cycle);
    void endStepCommand(CVImageData& source, Cycle& cycle);
    void stopAtFailureLimit(CVImageData& source);
    void appendExport(CVImageData& source);
    void reportFrame(const Cycle& cycle, std::stop_token stop);
    void requestRepaint(std::stop_token stop);
    Commands currentCommands();
    void idleUntilCommand(std::stop_token stop);

    PlayerState& state_;
    PlayThreadHost& host_;
    PlayClock& clock_;
    std::jthread thread_;
    std::atomic<bool> finished_{true};

    // Counters of the thread (touched by the running pass only).
    int failures_ = 0;       // consecutive failed play steps
    int repaintCounter_ = 0; // counts frames towards the next repaint request
    uint16_t repaintCount_ = 0;
    // Local of one run: when each frame is due.
    PlayPacer pacer_;
};

} // namespace player

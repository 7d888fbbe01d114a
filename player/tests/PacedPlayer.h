#pragma once
// The main form with the program's readers on a fake clock, its play thread run a cycle at a
// time by the test, for the tests of how playback is paced.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <playertest/PlayerTestSupport.h>

class PacedPlayer {
public:
    // A created form for exeFolder with a 320 x 240 picture; onPaint runs after each paint.
    PacedPlayer(const std::string& exeFolder, std::function<void()> onPaint);
    ~PacedPlayer();
    PacedPlayer(const PacedPlayer&) = delete;
    PacedPlayer& operator=(const PacedPlayer&) = delete;

    // Runs the play thread `count` cycles, then what they posted to the loop.
    void cycles(int count);
    // Runs the thread for the given wall-clock milliseconds of the fake clock.
    void playFor(int64_t milliseconds);
    // Last frame, then cycles until it is done (at most maxCycles).
    void toLastFrame(int maxCycles);
    // The single view of `channel`, which paints every frame.
    void showAlone(int channel);

    platform::FakeEventLoop loop;
    platform::ScriptedMessageBox messages;
    player_test::FakePlayClock clock;
    std::unique_ptr<player::TKRMMainForm> form;
};

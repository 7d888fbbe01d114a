#pragma once
// The progress dialog's window without Qt, on a platform event loop: timers by id through
// MessageTarget, the pause as Sleep. With a FakeEventLoop the 200 ms pacing runs on the fake
// clock while datagrams travel over real sockets.
#include "installer/NetCommEngine.h"
#include "platform/FakeEventLoop.h"
#include "platform/MessageTarget.h"

namespace installer::test {

class LoopWindow : public platform::MessageTarget, public NetCommWindow {
public:
    explicit LoopWindow(platform::EventLoop& loop) : platform::MessageTarget(loop) {}

    NetCommEngine* engine = nullptr;
    int result = 0;

    void SetTimer(int id, int ms) override {
        platform::MessageTarget::SetTimer(std::uintptr_t(id), std::uint32_t(ms));
    }
    void ShowProgress(int, int) override {}
    void DisableStop() override {}
    void Pause(int ms) override { loop().sleep(std::uint32_t(ms)); }
    void EndDialog(int r) override {
        KillTimer(NetCommEngine::kTimerId);
        result = r;
    }
    void OnTimer(std::uintptr_t id) override {
        if (engine) engine->OnTimer(int(id));
    }
};

// Serves the sockets until they are quiet, then moves the fake clock 50 ms, until the exchange
// ends (at most mostTicks pacing periods).
inline bool RunOnLoop(NetCommEngine& engine, LoopWindow& window, platform::FakeEventLoop& loop,
                      int mostTicks = 60) {
    window.engine = &engine;
    engine.OnInitDialog();
    for (int quarter = 0; quarter < mostTicks * 4 && !engine.HasEnded(); ++quarter) {
        while (loop.pollOnce(20) && !engine.HasEnded()) {}
        loop.advanceBy(50);
    }
    return engine.HasEnded();
}

} // namespace installer::test

/*
 * Drives the engine by hand, with no socket and no clock: the tests call its timer, reply, error
 * and stop entry points directly and look at what reaches the owner and the window. The owner
 * records each event and can answer it through a callback, as an exchange would by calling Finish
 * or Abort. Expected event numbers are 0 start, 1 time-out, 2 stopped, 5 error and 6 reply. Once
 * the engine has ended, further calls must leave no trace.
 */
#include "installer/NetCommEngine.h"

#include <installertest/FakeNetwork.h>
#include <installertest/TestDevices.h>

#include <gtest/gtest.h>

using namespace installer;
using namespace installer::test;

namespace {

// An owner that records every event and does nothing else.
class RecordingOwner : public NetCommOwner {
public:
    std::vector<NetCommEvent> events;
    // Optional, and called after the event is recorded, so an event that makes the callback end
    // the dialog is still counted.
    std::function<void(NetCommControl&, const NetCommEvent&)> react;
    void OnNetCommEvent(NetCommControl& dialog, const NetCommEvent& event) override {
        events.push_back(event);
        if (react) react(dialog, event);
    }
    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        for (const auto& e : events) kinds.push_back(e.event);
        return kinds;
    }
};

class NetCommEngineTest : public ::testing::Test {
protected:
    FakeWindow window;
    RecordingOwner owner;
    int list = 0;
    int index = 0;
    // Declared last because it is given the addresses of the members above.
    NetCommEngine engine{kNetCommCompare, nullptr, &owner, &list, &index, window};

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) engine.OnTimer(NetCommEngine::kTimerId);
    }
};

} // namespace

TEST_F(NetCommEngineTest, StartEventCarriesTheMembers) {
    engine.OnInitDialog();
    EXPECT_EQ(window.progress, 0);
    ASSERT_EQ(owner.events.size(), 1u);
    const NetCommEvent& e = owner.events[0];
    EXPECT_EQ(e.operation, kNetCommCompare);
    EXPECT_EQ(e.event, kNetCommStart);
    EXPECT_EQ(e.list, &list);
    EXPECT_EQ(e.index, &index);
    EXPECT_EQ(e.object, nullptr);
    EXPECT_EQ(e.text, nullptr);
}

TEST_F(NetCommEngineTest, ElevenTicksToTheTimeOutWhichRepeatsWhileTheBarIsFull) {
    engine.OnInitDialog();
    // Ten ticks fill the bar without an event; the eleventh finds it full and sends the time-out.
    // Until the bar is set back, each further tick sends another.
    Ticks(10);
    EXPECT_EQ(window.progress, 10);
    EXPECT_EQ(owner.Kinds(), (std::vector<int>{0}));
    Ticks(1);
    EXPECT_EQ(owner.Kinds(), (std::vector<int>{0, 1}));
    Ticks(2); // the timer is never restarted
    EXPECT_EQ(owner.Kinds(), (std::vector<int>{0, 1, 1, 1}));
    engine.SetProgressPos(0);
    Ticks(10);
    EXPECT_EQ(owner.events.size(), 4u);
    // The bar is full again here, so a tick with the engine's own id would send a fifth event.
    engine.OnTimer(7); // other timers do not advance the bar
    EXPECT_EQ(owner.events.size(), 4u);
}

TEST_F(NetCommEngineTest, FinishPausesThenEndsWithOkAndDropsEverythingAfter) {
    owner.react = [](NetCommControl& dialog, const NetCommEvent& e) {
        if (e.event == kNetCommTimeout) dialog.Finish();
    };
    engine.OnInitDialog();
    engine.StartTimer(200);
    EXPECT_EQ(window.timers, (std::vector<std::pair<int, int>>{{100, 200}}));
    Ticks(11);
    EXPECT_TRUE(engine.HasEnded());
    EXPECT_EQ(window.result, kDialogOk);
    EXPECT_TRUE(window.stopDisabled);
    EXPECT_EQ(window.progress, 10);
    EXPECT_EQ(window.pausedMs, 500);

    const size_t seen = owner.events.size();
    // Each way into the engine is tried after the end. The later stop and abort must not turn
    // kDialogOk into kDialogCancel or close the window twice.
    Ticks(3);
    engine.OnSocketReply(ExampleDevice());
    engine.OnSocketError("late");
    engine.OnCancel();
    engine.Abort();
    EXPECT_EQ(owner.events.size(), seen);
    EXPECT_EQ(window.ends, 1);
    EXPECT_EQ(window.result, kDialogOk);
}

TEST_F(NetCommEngineTest, StopSendsTheStoppedEventOnceAndCancels) {
    engine.OnInitDialog();
    engine.OnCancel();
    engine.OnCancel();
    EXPECT_EQ(owner.Kinds(), (std::vector<int>{0, 2}));
    EXPECT_EQ(window.result, kDialogCancel);
    EXPECT_EQ(window.ends, 1);
}

TEST_F(NetCommEngineTest, AbortCancelsWithoutTheStoppedEvent) {
    owner.react = [](NetCommControl& dialog, const NetCommEvent& e) {
        // Called while the engine is still delivering the error event, so ending from inside an
        // event has to work. No stopped event follows, unlike with OnCancel.
        if (e.event == kNetCommError) dialog.Abort();
    };
    engine.OnInitDialog();
    engine.OnSocketError("device says no");
    ASSERT_EQ(owner.events.size(), 2u);
    EXPECT_EQ(owner.Kinds(), (std::vector<int>{0, 5}));
    EXPECT_EQ(window.result, kDialogCancel);
    engine.OnCancel();
    EXPECT_EQ(owner.events.size(), 2u);
}

TEST_F(NetCommEngineTest, ReplyAndErrorEventsCarryTheirObjects) {
    std::string text;
    std::string mac;
    // The texts are copied during the event because its pointers may not outlive the call: the
    // device and string passed below are temporaries.
    owner.react = [&](NetCommControl&, const NetCommEvent& e) {
        if (e.text) text = *e.text;
        if (e.object) mac = e.object->MacText();
    };
    engine.OnInitDialog();
    engine.OnSocketReply(ExampleDevice());
    engine.OnSocketError("bad gateway");
    EXPECT_EQ(owner.Kinds(), (std::vector<int>{0, 6, 5}));
    EXPECT_EQ(mac, "00-0c-29-3a-b2-f0");
    EXPECT_EQ(text, "bad gateway");
}

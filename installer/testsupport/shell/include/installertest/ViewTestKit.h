/*
 * Puts a real view and document on top of fakes, so that a test can drive commands without a
 * screen or a network. ViewRig owns the parts and hands them to the view. Dialogs the view opens
 * are answered from queues the test fills beforehand, and exchanges it starts go through
 * FakeExchangeRunner to the rig's FakeNetwork, whose server devices and clock the test can set. An
 * exchange runs to its end inside the call, so its results can be checked straight afterwards.
 */
#pragma once
// A view on a memory list with scripted dialogs, a fake clipboard and URL opener, and exchanges
// run on the fake clock against fake video servers.
#include "installer/CFenwitView.h"
#include "installer/MemoryListControl.h"
#include "platform/FakeClipboard.h"
#include "platform/FakeUrlOpener.h"
#include "platform/ScriptedMessageBox.h"

#include <installertest/FakeNetwork.h>
#include <installertest/TestDevices.h>

#include <deque>
#include <functional>

namespace installer::test {

// Each dialog call takes the next script; none left means Cancel.
class ScriptedViewDialogs : public ViewDialogs {
public:
    using PropScript = std::function<bool(CServerProp&, bool newEntry)>;
    using BatchScript = std::function<bool(CServerProp&, int count, bool& increase)>;
    std::deque<PropScript> propScripts;
    std::deque<BatchScript> batchScripts;
    int propCalls = 0;
    int batchCalls = 0;
    int lastBatchCount = 0;

    bool EditServerProp(CServerProp& prop, bool newEntry) override {
        // Counted before the queue is looked at, so a call that ends in Cancel for want of a
        // script counts too.
        ++propCalls;
        return Next(propScripts, prop, newEntry);
    }
    bool EditBatchSetting(CServerProp& prop, int count, bool& increase) override {
        ++batchCalls;
        lastBatchCount = count;
        return Next(batchScripts, prop, count, increase);
    }
    // OK with these values.
    void AnswerProp(const CServerProp& values) {
        // The values are captured by copy, so the caller may change its record afterwards. The
        // whole record is replaced, including whatever the view had filled in.
        propScripts.push_back([values](CServerProp& prop, bool) {
            prop = values;
            return true;
        });
    }

private:
    template <typename Script, typename... Args>
    static bool Next(std::deque<Script>& scripts, Args&&... args) {
        if (scripts.empty()) return false;
        // Taken off the queue before it runs, so each script serves one call and may itself queue
        // further ones.
        Script script = std::move(scripts.front());
        scripts.pop_front();
        return script(std::forward<Args>(args)...);
    }
};

class FakeExchangeRunner : public ExchangeRunner {
public:
    explicit FakeExchangeRunner(FakeNetwork& net) : net_(net) {}
    int runs = 0;
    std::unique_ptr<CDeviceSocket> MakeDeviceSocket() override {
        // Every port made here shares one network, which keeps a single read callback: the port
        // opened last gets the notifications, and closing any port clears it.
        return std::make_unique<CDeviceSocket>(net_.MakePort());
    }
    int RunNetComm(int operation, CDeviceSocket& socket, NetCommOwner& owner, void* list,
                   int* index) override {
        ++runs;
        // Given the network so that the engine's pauses move the same clock that the answers are
        // timed by.
        FakeWindow window(&net_);
        NetCommEngine engine(operation, &socket, &owner, list, index, window);
        // Gives up after the default 1000 ticks, so an exchange that never ends can't hang the
        // test.
        RunOnFakeClock(engine, net_);
        return engine.GetResult();
    }

private:
    FakeNetwork& net_;
};

struct ViewRig {
    FakeNetwork net;
    CFenwitDoc doc;
    MemoryListControl list;
    platform::ScriptedMessageBox messages;
    // Owned by the caller and must outlive the rig; two rigs given the same one can copy and paste
    // between them.
    platform::FakeClipboard& clipboard;
    platform::FakeUrlOpener urls;
    ScriptedViewDialogs dialogs;
    FakeExchangeRunner exchanges{net};
    // Declared last because members are built in order: everything passed to the view exists by
    // then, and the view is destroyed first.
    CFenwitView view{doc, list, ViewServices{messages, clipboard, urls, dialogs, exchanges}};

    explicit ViewRig(platform::FakeClipboard& sharedClipboard) : clipboard(sharedClipboard) {}

    // Lists the devices (document and rows) without marking the document modified.
    void List(const std::vector<CServerProp>& devices) {
        for (const CServerProp& d : devices) doc.AddOrReplace(d, false);
        view.OnUpdate();
    }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts.push_back(list.GetItemText(row, column));
        return texts;
    }
};

// Devices 00-0c-29-00-00-01 at 10.0.0.1 up to count.
inline std::vector<CServerProp> NumberedDevices(int count) {
    std::vector<CServerProp> devices;
    for (int i = 1; i <= count; ++i) {
        // Six hex pairs and five hyphens make 17 characters, plus the terminating zero.
        char mac[18];
        // The number is split over the last two bytes: 300 gives 00-0c-29-00-01-2c at 10.0.1.44.
        // Above 65535 the MACs would repeat.
        std::snprintf(mac, sizeof mac, "00-0c-29-00-%02x-%02x", (i >> 8) & 0xff, i & 0xff);
        devices.push_back(
            MakeDevice(mac, "10.0." + std::to_string(i >> 8) + "." + std::to_string(i & 0xff)));
    }
    return devices;
}

} // namespace installer::test

#pragma once
// A fake clock and network for the installer's exchanges: the socket's datagram port, the fake
// video servers' answers delivered at their due time, the progress dialog's window, and the
// view's rows.
#include "installer/CFenwitDoc.h"
#include "installer/DatagramPort.h"
#include "installer/DeviceRows.h"
#include "installer/NetCommEngine.h"
#include "installer_tools/FakeVideoServerLogic.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace installer::test {

class FakeNetwork {
public:
    tools::FakeVideoServerLogic server;
    int64_t nowMs = 0;
    bool openFails = false;
    bool broadcastFails = false;
    std::optional<long> sendResult; // overrides the bytes-sent count
    bool isOpen = false;
    uint16_t boundPort = 0;
    std::vector<std::vector<uint8_t>> sent;
    std::vector<std::pair<uint32_t, uint16_t>> destinations;

    std::unique_ptr<DatagramPort> MakePort();

    // Queues a datagram (or, with failure set, a receive error) and notifies the socket.
    void Inject(std::vector<uint8_t> bytes, bool failure = false) {
        Queue(std::move(bytes), failure);
        Notify();
    }
    // Queues without a notification, so that many datagrams wait for one.
    void Queue(std::vector<uint8_t> bytes, bool failure = false) {
        inbox_.push_back({std::move(bytes), failure});
    }
    // The port's read notification.
    void Notify() {
        if (onReadable_) onReadable_();
    }
    size_t Waiting() const { return inbox_.size(); }
    // Delivers every answer due up to t, in time order.
    void AdvanceTo(int64_t t) {
        while (!pending_.empty() && pending_.begin()->first <= t) {
            auto node = pending_.extract(pending_.begin());
            nowMs = node.key();
            Inject(std::move(node.mapped()));
        }
        nowMs = std::max(nowMs, t);
    }
    size_t Pending() const { return pending_.size(); }

private:
    friend class FakePort;
    struct Queued {
        std::vector<uint8_t> bytes;
        bool failure;
    };
    std::deque<Queued> inbox_;
    std::multimap<int64_t, std::vector<uint8_t>> pending_;
    std::function<void()> onReadable_;
};

class FakePort : public DatagramPort {
public:
    explicit FakePort(FakeNetwork& net) : net_(net) {}
    bool Open(uint16_t localPort, std::function<void()> onReadable) override {
        if (net_.openFails) return false;
        net_.isOpen = true;
        net_.boundPort = localPort;
        net_.onReadable_ = std::move(onReadable);
        return true;
    }
    void Close() override {
        net_.isOpen = false;
        net_.onReadable_ = nullptr;
    }
    bool EnableBroadcast() override { return !net_.broadcastFails; }
    long SendTo(std::span<const uint8_t> bytes, uint32_t address, uint16_t port) override {
        net_.sent.emplace_back(bytes.begin(), bytes.end());
        net_.destinations.emplace_back(address, port);
        for (auto& answer : net_.server.Answer(bytes))
            net_.pending_.emplace(net_.nowMs + answer.delayMs, std::move(answer.bytes));
        return net_.sendResult.value_or(long(bytes.size()));
    }
    Received Receive(std::span<uint8_t> buffer) override {
        if (net_.inbox_.empty()) return {ReceiveStatus::Nothing, 0};
        FakeNetwork::Queued q = std::move(net_.inbox_.front());
        net_.inbox_.pop_front();
        if (q.failure) return {ReceiveStatus::Failed, 0};
        if (q.bytes.size() > buffer.size()) return {ReceiveStatus::Oversized, 0};
        std::copy(q.bytes.begin(), q.bytes.end(), buffer.begin());
        return {ReceiveStatus::Datagram, q.bytes.size()};
    }

private:
    FakeNetwork& net_;
};

inline std::unique_ptr<DatagramPort> FakeNetwork::MakePort() {
    return std::make_unique<FakePort>(*this);
}

class FakeWindow : public NetCommWindow {
public:
    explicit FakeWindow(FakeNetwork* net = nullptr) : net_(net) {}
    std::vector<std::pair<int, int>> timers;
    int progress = -1;
    bool stopDisabled = false;
    int pausedMs = 0;
    int ends = 0;
    int result = 0;

    void SetTimer(int id, int ms) override { timers.emplace_back(id, ms); }
    void ShowProgress(int pos, int) override { progress = pos; }
    void DisableStop() override { stopDisabled = true; }
    void Pause(int ms) override {
        pausedMs += ms;
        if (net_) net_->nowMs += ms;
    }
    void EndDialog(int r) override {
        ++ends;
        result = r;
    }

private:
    FakeNetwork* net_;
};

// The rows of a list view: MAC text and State image per row.
class FakeRows : public DeviceRows {
public:
    std::vector<std::string> macs;
    std::vector<int> images;
    int fills = 0;

    int FindRow(const std::string& macText) const override {
        const auto at = std::find(macs.begin(), macs.end(), macText);
        return at == macs.end() ? -1 : int(at - macs.begin());
    }
    std::string GetRowMacText(int row) const override { return macs.at(size_t(row)); }
    void FillRow(int row, const CServerProp& prop) override {
        macs.at(size_t(row)) = prop.MacText();
        ++fills;
    }
    int AppendRow(const CServerProp& prop) override {
        macs.push_back(prop.MacText());
        images.push_back(kRowImageNone);
        return int(macs.size() - 1);
    }
    void SetRowImage(int row, int image) override {
        images.at(size_t(row)) = image ? kRowImageMark : kRowImageNone;
    }
};

// Lists the devices in the document and the rows, and returns those rows (all checked).
inline std::vector<int> ListAndCheck(CFenwitDoc& doc, DeviceRows& rows,
                                     const std::vector<CServerProp>& devices) {
    std::vector<int> checked;
    for (const CServerProp& d : devices) {
        doc.AddOrReplace(d, false);
        checked.push_back(rows.AppendRow(d));
    }
    return checked;
}

// Runs an exchange on the fake clock: the start, then one tick every 200 ms with the answers
// due before it delivered first. Returns the number of ticks until the dialog ended.
inline int RunOnFakeClock(NetCommEngine& engine, FakeNetwork& net, int mostTicks = 1000,
                          const std::function<void(int)>& beforeTick = {}) {
    engine.OnInitDialog();
    int ticks = 0;
    while (!engine.HasEnded() && ticks < mostTicks) {
        net.AdvanceTo(net.nowMs + 200);
        if (engine.HasEnded()) break;
        ++ticks;
        if (beforeTick) beforeTick(ticks);
        if (engine.HasEnded()) break;
        engine.OnTimer(NetCommEngine::kTimerId);
    }
    return ticks;
}

} // namespace installer::test

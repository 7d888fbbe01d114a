/*
 * Builds a set of recording channels that a test drives by hand. A test gives channels a host,
 * starts them through the supervision, pushes in stream data or events, and reads back the logged
 * rows. Everything runs on one fake loop, so posted events wait until that loop is run, which the
 * row and event helpers do themselves. The supervision works on raw pointers to the windows and
 * controllers owned here, so the order of the members matters when the rig is destroyed.
 */
#pragma once
// The live side of a main dialog for tests: the table, 16 windows, 16 controllers on scripted
// sockets, the message list and the supervision, on a fake loop whose clock also stamps the
// log rows ("t=<ms>").
#include "recorder/CChannelController.h"
#include "recorder/ChannelSupervision.h"
#include "recorder/ChannelTable.h"
#include "recorder/ChannelWindowModel.h"
#include "recorder/MessageListModel.h"
#include "recorder/PlatformStreamSocket.h"
#include "recorder/RecorderMessages.h"
#include "recorder/LiveTexts.h"
#include <recordertest/FakeStreamSocket.h>
#include <recordertest/StreamFixtures.h>
#include <recordertest/TempDir.h>
#include "platform/FakeEventLoop.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace recorder::test {

// One line of the message list, its fields in the order of the list's columns. The defaulted
// comparison covers all four texts, so a test can compare whole rows.
struct LogRow {
    std::string channel, name, time, text;
    friend bool operator==(const LogRow&, const LogRow&) = default;
};

// Lets a failed gtest comparison print the row as readable text.
inline std::ostream& operator<<(std::ostream& out, const LogRow& row) {
    return out << row.channel << "|" << row.name << "|" << row.time << "|" << row.text;
}

class LiveRig {
public:
    // Scripted channels read from the sockets array, which feed fills; Loopback channels use real
    // platform sockets on the loop, so feed does not reach them.
    enum class Sockets { Scripted, Loopback };
    explicit LiveRig(platform::FileSystem& fileSystem = platform::FileSystem::posix(),
                     Sockets kind = Sockets::Scripted)
        : table("kiwi") {
        log.SetHeadings(texts::kMessageListHeadings);
        ChannelSupervision::Windows windowPointers{};
        ChannelSupervision::Controllers controllerPointers{};
        for (uint32_t i = 0; i < kChannelCount; ++i) {
            // Every channel unused until a test gives it a host.
            setFieldText(table[i].Host, "");
            // Indexes start at 0 but file names at 1: channel 0 records to chl1.dbt.
            setFieldText(table[i].FilePath, folder.file("chl" + std::to_string(i + 1) + ".dbt"));
            windows[i] = std::make_unique<ChannelWindowModel>(i);
            controllers[i] = std::make_unique<CChannelController>(
                kind == Sockets::Loopback ? platformSocketFactory(loop) : sockets[i].factory(),
                fileSystem);
            windowPointers[i] = windows[i].get();
            controllerPointers[i] = controllers[i].get();
        }
        supervision = std::make_unique<ChannelSupervision>(loop, table, windowPointers,
                                                           controllerPointers, log);
        // Rows are stamped with the fake clock, for example "t=1500" at 1500 ms, so tests can
        // check exact times. The lambda holds this, so the rig must stay where it was built.
        supervision->SetTimeText([this] { return "t=" + std::to_string(loop.clock().nowMs()); });
    }

    // Puts a channel into use by replacing its empty host. The name counts from 1, so channel 0
    // becomes "Cam1".
    void configure(uint32_t channel, const std::string& host = "camera.test") {
        setFieldText(table[channel].Host, host);
        setFieldText(table[channel].Name, "Cam" + std::to_string(channel + 1));
    }

    std::vector<LogRow> rows() {
        // Events are posted, not handled on the spot, so the loop has to run first or the newest
        // rows would be missing.
        loop.runPending();
        std::vector<LogRow> out;
        for (size_t r = 0; r < log.GetItemCount(); ++r) {
            const auto& row = log.GetRow(r);
            out.push_back({row[0], row[1], row[2], row[3]});
        }
        return out;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const LogRow& row : rows())
            out.push_back(row.channel + " " + row.text + " " + row.time);
        return out;
    }

    // Feeds a multipart answer with one stamped picture per entry to channel i's socket.
    void feed(uint32_t channel, const std::vector<std::string>& pictures, bool withHeader = true,
              const std::string& stamp = "7d30c0f 0e1e2d 32 5") {
        // One notification may take just part of the queued bytes, so the loop below repeats it
        // until nothing is left or the socket has no event receiver any more.
        FakeSocketState& socket = sockets[channel];
        // The header opens the multipart answer once; pass false when feeding more pictures to the
        // same connection.
        if (withHeader) socket.incoming += multipartHeader();
        for (const std::string& picture : pictures)
            socket.incoming += multipartPart(stamp, picture);
        while (!socket.incoming.empty() && socket.events) socket.notifyReadable();
    }

    // Posts the same message as CEventSink::Notify, with the channel's table entry as the record,
    // and runs the loop so the event is handled before this returns.
    void postEvent(uint32_t channel, uint32_t code) {
        supervision->handle().PostMessage(WM_NET_EVENT, code,
                                          reinterpret_cast<platform::LPARAM>(&table[channel]));
        loop.runPending();
    }

    // Members are destroyed in reverse order: the controllers go before the socket states, table
    // and folder, and the loop goes last.
    platform::FakeEventLoop loop;
    TempDir folder;
    ChannelTable table;
    std::array<FakeSocketState, kChannelCount> sockets;
    std::array<std::unique_ptr<ChannelWindowModel>, kChannelCount> windows;
    std::array<std::unique_ptr<CChannelController>, kChannelCount> controllers;
    MessageListModel log;
    std::unique_ptr<ChannelSupervision> supervision; // last: stops the controllers first
};

} // namespace recorder::test

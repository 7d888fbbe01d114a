#pragma once
// The playback dialog's model over a generated recording, for the controller tests and the
// table of outputs that ask before replacing a file (tests/outputs).
#include "recorder/playback/PlaybackController.h"

#include <recordertest/PlaybackFixtures.h>
#include <recordertest/TempDir.h>
#include "platform/FakeEventLoop.h"
#include "platform/ScriptedFileChooser.h"
#include "platform/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace recorder::test {

// The dialog's model over a channel table whose channel 3 (entry 2) holds a recording.
struct Rig {
    explicit Rig(std::vector<std::vector<uint8_t>> picturesIn = pictures(20))
        : pictures_(std::move(picturesIn)), controller(channels, view, {loop, files, messages}) {
        for (size_t i = 0; i < channels.size(); ++i) {
            setFieldText(channels[i].Name, "cam" + std::to_string(i + 1));
            setFieldText(channels[i].FilePath, dir.file("missing" + std::to_string(i) + ".dbt"));
        }
        setFieldText(channels[2].FilePath, recording());
        if (!pictures_.empty()) {
            EXPECT_TRUE(writeRecording(recording(), pictures_));
        }
        controller.SetChannel(2);
    }
    static std::vector<std::vector<uint8_t>> pictures(int count) {
        std::vector<std::vector<uint8_t>> list;
        for (int n = 0; n < count; ++n) list.push_back(testJpeg(32, 16, unsigned(n + 1)));
        return list;
    }
    std::string recording() const { return dir.file("chl03.dbt"); }
    // The frame the chain delivered last, by its bytes; -1 when none matches.
    int grabbed() {
        const std::span<const uint8_t> data = controller.GetPlayer().GetGrabber().GetData();
        for (size_t n = 0; n < pictures_.size(); ++n)
            if (std::equal(data.begin(), data.end(), pictures_[n].begin(), pictures_[n].end()))
                return int(n);
        return -1;
    }
    int pos() const { return controller.GetSlider().pos; }

    TempDir dir;
    std::vector<std::vector<uint8_t>> pictures_;
    std::array<CHANNEL_INFO, kChannelCount> channels{};
    platform::FakeEventLoop loop;
    platform::ScriptedFileChooser files;
    platform::ScriptedMessageBox messages;
    TestPreview view;
    PlaybackController controller;
};

} // namespace recorder::test

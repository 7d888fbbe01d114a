/*
 * Checks that a plain CVImageData refuses the operations called on it and leaves its channel
 * buffers and names alone, and that ActiveImageData destroys its old source before building the
 * next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "readers/ActiveImageData.h"
#include "readers/CVImageData.h"
#include "readers/ChannelFrameBuffers.h"

TEST(CVImageData, BaseObjectFailsEveryOperationAndLeavesSlotsAlone) {
    ChannelFrameBuffers buffers;
    // Filled with 7 rather than 0, so that a stray clearing of the slot shows up as well as a
    // stray picture.
    std::fill_n(buffers.Slot(0), ChannelFrameBuffers::SlotBytes, uint8_t(7));
    CVImageData base(&buffers);
    std::vector<uint8_t> rgb(720 * 298 * 3, 200);
    platform::SYSTEMTIME target{};
    uint8_t vbi[280] = {};
    EXPECT_FALSE(base.ReadNextHeader(true, 0));
    EXPECT_FALSE(base.ReadLastHeader());
    EXPECT_FALSE(base.ReadFileInfo());
    EXPECT_FALSE(base.StepFrame(1, rgb.data(), 0, 0));
    EXPECT_EQ(base.seek_datatime(&target), 0);
    EXPECT_FALSE(base.SeekFirstFrame());
    EXPECT_FALSE(base.SeekPosition(100));
    EXPECT_FALSE(base.OpenInputFile());
    base.CloseInputFile();
    EXPECT_FALSE(base.OpenRecordFile());
    base.CloseRecordFile();
    EXPECT_FALSE(base.WriteRecordFrame());
    EXPECT_FALSE(base.ReservedCheck());
    EXPECT_FALSE(base.ParseHeaderVbi(vbi));
    EXPECT_FALSE(base.ParseImageVbi(rgb.data(), 2));
    EXPECT_TRUE(std::all_of(buffers.Slot(0), buffers.Slot(0) + ChannelFrameBuffers::SlotBytes,
                            [](uint8_t v) { return v == 7; }));
    EXPECT_TRUE(base.Title.empty() && base.FileName.empty() && base.RecordFileName.empty() &&
                base.FileType.empty());
}

namespace {
int g_alive = 0;
int g_maxAlive = 0;
struct CountedSource : CVImageData {
    // Records the peak as well as the count: if the second emplace built its source before
    // destroying the first, g_alive would still end at 1 but the peak would reach 2.
    CountedSource() { g_maxAlive = std::max(g_maxAlive, ++g_alive); }
    ~CountedSource() override { --g_alive; }
};
} // namespace

TEST(ActiveImageData, OldSourceIsDestroyedBeforeTheNewOneIsBuilt) {
    {
        ActiveImageData active;
        active.emplace<CountedSource>();
        active.emplace<CountedSource>();
        EXPECT_EQ(g_alive, 1);
        EXPECT_EQ(g_maxAlive, 1);
        EXPECT_TRUE(active);
    }
    // Checked after the holder is gone, so a source it failed to destroy would still count here.
    EXPECT_EQ(g_alive, 0);
}

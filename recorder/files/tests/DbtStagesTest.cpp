/*
 * Runs the recording writer and reader as stages in a frame chain, mostly against both a disk and
 * an in-memory backend. Numbered frames with predictable bytes and stamps are pushed into a
 * writer, which stores them and hands them on; closing it completes the recording, which is then
 * checked through a reader or in the raw bytes. Each fixture test shares one backend, path and
 * channel record, so the record opens writer and reader on the same file. The last test covers how
 * recording paths map to folders.
 */
#include "recorder/CDbtReader.h"
#include "recorder/CDbtWriter.h"
#include "recorder/RecordingPath.h"
#include "DbtFixtures.h"
#include "FileBackends.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace recorder;
using namespace recorder::test;

namespace {

// The stage after the writer or the reader: notes what arrives, keeps frames when told to.
class CollectingStage : public CFrameStage {
public:
    struct Seen {
        uint32_t length;
        std::vector<uint8_t> bytes;
        platform::SYSTEMTIME stamp;
    };
    // Copies length, bytes and stamp before the frame may be moved into Kept. Without Keep the
    // frame is released on return, so later checks rest on the copy alone. A frame without a stamp
    // is noted with a zeroed one.
    void Push(CFramePtr frame) override {
        Seen seen{frame->GetLength(),
                  {frame->GetData(), frame->GetData() + frame->GetLength()},
                  frame->GetStamp() ? *frame->GetStamp() : platform::SYSTEMTIME{}};
        Frames.push_back(std::move(seen));
        if (Keep) Kept.push_back(std::move(frame));
    }
    // The index is the order of arrival and the number is the frame's identity: holds(1, 600, 40)
    // asks whether the second arrival was frame 600. The index is tested first and the length
    // before the byte loop, so a missing or short frame gives false instead of reading out of
    // bounds.
    bool holds(size_t index, uint32_t number, uint32_t length) const {
        if (index >= Frames.size() || Frames[index].length != length ||
            !(Frames[index].stamp == frameStamp(number)))
            return false;
        for (uint32_t i = 0; i < length; ++i)
            if (Frames[index].bytes[i] != frameByte(number, i)) return false;
        return true;
    }
    std::vector<Seen> Frames;
    std::vector<CFramePtr> Kept;
    bool Keep = false;
};

CHANNEL_INFO recordFor(const std::string& path, uint32_t maxSizeMB) {
    CHANNEL_INFO record{};
    setFieldText(record.FilePath, path);
    record.MaxSizeMB = maxSizeMB;
    return record;
}

class DbtStagesTest : public ::testing::TestWithParam<BackendKind> {
protected:
    DbtStagesTest()
        : backend(GetParam()), path(backend.path("chl01.dbt")), record(recordFor(path, 1024)) {}

    // Numbers run from first to first + count - 1. The number determines the content, so a later
    // call must carry on from the previous one to keep frames distinguishable.
    void pushFrames(CDbtWriter& writer, uint32_t first, uint32_t count, uint32_t length) {
        for (uint32_t n = first; n < first + count; ++n) writer.Push(frames.make(n, length));
    }

    // Declaration order matters here: path is built from backend and record from path, and members
    // are initialised in this order.
    Backend backend;
    std::string path;
    CHANNEL_INFO record;
    FrameMaker frames;
};

TEST_P(DbtStagesTest, WriterStoresPushedFramesAndHandsThemOn) {
    CollectingStage after;
    {
        CDbtWriter writer(backend.fileSystem());
        ASSERT_TRUE(writer.Open(&record));
        writer.SetNext(&after);
        pushFrames(writer, 0, 3, 1000);
        EXPECT_EQ(after.Frames.size(), 3u);
        EXPECT_EQ(writer.GetFailedWriteCount(), 0u);
        // Deleting the writer closes the recording properly.
    }
    CDbtReader reader(backend.fileSystem());
    ASSERT_TRUE(reader.Open(&record));
    EXPECT_EQ(reader.Count(), 3u);
}

// Sizes are in units of 2^20 bytes. In 32 bits, 4096 << 20 would wrap to 0, while widened first it
// gives 4,294,967,296. 235 is the smallest size whose own value, 246,415,360, reaches the lower
// bound.
TEST_P(DbtStagesTest, WriterLimitIsWidenedBeforeTheShiftAndRaisedToTwoFullChunks) {
    struct Case {
        uint32_t maxSizeMB;
        uint64_t limit;
    };
    const Case cases[] = {
        {1, kSmallestRecordingLimit},
        {234, kSmallestRecordingLimit}, // 245,366,784 < 245,798,504
        {235, uint64_t(235) << 20},
        {4096, uint64_t(4096) << 20},
        {0xFFFFFFFF, uint64_t(0xFFFFFFFF) << 20},
    };
    EXPECT_EQ(kSmallestRecordingLimit, 245798504u);
    EXPECT_EQ(kSmallestMaxSizeMB, 235u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxSizeMB);
        EXPECT_EQ(LimitForMaxSize(c.maxSizeMB), c.limit);
        // Emptying the file makes each case start a new recording, so the header checked below
        // can't come from the previous case.
        backend.setBytes(path, {});
        record.MaxSizeMB = c.maxSizeMB;
        CDbtWriter writer(backend.fileSystem());
        EXPECT_EQ(writer.GetLimitInUse(), 0u);
        ASSERT_TRUE(writer.Open(&record));
        EXPECT_EQ(writer.GetLimitInUse(), c.limit);
        // Read while the writer is still open, so the limit has to reach the file during Open, not
        // at Close.
        EXPECT_EQ(ringHeaderOf(backend.bytes(path)).SizeLimit, c.limit);
        writer.Close();
        EXPECT_EQ(writer.GetLimitInUse(), 0u);
    }
}

TEST_P(DbtStagesTest, MaxSizeZeroRefusesToRecordAndLeavesTheRecordingAsItIs) {
    {
        CDbtWriter writer(backend.fileSystem());
        ASSERT_TRUE(writer.Open(&record));
        pushFrames(writer, 0, 12, 300);
    }
    // Taken after the first writer is gone, so any change found later comes from the refused Open.
    const std::vector<uint8_t> before = backend.bytes(path);
    record.MaxSizeMB = 0;
    EXPECT_EQ(LimitForMaxSize(0), 0u);
    CDbtWriter writer(backend.fileSystem());
    EXPECT_FALSE(writer.Open(&record));
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(writer.GetLimitInUse(), 0u);
    EXPECT_EQ(backend.bytes(path), before);
    // Nothing is made where nothing was.
    CHANNEL_INFO fresh = recordFor(backend.path("none.dbt"), 0);
    EXPECT_FALSE(writer.Open(&fresh));
    EXPECT_FALSE(backend.exists(backend.path("none.dbt")));
}

// An existing file of zero length counts as holding no recording and is taken over like a missing
// one. Foreign content makes Open fail with its bytes unchanged.
TEST_P(DbtStagesTest, WriterCreatesOnlyWhatHoldsNoRecordingAndNeverWipesOtherFiles) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool exists;
        bool opens;
    };
    const Case cases[] = {
        {"missing", {}, false, true},
        {"empty", {}, true, true},
        {"another file", std::vector<uint8_t>(40000, 'x'), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer difference gives the case index, so the files are w0, w1 and w2. It works
        // only because c is a reference into the array.
        const std::string name = backend.path(std::string("w") + std::to_string(&c - cases));
        if (c.exists) backend.setBytes(name, c.bytes);
        CHANNEL_INFO other = recordFor(name, 300);
        CDbtWriter writer(backend.fileSystem());
        EXPECT_EQ(writer.Open(&other), c.opens);
        if (!c.opens) {
            EXPECT_EQ(backend.bytes(name), c.bytes);
        }
    }
}

TEST_P(DbtStagesTest, WriterAppendsAfterARestartAndRefusesALockedFile) {
    {
        CDbtWriter writer(backend.fileSystem());
        ASSERT_TRUE(writer.Open(&record));
        pushFrames(writer, 0, 40, 500);
    }
    CDbtWriter writer(backend.fileSystem());
    ASSERT_TRUE(writer.Open(&record));
    pushFrames(writer, 40, 5, 500);
    // The first writer still holds the recording, so a second one on the same path must be turned
    // away.
    CDbtWriter second(backend.fileSystem());
    EXPECT_FALSE(second.Open(&record));
    writer.Close();
    CDbtReader reader(backend.fileSystem());
    ASSERT_TRUE(reader.Open(&record));
    EXPECT_EQ(reader.Count(), 45u);
}

TEST_P(DbtStagesTest, ClosingTheWriterAsAStageOrAsAFileClosesTheRecording) {
    for (int role = 0; role < 2; ++role) {
        SCOPED_TRACE(role);
        backend.setBytes(path, {});
        CDbtWriter writer(backend.fileSystem());
        ASSERT_TRUE(writer.Open(&record));
        // The qualified call opens the stage side as well, which Open(&record) alone is not relied
        // on to do. Closing through either base must then leave both sides closed.
        ASSERT_TRUE(writer.CFrameStage::Open(nullptr));
        pushFrames(writer, 0, 7, 100);
        if (role == 0) {
            static_cast<CFrameStage&>(writer).Close();
        } else {
            static_cast<CRingFile&>(writer).Close();
        }
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_FALSE(writer.GetIsOpen());
        // The count is taken from the stored bytes, showing that closing through either base
        // leaves all seven frames accounted for in the file.
        EXPECT_EQ(chunkTopAt(backend.bytes(path), 24).Count, 7u);
    }
}

// Disk full is injected in memory only.
class DbtStagesMemoryTest : public DbtStagesTest {};

TEST_P(DbtStagesMemoryTest, DiskFullCountsFailedFramesAndLaterFramesLandCorrectly) {
    CDbtWriter writer(backend.fileSystem());
    ASSERT_TRUE(writer.Open(&record));
    pushFrames(writer, 0, 10, 3000);
    platform::MemoryFileFaults full;
    // Room is measured from the current size: frame 10 takes 3000 bytes plus its overhead, leaving
    // under 1500, so frames 11 to 13 each fail.
    full.capacity = backend.memory().contents(path)->size() + 4500; // one frame and a half
    backend.memory().setFaults(full);
    pushFrames(writer, 10, 1, 3000);
    EXPECT_EQ(writer.GetFailedWriteCount(), 0u);
    pushFrames(writer, 11, 3, 3000);
    EXPECT_EQ(writer.GetFailedWriteCount(), 3u);
    // Default faults lift the limit. The failure count is a running total, so it stays at 3 when
    // frames 14 and 15 succeed.
    backend.memory().setFaults({});
    pushFrames(writer, 14, 2, 3000);
    EXPECT_EQ(writer.GetFailedWriteCount(), 3u);
    writer.Close();
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.OpenForRead(path));
    ASSERT_EQ(file.Count(), 13u);
    // Failed frames leave no gap: 14 and 15 sit at positions 11 and 12, directly after frame 10,
    // giving 10 + 1 + 2 = 13 in all.
    const uint32_t numbers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15};
    CFramePtr frame = frames.empty();
    for (uint32_t i = 0; i < 13; ++i) {
        ASSERT_TRUE(file.Seek(i));
        ASSERT_TRUE(file.ReadFrame(*frame));
        EXPECT_TRUE(holdsFrame(*frame, numbers[i], 3000)) << i;
    }
}

TEST_P(DbtStagesTest, ReaderPushesFramesByNumberForwardAndBackward) {
    {
        CDbtWriter writer(backend.fileSystem());
        ASSERT_TRUE(writer.Open(&record));
        pushFrames(writer, 0, 605, 40);
    }
    CollectingStage after;
    CDbtReader reader(backend.fileSystem());
    ASSERT_TRUE(reader.Open(&record));
    reader.SetNext(&after);
    ASSERT_EQ(reader.Count(), 605u);
    ASSERT_TRUE(reader.Read());
    EXPECT_TRUE(after.holds(0, 0, 40));
    // Next and Prev move first and then push. From 599, Next delivers 600, and Prev from there
    // delivers 599 again.
    ASSERT_TRUE(reader.Seek(599));
    EXPECT_EQ(after.Frames.size(), 1u); // Seek reads no frame
    ASSERT_TRUE(reader.Next());
    EXPECT_TRUE(after.holds(1, 600, 40));
    ASSERT_TRUE(reader.Prev());
    EXPECT_TRUE(after.holds(2, 599, 40));
    ASSERT_TRUE(reader.Seek(604));
    // 604 is the last of 605 frames, so Next fails and nothing is pushed.
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(after.Frames.size(), 3u);
}

TEST_P(DbtStagesTest, ReaderWithoutAFreeFrameDoesNotMove) {
    {
        CDbtWriter writer(backend.fileSystem());
        ASSERT_TRUE(writer.Open(&record));
        pushFrames(writer, 0, 20, 10);
    }
    CDbtReader reader(backend.fileSystem());
    CollectingStage after; // kept frames go back before the reader's pool goes
    after.Keep = true;
    ASSERT_TRUE(reader.Open(&record));
    reader.SetNext(&after);
    // The reader starts at frame 0, so ten steps push frames 1 to 10 and leave it at 10, with all
    // ten frames held by the stage.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(reader.Next());
    EXPECT_FALSE(reader.Next());
    // Read needs a free frame too, even though it does not change position.
    EXPECT_FALSE(reader.Read());
    after.Kept.clear();
    ASSERT_TRUE(reader.Read());
    // Once the kept frames are released, Read delivers frame 10 as the eleventh arrival. Had the
    // failed Next moved, it would be frame 11.
    EXPECT_TRUE(after.holds(10, 10, 10));
}

TEST_P(DbtStagesTest, ReadOnlyRecordingPlays) {
    {
        CDbtWriter writer(backend.fileSystem());
        ASSERT_TRUE(writer.Open(&record));
        pushFrames(writer, 0, 4, 10);
    }
    // On disk the write permission is removed, so opening succeeds only if the reader asks for no
    // write access.
    if (backend.isDisk()) std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    CDbtReader reader(backend.fileSystem());
    ASSERT_TRUE(reader.Open(&record));
    EXPECT_EQ(reader.Count(), 4u);
    CDbtReader second(backend.fileSystem());
    EXPECT_TRUE(second.Open(&record)); // readers share the file
}

// Instantiation applies to a whole suite, so the disk-full test has its own fixture class to run
// on the memory backend alone.
INSTANTIATE_TEST_SUITE_P(Memory, DbtStagesMemoryTest, ::testing::Values(BackendKind::Memory),
                         [](const auto& info) { return backendName(info.param); });
INSTANTIATE_TEST_SUITE_P(Backends, DbtStagesTest,
                         ::testing::Values(BackendKind::Disk, BackendKind::Memory),
                         [](const auto& info) { return backendName(info.param); });

TEST(RecordingPath, DrivePathsLiveUnderTheDataFolderOthersStayAsGiven) {
    // The disk backend supplies the folder that stands in for the user's data folder, keeping the
    // recording made below out of the real one.
    Backend disk(BackendKind::Disk);
    const std::string root = disk.path("data");
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    // The drive letter becomes an upper-case folder and backslashes become slashes.
    EXPECT_EQ(recordingPath("c:\\chl01.dbt"), root + "/Pellum/C/chl01.dbt");
    EXPECT_EQ(recordingPath("D:\\rec\\a.dbt"), root + "/Pellum/D/rec/a.dbt");
    EXPECT_EQ(recordingPath("/tmp/x.dbt"), "/tmp/x.dbt");
    // A parent step could lead out of the drive's folder, so such a path gives no result, as does
    // an empty one.
    EXPECT_EQ(recordingPath("c:\\..\\x.dbt"), std::nullopt);
    EXPECT_EQ(recordingPath(""), std::nullopt);
    // The default record records without any folder made by hand.
    CHANNEL_INFO record = recordFor("c:\\chl01.dbt", 1024);
    {
        // Built without a file system argument, the writer uses its default, and opening must
        // create the missing folders on the real disk.
        CDbtWriter writer;
        ASSERT_TRUE(writer.Open(&record));
    }
    EXPECT_TRUE(std::filesystem::exists(root + "/Pellum/C/chl01.dbt"));
    ::unsetenv("XDG_DATA_HOME");
}

} // namespace

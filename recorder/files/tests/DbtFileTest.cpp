#include "recorder/CDbtFile.h"
#include "DbtFixtures.h"
#include "FileBackends.h"

#include <gtest/gtest.h>

using namespace recorder;
using namespace recorder::test;

namespace {

constexpr uint64_t kFirstFrame = 24 + kChunkHeaderSize; // 19,264

class DbtFileTest : public ::testing::TestWithParam<BackendKind> {
protected:
    DbtFileTest() : backend(GetParam()), path(backend.path("ch.dbt")) {}

    // Appends frames first..first+count-1 with the given length; all must be stored.
    void writeFrames(CDbtFile& file, uint32_t first, uint32_t count, uint32_t length) {
        for (uint32_t n = first; n < first + count; ++n) {
            CFramePtr frame = frames.make(n, length);
            ASSERT_TRUE(file.WriteFrame(*frame)) << "frame " << n;
        }
    }
    void record(uint64_t limit, uint32_t count, uint32_t length) {
        CDbtFile file(backend.fileSystem());
        ASSERT_TRUE(file.CreateNew(path, limit));
        writeFrames(file, 0, count, length);
        file.CloseWrite();
    }
    // The recording holds exactly frames first..last, each read back whole by number.
    void expectRun(uint32_t first, uint32_t last, uint32_t length) {
        CDbtFile reader(backend.fileSystem());
        ASSERT_TRUE(reader.OpenForRead(path));
        ASSERT_EQ(reader.Count(), last - first + 1);
        for (uint32_t n = first; n <= last; ++n) {
            ASSERT_TRUE(reader.Seek(n - first)) << n;
            expectFrame(reader, n, length);
        }
    }
    // Reads the frame at the reader's position and checks it is frame `number`.
    void expectFrame(CDbtFile& file, uint32_t number, uint32_t length) {
        CFramePtr frame = frames.empty();
        ASSERT_TRUE(file.ReadFrame(*frame));
        EXPECT_TRUE(holdsFrame(*frame, number, length)) << "frame " << number;
    }

    Backend backend;
    std::string path;
    FrameMaker frames;
};

TEST_P(DbtFileTest, NewRecordingHoldsRingHeaderThenTheFirstChunkAndItsFirstFrame) {
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.CreateNew(path, 1 << 20));
    // The real limit is on disk at once, not only at the close.
    std::vector<uint8_t> bytes = backend.bytes(path);
    ASSERT_EQ(bytes.size(), kFirstFrame);
    EXPECT_EQ(ringHeaderOf(bytes).Start, 24u);
    EXPECT_EQ(ringHeaderOf(bytes).SizeLimit, uint64_t(1) << 20);
    const ChunkTopImage top = chunkTopAt(bytes, 24);
    EXPECT_EQ(std::string(top.Magic, 4), "CHUN");
    EXPECT_EQ(top.Self, 24u);
    EXPECT_EQ(top.Next, 0u);
    EXPECT_EQ(top.Prev, 0u);
    EXPECT_EQ(top.Count, 0u);
    writeFrames(file, 0, 1, 100);
    file.CloseWrite();
    bytes = backend.bytes(path);
    EXPECT_EQ(chunkTopAt(bytes, 24).Count, 1u);
    const CHUNK_ENTRY entry = entryAt(bytes, 24, 0);
    EXPECT_EQ(entry.Position, kFirstFrame);
    EXPECT_EQ(entry.Length, 100u);
    EXPECT_EQ(entry.Stamp, frameStamp(0));
    EXPECT_EQ(bytes[kFirstFrame + 5], frameByte(0, 5));
}

TEST_P(DbtFileTest, The601stFrameStartsTheSecondChunkRightAfterThe600th) {
    record(8 << 20, 601, 10);
    const std::vector<uint8_t> bytes = backend.bytes(path);
    const uint64_t second = kFirstFrame + 600 * 10;
    EXPECT_EQ(chunkTopAt(bytes, 24).Count, 600u);
    EXPECT_EQ(chunkTopAt(bytes, 24).Next, second);
    const ChunkTopImage top = chunkTopAt(bytes, second);
    EXPECT_EQ(std::string(top.Magic, 4), "CHUN");
    EXPECT_EQ(top.Self, second);
    EXPECT_EQ(top.Prev, 24u);
    EXPECT_EQ(top.Next, 0u);
    EXPECT_EQ(top.Count, 1u);
    EXPECT_EQ(entryAt(bytes, second, 0).Position, second + kChunkHeaderSize);
}

TEST_P(DbtFileTest, CountsFramesAcrossChunks) {
    const std::pair<uint32_t, uint32_t> cases[] = {{5, 5}, {1205, 1205}, {600, 600}};
    for (const auto& [written, counted] : cases) {
        SCOPED_TRACE(written);
        record(8 << 20, written, 3);
        CDbtFile file(backend.fileSystem());
        ASSERT_TRUE(file.OpenForRead(path));
        EXPECT_EQ(file.Count(), counted);
        EXPECT_EQ(file.GetChunkIndex().size(), (written + 599) / 600);
    }
}

TEST_P(DbtFileTest, SeekReadsAHeaderOnlyWhenItEntersAnotherChunk) {
    record(8 << 20, 1205, 4);
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.OpenForRead(path));
    ASSERT_TRUE(file.Seek(600));
    EXPECT_EQ(file.GetReadingEntry(), 0u);
    EXPECT_EQ(file.GetReadingChunk().Self, file.GetChunkIndex()[1]);
    if (!backend.isDisk()) {
        // No read may happen now: every read fails from here on.
        platform::MemoryFileFaults faults;
        faults.failReadsFrom = 0;
        backend.memory().setFaults(faults);
        EXPECT_TRUE(file.Seek(601));
        EXPECT_FALSE(file.Seek(5));
        backend.memory().setFaults({});
    }
    ASSERT_TRUE(file.Seek(601));
    EXPECT_EQ(file.GetReadingEntry(), 1u);
    expectFrame(file, 601, 4);
    ASSERT_TRUE(file.Seek(1204));
    expectFrame(file, 1204, 4);
    ASSERT_TRUE(file.Seek(3));
    expectFrame(file, 3, 4);
}

TEST_P(DbtFileTest, SeekBeyondTheLastFrameIsRefusedAndKeepsThePosition) {
    record(8 << 20, 605, 4);
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.OpenForRead(path));
    ASSERT_TRUE(file.Seek(7));
    for (uint32_t n : {605u, 1199u, 1200u, 0xFFFFFFFFu}) EXPECT_FALSE(file.Seek(n)) << n;
    expectFrame(file, 7, 4);
}

TEST_P(DbtFileTest, NextAndPrevWalkEveryFrameAndStopAtBothEnds) {
    record(8 << 20, 1203, 2);
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.OpenForRead(path));
    EXPECT_FALSE(file.Prev()); // the oldest frame
    expectFrame(file, 0, 2);
    for (uint32_t n = 1; n < 1203; ++n) ASSERT_TRUE(file.Next()) << n;
    expectFrame(file, 1202, 2);
    EXPECT_FALSE(file.Next()); // the newest frame
    expectFrame(file, 1202, 2);
    for (uint32_t n = 1202; n-- > 0;) {
        ASSERT_TRUE(file.Prev()) << n;
        if (n % 300 == 0 || n == 599 || n == 600) expectFrame(file, n, 2);
    }
    EXPECT_FALSE(file.Prev());
    expectFrame(file, 0, 2);
}

TEST_P(DbtFileTest, RecordingWithoutFramesCannotBeReadButAppendsAfterItsHeader) {
    record(1 << 20, 0, 0);
    CDbtFile reader(backend.fileSystem());
    EXPECT_FALSE(reader.OpenForRead(path));
    EXPECT_FALSE(reader.IsOpen());
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.OpenForAppend(path, 1 << 20));
    EXPECT_EQ(file.GetAppendPosition(), kFirstFrame);
    writeFrames(file, 0, 1, 50);
    file.CloseWrite();
    ASSERT_TRUE(reader.OpenForRead(path));
    EXPECT_EQ(reader.Count(), 1u);
    expectFrame(reader, 0, 50);
}

TEST_P(DbtFileTest, AppendingContinuesAfterTheNewestFrame) {
    const uint64_t limit = 1 << 20;
    record(limit, 700, 20);
    {
        CDbtFile file(backend.fileSystem());
        ASSERT_TRUE(file.OpenForAppend(path, limit));
        writeFrames(file, 700, 10, 20);
        file.CloseWrite();
    }
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.OpenForRead(path));
    ASSERT_EQ(file.Count(), 710u);
    for (uint32_t n : {0u, 599u, 600u, 699u, 700u, 709u}) {
        ASSERT_TRUE(file.Seek(n));
        expectFrame(file, n, 20);
    }
}

TEST_P(DbtFileTest, FrameRunningPastTheLimitContinuesAtTwentyFourAndReadsBackWhole) {
    // Third chunk of 50-byte frames: frame 1445 starts at 129,994, 6 bytes before the limit.
    const uint64_t limit = 130000;
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.CreateNew(path, limit));
    writeFrames(file, 0, 1446, 50);
    const CHUNK_ENTRY straddling = file.GetWritingChunk().Entries[245];
    EXPECT_EQ(straddling.Position, 129994u);
    file.CloseWrite();
    const std::vector<uint8_t> bytes = backend.bytes(path);
    EXPECT_EQ(bytes.size(), limit);
    EXPECT_EQ(bytes[129994], frameByte(1445, 0));
    EXPECT_EQ(bytes[24], frameByte(1445, 6)); // the rest continues at 24
    CDbtFile reader(backend.fileSystem());
    ASSERT_TRUE(reader.OpenForRead(path));
    ASSERT_EQ(reader.Count(), 846u); // the first chunk was dropped for those bytes
    ASSERT_TRUE(reader.Seek(845));
    expectFrame(reader, 1445, 50);
    ASSERT_TRUE(reader.Seek(0));
    expectFrame(reader, 600, 50);
}

TEST_P(DbtFileTest, WrapDropsTheOldestChunkAndWritesTheRingHeaderAtOnce) {
    // Chunks of 600 x 50 bytes (49,240 bytes); 130 KB hold two of them and a part.
    const uint64_t limit = 130000;
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.CreateNew(path, limit));
    writeFrames(file, 0, 1800, 50);
    // Before any close, the stored Start already names a chunk that still exists.
    const std::vector<uint8_t> bytes = backend.bytes(path);
    const RING_HEADER ring = ringHeaderOf(bytes);
    EXPECT_NE(ring.Start, 24u);
    EXPECT_EQ(ring.Start, file.GetStart());
    EXPECT_LE(bytes.size(), limit);
    file.CloseWrite();
    CDbtFile reader(backend.fileSystem());
    ASSERT_TRUE(reader.OpenForRead(path));
    const uint32_t count = reader.Count();
    EXPECT_EQ(count % 600, 0u);
    EXPECT_LT(count, 1800u);
    // Frame 0 of the reader is the first frame of the oldest chunk still there.
    expectFrame(reader, 1800 - count, 50);
    ASSERT_TRUE(reader.Seek(count - 1));
    expectFrame(reader, 1799, 50);
}

TEST_P(DbtFileTest, FramesWrapAroundManyTimesAndStayReadable) {
    const uint64_t limit = 150000;
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.CreateNew(path, limit));
    uint32_t n = 0;
    for (; n < 9000; ++n) {
        CFramePtr frame = frames.make(n, 1 + n % 97);
        ASSERT_TRUE(file.WriteFrame(*frame)) << n;
    }
    file.CloseWrite();
    EXPECT_LE(backend.bytes(path).size(), limit);
    CDbtFile reader(backend.fileSystem());
    ASSERT_TRUE(reader.OpenForRead(path));
    const uint32_t count = reader.Count();
    ASSERT_GT(count, 0u);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t number = n - count + i;
        ASSERT_TRUE(reader.Seek(i));
        expectFrame(reader, number, 1 + number % 97);
    }
}

TEST_P(DbtFileTest, NewestChunkHeaderOnDiskIsNeverMoreThanTwentyNineFramesBehind) {
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.CreateNew(path, 1 << 20));
    for (uint32_t written = 1; written <= 700; ++written) {
        writeFrames(file, written - 1, 1, 10);
        if (written > 70 && (written < 580 || written > 650))
            continue; // the start and the chunk change
        const std::vector<uint8_t> bytes = backend.bytes(path);
        const uint32_t stored =
            chunkTopAt(bytes, 24).Count +
            (written > 600 ? chunkTopAt(bytes, 24 + kChunkHeaderSize + 6000).Count : 0);
        ASSERT_LE(written - stored, 29u) << written;
    }
}

TEST_P(DbtFileTest, UnwrappedRecordingUnderAChangedLimitKeepsWhatFits) {
    struct Case {
        const char* name;
        uint64_t newLimit;
        uint32_t kept;  // frames kept at the reopen
        uint32_t after; // frames stored after 5 more
    };
    // 700 frames of 100 bytes: the first chunk runs from 24 to 79,264, the second ends at
    // 19,264 + 60,000 + 19,240 + 10,000 = 108,504.
    const Case cases[] = {
        {"same", 1 << 20, 700, 705},
        {"larger", 2 << 20, 700, 705},
        {"smaller, still fits", 120000, 700, 705},
        // Full to the last byte: the next frame wraps onto the oldest chunk.
        {"exactly the end", 108504, 700, 105},
        // The newest chunk alone fits: it moves to 24.
        {"smaller than the chain", 100000, 100, 105},
        {"the newest chunk wholly past the new limit", 50000, 100, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record(1 << 20, 700, 100);
        {
            CDbtFile file(backend.fileSystem());
            ASSERT_TRUE(file.OpenForAppend(path, c.newLimit));
            file.CloseWrite();
        }
        expectRun(700 - c.kept, 699, 100);
        {
            CDbtFile file(backend.fileSystem());
            ASSERT_TRUE(file.OpenForAppend(path, c.newLimit));
            writeFrames(file, 700, 5, 100);
            file.CloseWrite();
        }
        const std::vector<uint8_t> bytes = backend.bytes(path);
        EXPECT_EQ(ringHeaderOf(bytes).SizeLimit, c.newLimit);
        EXPECT_LE(bytes.size(), c.newLimit);
        expectRun(705 - c.after, 704, 100);
    }
}

// The ring wrapped: 1,500 frames of 50 bytes under 130,000 bytes keep the chunks of frames
// 600-1,199 (49,240 bytes, from 49,264) and 1,200-1,499 (34,240 bytes, running past the limit
// to 3,264). A new limit keeps every frame when they fit and the newest chunks that fit when
// not; appending goes on under the new limit and drops the oldest chunks as it wraps there.
TEST_P(DbtFileTest, WrappedRecordingUnderAChangedLimitKeepsTheNewestFramesThatFit) {
    struct Case {
        const char* name;
        uint64_t newLimit;
        uint32_t kept;  // frames kept at the reopen
        uint32_t after; // frames stored after 700 more
    };
    const uint64_t limit = 130000;
    const Case cases[] = {
        {"same", limit, 900, 1000},
        {"larger by one byte: the moved bytes overlap", limit + 1, 900, 1000},
        {"larger by more than what continued at 24: that moves past the old limit", limit + 5000,
         900, 1000},
        {"larger by the whole old ring", 2 * limit, 900, 1600},
        {"much larger", 1 << 20, 900, 1600},
        {"smaller, both chunks fit", 110000, 900, 1000},
        {"smaller, only the newest chunk fits", 60000, 300, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record(limit, 1500, 50);
        {
            CDbtFile reader(backend.fileSystem());
            ASSERT_TRUE(reader.OpenForRead(path));
            ASSERT_EQ(reader.Count(), 900u);
        }
        {
            CDbtFile file(backend.fileSystem());
            ASSERT_TRUE(file.OpenForAppend(path, c.newLimit));
            file.CloseWrite();
        }
        EXPECT_EQ(ringHeaderOf(backend.bytes(path)).SizeLimit, c.newLimit);
        expectRun(1500 - c.kept, 1499, 50);
        {
            CDbtFile file(backend.fileSystem());
            ASSERT_TRUE(file.OpenForAppend(path, c.newLimit));
            writeFrames(file, 1500, 700, 50);
            file.CloseWrite();
        }
        const std::vector<uint8_t> bytes = backend.bytes(path);
        EXPECT_EQ(ringHeaderOf(bytes).SizeLimit, c.newLimit);
        EXPECT_LE(bytes.size(), c.newLimit);
        expectRun(2200 - c.after, 2199, 50);
    }
}

TEST_P(DbtFileTest, LimitTooSmallForTheNewestChunkKeepsTheFileAsItIs) {
    record(130000, 1500, 50);
    const std::vector<uint8_t> before = backend.bytes(path);
    CDbtFile file(backend.fileSystem());
    EXPECT_FALSE(file.OpenForAppend(path, 30000)); // the newest chunk takes 34,240 bytes
    EXPECT_EQ(file.GetOpenError(), DbtOpenError::DoesNotFit);
    EXPECT_EQ(backend.bytes(path), before);
}

// Exact fits: what ends exactly at the limit leaves the next position as the limit itself,
// which is the byte at 24; a new chunk header there, or at the oldest chunk's start, drops
// the oldest chunk and nothing else.
TEST_P(DbtFileTest, ExactFitsAtTheLimitDropOnlyTheOldestChunk) {
    struct Case {
        const char* name;
        uint64_t limit;
        uint32_t length;
        uint32_t written;
        uint32_t count;        // frames stored afterwards (the newest is written - 1)
        uint64_t start;        // the ring's Start afterwards
        uint32_t atLimit;      // a frame whose entry must hold the limit, or none
        uint64_t chunkAtLimit; // chunk index entry that must be the limit, or none
    };
    constexpr uint32_t kNone = ~0u;
    const Case cases[] = {
        // Two chunks of 600 x 50 bytes end at 98,504: the third header starts at the limit.
        {"chunk ending at the limit", 98504, 50, 1300, 700, 49264, kNone, 1},
        // Frame 899 ends at 83,504: frame 900 starts at the limit.
        {"frame ending at the limit", 83504, 50, 1201, 601, 49264, 900, kNone},
        // Chunks of 25,240 bytes, three fill the data area: every lap puts the new chunk
        // header exactly on the oldest chunk's start.
        {"constant sizes dividing the data area", 24 + 3 * 25240, 10, 3000, 1800, 50504, kNone,
         kNone},
        // The chunk after the one ending at the limit starts at the limit, and Start says so.
        {"... and one frame more", 24 + 3 * 25240, 10, 3001, 1201, 24 + 3 * 25240, kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDbtFile file(backend.fileSystem());
        ASSERT_TRUE(file.CreateNew(path, c.limit));
        writeFrames(file, 0, c.written, c.length);
        file.CloseWrite();
        const std::vector<uint8_t> bytes = backend.bytes(path);
        EXPECT_EQ(ringHeaderOf(bytes).Start, c.start);
        EXPECT_EQ(bytes.size(), c.limit);
        CDbtFile reader(backend.fileSystem());
        ASSERT_TRUE(reader.OpenForRead(path));
        if (c.chunkAtLimit != kNone) {
            ASSERT_GT(reader.GetChunkIndex().size(), c.chunkAtLimit);
            EXPECT_EQ(reader.GetChunkIndex()[c.chunkAtLimit], c.limit);
            if (c.chunkAtLimit > 0) {
                EXPECT_EQ(chunkTopAt(bytes, reader.GetChunkIndex()[c.chunkAtLimit - 1]).Next,
                          c.limit);
            }
            EXPECT_EQ(chunkTopAt(bytes, 24).Self, c.limit); // Self as written, at 24
        }
        if (c.atLimit != kNone) {
            const uint32_t first = c.written - c.count;
            ASSERT_TRUE(reader.Seek(c.atLimit - first));
            EXPECT_EQ(reader.GetReadingChunk().Entries[reader.GetReadingEntry()].Position, c.limit);
        }
        reader.CloseRead();
        expectRun(c.written - c.count, c.written - 1, c.length);
        // Appending goes on from there.
        CDbtFile again(backend.fileSystem());
        ASSERT_TRUE(again.OpenForAppend(path, c.limit));
        writeFrames(again, c.written, 5, c.length);
        again.CloseWrite();
        CDbtFile after(backend.fileSystem());
        ASSERT_TRUE(after.OpenForRead(path));
        ASSERT_TRUE(after.Seek(after.Count() - 1));
        expectFrame(after, c.written + 4, c.length);
    }
}

// 1,300 frames of 30 bytes below 200,000 bytes, chunks at 24, 37,264 and 74,504, the file cut
// short: what lies past its end is unreadable (nothing continues at 24), and appending keeps
// only the frames whose bytes are in the file.
TEST_P(DbtFileTest, FileShorterThanItsLimitServesNoHeaderBytesAsPictures) {
    struct Case {
        const char* name;
        uint64_t size;
        uint32_t count;    // frames the reader lists
        uint32_t readable; // of which the first ones read back
        uint32_t kept;     // frames kept by appending
    };
    const uint64_t third = 74504, data = third + kChunkHeaderSize;
    const Case cases[] = {
        {"cut inside the newest chunk's frames", data + 100, 1300, 1203, 1203},
        {"cut at the end of a frame", data + 60, 1300, 1202, 1202},
        {"cut right after the newest chunk header", data, 1300, 1200, 1200},
        {"cut inside the newest chunk header", third + 1000, 1200, 1200, 1200},
        {"cut inside the newest chunk's top", third + 20, 1200, 1200, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record(200000, 1300, 30);
        std::vector<uint8_t> bytes = backend.bytes(path);
        ASSERT_EQ(chunkTopAt(bytes, third).Self, third);
        bytes.resize(c.size);
        backend.setBytes(path, bytes);
        {
            CDbtFile reader(backend.fileSystem());
            ASSERT_TRUE(reader.OpenForRead(path));
            ASSERT_EQ(reader.Count(), c.count);
            CFramePtr frame = frames.empty();
            for (uint32_t n = 1190; n < c.count; ++n) {
                ASSERT_TRUE(reader.Seek(n));
                const bool read = reader.ReadFrame(*frame);
                EXPECT_EQ(read, n < c.readable) << n;
                if (read) {
                    EXPECT_TRUE(holdsFrame(*frame, n, 30)) << n;
                }
            }
        }
        CDbtFile file(backend.fileSystem());
        ASSERT_TRUE(file.OpenForAppend(path, 200000));
        writeFrames(file, c.kept, 5, 30);
        file.CloseWrite();
        expectRun(0, c.kept + 4, 30);
    }
}

TEST_P(DbtFileTest, WrongPrevLinkIsReportedAndTheChainGoesOnByNext) {
    record(200000, 1300, 30);
    std::vector<uint8_t> bytes = backend.bytes(path);
    const uint64_t second = 37264;
    ASSERT_EQ(chunkTopAt(bytes, second).Self, second);
    putAt(bytes, second + offsetof(CHUNK_HEADER, Prev), uint64_t(4242));
    backend.setBytes(path, bytes);
    {
        CDbtFile reader(backend.fileSystem());
        ASSERT_TRUE(reader.OpenForRead(path));
        EXPECT_EQ(reader.Count(), 1300u);
        EXPECT_EQ(reader.GetWrongPrevLinks(), std::vector<uint64_t>{second});
        // Stepping back over the wrong link still reaches the frame before it.
        ASSERT_TRUE(reader.Seek(600));
        ASSERT_TRUE(reader.Prev());
        expectFrame(reader, 599, 30);
    }
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.OpenForAppend(path, 200000));
    EXPECT_EQ(file.GetWrongPrevLinks(), std::vector<uint64_t>{second});
    writeFrames(file, 1300, 5, 30);
    file.CloseWrite();
    expectRun(0, 1304, 30);
}

TEST_P(DbtFileTest, OpenFailuresSayWhy) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool exists;
        DbtOpenError error;
    };
    std::vector<uint8_t> notOurs(30000, 'x');
    std::vector<uint8_t> ringOnly(24, 0);
    std::memcpy(ringOnly.data(), "RING", 4);
    putAt(ringOnly, 8, uint64_t(24));
    std::vector<uint8_t> tornCreate = {'R', 'I', 'N'};
    const Case cases[] = {
        {"missing", {}, false, DbtOpenError::Missing},
        {"empty", {}, true, DbtOpenError::NoRecording},
        {"ring header with limit 0 and nothing else", ringOnly, true, DbtOpenError::NoRecording},
        {"torn first header", tornCreate, true, DbtOpenError::NoRecording},
        {"some other file", notOurs, true, DbtOpenError::NotARecording},
        {"small other file", std::vector<uint8_t>(100, 'x'), true, DbtOpenError::NotARecording},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = backend.path(std::string("f") + std::to_string(&c - cases));
        if (c.exists) backend.setBytes(name, c.bytes);
        CDbtFile file(backend.fileSystem());
        EXPECT_FALSE(file.OpenForAppend(name, 1 << 20));
        EXPECT_EQ(file.GetOpenError(), c.error);
        EXPECT_FALSE(file.IsOpen());
        if (c.exists) {
            EXPECT_EQ(backend.bytes(name), c.bytes);
        }
    }
    record(1 << 20, 3, 10);
    CDbtFile holder(backend.fileSystem());
    ASSERT_TRUE(holder.OpenForAppend(path, 1 << 20));
    CDbtFile second(backend.fileSystem());
    EXPECT_FALSE(second.OpenForAppend(path, 1 << 20));
    EXPECT_EQ(second.GetOpenError(), DbtOpenError::Locked);
    EXPECT_FALSE(second.OpenForRead(path));
    EXPECT_FALSE(second.CreateNew(path, 1 << 20));
    holder.CloseWrite();
    EXPECT_TRUE(second.OpenForRead(path));
    EXPECT_EQ(second.Count(), 3u);
}

TEST_P(DbtFileTest, RecordingWithoutFramesOpensForAppendButNotForReading) {
    CDbtFile created(backend.fileSystem());
    ASSERT_TRUE(created.CreateNew(path, 1 << 20));
    created.CloseWrite();
    CDbtFile reader(backend.fileSystem());
    EXPECT_FALSE(reader.OpenForRead(path));
    EXPECT_EQ(reader.GetOpenError(), DbtOpenError::NoFrames);
    CDbtFile writer(backend.fileSystem());
    EXPECT_TRUE(writer.OpenForAppend(path, 1 << 20));
}

TEST_P(DbtFileTest, LimitsTooSmallForOneChunkAreRefused) {
    CDbtFile file(backend.fileSystem());
    for (uint64_t limit : {0ull, 23ull, 24ull, 19264ull})
        EXPECT_FALSE(file.CreateNew(path, limit)) << limit;
    EXPECT_TRUE(file.CreateNew(path, 19265));
}

INSTANTIATE_TEST_SUITE_P(Backends, DbtFileTest,
                         ::testing::Values(BackendKind::Disk, BackendKind::Memory),
                         [](const auto& info) { return backendName(info.param); });

} // namespace

// Random recordings, crash images, damaged images: what is stored stays readable, and
// damaged bytes never crash, hang or wipe a recording.
#include "recorder/CDbtFile.h"
#include "recorder/RecordingLimitChange.h"
#include "DbtFixtures.h"
#include "FileBackends.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <thread>

using namespace recorder;
using namespace recorder::test;

namespace {

// Frames written so far, by global number; the recording must hold a contiguous run ending
// at the newest.
struct Model {
    std::vector<uint32_t> lengths;
    uint32_t size() const { return uint32_t(lengths.size()); }
};

// Checks every readable frame by number (Seek), forwards (Next) and backwards (Prev).
void expectReadableRun(platform::FileSystem& fileSystem, const std::string& path,
                       const Model& model, bool chunkAligned) {
    CDbtFile reader(fileSystem);
    ASSERT_TRUE(reader.OpenForRead(path));
    const uint32_t count = reader.Count();
    ASSERT_GT(count, 0u);
    ASSERT_LE(count, model.size());
    const uint32_t first = model.size() - count;
    if (chunkAligned) {
        EXPECT_EQ(first % kChunkEntryCount, 0u);
    }
    FrameMaker frames;
    CFramePtr frame = frames.empty();
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0) {
            ASSERT_TRUE(reader.Next()) << i;
        }
        ASSERT_TRUE(reader.ReadFrame(*frame)) << i;
        ASSERT_TRUE(holdsFrame(*frame, first + i, model.lengths[first + i])) << i;
    }
    EXPECT_FALSE(reader.Next());
    for (uint32_t i = count - 1; i-- > 0;) {
        ASSERT_TRUE(reader.Prev()) << i;
        ASSERT_TRUE(reader.ReadFrame(*frame)) << i;
        ASSERT_TRUE(holdsFrame(*frame, first + i, model.lengths[first + i])) << i;
    }
    EXPECT_FALSE(reader.Prev());
    std::mt19937 random(count);
    for (int probe = 0; probe < 200; ++probe) {
        const uint32_t i = random() % count;
        ASSERT_TRUE(reader.Seek(i));
        ASSERT_TRUE(reader.ReadFrame(*frame));
        ASSERT_TRUE(holdsFrame(*frame, first + i, model.lengths[first + i])) << i;
    }
}

// The largest frame that keeps a whole chunk smaller than the data area, so the chunk being
// written never meets itself.
uint32_t largestFrameFor(uint64_t limit) {
    return uint32_t((limit - 24 - kChunkHeaderSize) / kChunkEntryCount - 1);
}

class RecordingProperty : public ::testing::TestWithParam<std::tuple<BackendKind, int>> {};

TEST_P(RecordingProperty, RandomFramesReopensAndWrapsKeepAContiguousReadableRun) {
    const auto [kind, seed] = GetParam();
    Backend backend(kind);
    const std::string path = backend.path("p.dbt");
    std::mt19937 random{uint32_t(seed)};
    const uint64_t limit = 64 * 1024 + random() % (192 * 1024);
    const uint32_t largest = largestFrameFor(limit);
    Model model;
    FrameMaker frames;
    CDbtFile file(backend.fileSystem());
    ASSERT_TRUE(file.CreateNew(path, limit));
    const int operations = kind == BackendKind::Disk ? 1500 : 4000;
    for (int op = 0; op < operations; ++op) {
        if (random() % 300 == 0) {
            file.CloseWrite();
            ASSERT_TRUE(file.OpenForAppend(path, limit)) << op;
        }
        const uint32_t length = random() % (largest + 1);
        CFramePtr frame = frames.make(model.size(), length);
        ASSERT_TRUE(file.WriteFrame(*frame)) << op;
        model.lengths.push_back(length);
        if (op % 100 == 0) {
            ASSERT_LE(backend.bytes(path).size(), limit);
        }
    }
    file.CloseWrite();
    EXPECT_LE(backend.bytes(path).size(), limit);
    if (kind == BackendKind::Memory) {
        CDbtFile reader(backend.fileSystem());
        ASSERT_TRUE(reader.OpenForRead(path));
        EXPECT_LT(reader.Count() + kChunkEntryCount, model.size()); // the ring wrapped
    }
    expectReadableRun(backend.fileSystem(), path, model, true);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecordingProperty,
                         ::testing::Combine(::testing::Values(BackendKind::Memory),
                                            ::testing::Range(1, 7)));
INSTANTIATE_TEST_SUITE_P(OnDisk, RecordingProperty,
                         ::testing::Combine(::testing::Values(BackendKind::Disk),
                                            ::testing::Values(7)));

// Random Max size changes between sessions: each reopen keeps every frame under a limit that
// holds them and the newest whole chunks under one that does not; frames only ever leave
// oldest first, and every frame still listed reads back with its own bytes.
class LimitChangeProperty : public ::testing::TestWithParam<std::tuple<BackendKind, int>> {};

uint32_t storedCount(platform::FileSystem& fileSystem, const std::string& path) {
    CDbtFile reader(fileSystem);
    return reader.OpenForRead(path) ? reader.Count() : 0;
}

// Frames the newest chunks that fit in limit keep: chunks are the model's frames in 600s.
uint32_t framesThatFit(const Model& model, uint32_t stored, uint64_t limit) {
    const uint32_t first = model.size() - stored;
    uint64_t used = 0;
    uint32_t kept = 0;
    for (uint32_t end = model.size(); end > first;) {
        const uint32_t begin = std::max(first, (end - 1) / kChunkEntryCount * kChunkEntryCount);
        uint64_t size = kChunkHeaderSize;
        for (uint32_t n = begin; n < end; ++n) size += model.lengths[n];
        if (used + size > limit - 24) break;
        used += size;
        kept += end - begin;
        end = begin;
    }
    return kept;
}

TEST_P(LimitChangeProperty, RandomLimitChangesDropOnlyTheOldestChunks) {
    const auto [kind, seed] = GetParam();
    Backend backend(kind);
    const std::string path = backend.path("l.dbt");
    std::mt19937 random{uint32_t(seed)};
    const uint64_t lowest = 64 * 1024, highest = 320 * 1024;
    const uint32_t largest = largestFrameFor(lowest);
    auto randomLimit = [&] { return lowest + random() % (highest - lowest); };
    Model model;
    FrameMaker frames;
    uint64_t limit = randomLimit();
    {
        CDbtFile file(backend.fileSystem());
        ASSERT_TRUE(file.CreateNew(path, limit));
        file.CloseWrite();
    }
    const int sessions = kind == BackendKind::Disk ? 12 : 30;
    int shrank = 0, grew = 0;
    for (int session = 0; session < sessions; ++session) {
        SCOPED_TRACE(session);
        const uint32_t before = storedCount(backend.fileSystem(), path);
        const int change = int(random() % 3); // 0 same, 1 up, 2 down
        const uint64_t next = change == 0 ? limit : randomLimit();
        CDbtFile file(backend.fileSystem());
        ASSERT_TRUE(file.OpenForAppend(path, next)) << limit << " -> " << next;
        file.CloseWrite();
        const uint32_t after = storedCount(backend.fileSystem(), path);
        // All that fits is kept; what does not is the oldest.
        EXPECT_EQ(after, framesThatFit(model, before, next)) << limit << " -> " << next;
        shrank += after < before ? 1 : 0;
        grew += next > limit && before > 0 ? 1 : 0;
        limit = next;
        if (model.size() > 0) expectReadableRun(backend.fileSystem(), path, model, true);
        ASSERT_TRUE(file.OpenForAppend(path, limit));
        const uint32_t count = random() % 1500;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t length = random() % (largest + 1);
            ASSERT_TRUE(file.WriteFrame(*frames.make(model.size(), length)));
            model.lengths.push_back(length);
        }
        file.CloseWrite();
        EXPECT_LE(backend.bytes(path).size(), limit);
        if (model.size() > 0) expectReadableRun(backend.fileSystem(), path, model, true);
    }
    if (kind == BackendKind::Memory) {
        EXPECT_GT(shrank, 0);
        EXPECT_GT(grew, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LimitChangeProperty,
                         ::testing::Combine(::testing::Values(BackendKind::Memory),
                                            ::testing::Range(1, 7)));
INSTANTIATE_TEST_SUITE_P(OnDisk, LimitChangeProperty,
                         ::testing::Combine(::testing::Values(BackendKind::Disk),
                                            ::testing::Values(7)));

TEST(RecordingCrash, TornWritesLoseAtMostTheFramesSinceTheLastHeaderRewrite) {
    std::mt19937 random(99);
    int reopened = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        platform::MemoryFileSystem disk;
        const std::string path = "/c.dbt";
        const uint64_t limit = 150000;
        FrameMaker frames;
        Model model;
        std::set<uint64_t> starts;
        {
            CDbtFile file(disk);
            ASSERT_TRUE(file.CreateNew(path, limit));
            starts.insert(file.GetStart());
            platform::MemoryFileFaults faults;
            faults.tearAfterBytes = random() % 600000;
            disk.setFaults(faults);
            for (uint32_t n = 0; n < 6000; ++n) {
                const uint32_t length = random() % 100;
                CFramePtr frame = frames.make(n, length);
                if (!file.WriteFrame(*frame)) break;
                model.lengths.push_back(length);
                starts.insert(file.GetStart());
            }
            ASSERT_TRUE(disk.crashed());
            // The process dies here: nothing more reaches the disk.
        }
        disk.recover();
        disk.setFaults({});
        const std::vector<uint8_t> image = *disk.contents(path);
        CDbtFile again(disk);
        if (!again.OpenForAppend(path, limit)) {
            // Only a ring header torn inside its 24 bytes (one sector on a real disk) leaves a
            // Start that was never written whole; even then nothing is wiped.
            EXPECT_EQ(starts.count(ringHeaderOf(image).Start), 0u);
            EXPECT_EQ(*disk.contents(path), image);
            continue;
        }
        ++reopened;
        again.CloseWrite();
        CDbtFile reader(disk);
        ASSERT_TRUE(reader.OpenForRead(path));
        const uint32_t recovered = reader.Count();
        reader.CloseRead();
        // The run ends at some frame r with N - 30 <= r <= N; frames after r are given up.
        Model kept = model;
        uint32_t newest = model.size();
        bool found = false;
        for (uint32_t lost = 0; lost <= 30 && lost <= model.size() && !found; ++lost) {
            kept.lengths.assign(model.lengths.begin(), model.lengths.end() - lost);
            CDbtFile probe(disk);
            ASSERT_TRUE(probe.OpenForRead(path));
            CFramePtr frame = frames.empty();
            ASSERT_TRUE(probe.Seek(recovered - 1));
            ASSERT_TRUE(probe.ReadFrame(*frame));
            newest = kept.size();
            found = newest > 0 && holdsFrame(*frame, newest - 1, kept.lengths[newest - 1]);
        }
        ASSERT_TRUE(found) << "newest readable frame is not among the last 31 written";
        expectReadableRun(disk, path, kept, false);
        // Appending goes on after the recovered frames.
        CDbtFile file(disk);
        ASSERT_TRUE(file.OpenForAppend(path, limit));
        for (uint32_t n = kept.size(); n < kept.size() + 700; ++n) {
            const uint32_t length = n % 50;
            ASSERT_TRUE(file.WriteFrame(*frames.make(n, length)));
        }
        for (uint32_t n = 0; n < 700; ++n) kept.lengths.push_back((kept.size()) % 50);
        file.CloseWrite();
        expectReadableRun(disk, path, kept, false);
    }
    EXPECT_GE(reopened, 27);
}

// A kill at any byte of a limit change leaves a recording that holds the newest frame and
// serves every frame it lists with its own bytes; the change is made again at the next open.
TEST(RecordingCrash, KillDuringALimitChangeKeepsTheNewestFramesAndNeverServesWrongBytes) {
    struct Case {
        const char* name;
        uint64_t limit;
        uint32_t frames;
        uint32_t length;
        uint64_t newLimit;
    };
    const Case cases[] = {
        {"unwrapped, across a smaller limit", 1 << 20, 700, 100, 100000},
        {"unwrapped, wholly past a smaller limit", 1 << 20, 700, 100, 50000},
        // The newest chunk's header stays below the limit, its frames cross it, and the two
        // chunks kept do not fit below the older one: they are parked past the old limit.
        {"unwrapped, the newest chunk across a smaller limit, no room at 24", 1 << 20, 1300, 100,
         180000},
        {"wrapped, the stretch up to the old limit moves past it", 130000, 1500, 50, 260000},
        // What continued at 24 would move past the old limit under the newest chunk's header.
        {"wrapped, larger by more than what continued at 24", 130000, 1500, 50, 135000},
        {"wrapped, the newest chunk alone fits a smaller limit", 130000, 1500, 50, 60000},
        // The stretch up to the old limit moves onto itself; the newest chunk stays put.
        {"wrapped, a little larger", 130000, 1900, 50, 131000},
        {"wrapped, a little smaller", 130000, 1900, 50, 110000},
        // The same with the newest chunk in the stretch: it moves past both limits first.
        {"wrapped, a little larger, the newest chunk moving", 130000, 1500, 50, 131000},
        {"wrapped, a little smaller, the newest chunk moving", 130000, 1500, 50, 110000},
    };
    std::mt19937 random(17);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::MemoryFileSystem disk;
        const std::string path = "/k.dbt";
        FrameMaker frames;
        Model model;
        {
            CDbtFile file(disk);
            ASSERT_TRUE(file.CreateNew(path, c.limit));
            for (uint32_t n = 0; n < c.frames; ++n) {
                ASSERT_TRUE(file.WriteFrame(*frames.make(n, c.length)));
                model.lengths.push_back(c.length);
            }
            file.CloseWrite();
        }
        const std::vector<uint8_t> image = *disk.contents(path);
        const uint64_t before = disk.bytesWritten();
        {
            CDbtFile file(disk);
            ASSERT_TRUE(file.OpenForAppend(path, c.newLimit));
            file.CloseWrite();
        }
        const uint64_t changeBytes = disk.bytesWritten() - before;
        auto killAt = [&](uint64_t tear) {
            disk.setContents(path, image);
            platform::MemoryFileFaults faults;
            faults.tearAfterBytes = tear;
            disk.setFaults(faults);
            {
                CDbtFile file(disk);
                file.OpenForAppend(path, c.newLimit);
            }
            disk.recover();
            disk.setFaults({});
            return *disk.contents(path);
        };
        auto ringBytes = [](const std::vector<uint8_t>& bytes) {
            return std::vector<uint8_t>(bytes.begin(), bytes.begin() + 24);
        };
        for (int kill = 0; kill < 40; ++kill) {
            const uint64_t tear =
                kill < 30 ? changeBytes * uint64_t(kill) / 30 : random() % changeBytes;
            SCOPED_TRACE(tear);
            const std::vector<uint8_t> torn = killAt(tear);
            if (tear >= 24 && ringBytes(torn) != ringBytes(killAt(tear - 23)) &&
                ringBytes(torn) != ringBytes(killAt(tear + 23))) {
                // A ring header torn inside its 24 bytes (one sector on a real disk): not a
                // state a kill leaves.
                continue;
            }
            disk.setContents(path, torn);
            expectReadableRun(disk, path, model, true);
            CDbtFile again(disk);
            ASSERT_TRUE(again.OpenForAppend(path, c.newLimit));
            again.CloseWrite();
            expectReadableRun(disk, path, model, true);
        }
    }
}

TEST(RecordingWrap, OneWriteCoveringTwoChunkStartsDropsBoth) {
    platform::MemoryFileSystem disk;
    FrameMaker frames;
    CDbtFile file(disk);
    ASSERT_TRUE(file.CreateNew("/w.dbt", 200000));
    // Three chunks of empty frames (headers only), then 40,000-byte frames in the fourth.
    for (uint32_t n = 0; n < 1800; ++n) ASSERT_TRUE(file.WriteFrame(*frames.make(n, 0)));
    for (uint32_t n = 1800; n < 1804; ++n) ASSERT_TRUE(file.WriteFrame(*frames.make(n, 40000)));
    // The last one ran from 196,984 past the limit to 37,008: over the chunks at 24 and 19,264.
    EXPECT_EQ(file.GetStart(), 24u + 2 * kChunkHeaderSize);
    EXPECT_EQ(ringHeaderOf(*disk.contents("/w.dbt")).Start, 24u + 2 * kChunkHeaderSize);
    file.CloseWrite();
    CDbtFile reader(disk);
    ASSERT_TRUE(reader.OpenForRead("/w.dbt"));
    EXPECT_EQ(reader.Count(), 604u);
    CFramePtr frame = frames.empty();
    ASSERT_TRUE(reader.ReadFrame(*frame));
    EXPECT_TRUE(holdsFrame(*frame, 1200, 0));
    ASSERT_TRUE(reader.Seek(603));
    ASSERT_TRUE(reader.ReadFrame(*frame));
    EXPECT_TRUE(holdsFrame(*frame, 1803, 40000));
}

TEST(RecordingWrap, ChunkBeingWrittenIsNeverDroppedTheWriteFailsInstead) {
    platform::MemoryFileSystem disk;
    FrameMaker frames;
    CDbtFile file(disk);
    ASSERT_TRUE(file.CreateNew("/s.dbt", 100000));
    uint32_t stored = 0;
    for (uint32_t n = 0; n < 20; ++n) stored += file.WriteFrame(*frames.make(n, 10000)) ? 1 : 0;
    EXPECT_EQ(stored, 8u); // 19,264 + 8 x 10,000 fits below 100,000; the ninth would reach 24
    EXPECT_EQ(file.GetStart(), 24u);
    file.CloseWrite();
    CDbtFile reader(disk);
    ASSERT_TRUE(reader.OpenForRead("/s.dbt"));
    EXPECT_EQ(reader.Count(), 8u);
}

TEST(RecordingDiskFull, NewChunkHeaderThatFailedIsWrittenBeforeTheNextFrame) {
    platform::MemoryFileSystem disk;
    FrameMaker frames;
    CDbtFile file(disk);
    ASSERT_TRUE(file.CreateNew("/h.dbt", 1 << 20));
    Model model;
    for (uint32_t n = 0; n < 600; ++n) {
        ASSERT_TRUE(file.WriteFrame(*frames.make(n, 20)));
        model.lengths.push_back(20);
    }
    // Room for the full chunk's rewrite in place, not for the next chunk's header.
    platform::MemoryFileFaults full;
    full.capacity = disk.contents("/h.dbt")->size() + 100;
    disk.setFaults(full);
    EXPECT_FALSE(file.WriteFrame(*frames.make(600, 20)));
    EXPECT_FALSE(file.WriteFrame(*frames.make(601, 20)));
    disk.setFaults({});
    for (uint32_t n = 602; n < 610; ++n) ASSERT_TRUE(file.WriteFrame(*frames.make(n, 20)));
    file.CloseWrite();
    CDbtFile reader(disk);
    ASSERT_TRUE(reader.OpenForRead("/h.dbt"));
    ASSERT_EQ(reader.Count(), 608u);
    EXPECT_EQ(reader.GetChunkIndex()[1], 24u + kChunkHeaderSize + 600 * 20);
    CFramePtr frame = frames.empty();
    ASSERT_TRUE(reader.Seek(600));
    ASSERT_TRUE(reader.ReadFrame(*frame));
    EXPECT_TRUE(holdsFrame(*frame, 602, 20));
    ASSERT_TRUE(reader.Seek(607));
    ASSERT_TRUE(reader.ReadFrame(*frame));
    EXPECT_TRUE(holdsFrame(*frame, 609, 20));
}

// --- damaged images ---------------------------------------------------------------------------

// Three chunks: 1,300 frames of 30 bytes below a 200,000-byte limit (no wrap).
struct DamageFixture {
    std::vector<uint8_t> image;
    std::vector<uint64_t> chunks;
};

DamageFixture makeDamageFixture() {
    platform::MemoryFileSystem disk;
    FrameMaker frames;
    CDbtFile file(disk);
    file.CreateNew("/d.dbt", 200000);
    for (uint32_t n = 0; n < 1300; ++n) file.WriteFrame(*frames.make(n, 30));
    file.CloseWrite();
    DamageFixture fixture{*disk.contents("/d.dbt"), {}};
    for (uint64_t position = 24; position != 0; position = chunkTopAt(fixture.image, position).Next)
        fixture.chunks.push_back(position);
    return fixture;
}

TEST(RecordingDamage, DamagedImagesAreCutRefusedOrSkippedNeverCrashOrWiped) {
    const DamageFixture fixture = makeDamageFixture();
    ASSERT_EQ(fixture.chunks.size(), 3u);
    const uint64_t c1 = fixture.chunks[0], c2 = fixture.chunks[1], c3 = fixture.chunks[2];
    const uint64_t countAt = offsetof(CHUNK_HEADER, Count), nextAt = offsetof(CHUNK_HEADER, Next);
    const uint64_t selfAt = offsetof(CHUNK_HEADER, Self);
    auto entryField = [](uint64_t chunk, uint32_t index, uint64_t field) {
        return chunk + kChunkTopSize + index * sizeof(CHUNK_ENTRY) + field;
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool reads;
        uint32_t count;      // when it reads
        int unreadableFrame; // -1: all frames read; -2: only no crash is asked of the reads
        bool appends;
    };
    const Case cases[] = {
        {"intact", [](auto&) {}, true, 1300, -1, true},
        {"Count 601 in the middle chunk", [&](auto& b) { putAt(b, c2 + countAt, uint32_t(601)); },
         true, 600, -1, true},
        {"Count 601 in the newest chunk", [&](auto& b) { putAt(b, c3 + countAt, uint32_t(601)); },
         true, 1200, -1, true},
        {"Next cycles back to the oldest", [&](auto& b) { putAt(b, c2 + nextAt, c1); }, true, 1200,
         -1, true},
        {"Next cycles to itself", [&](auto& b) { putAt(b, c2 + nextAt, c2); }, true, 1200, -1,
         true},
        {"Self mismatch in the middle", [&](auto& b) { putAt(b, c2 + selfAt, c2 + 8); }, true, 600,
         -1, true},
        {"Next past the limit", [&](auto& b) { putAt(b, c1 + nextAt, uint64_t(1) << 40); }, true,
         600, -1, true},
        {"4 GB length", [&](auto& b) { putAt(b, entryField(c1, 5, 8), uint64_t(0xFFFFFFFF)); },
         true, 1300, 5, true},
        {"length with upper bits",
         [&](auto& b) { putAt(b, entryField(c1, 6, 8), (uint64_t(1) << 32) | 30); }, true, 1300, -1,
         true},
        {"position past the limit",
         [&](auto& b) { putAt(b, entryField(c2, 7, 0), uint64_t(1) << 62); }, true, 1300, 607,
         true},
        {"Count 0 in the oldest", [&](auto& b) { putAt(b, c1 + countAt, uint32_t(0)); }, false, 0,
         -1, true},
        {"Count 0 in the middle", [&](auto& b) { putAt(b, c2 + countAt, uint32_t(0)); }, true, 600,
         -1, true},
        // A header cut short by the end of the file ends the chain before it: nothing is left,
        // and so little that the writer may start the file anew.
        {"truncated inside the first chunk header", [](auto& b) { b.resize(5000); }, false, 0, -1,
         false},
        {"truncated inside the middle chunk header", [&](auto& b) { b.resize(c2 + 1000); }, true,
         600, -1, true},
        {"truncated inside the ring header", [](auto& b) { b.resize(10); }, false, 0, -1, false},
        {"size limit 0", [](auto& b) { putAt(b, 16, uint64_t(0)); }, false, 0, -1, false},
        {"size limit 23", [](auto& b) { putAt(b, 16, uint64_t(23)); }, false, 0, -1, false},
        // Walked under the stored limit, the chain lies below the configured one: kept.
        {"size limit 2^63", [](auto& b) { putAt(b, 16, uint64_t(1) << 63); }, true, 1300, -1, true},
        {"Start past the limit", [](auto& b) { putAt(b, 8, uint64_t(300000)); }, false, 0, -1,
         false},
        {"Start inside a frame", [](auto& b) { putAt(b, 8, uint64_t(20000)); }, false, 0, -1,
         false},
        // Frames past the end of the file are unreadable (ShortFile tests say which).
        {"file cut in the newest chunk's frames",
         [&](auto& b) { b.resize(c3 + kChunkHeaderSize + 100); }, true, 1300, -2, true},
        // Prev serves stepping back only: the chain goes on by Next.
        {"Prev wrong in the middle",
         [&](auto& b) { putAt(b, c2 + offsetof(CHUNK_HEADER, Prev), uint64_t(4242)); }, true, 1300,
         -1, true},
        {"Prev wrong in the newest",
         [&](auto& b) { putAt(b, c3 + offsetof(CHUNK_HEADER, Prev), uint64_t(0)); }, true, 1300, -1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = fixture.image;
        c.damage(image);
        platform::MemoryFileSystem disk;
        disk.setContents("/d.dbt", image);
        CDbtFile reader(disk);
        ASSERT_EQ(reader.OpenForRead("/d.dbt"), c.reads);
        if (c.reads) {
            const uint32_t count = reader.Count();
            EXPECT_EQ(count, c.count);
            FrameMaker frames;
            CFramePtr frame = frames.empty();
            for (uint32_t n = 0; n < count + 2; ++n) {
                const bool read = reader.Seek(n) && reader.ReadFrame(*frame);
                const bool expected = n < count && int(n) != c.unreadableFrame;
                if (c.unreadableFrame == -2) continue;
                EXPECT_EQ(read, expected) << n;
                if (read) {
                    EXPECT_EQ(frame->GetLength(), 30u);
                }
            }
        }
        reader.CloseRead();
        CDbtFile writer(disk);
        EXPECT_EQ(writer.OpenForAppend("/d.dbt", 200000), c.appends);
        if (!c.appends) {
            // Refused without a byte changed, and not for a reason that would recreate it,
            // unless it holds no chunk at all.
            EXPECT_EQ(*disk.contents("/d.dbt"), image);
            continue;
        }
        FrameMaker frames;
        for (uint32_t n = 0; n < 50; ++n)
            EXPECT_TRUE(writer.WriteFrame(*frames.make(5000 + n, 30)));
        writer.CloseWrite();
        CDbtFile after(disk);
        ASSERT_TRUE(after.OpenForRead("/d.dbt"));
        ASSERT_TRUE(after.Seek(after.Count() - 1));
        CFramePtr frame = frames.empty();
        ASSERT_TRUE(after.ReadFrame(*frame));
        EXPECT_TRUE(holdsFrame(*frame, 5049, 30));
    }
}

} // namespace

// A cancelled limit change stops between two moved blocks and leaves the recording as a kill
// would: readable under the old limit, and the next open makes the change.
TEST(RecordingLimitChange, CancelledMoveLeavesTheRecordingReadableAndIsMadeAgainLater) {
    platform::MemoryFileSystem disk;
    FrameMaker frames;
    Model model;
    {
        CDbtFile file(disk);
        ASSERT_TRUE(file.CreateNew("/r.dbt", 130000));
        for (uint32_t n = 0; n < 1500; ++n) {
            ASSERT_TRUE(file.WriteFrame(*frames.make(n, 50)));
            model.lengths.push_back(50);
        }
        file.CloseWrite();
    }
    const std::atomic<bool> cancelled{true};
    CDbtFile file(disk);
    file.SetCancel(&cancelled);
    EXPECT_FALSE(file.OpenForAppend("/r.dbt", 260000));
    EXPECT_EQ(ringHeaderOf(*disk.contents("/r.dbt")).SizeLimit, 130000u);
    expectReadableRun(disk, "/r.dbt", model, true);

    std::atomic<int> done{0};
    EXPECT_TRUE(RecordingLimitChange::IsNeeded(disk, "/r.dbt", 260000));
    EXPECT_FALSE(RecordingLimitChange::IsNeeded(disk, "/r.dbt", 130000));
    EXPECT_FALSE(RecordingLimitChange::IsNeeded(disk, "/none.dbt", 260000));
    {
        RecordingLimitChange change(disk, "/r.dbt", 260000, [&] { ++done; });
        for (int wait = 0; !change.IsDone() && wait < 60000; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(change.IsDone());
        EXPECT_EQ(change.GetFailure(), "");
    }
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(ringHeaderOf(*disk.contents("/r.dbt")).SizeLimit, 260000u);
    expectReadableRun(disk, "/r.dbt", model, true);
}

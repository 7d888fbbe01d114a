/*
 * Drives a ring file through its calls and checks the results against the object's state and the
 * raw bytes in storage, on disk and in memory alike. A typical test builds an image with
 * ringImage() or openRing(), opens it as a ProbeRing, which counts the callbacks, then seeks,
 * reads or writes and compares position, count and bytes. Data runs from offset 24, right after
 * the header, up to the size limit. The start guard is a position that a write has to announce
 * before covering it.
 */
#include "recorder/CRingFile.h"
#include "FileBackends.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

using namespace recorder;
using namespace recorder::test;

namespace {

// A ring file that records its announcements, and can refuse them.
class ProbeRing : public CRingFile {
public:
    using CRingFile::CRingFile;
    int Overwrites = 0;
    int Limits = 0;
    bool Refuse = false;
    uint64_t OverwriteAt = 0;

protected:
    // Runs inside Write before any byte is stored, so Tell() still gives the offset the write
    // starts from. Returning false makes Write fail with nothing written.
    bool OnOverwrite() override {
        ++Overwrites;
        OverwriteAt = Tell();
        return !Refuse;
    }
    // Counts the call and then passes it on, so the base class's own handling of the limit stays
    // part of what is tested.
    void OnLimit() override {
        ++Limits;
        CRingFile::OnLimit();
    }
};

// The values count up from the seed and wrap from 255 to 0, so a block longer than 256 bytes
// repeats itself.
std::vector<uint8_t> pattern(size_t size, uint8_t seed = 1) {
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

// An image too short for a header gives an all-zero one, whose magic and start match no valid
// file, so the comparison fails instead of reading past the end.
RING_HEADER headerOf(const std::vector<uint8_t>& bytes) {
    RING_HEADER header{};
    if (bytes.size() >= sizeof header) std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

// The size has to be at least 24, because the header is copied in without a check. What follows
// the header is 0xEE filler.
std::vector<uint8_t> ringImage(uint64_t start, uint64_t limit, size_t size) {
    std::vector<uint8_t> bytes(size, 0xEE);
    RING_HEADER header{{'R', 'I', 'N', 'G'}, 0, start, limit};
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

class RingFileTest : public ::testing::TestWithParam<BackendKind> {
protected:
    // The backend member must stay declared before path: members are initialised in declaration
    // order, and path's value is asked from the backend.
    RingFileTest() : backend(GetParam()), path(backend.path("ring.dbt")) {}

    // An open ring file of `size` bytes (pattern after the header) with limit and guard on.
    void openRing(ProbeRing& ring, uint64_t limit, size_t size, uint64_t start = 24) {
        std::vector<uint8_t> bytes = ringImage(start, limit, size);
        // Each data byte holds the low eight bits of its own offset, so a byte read back tells
        // where it came from: offset 990 holds 222, offset 24 holds 24.
        for (size_t i = 24; i < size; ++i) bytes[i] = uint8_t(i);
        backend.setBytes(path, bytes);
        // A failing ASSERT leaves only this helper, not the test that called it, so the test body
        // still runs on after the reported failure.
        ASSERT_TRUE(ring.Open(path));
        ASSERT_TRUE(ring.Enable(true));
    }

    Backend backend;
    std::string path;
};

TEST_P(RingFileTest, NewFileHoldsTheFreshHeaderUntilClosedAfterTheLimitIsSet) {
    {
        ProbeRing ring(backend.fileSystem());
        ASSERT_TRUE(ring.Create(path));
        EXPECT_EQ(ring.Tell(), 24u); // FlushHeader leaves the position at 24
        EXPECT_EQ(ring.GetStart(), 24u);
        EXPECT_EQ(ring.GetGuard(), 24u);
        EXPECT_FALSE(ring.IsLimitEnabled());
        EXPECT_FALSE(ring.IsGuardEnabled());
        // The limit changes only the header held by the object. The file keeps the one Create
        // wrote, which is why a limit of 0 is read back below.
        ASSERT_TRUE(ring.SetSizeLimit(4096));
        // Destroyed without Close: no destructor writes the header.
    }
    std::vector<uint8_t> bytes = backend.bytes(path);
    ASSERT_EQ(bytes.size(), 24u);
    const RING_HEADER header = headerOf(bytes);
    EXPECT_EQ(std::memcmp(header.Magic, "RING", 4), 0);
    EXPECT_EQ(header.Reserved, 0u);
    EXPECT_EQ(header.Start, 24u);
    EXPECT_EQ(header.SizeLimit, 0u);

    // Create replaces the file left by the first block, and this time Close writes the changed
    // limit and start.
    ProbeRing ring(backend.fileSystem());
    ASSERT_TRUE(ring.Create(path));
    ASSERT_TRUE(ring.SetSizeLimit(4096));
    ASSERT_TRUE(ring.SetStart(100));
    ring.Close();
    ring.Close(); // safe twice
    EXPECT_EQ(headerOf(backend.bytes(path)).SizeLimit, 4096u);
    EXPECT_EQ(headerOf(backend.bytes(path)).Start, 100u);
}

TEST_P(RingFileTest, OpenTakesTheStoredHeaderAndRefusesWhatIsNoRingFile) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool opens;
    };
    std::vector<uint8_t> wrongMagic = ringImage(24, 1000, 100);
    wrongMagic[3] = 'X';
    std::vector<uint8_t> truncated = ringImage(24, 1000, 100);
    truncated.resize(10);
    // A limit of 24 is the smallest accepted: it leaves no room for data but still covers the
    // header. A refused file must not stay open either, whatever the reason.
    const Case cases[] = {
        {"valid", ringImage(40, 1000, 100), true},
        {"limit 24", ringImage(24, 24, 24), true},
        {"limit 23", ringImage(24, 23, 24), false},
        {"limit 0", ringImage(24, 0, 24), false},
        {"wrong magic", wrongMagic, false},
        {"truncated header", truncated, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.setBytes(path, c.bytes);
        ProbeRing ring(backend.fileSystem());
        EXPECT_EQ(ring.Open(path), c.opens);
        EXPECT_EQ(ring.IsOpen(), c.opens);
        if (!c.opens) continue;
        EXPECT_EQ(ring.GetLimit(), headerOf(c.bytes).SizeLimit);
        EXPECT_EQ(ring.GetGuard(), headerOf(c.bytes).Start);
        EXPECT_FALSE(ring.IsLimitEnabled());
        EXPECT_FALSE(ring.IsGuardEnabled());
        ring.Close();
        EXPECT_EQ(backend.bytes(path), c.bytes); // an unchanged header is not rewritten
    }
}

TEST_P(RingFileTest, MissingFileDoesNotOpen) {
    ProbeRing ring(backend.fileSystem());
    EXPECT_FALSE(ring.Open(path));
    EXPECT_FALSE(backend.exists(path));
}

TEST_P(RingFileTest, CutWrites) {
    // The cut is strictly greater: a write that ends at the limit is not cut.
    struct Case {
        const char* name;
        uint64_t from;
        uint32_t count;
        bool result;
        uint32_t done;
        uint64_t positionAfter;
        int limits;
    };
    const uint64_t limit = 1000;
    // The test is from + count > limit. 900 + 100 is 1000 and passes whole; 900 + 5000 is cut to
    // 100 bytes and the position goes on to 24. At 1000 nothing fits, yet the call succeeds with a
    // count of 0. From 1001 the write fails and the position stays.
    const Case cases[] = {
        {"inside", 100, 50, true, 50, 150, 0},
        {"ends at the limit", 900, 100, true, 100, 1000, 0},
        {"from limit - 100, 5000 bytes", 900, 5000, true, 100, 24, 1},
        {"at the limit: cut to nothing", 1000, 10, true, 0, 24, 1},
        {"past the limit: refused", 1001, 10, false, 0, 1001, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeRing ring(backend.fileSystem());
        openRing(ring, limit, 1500); // longer than the limit
        // The base class's Seek is called on purpose: the ring's own Seek would map 1001 to 25,
        // and the case past the limit could not be set up.
        ASSERT_TRUE(ring.CWin32File::Seek(c.from));
        const std::vector<uint8_t> data = pattern(c.count, 7);
        // Preset to a value no case expects, so the check below shows that Write sets the count
        // even when it refuses.
        uint32_t done = 99;
        EXPECT_EQ(ring.Write(data.data(), c.count, &done), c.result);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(ring.Tell(), c.positionAfter);
        EXPECT_EQ(ring.Limits, c.limits);
        ring.Close();
        const std::vector<uint8_t> bytes = backend.bytes(path);
        // Only a cut write cuts a longer file back, and exactly to the limit.
        EXPECT_EQ(bytes.size(), c.limits ? limit : 1500u);
        if (c.done > 0) {
            EXPECT_TRUE(
                std::equal(data.begin(), data.begin() + c.done, bytes.begin() + long(c.from)));
        }
    }
}

TEST_P(RingFileTest, WriteEndingAtTheLimitThenTheNextOneWrapsToTwentyFour) {
    ProbeRing ring(backend.fileSystem());
    openRing(ring, 1000, 1500);
    ring.CWin32File::Seek(990);
    const std::vector<uint8_t> data = pattern(10);
    uint32_t done = 0;
    ASSERT_TRUE(ring.Write(data.data(), 10, &done));
    EXPECT_EQ(ring.Limits, 0);
    EXPECT_EQ(ring.GetSize(), 1500u);
    // The position is exactly 1000, so this write is cut to nothing: it returns true with a count
    // of 0, shortens the file and moves to 24. A caller has to look at the count and write the
    // data again.
    ASSERT_TRUE(ring.Write(data.data(), 10, &done));
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(ring.Limits, 1);
    EXPECT_EQ(ring.GetSize(), 1000u);
    EXPECT_EQ(ring.Tell(), 24u);
    // The retry fills 24 to 33. It also covers the guard, which openRing() left at 24, and goes
    // through because ProbeRing does not refuse the announcement.
    ASSERT_TRUE(ring.Write(data.data(), 10, &done));
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(ring.Tell(), 34u);
}

TEST_P(RingFileTest, SeekMapsOnePastTheLimitOnce) {
    struct Case {
        uint64_t to;
        bool enabled;
        uint64_t lands;
    };
    // A target past the limit lands at to - limit + 24, so 1010 becomes 34. The subtraction is not
    // repeated: 2500 becomes 1524, which is still past the limit.
    const Case cases[] = {
        {1000, true, 1000},                      // exactly the limit is not mapped
        {1010, true, 34},                        // limit + 10
        {1001, true, 25},    {2500, true, 1524}, // one subtraction only
        {1010, false, 1010},                     // no limit, no mapping
        {0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        ProbeRing ring(backend.fileSystem());
        openRing(ring, 1000, 1000);
        ring.Enable(c.enabled);
        ASSERT_TRUE(ring.Seek(c.to));
        EXPECT_EQ(ring.Tell(), c.lands);
    }
}

TEST_P(RingFileTest, ReadsStopAtTheEndOrTheLimitAndContinueAtTwentyFour) {
    struct Case {
        const char* name;
        size_t fileSize;
        uint64_t from;
        uint32_t count;
        uint32_t done;
        uint64_t firstByteAt; // file offset the first byte came from
    };
    // Wrapping happens only when a read starts at the limit with the file reaching that far. A
    // read that starts earlier ends short, so a caller needs a second call to go on at 24: from
    // 990, 50 bytes asked for give 10.
    const Case cases[] = {
        {"whole", 1000, 100, 50, 50, 100},
        {"short read is returned without wrapping", 1000, 990, 50, 10, 990},
        {"at the end of the file: continues at 24", 1000, 1000, 50, 50, 24},
        {"file longer than the limit: stops at the limit", 1500, 990, 50, 10, 990},
        {"at the limit of a longer file: continues at 24", 1500, 1000, 50, 50, 24},
        // A file shorter than its limit never wrapped: nothing continues at 24.
        {"end of a file shorter than the limit", 600, 600, 50, 0, 600},
        {"short read at the end of a file shorter than the limit", 600, 590, 50, 10, 590},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeRing ring(backend.fileSystem());
        openRing(ring, 1000, c.fileSize);
        ASSERT_TRUE(ring.Seek(c.from));
        std::vector<uint8_t> buffer(c.count);
        uint32_t done = 0;
        ASSERT_TRUE(ring.Read(buffer.data(), c.count, &done));
        EXPECT_EQ(done, c.done);
        if (done > 0) {
            EXPECT_EQ(buffer[0], uint8_t(c.firstByteAt));
        }
        // Holds for the empty read too: with 0 bytes delivered at 600, the position remains 600.
        EXPECT_EQ(ring.Tell(), c.firstByteAt + c.done);
    }
}

TEST_P(RingFileTest, ReadOfARingWithoutDataGetsNothing) {
    ProbeRing ring(backend.fileSystem());
    openRing(ring, 1000, 24);
    // Offset 24 is both the first data position and the end of this header-only file. The read
    // succeeds with a count of 0.
    ring.Seek(24);
    uint8_t buffer[8];
    uint32_t done = 9;
    EXPECT_TRUE(ring.Read(buffer, 8, &done));
    EXPECT_EQ(done, 0u);
}

TEST_P(RingFileTest, LimitChangesOnlyWhileOffAndNeverBelowTwentyFour) {
    ProbeRing ring(backend.fileSystem());
    openRing(ring, 1000, 100);
    EXPECT_FALSE(ring.SetLimit(2000));
    EXPECT_EQ(ring.GetLimit(), 1000u);
    EXPECT_FALSE(ring.SetSizeLimit(2000));
    ring.Enable(false);
    EXPECT_FALSE(ring.SetLimit(23));
    EXPECT_EQ(ring.GetLimit(), 1000u);
    EXPECT_TRUE(ring.SetLimit(24));
    EXPECT_TRUE(ring.CLimitFile::SetLimit(5)); // the base class takes anything
    EXPECT_FALSE(ring.SetSizeLimit(23));
    // The size limit for the header and the limit in force are separate values: this one is still
    // 1000 after SetLimit(24) and the base class's SetLimit(5).
    EXPECT_EQ(ring.GetSizeLimit(), 1000u);
}

TEST_P(RingFileTest, GuardIsAnnouncedBeforeAnyByteWithTheUncutCount) {
    struct Case {
        const char* name;
        uint64_t guard;
        uint64_t from;
        uint32_t count;
        int overwrites;
    };
    // A write covers the guard when from <= guard < from + count. With the guard at 500, 490 + 10
    // stops just before it, while 490 + 11 includes it. Checking after the cut would miss the
    // guard at 1000, since 990 + 10 does not go beyond it.
    const Case cases[] = {
        {"from the guard", 500, 500, 10, 1},
        {"from guard + 1", 500, 501, 10, 0},
        {"ends at the guard", 500, 490, 10, 0},
        {"covers the guard", 500, 490, 11, 1},
        // 990 + 20 passes a guard at the limit although the cut write ends there.
        {"uncut count reaches a guard at the limit", 1000, 990, 20, 1},
        {"after the wrap", 24, 24, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeRing ring(backend.fileSystem());
        openRing(ring, 1000, 1000);
        ring.SetStartGuard(c.guard);
        ring.CWin32File::Seek(c.from);
        const std::vector<uint8_t> data = pattern(c.count, 3);
        uint32_t done = 0;
        ASSERT_TRUE(ring.Write(data.data(), c.count, &done));
        EXPECT_EQ(ring.Overwrites, c.overwrites);
        if (c.overwrites) {
            EXPECT_EQ(ring.OverwriteAt, c.from); // before any byte was written
        }
    }
}

TEST_P(RingFileTest, RefusedAnnouncementWritesNothing) {
    ProbeRing ring(backend.fileSystem());
    openRing(ring, 1000, 1000);
    ring.SetStartGuard(500);
    ring.Refuse = true;
    ring.CWin32File::Seek(495);
    const std::vector<uint8_t> data(10, 0xAA);
    uint32_t done = 7;
    EXPECT_FALSE(ring.Write(data.data(), 10, &done));
    EXPECT_EQ(done, 0u);
    ring.Close();
    // The write would have reached the guard only at its sixth byte, but the five bytes before it
    // are held back as well: offset 495 keeps its old value, 239, rather than 0xAA.
    EXPECT_EQ(backend.bytes(path)[495], uint8_t(495));
}

TEST_P(RingFileTest, GuardOffAnnouncesNothing) {
    ProbeRing ring(backend.fileSystem());
    openRing(ring, 1000, 1000);
    // Enable(true) in openRing() switched the guard on together with the limit; this switches off
    // the guard alone. The write from 490 to 509 would otherwise announce 500.
    ring.EnableGuard(false);
    ring.SetStartGuard(500);
    ring.CWin32File::Seek(490);
    const std::vector<uint8_t> data(20, 1);
    ASSERT_TRUE(ring.Write(data.data(), 20, nullptr));
    EXPECT_EQ(ring.Overwrites, 0);
}

TEST_P(RingFileTest, FlushHeaderWritesOnlyAChangedHeaderAndLeavesThePositionAtTwentyFour) {
    ProbeRing ring(backend.fileSystem());
    openRing(ring, 1000, 1000, 40);
    ring.Seek(700);
    EXPECT_TRUE(ring.FlushHeader());
    EXPECT_EQ(ring.Tell(), 700u); // nothing changed: nothing written, no seek
    // Setting the value already stored does not count as a change. A different one marks the
    // header changed and moves the guard along with the start.
    ring.SetStart(40);
    EXPECT_FALSE(ring.IsHeaderChanged());
    ring.SetStart(80);
    EXPECT_TRUE(ring.IsHeaderChanged());
    EXPECT_EQ(ring.GetGuard(), 80u);
    EXPECT_TRUE(ring.FlushHeader());
    EXPECT_EQ(ring.Tell(), 24u);
    EXPECT_FALSE(ring.IsHeaderChanged());
    EXPECT_EQ(headerOf(backend.bytes(path)).Start, 80u);
}

TEST_P(RingFileTest, SecondExclusiveOpenFailsAndAFailedCreateLeavesTheFileIntact) {
    ProbeRing first(backend.fileSystem());
    openRing(first, 1000, 300);
    const std::vector<uint8_t> before = backend.bytes(path);
    ProbeRing second(backend.fileSystem());
    EXPECT_FALSE(second.Open(path));
    // Create has to fail before it empties the file, because the first ring still holds it; the
    // byte comparison below would show a truncation.
    EXPECT_FALSE(second.Create(path));
    EXPECT_FALSE(second.OpenReadOnly(path));
    EXPECT_EQ(backend.bytes(path), before);
    first.Close();
    EXPECT_TRUE(second.OpenReadOnly(path));
    ProbeRing third(backend.fileSystem());
    EXPECT_TRUE(third.OpenReadOnly(path)); // readers share
    EXPECT_FALSE(first.Open(path));
}

TEST_P(RingFileTest, TheSameObjectOpensAgainAfterClosing) {
    ProbeRing ring(backend.fileSystem());
    ASSERT_TRUE(ring.Create(path));
    ring.Close();
    EXPECT_FALSE(ring.IsOpen());
    // Create stores a limit of 0, which Open refuses, so a new file can be opened again only once
    // a limit of at least 24 has been stored.
    ASSERT_FALSE(ring.Open(path)); // stored limit 0
    backend.setBytes(path, ringImage(24, 100, 24));
    EXPECT_TRUE(ring.Open(path));
}

// Runs every test above once per backend and puts the backend's name at the end of the test name,
// as in CutWrites/Disk.
INSTANTIATE_TEST_SUITE_P(Backends, RingFileTest,
                         ::testing::Values(BackendKind::Disk, BackendKind::Memory),
                         [](const auto& info) { return backendName(info.param); });

} // namespace

/*
 * Checks File and the file systems beneath it through return values, error codes, byte counts,
 * positions and stored contents. Tests on the parameterised fixture run once on the real file
 * system and once in memory, with the fixture supplying a file system and paths that suit it.
 * Tests of links, FIFOs, permission bits and sparse files use the real one alone. The fault tests
 * open a memory file first, then set faults and see how much of a transfer gets through. Each test
 * builds its own directory or memory file system, so none depends on files left by another.
 */
#include "platform/File.h"
#include "platform/MemoryFileSystem.h"
#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testsupport::TempDir;

using platform::File;
using platform::FileAccess;
using platform::FileCreation;
using platform::FileOpenOptions;
using platform::FileShare;
using platform::FileSystem;

namespace {

constexpr FileOpenOptions kCreateExclusive{FileAccess::ReadWrite, FileCreation::CreateAlways,
                                           FileShare::None};
constexpr FileOpenOptions kOpenExclusive{FileAccess::ReadWrite, FileCreation::OpenExisting,
                                         FileShare::None};
constexpr FileOpenOptions kReadExclusive{FileAccess::Read, FileCreation::OpenExisting,
                                         FileShare::None};
constexpr FileOpenOptions kReadShared{FileAccess::Read, FileCreation::OpenExisting,
                                      FileShare::Read};
// FileShare::All lets this reader open beside an exclusive opener, whichever of the two comes
// first; the last two rows of the share table rely on that.
constexpr FileOpenOptions kReadUnlocked{FileAccess::Read, FileCreation::OpenExisting,
                                        FileShare::All};

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// A short count is a failure here even when write() itself reports success.
bool writeText(File& file, const std::string& text) {
    uint32_t done = 0;
    return file.write(text.data(), uint32_t(text.size()), &done) && done == text.size();
}

// The result shrinks to the bytes that arrived, so end of file gives an empty string while a
// failed read gives "<error>". Bytes delivered before a failure are dropped, so tests that need
// them call read() directly.
std::string readText(File& file, uint32_t count) {
    std::string text(count, '\0');
    uint32_t done = 0;
    if (!file.read(text.data(), count, &done)) return "<error>";
    text.resize(done);
    return text;
}

// The same behaviour must hold on the real file system and on the in-memory one that tests of
// file formats use, so every rule below runs on both.
struct Backend {
    std::string name;
    std::function<std::unique_ptr<FileSystem>()> make; // null for the real one
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Backend.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

class FileOnBothBackends : public ::testing::TestWithParam<Backend> {
protected:
    // An empty make leaves owned_ null, and that null is what makes fileSystem() and path() choose
    // the real file system.
    void SetUp() override {
        if (GetParam().make) owned_ = GetParam().make();
    }
    FileSystem& fileSystem() { return owned_ ? *owned_ : FileSystem::posix(); }
    // Memory files take the bare name, real ones a path inside the temporary directory. Use it
    // together with fileSystem(), since both branch on owned_ and must agree.
    std::string path(const std::string& name) { return owned_ ? name : dir_.file(name); }
    File makeFile() { return File(fileSystem()); }

private:
    TempDir dir_;
    // Lives as long as the fixture, so it outlasts every File that is local to a test body.
    std::unique_ptr<FileSystem> owned_;
};

} // namespace

TEST_P(FileOnBothBackends, ReadsWritesSeeksAndTruncatesWithWin32Counts) {
    File file(fileSystem());
    ASSERT_TRUE(file.open(path("a.bin"), kCreateExclusive));
    ASSERT_TRUE(writeText(file, "0123456789"));
    EXPECT_EQ(file.tell(), 10u);
    EXPECT_EQ(file.size(), 10u);

    // Reading 3 bytes from 4 leaves the position at 7, so the request for 100 gets just the bytes
    // at 7, 8 and 9.
    ASSERT_TRUE(file.seek(4));
    EXPECT_EQ(readText(file, 3), "456");
    EXPECT_EQ(readText(file, 100), "789"); // fewer than asked at the end: still success
    EXPECT_EQ(readText(file, 100), "");    // at the end: success with 0 bytes
    EXPECT_TRUE(file.seek(50));            // beyond the end is allowed
    EXPECT_EQ(readText(file, 5), "");

    // The cut is made at the current position: with 6 set, bytes 6 to 9 go and the position stays
    // at 6.
    ASSERT_TRUE(file.seek(6));
    ASSERT_TRUE(file.setEndOfFile());
    EXPECT_EQ(file.size(), 6u);
    EXPECT_EQ(file.tell(), 6u);
    ASSERT_TRUE(file.seek(0));
    EXPECT_EQ(readText(file, 100), "012345");

    // 2^63 is one more than a signed 64-bit offset can hold. The refused seek leaves the position
    // at 6, where the last read ended.
    EXPECT_FALSE(file.seek(uint64_t(1) << 63));
    EXPECT_EQ(file.lastError(), EINVAL);
    EXPECT_EQ(file.tell(), 6u);

    // Starting from 99 shows that a zero-byte read really stores 0. A null buffer is accepted
    // because nothing is copied.
    uint32_t done = 99;
    EXPECT_TRUE(file.read(nullptr, 0, &done));
    EXPECT_EQ(done, 0u);
    file.close();
    // A second close does no harm, and later reads fail with EBADF.
    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.read(&done, 1, &done));
    EXPECT_EQ(file.lastError(), EBADF);
}

TEST_P(FileOnBothBackends, OpenExistingNeedsTheFileAndCreateAlwaysEmptiesIt) {
    File file(fileSystem());
    EXPECT_FALSE(file.open(path("missing"), kOpenExclusive));
    EXPECT_EQ(file.lastError(), ENOENT);
    ASSERT_TRUE(file.open(path("b"), kCreateExclusive));
    ASSERT_TRUE(writeText(file, "old contents"));
    file.close();
    ASSERT_TRUE(file.open(path("b"), kOpenExclusive));
    EXPECT_EQ(file.size(), 12u);
    file.close();
    ASSERT_TRUE(file.open(path("b"), kCreateExclusive));
    EXPECT_EQ(file.size(), 0u);
    file.close();
    // CreateNew fails because the name exists, even though the file was just emptied.
    EXPECT_FALSE(
        file.open(path("b"), {FileAccess::ReadWrite, FileCreation::CreateNew, FileShare::None}));
    EXPECT_EQ(file.lastError(), EEXIST);
}

TEST_P(FileOnBothBackends, ShareModesConflictWithinOneProcess) {
    struct Row {
        FileOpenOptions first;
        FileOpenOptions second;
        bool secondOpens;
    };
    const Row rows[] = {
        {kOpenExclusive, kOpenExclusive, false}, {kOpenExclusive, kReadShared, false},
        {kReadExclusive, kReadExclusive, false}, // share mode 0 refuses even a second reader
        {kReadShared, kReadShared, true},        {kReadShared, kOpenExclusive, false},
        {kReadShared, kCreateExclusive, false},  {kReadUnlocked, kOpenExclusive, true},
        {kOpenExclusive, kReadUnlocked, true},
    };
    {
        // The inner block ends the maker's life, so its exclusive hold is gone before the first
        // row opens the file.
        File maker(fileSystem());
        ASSERT_TRUE(maker.open(path("c"), kCreateExclusive));
        ASSERT_TRUE(writeText(maker, "keep me"));
    }
    int index = 0;
    for (const Row& row : rows) {
        File first(fileSystem()), second(fileSystem());
        ASSERT_TRUE(first.open(path("c"), row.first)) << index;
        EXPECT_EQ(second.open(path("c"), row.second), row.secondOpens) << index;
        if (!row.secondOpens) {
            EXPECT_EQ(second.lastError(), EBUSY) << index;
        }
        first.close();
        // Closing is also fine when the open was refused, and the same object can then be opened
        // again.
        second.close();
        // Closing releases the lock.
        ASSERT_TRUE(second.open(path("c"), kOpenExclusive)) << index;
        EXPECT_EQ(second.size(), 7u)
            << "a refused create-always must not empty the file, row " << index;
        ++index;
    }
}

TEST_P(FileOnBothBackends, CreateAlwaysRefusesAFileOpenForReading) {
    File reader(fileSystem());
    {
        File maker(fileSystem());
        ASSERT_TRUE(maker.open(path("rec"), kCreateExclusive));
        ASSERT_TRUE(writeText(maker, "recording"));
    }
    ASSERT_TRUE(reader.open(path("rec"), kReadUnlocked));
    // identity() yields an optional that is dereferenced here, so the reader must already be open.
    const platform::FileIdentity refused[] = {*reader.identity()};
    EXPECT_EQ(fileSystem().identityOf(path("rec")), reader.identity());

    File exporter(fileSystem());
    EXPECT_FALSE(exporter.open(path("rec"), kCreateExclusive, refused));
    EXPECT_EQ(exporter.lastError(), EBUSY);
    EXPECT_FALSE(exporter.isOpen());
    // Still the 9 bytes of "recording": the refusal comes before any truncation.
    EXPECT_EQ(reader.size(), 9u);
    // The list bars particular files, not the exporter, so another path opens with the same list.
    EXPECT_TRUE(exporter.open(path("other"), kCreateExclusive, refused));
    EXPECT_NE(exporter.identity(), reader.identity());
}

// The last argument turns the backend name into the test name's suffix, so names must be unique
// and made of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Backends, FileOnBothBackends,
    ::testing::Values(Backend{"Posix", nullptr},
                      Backend{"Memory",
                              [] { return std::make_unique<platform::MemoryFileSystem>(); }}),
    [](const ::testing::TestParamInfo<Backend>& info) { return info.param.name; });

// A hard link gives one file two names. The refusal must go by the file's identity, because
// emptying it through alias.dat would also empty rec.dat.
TEST(PosixFile, SameFileUnderAnotherNameIsRecognised) {
    TempDir dir;
    dir.write("rec.dat", "frames");
    ASSERT_EQ(::link(dir.file("rec.dat").c_str(), dir.file("alias.dat").c_str()), 0);
    File reader;
    ASSERT_TRUE(reader.open(dir.file("rec.dat"), kReadUnlocked));
    const platform::FileIdentity refused[] = {*reader.identity()};
    File exporter;
    EXPECT_FALSE(exporter.open(dir.file("alias.dat"), kCreateExclusive, refused));
    EXPECT_EQ(dir.read("rec.dat"), "frames");
}

TEST(PosixFileSystem, SameFileThroughLinksAndSpellingsOnly) {
    TempDir dir;
    dir.write("rec.dat", "frames");
    // Equal contents in a separate file, to show that bytes are not what is compared.
    dir.write("other.dat", "frames");
    ASSERT_EQ(::link(dir.file("rec.dat").c_str(), dir.file("hard.dat").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("rec.dat").c_str(), dir.file("soft.dat").c_str()), 0);
    const struct {
        std::string other;
        bool same;
    } cases[] = {
        {dir.file("rec.dat"), true},
        {dir.file("hard.dat"), true},
        {dir.file("soft.dat"), true},
        {dir.path() + "/./rec.dat", true},
        {dir.file("other.dat"), false},
        {dir.file("missing.dat"), false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSystem::posix().sameFile(dir.file("rec.dat"), c.other), c.same) << c.other;
    // Even identical spellings do not match when no file exists behind them.
    EXPECT_FALSE(FileSystem::posix().sameFile(dir.file("missing.dat"), dir.file("missing.dat")));
}

TEST(PosixFile, PositionsBeyondFourGigabytes) {
    TempDir dir;
    File file;
    ASSERT_TRUE(file.open(dir.file("big"), kCreateExclusive));
    // 5 GiB + 3 needs more than 32 bits; an offset cut to 32 bits would land at 1 GiB + 3 and give
    // the wrong size.
    const uint64_t far = (uint64_t(5) << 30) + 3;
    ASSERT_TRUE(file.seek(far));
    ASSERT_TRUE(writeText(file, "x")); // sparse, so no disk space is used
    EXPECT_EQ(file.size(), far + 1);
    ASSERT_TRUE(file.seek(far));
    EXPECT_EQ(readText(file, 4), "x");
    ASSERT_TRUE(file.seek(0));
    ASSERT_TRUE(file.setEndOfFile());
}

// A file with a hole of a gigabyte between two written stretches: the hole is reported where the
// file system keeps it (block-sized, so the written bytes lie in its data), and no file keeps
// any in memory or when none is open.
TEST(PosixFile, HolesOfASparseFile) {
    TempDir dir;
    File file;
    ASSERT_TRUE(file.open(dir.file("sparse"), kCreateExclusive));
    const uint64_t far = uint64_t(1) << 30;
    ASSERT_TRUE(writeText(file, "head"));
    ASSERT_TRUE(file.seek(far));
    ASSERT_TRUE(writeText(file, "tail"));
    const uint64_t end = far + 4;
    // An offset already inside data is returned unchanged, and at the end of the file both queries
    // return the end.
    EXPECT_EQ(file.nextData(0), 0u);
    EXPECT_EQ(file.nextData(far + 2), far + 2);
    EXPECT_EQ(file.nextData(end), end);
    EXPECT_EQ(file.nextHole(end), end);
    const uint64_t holeStart = file.nextHole(0);
    const uint64_t dataAgain = file.nextData(holeStart);
    EXPECT_GE(holeStart, 4u);
    EXPECT_LE(dataAgain, far);
    // The end of the file counts as a hole, so the search from the second stretch stops there.
    EXPECT_EQ(file.nextHole(dataAgain), end);
    if (holeStart == end) GTEST_SKIP() << "this file system keeps no holes";
    // Half the distance is a loose bound that avoids assuming a block size: the hole must begin
    // nearer the head and finish nearer the tail.
    EXPECT_LT(holeStart, far / 2);
    EXPECT_GT(dataAgain, far / 2);
    // Starting further inside the hole leads to the same next data.
    EXPECT_EQ(file.nextData(holeStart + 1000), dataAgain);
}

TEST(MemoryFile, HasNoHoles) {
    platform::MemoryFileSystem fs;
    // All bytes are zero, yet they count as data: once the file is open, the first hole is its end
    // at 100.
    fs.setContents("f", std::vector<uint8_t>(100, 0));
    File file(fs);
    EXPECT_EQ(file.nextData(5), 5u);
    EXPECT_EQ(file.nextHole(5), 5u); // not open
    ASSERT_TRUE(file.open("f", kReadShared));
    EXPECT_EQ(file.nextData(5), 5u);
    EXPECT_EQ(file.nextHole(5), 100u);
    EXPECT_EQ(file.nextHole(100), 100u);
}

TEST(PosixFile, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    File file;
    EXPECT_FALSE(file.open(dir.path(), kReadShared));
    EXPECT_EQ(file.lastError(), EISDIR);
    // An ordinary blocking open of a FIFO for reading waits for a writer, and none ever comes
    // here.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(file.open(dir.file("fifo"), kReadShared)); // and does not hang
    EXPECT_EQ(file.lastError(), EINVAL);
}

TEST(PosixFile, NewFilesGetTheRequestedMode) {
    TempDir dir;
    File file;
    FileOpenOptions secret = kCreateExclusive;
    secret.createMode = 0600;
    ASSERT_TRUE(file.open(dir.file("recinfo.bin"), secret));
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("recinfo.bin").c_str(), &info), 0);
    // Just the group and other bits are checked. The process umask can clear permission bits but
    // not add them, so the result holds under any umask.
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST(PosixFile, ReadOnlyOpenCannotWrite) {
    TempDir dir;
    dir.write("ro", "abc");
    File file;
    ASSERT_TRUE(file.open(dir.file("ro"), kReadShared));
    // Starting from 7 shows that a failed write also resets the count.
    uint32_t done = 7;
    EXPECT_FALSE(file.write("x", 1, &done));
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(file.lastError(), EBADF);
    EXPECT_EQ(dir.read("ro"), "abc");
}

namespace {

class FaultyFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(file.open("f", kCreateExclusive)); }
    // Declared before file, so it is constructed first and destroyed last, as file refers to it.
    platform::MemoryFileSystem fs;
    File file{fs};
};

} // namespace

TEST_F(FaultyFile, ShortTransfersAreCompletedLikeWriteFile) {
    platform::MemoryFileFaults faults;
    // One call must loop to finish: 10 bytes go out as 3, 3, 3 and 1, and the 7 read back arrive
    // as 2, 2, 2 and 1.
    faults.maxBytesPerWrite = 3;
    faults.maxBytesPerRead = 2;
    fs.setFaults(faults);
    uint32_t done = 0;
    ASSERT_TRUE(file.write("0123456789", 10, &done));
    EXPECT_EQ(done, 10u);
    ASSERT_TRUE(file.seek(1));
    EXPECT_EQ(readText(file, 7), "1234567");
    EXPECT_EQ(fs.contents("f"), bytesOf("0123456789"));
}

TEST_F(FaultyFile, DiskFullKeepsWhatFitAndReportsIt) {
    // Capacity covers the whole file system: these 4 bytes leave room for 6 of the 10 written
    // below, and the count, position and contents all stop at 6.
    fs.setContents("other", std::vector<uint8_t>(4, 'o'));
    platform::MemoryFileFaults faults;
    faults.capacity = 10;
    fs.setFaults(faults);
    uint32_t done = 0;
    EXPECT_FALSE(file.write("abcdefghij", 10, &done));
    EXPECT_EQ(file.lastError(), ENOSPC);
    EXPECT_EQ(done, 6u);
    EXPECT_EQ(file.tell(), 6u);
    EXPECT_EQ(fs.contents("f"), bytesOf("abcdef"));
    // Overwriting in place needs no room.
    ASSERT_TRUE(file.seek(0));
    EXPECT_TRUE(file.write("ABC", 3, &done));
    EXPECT_EQ(fs.contents("f"), bytesOf("ABCdef"));
}

TEST_F(FaultyFile, TornWriteStopsEverythingAtThatByte) {
    ASSERT_TRUE(writeText(file, "header.."));
    platform::MemoryFileFaults faults;
    // Counted from when the faults are set, not from the start of the file: the 8 header bytes
    // stay and 5 more follow, giving 13.
    faults.tearAfterBytes = 5;
    fs.setFaults(faults);
    uint32_t done = 0;
    EXPECT_FALSE(file.write("0123456789", 10, &done));
    EXPECT_EQ(done, 5u);
    EXPECT_TRUE(fs.crashed());
    // After the tear the file system acts as crashed: size() has no value and further writes fail
    // with EIO.
    EXPECT_FALSE(file.size().has_value());
    EXPECT_FALSE(file.write("x", 1, &done));
    EXPECT_EQ(file.lastError(), EIO);
    EXPECT_EQ(fs.contents("f"), bytesOf("header..01234"));
    file.close();
    // Recovery clears the crashed state but keeps the torn contents, so the file reopens with its
    // 13 bytes.
    fs.recover();
    EXPECT_TRUE(file.open("f", kOpenExclusive));
    EXPECT_EQ(file.size(), 13u);
}

TEST_F(FaultyFile, ReadErrorsAndTruncateFailures) {
    ASSERT_TRUE(writeText(file, "0123456789"));
    platform::MemoryFileFaults faults;
    // This is a file offset, not a count: a read of 8 from position 2 delivers bytes 2 to 5 and
    // then fails, so done is 4.
    faults.failReadsFrom = 6;
    faults.failTruncate = true;
    fs.setFaults(faults);
    ASSERT_TRUE(file.seek(2));
    std::string buffer(8, '\0');
    uint32_t done = 0;
    EXPECT_FALSE(file.read(buffer.data(), 8, &done));
    EXPECT_EQ(file.lastError(), EIO);
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(buffer.substr(0, 4), "2345");
    // A failed truncation must leave all ten bytes in place.
    EXPECT_FALSE(file.setEndOfFile());
    EXPECT_EQ(fs.contents("f"), bytesOf("0123456789"));
}

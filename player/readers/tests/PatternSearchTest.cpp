#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <platform/MemoryFileSystem.h>
#include <testsupport/TempDir.h>

#include "fixtures/SparseFile.h"

#include "PatternSearch.h"
#include "RecordingFile.h"

namespace {

std::string writeTemp(const std::vector<uint8_t>& bytes, const char* name) {
    const auto path =
        std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

constexpr uint8_t kMark[2] = {'@', 'D'};
constexpr int64_t kWindow = 64 * 1024;

// Every position of the pattern, one comparison at each position as the readers once searched.
std::vector<int64_t> allMatches(const std::vector<uint8_t>& bytes,
                                const std::vector<uint8_t>& pattern) {
    std::vector<int64_t> matches;
    for (size_t p = 0; p + pattern.size() <= bytes.size(); ++p)
        if (std::memcmp(bytes.data() + p, pattern.data(), pattern.size()) == 0)
            matches.push_back(int64_t(p));
    return matches;
}

// What the byte-by-byte searches answer: the first match in [from, last], the last in
// [first, from].
int64_t expectedForward(const std::vector<int64_t>& matches, int64_t from, int64_t last) {
    auto it = std::lower_bound(matches.begin(), matches.end(), from);
    return it != matches.end() && *it <= last ? *it : -1;
}

int64_t expectedBackward(const std::vector<int64_t>& matches, int64_t from, int64_t first) {
    auto it = std::upper_bound(matches.begin(), matches.end(), from);
    if (it == matches.begin()) return -1;
    --it;
    return *it >= first ? *it : -1;
}

// A file held in memory, opened as the readers open theirs.
struct MemoryRecording {
    platform::MemoryFileSystem fs;
    RecordingFile file{fs};
    explicit MemoryRecording(std::vector<uint8_t> bytes) {
        fs.setContents("rec", std::move(bytes));
        EXPECT_TRUE(file.openForReading("rec", RecordingFile::Sharing::Readers));
    }
};

} // namespace

TEST(PatternSearch, FindsSamePositionsAsAByteScanAcrossWindowEdges) {
    std::vector<uint8_t> bytes(200000, 0);
    const std::vector<int64_t> marks = {0, 65535, 65540, 131071, 199998};
    for (int64_t m : marks) bytes[size_t(m)] = '@', bytes[size_t(m) + 1] = 'D';
    const std::string path = writeTemp(bytes, "pattern");
    RecordingFile file(platform::FileSystem::posix());
    ASSERT_TRUE(file.openForReading(path, RecordingFile::Sharing::Readers));
    int64_t at = 0;
    for (int64_t m : marks) {
        at = FindPatternForward(file, kMark, at, file.size());
        EXPECT_EQ(at, m);
        ++at;
    }
    EXPECT_EQ(FindPatternForward(file, kMark, at, file.size()), -1);
    EXPECT_EQ(FindPatternForward(file, kMark, 1, 65534), -1); // bounded by the last start
    at = file.size();
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        at = FindPatternBackward(file, kMark, at, 0);
        EXPECT_EQ(at, *it);
        --at;
    }
    EXPECT_EQ(FindPatternBackward(file, kMark, 65534, 1), -1); // bounded by the first start
    std::filesystem::remove(path);
}

// Files of a few windows over small alphabets (many partial matches, overlapping patterns),
// with matches planted across window edges and at the ends: every range gives the position the
// byte-by-byte search gives.
TEST(PatternSearch, AgreesWithTheByteByteSearchOnEveryRange) {
    struct Case {
        const char* what;
        std::vector<uint8_t> pattern;
        std::vector<uint8_t> alphabet; // the file's bytes at random; zeros when empty
        int64_t size;
    } cases[] = {
        {"sync bytes in zeros", {0x34, 0x12, 0x78, 0x56}, {}, 3 * kWindow + 7},
        {"sync bytes in their own bytes",
         {0x34, 0x12, 0x78, 0x56},
         {0x34, 0x12, 0x78, 0x56},
         2 * kWindow + 3},
        {"record mark in letters", {'@', 'D'}, {'@', 'D', 'A', 'B', 'C', 0, 1, 2}, 2 * kWindow + 1},
        {"one byte",
         {0x35},
         {0x35, 0x36, 0x37, 0x38, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         kWindow + 2},
        {"overlapping pattern", {0x34, 0x34, 0x35, 0x34, 0x34}, {0x34, 0x35}, 2 * kWindow + 11},
        {"pattern as long as the file", {0x34, 0x35, 0x34}, {0x34, 0x35}, 3},
        {"file shorter than the pattern", {0x34, 0x35, 0x34}, {0x34, 0x35}, 2},
    };
    std::mt19937 random(2024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes(size_t(c.size), 0);
        if (!c.alphabet.empty())
            for (uint8_t& b : bytes) b = c.alphabet[random() % c.alphabet.size()];
        // Whole matches on both sides of each window edge that a search from either end of the
        // file meets (windows of 4 KiB doubling up to 64 KiB), and at the two ends.
        const int64_t n = int64_t(c.pattern.size());
        std::vector<int64_t> planted = {0, c.size - n};
        for (int64_t edge = 0, span = 4096; edge < c.size; span = std::min(span * 2, kWindow)) {
            edge += span;
            for (int64_t back = 1; back <= n + 1; ++back) {
                planted.push_back(edge - back);
                planted.push_back(c.size - edge - back + 1);
            }
        }
        for (int64_t p : planted)
            if (p >= 0 && p + n <= c.size && random() % 3 == 0)
                std::copy(c.pattern.begin(), c.pattern.end(), bytes.begin() + p);
        MemoryRecording recording(bytes);

        // Bounds: the planted positions and their neighbours, past both ends, and random ones.
        std::vector<int64_t> bounds = {-5, -1, 0, 1, c.size - n, c.size - 1, c.size, c.size + 9};
        for (int64_t p : planted)
            for (int64_t d : {-1, 0, 1}) bounds.push_back(p + d);
        for (int i = 0; i < 10; ++i) bounds.push_back(int64_t(random() % uint64_t(c.size + 1)));
        const std::vector<int64_t> matches = allMatches(bytes, c.pattern);
        for (int64_t a : bounds)
            for (int64_t b : bounds) {
                // Ranges of a byte or two always, a quarter of the others.
                if (std::abs(a - b) > 2 && random() % 4 != 0) continue;
                ASSERT_EQ(FindPatternForward(recording.file, c.pattern, a, b),
                          expectedForward(matches, a, b))
                    << "forward from " << a << " to " << b;
                ASSERT_EQ(FindPatternBackward(recording.file, c.pattern, a, b),
                          expectedBackward(matches, a, b))
                    << "backward from " << a << " down to " << b;
            }
        // Every match in turn, as the readers walk on from one to the next.
        std::vector<int64_t> walked;
        for (int64_t at = 0; (at = FindPatternForward(recording.file, c.pattern, at, c.size)) >= 0;)
            walked.push_back(at++);
        EXPECT_EQ(walked, matches);
        walked.clear();
        for (int64_t at = c.size;
             (at = FindPatternBackward(recording.file, c.pattern, at, 0)) >= 0;)
            walked.push_back(at--);
        std::reverse(walked.begin(), walked.end());
        EXPECT_EQ(walked, matches);
    }
}

TEST(PatternSearch, AStopRequestEndsTheSearchBeforeTheNextWindow) {
    std::vector<uint8_t> bytes(size_t(4 * kWindow), 0);
    bytes[size_t(3 * kWindow)] = '@', bytes[size_t(3 * kWindow) + 1] = 'D';
    MemoryRecording recording(bytes);
    int windows = 0;
    const SearchStop stopAfterTwo = [&windows] { return ++windows > 2; };
    EXPECT_EQ(FindPatternForward(recording.file, kMark, 0, 4 * kWindow, stopAfterTwo), -1);
    EXPECT_EQ(windows, 3);
    windows = 0;
    EXPECT_EQ(FindPatternBackward(recording.file, kMark, 0, 0, stopAfterTwo), -1);
    EXPECT_EQ(windows, 1); // at the start: a single window, not stopped
    windows = 0;
    EXPECT_EQ(FindPatternBackward(recording.file, kMark, 4 * kWindow, 0, stopAfterTwo), -1);
    EXPECT_EQ(windows, 3);
    const SearchStop never = [] { return false; };
    EXPECT_EQ(FindPatternForward(recording.file, kMark, 0, 4 * kWindow, never), 3 * kWindow);
    EXPECT_EQ(FindPatternBackward(recording.file, kMark, 4 * kWindow, 0, never), 3 * kWindow);
}

// A sparse file: islands of data (each a few file-system blocks) in holes of megabytes. The
// searches pass over the holes without reading them and find what the byte-by-byte search finds,
// matches at the edges of the islands included.
TEST(PatternSearch, PassesOverHolesAndFindsTheSamePositions) {
    const std::vector<uint8_t> sync = {0x34, 0x12, 0x78, 0x56};
    constexpr int64_t kMiB = 1 << 20;
    const int64_t size = 40 * kMiB + 123;
    // Island starts: the file's first byte, block edges, odd places, the file's last bytes.
    const std::vector<int64_t> islands = {
        0, 3 * kMiB - 2, 3 * kMiB + 4093, 9 * kMiB + 1, 20 * kMiB + 7, 39 * kMiB, size - 300};
    std::vector<uint8_t> bytes(size_t(size), 0);
    std::mt19937 random(7);
    testsupport::TempDir folder;
    const std::string path = folder.file("sparse");
    ASSERT_TRUE(fixtures::WriteSparseFile(path, uint64_t(size), {}));
    {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        for (int64_t island : islands) {
            std::vector<uint8_t> data(300);
            for (uint8_t& b : data) b = sync[random() % 4];
            // The pattern at the island's first and last place, and one cut by its end.
            std::copy(sync.begin(), sync.end(), data.begin());
            std::copy(sync.begin(), sync.end(), data.end() - 4);
            if (island == 20 * kMiB + 7) data.resize(298); // "34 12" then zeros
            std::copy(data.begin(), data.end(), bytes.begin() + island);
            out.seekp(island);
            out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        }
    }
    RecordingFile file(platform::FileSystem::posix());
    ASSERT_TRUE(file.openForReading(path, RecordingFile::Sharing::Readers));
    const std::vector<int64_t> matches = allMatches(bytes, sync);
    std::vector<int64_t> bounds = {-1, 0, size - 5, size - 4, size};
    for (int64_t island : islands)
        for (int64_t d : {-70000, -5, -1, 0, 1, 3, 296, 297, 300, 70000})
            bounds.push_back(island + d);
    for (int64_t a : bounds)
        for (int64_t b : bounds) {
            ASSERT_EQ(FindPatternForward(file, sync, a, b), expectedForward(matches, a, b))
                << "forward from " << a << " to " << b;
            ASSERT_EQ(FindPatternBackward(file, sync, a, b), expectedBackward(matches, a, b))
                << "backward from " << a << " down to " << b;
        }
}

TEST(RecordingFile, ExportOfTheOpenRecordingIsRefused) {
    const std::string path = writeTemp({1, 2, 3}, "same");
    RecordingFile source(platform::FileSystem::posix());
    ASSERT_TRUE(source.openForReading(path, RecordingFile::Sharing::Readers));
    RecordingFile exported(platform::FileSystem::posix());
    EXPECT_FALSE(exported.createForWriting(path, &source));
    uint8_t back[3] = {};
    EXPECT_EQ(source.readAt(0, back, 3), 3u);
    EXPECT_EQ(back[2], 3);
    EXPECT_EQ(source.readAt(-1, back, 3), 0u);
    std::filesystem::remove(path);
}

TEST(RecordingFile, FilesOf4GiBAndMoreAreRefused) {
    const auto path =
        std::filesystem::temp_directory_path() / ("huge" + std::to_string(::getpid()));
    for (uint64_t size : {uint64_t(0xFFFFFFFFu), uint64_t(0x100000000u)}) {
        { std::ofstream create(path, std::ios::binary); }
        std::filesystem::resize_file(path, size); // sparse: no disk space used
        RecordingFile file(platform::FileSystem::posix());
        EXPECT_EQ(file.openForReading(path.string(), RecordingFile::Sharing::Readers),
                  size < 0x100000000u)
            << size;
        if (file.isOpen()) {
            EXPECT_EQ(file.size(), int64_t(size));
        }
    }
    std::filesystem::remove(path);
}

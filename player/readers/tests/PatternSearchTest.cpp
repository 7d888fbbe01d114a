#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <platform/MemoryFileSystem.h>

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
        // Whole matches on both sides of each window edge a search from 0 or 1 meets, and at
        // the two ends of the file.
        const int64_t n = int64_t(c.pattern.size());
        std::vector<int64_t> planted = {0, c.size - n};
        for (int64_t edge = kWindow; edge < c.size; edge += kWindow)
            for (int64_t back = 1; back <= n + 1; ++back) planted.push_back(edge - back);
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
    windows = 0;
    EXPECT_EQ(FindPatternBackward(recording.file, kMark, 4 * kWindow, 0, stopAfterTwo),
              3 * kWindow); // found in the first window read
    const SearchStop never = [] { return false; };
    EXPECT_EQ(FindPatternForward(recording.file, kMark, 0, 4 * kWindow, never), 3 * kWindow);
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

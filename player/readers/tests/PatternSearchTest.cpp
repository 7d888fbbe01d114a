#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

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

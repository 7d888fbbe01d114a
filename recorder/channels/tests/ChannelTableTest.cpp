/*
 * Pins down the byte layout of the channel table, its text field rules, and how its file is loaded
 * and saved. Most file tests take a snapshot with imageOf, run a load or save, and compare whole
 * images, so a change to a single byte shows. The refusal cases check that a failed load leaves
 * the table, and a failed save the old file, as it was.
 */
#include "recorder/ChannelTable.h"
#include "recorder/ChannelTableFile.h"
#include <recordertest/TempDir.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

using namespace recorder;
using namespace recorder::test;

namespace {

// Copies the bytes, so the snapshot stays as it is when the table changes later.
std::vector<uint8_t> imageOf(const ChannelTable& table) {
    auto bytes = table.bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A table that differs from the defaults in every record.
ChannelTable editedTable() {
    ChannelTable table("secret");
    for (size_t channel = 0; channel < table.size(); ++channel) {
        setFieldText(table[channel].Host, "10.0.0." + std::to_string(channel + 1));
        // Channel 10 wraps to 0, the default rate, but its host and password still set it apart
        // from a default record.
        table[channel].FrameRate = uint32_t(channel % 10);
    }
    return table;
}

} // namespace

// The password is passed in, so this test does not depend on the build setting. The numeric
// offsets are the stored format: moving a field in CHANNEL_INFO breaks existing files, and this
// test shows it.
TEST(ChannelTable, DefaultRecordsHoldChannelPortUserPasswordAndFile) {
    ChannelTable table("kiwi");
    for (uint32_t i = 0; i < 16; ++i) {
        // Build the expected record byte by byte from the layout.
        std::vector<uint8_t> expected(1580, 0);
        expected[0] = uint8_t(i);
        std::memcpy(&expected[524], "80", 2);
        std::memcpy(&expected[784], "root", 4);
        std::memcpy(&expected[1044], "kiwi", 4);
        std::string path =
            "c:\\chl" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1) + ".dbt";
        std::memcpy(&expected[1304], path.data(), path.size());
        // Little-endian: 1024 is 0x0400, so the low byte is 0 and the next one is 4.
        expected[1564] = 1024 & 0xFF;
        expected[1565] = 1024 >> 8;
        expected[1572] = 1; // ImageSize
        auto bytes = table.bytes().subspan(i * 1580, 1580);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected) << "record " << i;
    }
    EXPECT_EQ(fieldText(table[15].FilePath), "c:\\chl16.dbt");
    EXPECT_EQ(fieldText(table[0].Host), "");
}

TEST(ChannelTable, DefaultPasswordComesFromTheBuildSetting) {
    ChannelTable table;
    EXPECT_EQ(fieldText(table[3].Password), std::string(defaultPassword()));
    // Holds only in a build that leaves the password macro at its fallback or sets the same value.
    EXPECT_EQ(defaultPassword(), "kiwi");
}

TEST(ChannelTable, ChannelIsThePositionNotTheStoredIndex) {
    ChannelTable table;
    // An Index that matches no channel must not disturb the lookup, which goes by address.
    table[5].Index = 0xFFFFFFFF;
    EXPECT_EQ(table.channelOf(&table[5]), 5);
    CHANNEL_INFO foreign{};
    EXPECT_EQ(table.channelOf(&foreign), -1);
}

TEST(ChannelTable, FieldTextStopsAtNulOrFieldEnd) {
    CHANNEL_INFO record{};
    setFieldText(record.Host, "cam");
    record.Host[5] = 'x'; // stale bytes after the NUL carry no meaning
    EXPECT_EQ(fieldText(record.Host), "cam");
    std::memset(record.Name, 'A', sizeof record.Name); // no NUL at all
    EXPECT_EQ(fieldText(record.Name), std::string(260, 'A'));
    // The field has 260 bytes and the last is kept for the NUL, so 300 characters are cut to 259.
    setFieldText(record.User, std::string(300, 'u'));
    EXPECT_EQ(fieldText(record.User).size(), 259u);
}

// The parameter is the file size in bytes: empty, one short of a table, exact, and one too long.
class ChannelTableFileSize : public ::testing::TestWithParam<size_t> {};

TEST_P(ChannelTableFileSize, LoadsOnlyAtTheExactSize) {
    TempDir dir;
    std::vector<uint8_t> image = imageOf(editedTable());
    // Cuts the image or pads it with 0x5A, so the 25281 case starts with a complete valid table
    // and is still refused.
    image.resize(GetParam(), 0x5A);
    writeBytes(dir.file("recinfo.bin"), image);

    ChannelTable table;
    std::vector<uint8_t> before = imageOf(table);
    TableLoadResult result = loadChannelTableFile(table, dir.file("recinfo.bin"));
    if (GetParam() == kChannelTableSize) {
        EXPECT_EQ(result, TableLoadResult::Loaded);
        EXPECT_EQ(imageOf(table), image);
    } else {
        EXPECT_EQ(result, TableLoadResult::WrongSize);
        EXPECT_EQ(imageOf(table), before);
    }
}
INSTANTIATE_TEST_SUITE_P(Sizes, ChannelTableFileSize, ::testing::Values(0, 25279, 25280, 25281));

TEST(ChannelTableFile, MissingFileOrFolderKeepsTheTable) {
    TempDir dir;
    ChannelTable table = editedTable();
    std::vector<uint8_t> before = imageOf(table);
    EXPECT_EQ(loadChannelTableFile(table, dir.file("recinfo.bin")), TableLoadResult::Missing);
    std::filesystem::create_directory(dir.file("recinfo.bin"));
    // Leaves open which error a folder gives; what counts is that it does not load.
    EXPECT_NE(loadChannelTableFile(table, dir.file("recinfo.bin")), TableLoadResult::Loaded);
    EXPECT_EQ(imageOf(table), before);
}

TEST(ChannelTableFile, RoundTripKeepsEveryByteAndStaleTextWorksAlike) {
    TempDir dir;
    ChannelTable table = editedTable();
    // Stale bytes after the NUL are stored back unchanged and read as the same text.
    std::memcpy(table[2].Host + 9, "junk", 4);
    ASSERT_TRUE(saveChannelTableFile(table, dir.file("recinfo.bin")));
    EXPECT_EQ(readBytes(dir.file("recinfo.bin")), imageOf(table));

    ChannelTable loaded;
    ASSERT_EQ(loadChannelTableFile(loaded, dir.file("recinfo.bin")), TableLoadResult::Loaded);
    EXPECT_EQ(imageOf(loaded), imageOf(table));
    EXPECT_EQ(fieldText(loaded[2].Host), "10.0.0.3");
}

// A new table is readable by its owner only, whatever the umask; a table that exists keeps
// the permission bits its owner gave it, and a link to it stays a link.
TEST(ChannelTableFile, SaveIsPrivateAtomicAndLeavesNoTemporary) {
    TempDir dir;
    std::string path = dir.file("recinfo.bin");
    // With a mask of 0 nothing is filtered out, so mode 0600 can only come from the save itself.
    // The mask belongs to the whole process and is put back before the ASSERT can leave the test.
    mode_t oldMask = ::umask(0);
    bool saved = saveChannelTableFile(ChannelTable(), path);
    ::umask(oldMask);
    ASSERT_TRUE(saved);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, off_t(kChannelTableSize));

    ::chmod(path.c_str(), 0640);
    // Mode 0640 differs from the 0600 of a new file, so the save through the link shows whether
    // the old bits are kept.
    ASSERT_EQ(::symlink(path.c_str(), dir.file("link.bin").c_str()), 0);
    ASSERT_TRUE(saveChannelTableFile(ChannelTable(), dir.file("link.bin")));
    // lstat looks at the link itself, while the stat below follows it to the table.
    ASSERT_EQ(::lstat(dir.file("link.bin").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    size_t entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    // The table and the link; a temporary left behind would make three.
    EXPECT_EQ(entries, 2u);
}

// A write-protected table (mode 444, for root too) is refused and kept, the message naming it.
TEST(ChannelTableFile, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    std::string path = dir.file("recinfo.bin");
    std::vector<uint8_t> old = imageOf(editedTable());
    writeBytes(path, old);
    ::chmod(path.c_str(), 0444);
    std::string error;
    EXPECT_FALSE(saveChannelTableFile(ChannelTable(), path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(readBytes(path), old);
}

// A FIFO named recinfo.bin is refused at once, never waited on.
TEST(ChannelTableFile, AFifoIsRefusedWithoutWaiting) {
    TempDir dir;
    const std::string path = dir.file("recinfo.bin");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ChannelTable table = editedTable();
    // The loader reports what is not a regular file as WrongSize, not as Missing.
    EXPECT_EQ(loadChannelTableFile(table, path), TableLoadResult::WrongSize);
    EXPECT_EQ(imageOf(table), imageOf(editedTable()));
}

TEST(ChannelTableFile, SaveIntoMissingFolderFails) {
    TempDir dir;
    EXPECT_FALSE(saveChannelTableFile(ChannelTable(), dir.file("nowhere/recinfo.bin")));
}

TEST(ChannelTableFile, FailedRenameRemovesTheTemporary) {
    TempDir dir;
    std::string path = dir.file("recinfo.bin");
    // A folder that is not empty cannot be replaced by a rename, so the save fails at its last
    // step.
    std::filesystem::create_directories(path + "/occupied");
    EXPECT_FALSE(saveChannelTableFile(ChannelTable(), path));
    size_t entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    // Only the folder recinfo.bin itself: the iterator does not descend, so "occupied" is not
    // counted.
    EXPECT_EQ(entries, 1u);
}

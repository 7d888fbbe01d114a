// ".rsf" setting files: exactly 25,280 bytes or nothing, normalised when loaded, saved whole
// with mode 0600 through a temporary file.
#include "recorder/SettingFile.h"

#include <recordertest/TempDir.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace recorder {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// A copy of the bytes, so an image taken before a load does not follow the table when it changes.
std::vector<uint8_t> imageOf(const ChannelTable& table) {
    return std::vector<uint8_t>(table.bytes().begin(), table.bytes().end());
}

// A table every field of which differs from the defaults.
ChannelTable editedTable() {
    ChannelTable table("kiwi");
    for (uint32_t i = 0; i < 16; ++i) {
        setFieldText(table[i].Host, "10.0.0." + std::to_string(i + 1));
        setFieldText(table[i].Name, "cam" + std::to_string(i));
        table[i].MaxSizeMB = 300 + i;
        // The remainders keep each row inside its list of 4, 3 or 10, so loading has nothing to
        // normalise and the image must come back byte for byte.
        table[i].Camera = i % 4;
        table[i].ImageSize = i % 3;
        table[i].FrameRate = i % 10;
    }
    return table;
}

// One byte too few or too many is refused, and then the table must be exactly what it was, with no
// part of the file copied in.
TEST(SettingFile, OnlyAFileOfExactlyTheTableSizeLoads) {
    TempDir dir;
    const ChannelTable edited = editedTable();
    const struct {
        size_t size;
        SettingLoadResult result;
    } cases[] = {
        {25279, SettingLoadResult::Invalid},
        {25280, SettingLoadResult::Loaded},
        {25281, SettingLoadResult::Invalid},
        {0, SettingLoadResult::Invalid},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = imageOf(edited);
        // Cuts the image or pads it with 0x5A; at 25,280 it stays as it is. The short and long
        // files thus begin with good records, and only their size can be the reason for the
        // refusal.
        bytes.resize(c.size, 0x5A);
        const std::string path = dir.file("size" + std::to_string(c.size) + ".rsf");
        writeBytes(path, bytes);
        ChannelTable table("kiwi");
        const std::vector<uint8_t> before = imageOf(table);
        EXPECT_EQ(loadSettingFile(table, path), c.result) << c.size;
        EXPECT_EQ(imageOf(table), c.result == SettingLoadResult::Loaded ? imageOf(edited) : before)
            << c.size;
    }
}

// The two failures are told apart: a path with nothing there is NotOpened, while a folder exists
// but is not a setting file and counts as Invalid.
TEST(SettingFile, AMissingFileOrAFolderChangesNothing) {
    TempDir dir;
    ChannelTable table("kiwi");
    const std::vector<uint8_t> before = imageOf(table);
    EXPECT_EQ(loadSettingFile(table, dir.file("missing.rsf")), SettingLoadResult::NotOpened);
    EXPECT_EQ(loadSettingFile(table, dir.path()), SettingLoadResult::Invalid);
    EXPECT_EQ(imageOf(table), before);
}

// The index is set to the record's position, a row past the end of its list becomes the last row,
// and the last byte of a full text field becomes the terminator. Nothing else may change.
TEST(SettingFile, LoadingNormalisesIndexRowsAndTerminatorsAndKeepsTheRest) {
    std::vector<uint8_t> image = imageOf(editedTable());
    // Lays the records over the bytes of the image, so the writes below change what is loaded.
    auto* records = reinterpret_cast<CHANNEL_INFO*>(image.data());
    records[0].Index = 9;
    records[1].Index = 0xFFFFFFFF;
    records[2].Camera = 4;
    records[2].ImageSize = 3;
    records[2].FrameRate = 10;
    records[3].Camera = 0xFFFFFFFF;
    std::memset(records[4].Host, 'h', sizeof records[4].Host);         // no terminator
    std::memset(records[5].Password, 'p', sizeof records[5].Password); // no terminator
    // 15 bytes are the 14 written characters, the inner NUL among them, plus the terminator of the
    // literal.
    std::memcpy(records[6].Name, "ok\0stale bytes", 15);               // stale bytes after the NUL
    records[7].MaxSizeMB = 0xFFFFFFFF;                                 // not a row: kept
    // Copied after the damage was done, so every byte not repaired below is expected to come
    // through unchanged, including the stale bytes in record 6.
    std::vector<uint8_t> expected = image;
    auto* fixed = reinterpret_cast<CHANNEL_INFO*>(expected.data());
    fixed[0].Index = 0;
    fixed[1].Index = 1;
    fixed[2].Camera = 3;
    fixed[2].ImageSize = 2;
    fixed[2].FrameRate = 9;
    // The row is unsigned, so 0xFFFFFFFF is a very large row and becomes the last one, not the
    // first.
    fixed[3].Camera = 3;
    fixed[4].Host[259] = '\0';
    fixed[5].Password[259] = '\0';

    ChannelTable table("kiwi");
    ASSERT_TRUE(loadSettingImage(table, image));
    EXPECT_EQ(imageOf(table), expected);
    EXPECT_EQ(fieldText(table[4].Host), std::string(259, 'h'));
    EXPECT_EQ(fieldText(table[6].Name), "ok");
}

TEST(SettingFile, SaveMakesANewFileWithMode0600AndReplacesAnOldOneWhole) {
    TempDir dir;
    const std::string path = dir.file("ChanInfo.rsf");
    const ChannelTable edited = editedTable();
    ASSERT_TRUE(saveSettingFile(ChannelTable("kiwi"), path));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask leaves only the permission bits, since st_mode also holds the file type.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file holds passwords";

    // Writing the 25,280 bytes over the start of this file would leave 14,720 old bytes behind
    // them, and the comparison below would fail.
    writeBytes(path, std::vector<uint8_t>(40000, 1)); // a longer file is replaced, not overwritten
    ASSERT_TRUE(saveSettingFile(edited, path));
    EXPECT_EQ(readBytes(path), imageOf(edited));
    // Counts the entries of the folder: only the setting file itself may be there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file left";

    ChannelTable loaded("kiwi");
    EXPECT_EQ(loadSettingFile(loaded, path), SettingLoadResult::Loaded);
    EXPECT_EQ(imageOf(loaded), imageOf(edited));
}

// Renaming a temporary file onto the link would replace the link with a plain file and leave the
// shared target old. The save has to follow the link first, so both are checked: the link is still
// a link, and the target has the new bytes.
TEST(SettingFile, SavingThroughALinkWritesItsTarget) {
    TempDir dir;
    const std::string target = dir.file("shared.rsf");
    const std::string link = dir.file("ChanInfo.rsf");
    ASSERT_TRUE(saveSettingFile(ChannelTable("kiwi"), target));
    std::filesystem::create_symlink(target, link);
    const ChannelTable edited = editedTable();
    ASSERT_TRUE(saveSettingFile(edited, link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(target), imageOf(edited));
}

TEST(SettingFile, AFailedSaveKeepsTheOldFile) {
    TempDir dir;
    // The folder does not exist, so there is no place for the temporary file either.
    EXPECT_FALSE(saveSettingFile(editedTable(), dir.file("no/such/folder/x.rsf")));
    const std::string path = dir.file("old.rsf");
    const ChannelTable old("kiwi");
    ASSERT_TRUE(saveSettingFile(old, path));
    ::chmod(path.c_str(), 0444); // write-protected: refused, for root too
    std::string error;
    // Replacing a file by a rename needs write permission on the folder only, so the save has to
    // look at the file's own mode to refuse here. The reason comes back through the optional last
    // argument and names the path.
    EXPECT_FALSE(saveSettingFile(editedTable(), path, &error));
    EXPECT_NE(error.find(path + ": permission denied"), std::string::npos) << error;
    EXPECT_EQ(readBytes(path), imageOf(old));
}

} // namespace
} // namespace recorder

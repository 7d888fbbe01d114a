/*
 * Checks how an INI file is read, edited and refused, using real files in a temporary folder. A
 * test writes the raw bytes, opens an IniFile on the path, reads or writes keys through it, and
 * then compares the resulting file byte for byte or opens it again. Reads fall back to the
 * caller's default, while writes report success as a bool and must keep everything they do not
 * replace. The IniFileDamage tests cover input that must not reach the disk and files that must
 * not be touched.
 */
#include "platform/IniFile.h"
#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempDir;

using platform::IniFile;

namespace {

// Shared by the two reading tests. It repeats a section under another case, puts spaces around a
// name and its value, and holds numbers on both sides of the int limits, so changing a line here
// can change what those tests prove.
const char* const kSample = "; settings of the player\r\n"
                            "[Config]\r\n"
                            "VideoFormat=2\r\n"
                            "  videoprotocol = 1  \r\n"
                            "\r\n"
                            "[config]\r\n"
                            "VideoFormat=9\r\n"
                            "[Values]\r\n"
                            "Quoted=\"  spaced  \"\r\n"
                            "Single='x'\r\n"
                            "Empty=\r\n"
                            ";Commented=5\r\n"
                            "Decimal=-5\r\n"
                            "Plus=+7\r\n"
                            "HexDollar=$10\r\n"
                            "HexC=0x1F\r\n"
                            "HexAll=$FFFFFFFF\r\n"
                            "Max=2147483647\r\n"
                            "Min=-2147483648\r\n"
                            "TooBig=2147483648\r\n"
                            "TooHex=$100000000\r\n"
                            "Letters=12abc\r\n"
                            "Fraction=1.5\r\n"
                            "BareHex=0x\r\n"
                            "Spaced=1 2\r\n"
                            "Equals=a=b\r\n";

} // namespace

TEST(IniFile, ReadsCaseInsensitivelyWithDefaults) {
    TempDir dir;
    dir.write("config.ini", kSample);
    const IniFile ini(dir.file("config.ini"));
    EXPECT_FALSE(ini.refused());
    // The answer is 2 and not 9: the later [config] section has the same name apart from case, and
    // its VideoFormat does not override the first one.
    EXPECT_EQ(ini.ReadInteger("Config", "VideoFormat", 0), 2);
    EXPECT_EQ(ini.ReadInteger("CONFIG", "VIDEOPROTOCOL", 0), 1) << "first section of the name wins";
    EXPECT_EQ(ini.ReadInteger("Config", "Missing", 42), 42);
    EXPECT_EQ(ini.ReadInteger("Nowhere", "VideoFormat", 42), 42);
    // One pair of quotes is taken off and the spaces inside them stay, so quoting is how a value
    // keeps its outer spaces.
    EXPECT_EQ(ini.ReadString("Values", "Quoted", "d"), "  spaced  ");
    EXPECT_EQ(ini.ReadString("Values", "Single", "d"), "x");
    // A key with nothing after the equals sign exists, so it gives an empty string and not the
    // default. ReadInteger differs: an empty value is no number, and the next test expects the
    // default for it.
    EXPECT_EQ(ini.ReadString("Values", "Empty", "d"), "");
    EXPECT_EQ(ini.ReadString("Values", "Commented", "d"), "d");
    // The line splits at its first equals sign, and later ones belong to the value.
    EXPECT_EQ(ini.ReadString("Values", "Equals", "d"), "a=b");
    EXPECT_TRUE(ini.ValueExists("values", "empty"));
    // Asking for the name with its semicolon finds nothing either, since the whole line is a
    // comment.
    EXPECT_FALSE(ini.ValueExists("values", ";Commented"));
}

TEST(IniFile, ReadIntegerAcceptsWhatStrToIntDefAccepts) {
    TempDir dir;
    dir.write("config.ini", kSample);
    const IniFile ini(dir.file("config.ini"));
    struct Row {
        const char* key;
        int expected;
    };
    // Text that is not entirely a number gives the default, 77, which no valid row equals. Decimal
    // values must fit a signed int, so 2147483648 fails. Hex values may fill all 32 bits, so
    // $FFFFFFFF is read as -1, while $100000000 needs a 33rd bit and fails.
    const Row rows[] = {
        {"Decimal", -5},  {"Plus", 7},      {"HexDollar", 16}, {"HexC", 31},   {"HexAll", -1},
        {"Max", INT_MAX}, {"Min", INT_MIN}, {"TooBig", 77},    {"TooHex", 77}, {"Letters", 77},
        {"Fraction", 77}, {"BareHex", 77},  {"Spaced", 77},    {"Empty", 77},  {"Quoted", 77},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ini.ReadInteger("Values", row.key, 77), row.expected) << row.key;
}

TEST(IniFile, WritesKeepOtherLinesCommentsAndLineEnds) {
    TempDir dir;
    dir.write("config.ini",
              "; top\r\n[Config]\r\nVideoFormat=2\r\nOther=x\r\n\r\n[Next]\r\nA=1\r\n");
    IniFile ini(dir.file("config.ini"));
    // The old line is replaced as a whole, so the key takes the spelling of this call:
    // VideoFormat=2 becomes videoformat=1.
    ASSERT_TRUE(ini.WriteInteger("config", "videoformat", 1));
    // A new key goes after the last entry of its section and before the blank line, so the gap
    // ahead of [Next] survives.
    ASSERT_TRUE(ini.WriteInteger("Config", "VideoProtocol", 2));
    // An unknown section is added at the end of the file, with the file's own CRLF line ends.
    ASSERT_TRUE(ini.WriteString("New", "Key", "v"));
    EXPECT_EQ(
        dir.read("config.ini"),
        "; top\r\n[Config]\r\nvideoformat=1\r\nOther=x\r\nVideoProtocol=2\r\n\r\n[Next]\r\nA=1\r\n"
        "[New]\r\nKey=v\r\n");
    // A second object reads from the disk, so these checks do not depend on what the writing
    // object holds in memory.
    const IniFile again(dir.file("config.ini"));
    EXPECT_EQ(again.ReadInteger("Config", "VideoFormat", 0), 1);
    EXPECT_EQ(again.ReadInteger("Config", "VideoProtocol", 0), 2);
}

TEST(IniFile, UnixLineEndsStayUnix) {
    TempDir dir;
    dir.write("a.ini", "[S]\nK=1");
    IniFile ini(dir.file("a.ini"));
    ASSERT_TRUE(ini.WriteInteger("S", "K", 3));
    // The last line had no line end before the write and has one afterwards, in the style of the
    // rest of the file.
    EXPECT_EQ(dir.read("a.ini"), "[S]\nK=3\n");
}

TEST(IniFile, MissingFileReadsDefaultsAndIsCreatedByAWrite) {
    TempDir dir;
    IniFile ini(dir.file("config.ini"));
    // A missing file is not a refused one: reads give defaults and writes may create it.
    EXPECT_FALSE(ini.refused());
    EXPECT_EQ(ini.ReadInteger("Config", "VideoFormat", 0), 0);
    // Zero equals the default read above, yet it is still written. A file made from nothing gets
    // CRLF line ends.
    ASSERT_TRUE(ini.WriteInteger("Config", "VideoFormat", 0));
    ASSERT_TRUE(ini.WriteInteger("Config", "VideoProtocol", 0));
    EXPECT_EQ(dir.read("config.ini"), "[Config]\r\nVideoFormat=0\r\nVideoProtocol=0\r\n");
}

TEST(IniFile, WritesToTheOtherPathAndKeepsTheReadFile) {
    TempDir dir;
    dir.write("beside/config.ini", "[Config]\r\nVideoFormat=2\r\n");
    // The first path is read and the second one written. The new file carries over the settings
    // that were read, so VideoFormat=2 appears in it although only VideoProtocol was set.
    IniFile ini(dir.file("beside/config.ini"), dir.file("config.ini"));
    ASSERT_TRUE(ini.WriteInteger("Config", "VideoProtocol", 1));
    EXPECT_EQ(dir.read("beside/config.ini"), "[Config]\r\nVideoFormat=2\r\n");
    EXPECT_EQ(dir.read("config.ini"), "[Config]\r\nVideoFormat=2\r\nVideoProtocol=1\r\n");
}

TEST(IniFile, KeepsThePermissionsOfTheFile) {
    TempDir dir;
    dir.write("private.ini", "[S]\r\n");
    ASSERT_EQ(::chmod(dir.file("private.ini").c_str(), 0600), 0);
    IniFile ini(dir.file("private.ini"));
    ASSERT_TRUE(ini.WriteString("S", "K", "v"));
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("private.ini").c_str(), &info), 0);
    // Fails if a write replaces the file by one with default permissions, for example 0644 under a
    // umask of 022.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(IniFileDamage, TextThatWouldBreakTheLinesIsRefused) {
    TempDir dir;
    IniFile ini(dir.file("a.ini"));
    // Written as it stands, this value would end its own line and start a section called Other
    // with a key X.
    EXPECT_FALSE(ini.WriteString("S", "K", "1\r\n[Other]\r\nX=2"));
    // A closing bracket would end the section header early, an equals sign in a key would move the
    // split between name and value, and a key starting with a bracket would look like a header. An
    // empty key could not be told apart from a line without a name.
    EXPECT_FALSE(ini.WriteString("S]x", "K", "1"));
    EXPECT_FALSE(ini.WriteString("S", "K=1", "1"));
    EXPECT_FALSE(ini.WriteString("S", "[K", "1"));
    EXPECT_FALSE(ini.WriteString("S", "", "1"));
    // The length of 2 keeps the zero byte in the string. Without it the key would be plain K and
    // the write would be valid.
    EXPECT_FALSE(ini.WriteString("S", std::string("K\0", 2), "1"));
    EXPECT_EQ(dir.read("a.ini"), "");
}

TEST(IniFileDamage, BinaryHugeAndOddFilesAreRefusedAndLeftAlone) {
    TempDir dir;
    std::string binary = "[Config]\r\nVideoFormat=2\r\n";
    // The explicit length is needed because the text starts with a zero byte, where a plain C
    // string would end.
    binary += std::string("\0\x01\xFF\xD8", 4);
    dir.write("binary.ini", binary);
    dir.write("huge.ini",
              "[Config]\r\nVideoFormat=2\r\n" + std::string(IniFile::kMaxFileSize, 'x'));
    ::mkdir(dir.file("folder.ini").c_str(), 0700);
    for (const char* name : {"binary.ini", "huge.ini", "folder.ini"}) {
        IniFile ini(dir.file(name));
        EXPECT_TRUE(ini.refused()) << name;
        // The readable section at the start of the binary and huge files is not used: the default
        // 5 comes back, not the stored 2. Refusal covers the whole file.
        EXPECT_EQ(ini.ReadInteger("Config", "VideoFormat", 5), 5) << name;
        EXPECT_FALSE(ini.WriteInteger("Config", "VideoFormat", 1)) << name;
    }
    EXPECT_EQ(dir.read("binary.ini"), binary);
}

// A writable file in a folder that is not is written in place; a new one cannot be made there.
TEST(IniFileDamage, UnwritableFolder) {
    // The permission bits set below do not stop root, so the expected failure would not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    TempDir dir;
    dir.write("ro/config.ini", "[Config]\r\nVideoFormat=2\r\n");
    // Without write permission on the folder, no file can be created or renamed in it. The
    // existing file keeps its own write permission, which is what lets the first write succeed.
    ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0500), 0);
    IniFile ini(dir.file("ro/config.ini"));
    EXPECT_TRUE(ini.WriteInteger("Config", "VideoFormat", 1));
    IniFile other(dir.file("ro/other.ini"));
    EXPECT_FALSE(other.WriteInteger("Config", "VideoFormat", 1));
    ::chmod(dir.file("ro").c_str(), 0700);
    EXPECT_EQ(dir.read("ro/config.ini"), "[Config]\r\nVideoFormat=1\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("ro/other.ini")));
}

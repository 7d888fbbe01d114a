// Saving through a temporary file and a rename: links are followed to the file they name and
// stay links, permission bits are kept, and what is not a regular file is refused untouched.
// The rest of the policy (in place, owners, full disks, readers) is FilePolicyTest's table.
#include "platform/ReplaceFileSafely.h"

#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

// stat follows links, so this gives the mode of the file a link names. On failure the result is
// mode_t(-1), which no value masked with 07777 can equal, so an absent file can't pass a mode
// check.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : mode_t(-1);
}

// lstat examines the entry itself, so a dangling or looping link still counts as a link; a path
// with nothing at it gives false.
bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The explicit chmod makes the starting mode exact whatever the umask is. A failed ASSERT leaves
// only this helper, not the test that called it.
void writeWithMode(const TempDir& dir, const std::string& name, mode_t mode) {
    dir.write(name, "old");
    ASSERT_EQ(::chmod(dir.file(name).c_str(), mode), 0);
}

// symlink stores the target text unresolved: a relative target is read from the link's own folder,
// and the target need not exist.
void link(const TempDir& dir, const std::string& target, const std::string& name) {
    ASSERT_EQ(::symlink(target.c_str(), dir.file(name).c_str()), 0) << name;
}

struct SaveCase {
    const char* name;
    std::function<void(const TempDir&)> setUp;
    const char* savedAs; // the path handed to the save
    bool saved;
    const char* holder;             // the file that must then hold the new bytes (nullptr: none)
    mode_t mode;                    // its permission bits
    std::vector<const char*> links; // what must still be a link afterwards
};

// The modes of files that already exist (0640, 0604, 0664) all differ from the 0600 expected of
// new ones, so a save that applied the requested mode to an old file would show.
const SaveCase kSaveCases[] = {
    {"plain file keeps its mode",
     [](const TempDir& d) { writeWithMode(d, "list.fwp", 0640); },
     "list.fwp",
     true,
     "list.fwp",
     0640,
     {}},
    {"new file gets the mode asked for",
     [](const TempDir&) {},
     "recinfo.bin",
     true,
     "recinfo.bin",
     0600,
     {}},
    {"link: the target is written, the link stays",
     [](const TempDir& d) {
         writeWithMode(d, "real/list.fwp", 0604);
         link(d, "real/list.fwp", "list.fwp");
     },
     "list.fwp",
     true,
     "real/list.fwp",
     0604,
     {"list.fwp"}},
    {"link to link: the last target is written",
     [](const TempDir& d) {
         writeWithMode(d, "real/config.ini", 0664);
         link(d, d.file("real/config.ini"), "middle.ini"); // absolute
         fs::create_directories(d.file("other"));
         // Read from other/, this leads to middle.ini in the top folder, whose absolute target is
         // real/config.ini. Resolving it against the top folder instead would look outside the
         // test's folder.
         link(d, "../middle.ini", "other/config.ini"); // relative to its own folder
     },
     "other/config.ini",
     true,
     "real/config.ini",
     0664,
     {"other/config.ini", "middle.ini"}},
    {"dangling link: the file it names is created",
     [](const TempDir& d) {
         // Only the folder is made, so the link's target is absent but can be created.
         fs::create_directories(d.file("real"));
         link(d, "real/new.fwp", "new.fwp");
     },
     "new.fwp",
     true,
     "real/new.fwp",
     0600,
     {"new.fwp"}},
    {"dangling link into a missing folder fails",
     [](const TempDir& d) { link(d, "missing/new.fwp", "new.fwp"); },
     "new.fwp",
     false,
     nullptr,
     0,
     {"new.fwp"}},
    {"link to a folder is refused",
     [](const TempDir& d) {
         d.write("folder/inside", "kept");
         link(d, "folder", "list.fwp");
     },
     "list.fwp",
     false,
     nullptr,
     0,
     {"list.fwp"}},
    {"a folder is refused",
     [](const TempDir& d) { d.write("folder/inside", "kept"); },
     "folder",
     false,
     nullptr,
     0,
     {}},
    {"a FIFO is refused",
     [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.file("pipe").c_str(), 0600), 0); },
     "pipe",
     false,
     nullptr,
     0,
     {}},
    {"a loop of links is refused",
     [](const TempDir& d) {
         // Neither name leads to a file: a names b and b names a, so following them never ends.
         link(d, "b", "a");
         link(d, "a", "b");
     },
     "a",
     false,
     nullptr,
     0,
     {"a", "b"}},
};

// Everything under the folder (links not followed), to find stray temporaries.
void listEntries(const fs::path& root, const fs::path& folder, std::vector<std::string>& names) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // lexically_relative works on the text alone, so a link is listed under its own name and
        // not its target's.
        names.push_back(entry.path().lexically_relative(root).string());
        // symlink_status reports a link to a folder as a link, which keeps the recursion out of
        // it; its contents would otherwise be listed twice.
        if (fs::is_directory(entry.symlink_status())) listEntries(root, entry.path(), names);
    }
}

std::vector<std::string> entries(const TempDir& dir) {
    std::vector<std::string> names;
    listEntries(dir.path(), dir.path(), names);
    // directory_iterator gives no fixed order, so two listings can be compared only once sorted.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(ReplaceFileSafely, LinksPermissionsAndWhatIsNotAFile) {
    for (const SaveCase& c : kSaveCases) {
        TempDir dir;
        c.setUp(dir);
        // Taken after setUp, so any later difference comes from the save.
        const std::vector<std::string> before = entries(dir);
        std::string error;
        EXPECT_EQ(platform::ReplaceFileSafely(dir.file(c.savedAs), std::string_view("new bytes"),
                                              platform::kPrivateFileMode, &error),
                  c.saved)
            << c.name << ": " << error;
        // The message must be filled exactly when the save fails, and stay empty when it succeeds.
        EXPECT_EQ(error.empty(), c.saved) << c.name;
        if (c.holder) {
            EXPECT_EQ(dir.read(c.holder), "new bytes") << c.name;
            EXPECT_EQ(modeOf(dir.file(c.holder)), c.mode) << c.name;
            // Needed besides the mode check, since modeOf would look through a link here.
            EXPECT_FALSE(isLink(dir.file(c.holder))) << c.name;
        }
        for (const char* link : c.links)
            EXPECT_TRUE(isLink(dir.file(link))) << c.name << ": " << link;
        std::vector<std::string> after = entries(dir);
        // Testing saved first keeps the null holder of a refused case out of the string
        // comparison. For the dangling link, before is {new.fwp, real}; real/new.fwp is not in it,
        // so three entries are expected afterwards.
        if (!c.saved || std::find(before.begin(), before.end(), c.holder) != before.end()) {
            EXPECT_EQ(after, before) << c.name << ": nothing added or left behind";
        } else {
            EXPECT_EQ(after.size(), before.size() + 1) << c.name << ": only the new file added";
        }
        if (std::find(before.begin(), before.end(), "folder/inside") != before.end()) {
            EXPECT_EQ(dir.read("folder/inside"), "kept") << c.name;
        }
    }
}

// A new file needs the folder; an existing writable one is written in place (FilePolicyTest).
TEST(ReplaceFileSafely, ANewFileInAFolderThatCannotBeWrittenFails) {
    // Root bypasses permission bits, so the save expected to fail would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    TempDir dir;
    dir.write("locked/other", "old");
    // 0500 lets the owner list and enter the folder but not create or rename anything in it.
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0500), 0);
    std::string error;
    EXPECT_FALSE(platform::ReplaceFileSafely(dir.file("locked/list.fwp"), std::string_view("new"),
                                             platform::kNewFileMode, &error));
    EXPECT_NE(error.find("locked/list.fwp"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir.file("locked/list.fwp")));
    ::chmod(dir.file("locked").c_str(), 0700); // so the folder can go
}

TEST(ReplaceFileSafely, BinaryBytesArriveExactly) {
    TempDir dir;
    std::vector<uint8_t> bytes(70000);
    // The cast wraps at 256 (i = 37 gives 259, stored as 3). As 7 is odd, each run of 256 bytes
    // holds every value once, including zero and line ends.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    ASSERT_TRUE(
        platform::ReplaceFileSafely(dir.file("recinfo.bin"), std::span<const uint8_t>(bytes)));
    const std::string read = dir.read("recinfo.bin");
    // The sizes must match before std::equal, which reads as many bytes from the second range as
    // the first one has.
    ASSERT_EQ(read.size(), bytes.size());
    EXPECT_TRUE(
        std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(read.data())));
    // The call above passed no mode, so this checks the default one.
    EXPECT_EQ(modeOf(dir.file("recinfo.bin")), platform::kNewFileMode);
}

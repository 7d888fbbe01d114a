/*
 * Covers how stored Windows-style paths are split, looked up and mapped on a case-sensitive file
 * system, and where data and settings belong. Lookup and mapping tests pass a base folder, and
 * paths that would climb out of it must give an empty result. The folder tests change environment
 * variables through ScopedEnv, which undoes each change when its scope ends. The settings tests
 * follow the choice between the program's folder and the user's config folder, where the read and
 * write paths may differ.
 */
#include "platform/AsciiCase.h"
#include "platform/Paths.h"
#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testsupport::TempDir;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the scope, which is not the same as setting it to an
    // empty string. The old value is copied first, because setenv may invalidate the pointer from
    // getenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Keeps the pointer and not a copy, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set, so the destructor can tell that case from a variable
    // that held an empty string.
    std::optional<std::string> old_;
};

} // namespace

TEST(Paths, ProgramFolderHoldsTheRunningTest) {
    const std::string folder = platform::programFolder();
    // Depends on the name of the test binary, so renaming the build target breaks this check.
    EXPECT_TRUE(std::filesystem::exists(folder + "/platform_core_tests")) << folder;
    EXPECT_NE(folder.back(), '/');
}

TEST(Paths, SplitsAtBothSeparators) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(platform::splitStoredPath("C:\\rec\\chl01.avi"), (Names{"C:", "rec", "chl01.avi"}));
    EXPECT_EQ(platform::splitStoredPath("Icon/button.map"), (Names{"Icon", "button.map"}));
    // Leading, repeated, mixed and trailing separators produce no empty parts.
    EXPECT_EQ(platform::splitStoredPath("\\\\a//b\\/c\\"), (Names{"a", "b", "c"}));
    EXPECT_EQ(platform::splitStoredPath(""), Names{});
}

TEST(Paths, FindsNamesWithoutRegardToCase) {
    TempDir dir;
    dir.write("icon/Button.MAP", "map");
    dir.write("icon/a_allNo.jpg", "jpg");
    // The result has the spelling found on disk, not the one asked for, so it can be opened as it
    // is.
    EXPECT_EQ(platform::findCaseInsensitive(dir.path(), "Icon\\button.map"),
              dir.file("icon/Button.MAP"));
    EXPECT_EQ(platform::findCaseInsensitive(dir.path(), "ICON/A_ALLNO.JPG"),
              dir.file("icon/a_allNo.jpg"));
    // Parts that are a single dot are skipped and never matched against file names.
    EXPECT_EQ(platform::findCaseInsensitive(dir.path(), ".\\icon\\.\\a_allno.jpg"),
              dir.file("icon/a_allNo.jpg"));
    EXPECT_FALSE(platform::findCaseInsensitive(dir.path(), "Icon\\missing.jpg").has_value());
    // An empty name finds nothing; it does not stand for the folder itself.
    EXPECT_FALSE(platform::findCaseInsensitive(dir.path(), "").has_value());
}

TEST(Paths, ExactNameWinsThenTheFirstInByteOrder) {
    TempDir dir;
    dir.write("skin.jpg", "lower");
    dir.write("SKIN.jpg", "upper");
    dir.write("Skin.jpg", "mixed");
    EXPECT_EQ(platform::findCaseInsensitive(dir.path(), "Skin.jpg"), dir.file("Skin.jpg"));
    // No file has exactly this spelling, so byte order decides. Capitals sort before small
    // letters, and K (0x4B) before k (0x6B), which puts SKIN.jpg ahead of Skin.jpg and skin.jpg.
    // The choice therefore does not depend on the order in which the folder is listed.
    EXPECT_EQ(platform::findCaseInsensitive(dir.path(), "sKIN.JPG"), dir.file("SKIN.jpg"));
}

TEST(Paths, LookupsStayUnderTheFolder) {
    TempDir dir;
    dir.write("inside/x", "x");
    dir.write("outside", "o");
    // The file outside really exists next to this folder, so the empty results below come from the
    // rule and not from a missing file.
    const std::string inside = dir.file("inside");
    EXPECT_FALSE(platform::findCaseInsensitive(inside, "..\\outside").has_value());
    // Starts with a name that exists inside, so checking just the first part for dots would not be
    // enough.
    EXPECT_FALSE(platform::findCaseInsensitive(inside, "x/../../outside").has_value());
    EXPECT_FALSE(platform::findCaseInsensitive(inside, dir.file("outside")).has_value());
    EXPECT_FALSE(platform::findCaseInsensitive(inside, "\\outside").has_value());
    EXPECT_FALSE(platform::findCaseInsensitive(inside, "C:\\outside").has_value());
}

TEST(Paths, MapsDriveLettersUnderTheDataRoot) {
    const std::string root = "/data/Pellum";
    struct Row {
        const char* stored;
        std::optional<std::string> mapped;
    };
    // A drive letter becomes a capital folder under the root, and surplus separators vanish. Any
    // climb with dots after a drive gives no result. Paths without a drive letter do not move
    // under the root and just get forward slashes; a digit before the colon is no drive, so 1:\x
    // is one of these.
    const Row rows[] = {
        {"C:\\rec\\chl01.dbt", "/data/Pellum/C/rec/chl01.dbt"},
        {"d:\\a\\\\b\\", "/data/Pellum/D/a/b"},
        {"C:/mixed\\sep", "/data/Pellum/C/mixed/sep"},
        {"C:", "/data/Pellum/C"},
        {"C:\\rec\\..\\..\\etc\\passwd", std::nullopt},
        {"/home/user/rec.dbt", "/home/user/rec.dbt"},
        {"rec\\chl01.dbt", "rec/chl01.dbt"},
        {"1:\\x", "1:/x"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::mapStoredPath(row.stored, root), row.mapped) << row.stored;
}

TEST(Paths, XdgFoldersWithTheirDefaults) {
    {
        // The inner block ends before the defaults are tested, so these values are gone by then.
        ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
        ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
        EXPECT_EQ(platform::dataRoot("Pellum"), "/xdg/data/Pellum");
        EXPECT_EQ(platform::configRoot("Vistrel"), "/xdg/config/Vistrel");
    }
    ScopedEnv home("HOME", "/home/someone");
    // A relative path in this variable is ignored, so the default under HOME applies just as it
    // does for the unset one.
    ScopedEnv relative("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv unset("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(platform::dataRoot("Pellum"), "/home/someone/.local/share/Pellum");
    EXPECT_EQ(platform::configRoot("Vistrel"), "/home/someone/.config/Vistrel");
}

TEST(Paths, SettingsStayBesideAWritableProgram) {
    TempDir dir;
    // The file does not exist yet; a folder that can be written is enough to choose it for both
    // paths.
    const auto paths = platform::settingsPaths("config.ini", "Vistrel", dir.path());
    EXPECT_EQ(paths.readPath, dir.file("config.ini"));
    EXPECT_EQ(paths.writePath, dir.file("config.ini"));
}

TEST(Paths, SettingsFallBackToTheUserConfigFolder) {
    TempDir dir;
    dir.write("program/config.ini", "[Config]\r\nVideoFormat=2\r\n");
    // The temporary string lives until the constructor returns, and setenv copies the value, so
    // nothing refers to it later.
    ScopedEnv config("XDG_CONFIG_HOME", dir.file("config").c_str());
    // A read-only file stands for a folder the user cannot write (root could write the folder).
    ASSERT_EQ(::chmod(dir.file("program/config.ini").c_str(), 0444), 0);
    if (::geteuid() == 0) {
        // root passes access(W_OK) on any file; use a folder that cannot be written at all.
        const auto paths = platform::settingsPaths("config.ini", "Vistrel", "/proc");
        EXPECT_EQ(paths.writePath, dir.file("config/Vistrel/config.ini"));
        EXPECT_EQ(paths.readPath, "/proc/config.ini");
        // Choosing the fallback also creates the folder, so the caller can write its file there at
        // once.
        EXPECT_TRUE(std::filesystem::is_directory(dir.file("config/Vistrel")));
        return;
    }
    auto paths = platform::settingsPaths("config.ini", "Vistrel", dir.file("program"));
    // The first run reads the settings shipped with the program but saves to the user's folder, so
    // the two paths differ.
    EXPECT_EQ(paths.readPath, dir.file("program/config.ini")) << "until the user has a copy";
    EXPECT_EQ(paths.writePath, dir.file("config/Vistrel/config.ini"));
    // Once the user's own file exists it is also the one to read; otherwise saved changes would
    // never be seen again.
    dir.write("config/Vistrel/config.ini", "[Config]\r\n");
    paths = platform::settingsPaths("config.ini", "Vistrel", dir.file("program"));
    EXPECT_EQ(paths.readPath, dir.file("config/Vistrel/config.ini"));
}

TEST(AsciiCase, ComparesLettersOnly) {
    EXPECT_TRUE(platform::equalsIgnoringCase("Icon\\Button.MAP", "icon\\button.map"));
    EXPECT_FALSE(platform::equalsIgnoringCase("a", "ab"));
    EXPECT_FALSE(platform::equalsIgnoringCase("[", "{")); // 0x5B and 0x7B differ by 32 too
    EXPECT_TRUE(platform::endsWithIgnoringCase("rec.DVR", ".dvr"));
    // The text is shorter than the suffix, so the lengths must be compared before stepping back
    // from the end.
    EXPECT_FALSE(platform::endsWithIgnoringCase("dvr", ".dvr"));
}

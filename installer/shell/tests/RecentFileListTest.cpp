// The recent files' menu texts: paths shortened in the middle, the file name always whole.
#include "installer/RecentFileList.h"

#include <gtest/gtest.h>

using namespace installer;

TEST(RecentFileList, PathsAreShortenedInTheMiddleKeepingTheFileName) {
    struct Case {
        const char* path;
        size_t width;
        const char* shown;
    };
    const Case cases[] = {
        {"/home/ann/siteA/cameras.fwp", 30, "/home/ann/siteA/cameras.fwp"}, // fits
        {"/home/ann/sites/north/siteA/cameras.fwp", 30, "/home/.../siteA/cameras.fwp"},
        {"/home/ann/sites/north/siteB/cameras.fwp", 30, "/home/.../siteB/cameras.fwp"},
        {"/home/ann/sites/north/siteA/cameras.fwp", 34, "/home/.../north/siteA/cameras.fwp"},
        {"/home/ann/sites/north/siteA/cameras.fwp", 26, "/home/.../cameras.fwp"},
        {"/home/ann/sites/north/siteA/cameras.fwp", 20, "cameras.fwp"}, // not even "/home/.../"
        {"/media/usb/a-very-long-file-name-of-devices.fwp", 30,
         "a-very-long-file-name-of-devices.fwp"},
        {"/srv/a-folder-name-longer-than-the-width/x.fwp", 30, "/srv/.../x.fwp"},
        {"/a-folder-name-longer-than-the-width/x.fwp", 30, "/.../x.fwp"}, // one folder: no volume
        {"relative/folder/names/go/on/and/on/x.fwp", 30, "relative/.../on/and/on/x.fwp"},
        {"name-without-any-folder-at-all-longer.fwp", 30,
         "name-without-any-folder-at-all-longer.fwp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbbreviatePath(c.path, c.width), c.shown) << c.path << " in " << c.width;
}

TEST(RecentFileList, MenuTextsTellTwoFilesOfTheSameNameApart) {
    MemoryRecentFileStore store;
    RecentFileList recent(store, 4);
    recent.Add("/home/ann/sites/north/siteA/cameras.fwp");
    recent.Add("/home/ann/sites/north/siteB/cameras.fwp");
    recent.Add("/home/ann/R&D/cameras.fwp");
    EXPECT_EQ(recent.GetMenuText(0), "&1 /home/ann/R&&D/cameras.fwp");
    EXPECT_EQ(recent.GetMenuText(1), "&2 /home/.../siteB/cameras.fwp");
    EXPECT_EQ(recent.GetMenuText(2), "&3 /home/.../siteA/cameras.fwp");
    EXPECT_EQ(recent.GetMenuText(3), "");
}

// Entries that shorten alike keep the folders that tell them apart; entries that do not are
// shortened as before. Each case is the menu's list, newest first, and the texts it shows.
TEST(RecentFileList, DeepEntriesThatWouldReadAlikeKeepTheFoldersThatTellThemApart) {
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{"/home/ann/siteA/cameras/main-building/list.fwp",
          "/home/ann/siteB/cameras/main-building/list.fwp"},
         {"/home/.../siteA/.../list.fwp", "/home/.../siteB/.../list.fwp"}},
        // The last folders that still fit stay.
        {{"/srv/x/A/cameras-of-the-hall/hall/list.fwp",
          "/srv/x/B/cameras-of-the-hall/hall/list.fwp"},
         {"/srv/.../A/.../hall/list.fwp", "/srv/.../B/.../hall/list.fwp"}},
        // Apart in two places from two others: both folders stay.
        {{"/home/ann/siteA/cameras/north/main-building/list.fwp",
          "/home/ann/siteB/cameras/north/main-building/list.fwp",
          "/home/ann/siteA/cameras/south/main-building/list.fwp"},
         {"/home/.../siteA/.../north/.../list.fwp", "/home/.../siteB/.../north/.../list.fwp",
          "/home/.../south/.../list.fwp"}},
        // One path's folders end the other's: the other shows the folder it has more.
        {{"/home/cameras/main-building/storey/list.fwp",
          "/home/ann/cameras/main-building/storey/list.fwp"},
         {"/home/.../storey/list.fwp", "/home/ann/.../storey/list.fwp"}},
        // Different names, or texts that already differ, are not widened.
        {{"/home/ann/siteA/cameras/main-building/list.fwp",
          "/home/ann/siteA/cameras/main-building/other.fwp",
          "/home/ann/sites/north/siteA/cameras.fwp"},
         {"/home/.../list.fwp", "/home/.../other.fwp", "/home/.../siteA/cameras.fwp"}},
    };
    for (const Case& c : cases) {
        MemoryRecentFileStore store;
        store.paths = c.paths;
        RecentFileList recent(store, 4);
        for (size_t i = 0; i < c.paths.size(); ++i) {
            const std::string text = recent.GetMenuText(i);
            std::string key = "&"; // piece by piece: g++ 12 warns falsely on "&" + std::string
            key += std::to_string(i + 1);
            key += ' ';
            EXPECT_EQ(text.substr(0, 3), key);
            EXPECT_EQ(text.substr(3), c.shown[i]) << c.paths[i];
        }
    }
}

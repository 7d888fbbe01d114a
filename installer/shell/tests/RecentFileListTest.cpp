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

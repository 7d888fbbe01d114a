/*
 * Checks how CPathName splits a path and builds part names, using a table of paths with the
 * expected pieces and two special cases.
 */
#include "recorder/avi/CPathName.h"

#include <gtest/gtest.h>

using recorder::CPathName;

TEST(CPathName, SplitsAndBuildsPartNames) {
    // One path and its expected pieces; part3 is the name built for number 3.
    struct Row {
        const char* path;
        const char* dir;
        const char* fileName;
        const char* baseName;
        const char* ext;
        const char* part3;
    } rows[] = {
        {"C:\\rec\\chl01.avi", "C:\\rec\\", "chl01.avi", "chl01", "avi", "C:\\rec\\chl01-03.avi"},
        {"C:\\rec\\name", "C:\\rec\\", "name", "name", "", "C:\\rec\\name-03"},
        {"C:\\my.dir\\out", "C:\\my.dir\\", "out", "out", "", "C:\\my.dir\\out-03"},
        {"C:\\my.dir\\out.avi", "C:\\my.dir\\", "out.avi", "out", "avi", "C:\\my.dir\\out-03.avi"},
        {"C:\\rec\\name.", "C:\\rec\\", "name.", "name", "", "C:\\rec\\name-03"},
        {"C:\\rec\\.avi", "C:\\rec\\", ".avi", "", "avi", "C:\\rec\\-03.avi"},
        {"clip.v1.avi", "", "clip.v1.avi", "clip.v1", "avi", "clip.v1-03.avi"},
        {"/home/ann/a.b/clip", "/home/ann/a.b/", "clip", "clip", "", "/home/ann/a.b/clip-03"},
        {"C:/rec\\x.y/out.AVI", "C:/rec\\x.y/", "out.AVI", "out", "AVI", "C:/rec\\x.y/out-03.AVI"},
        {"", "", "", "", "", "-03"},
    };
    // The rows cover both separators, even mixed in one path, and dots in folders. A trailing dot
    // counts as an empty extension and is dropped, so name. becomes name-03, while .avi has an
    // empty base name and becomes -03.avi.
    for (const Row& row : rows) {
        const CPathName name(row.path);
        EXPECT_EQ(name.GetDir(true), row.dir) << row.path;
        EXPECT_EQ(name.GetFileName(), row.fileName) << row.path;
        EXPECT_EQ(name.GetBaseName(), row.baseName) << row.path;
        EXPECT_EQ(name.GetExt(), row.ext) << row.path;
        EXPECT_EQ(name.Build("%02d", 3), row.part3) << row.path;
    }
}

TEST(CPathName, DirWithoutSeparatorAndWideNumbers) {
    EXPECT_EQ(CPathName("C:\\rec\\out.avi").GetDir(false), "C:\\rec");
    // With no separator the folder is empty and there is no last character to remove.
    EXPECT_EQ(CPathName("out.avi").GetDir(false), "");
    EXPECT_EQ(CPathName("C:\\out.avi").Build("%02d", 1), "C:\\out-01.avi");
    // The 2 in %02d is a minimum width, so 123 keeps its three digits.
    EXPECT_EQ(CPathName("C:\\out.avi").Build("%02d", 123), "C:\\out-123.avi");
}

/*
 * Exercises the path from a raw command line to a recording: making its path absolute, accepting
 * it only when it names a ".dvr" file, choosing the kind by extension, and finding the neighbours
 * in a play list. The cases are plain strings, so no file needs to exist.
 */
#include <gtest/gtest.h>

#include <player/CommandLinePath.h>
#include <player/FrameSourceFactory.h>
#include <player/PlayList.h>
#include <player/PlayerState.h>

using namespace player;

TEST(RecordingKind, ChosenByTheFileNamesExtension) {
    struct Case {
        const char* path;
        int previous;
        int kind;
    };
    // An extension that is not recognised keeps the previous kind: "/rec/a.txt" after 1 stays
    // kKindDvr, and after 0 there is none. Only the last dot of the file name counts, so neither
    // the folder "/rec.dvr" nor "a.dvr.bak" makes a DVR recording.
    const Case cases[] = {
        {"/rec/a.MPEG", 0, kKindMpg},
        {"/REC.DVR/A.MPG", 0, kKindMpg},
        {"/rec/a.dvr", 0, kKindDvr},
        {"/rec/a.DvR", 3, kKindDvr},
        {"/rec/a.Dat", 0, kKindDat},
        {"/rec/a.mpg", 1, kKindMpg},
        {"/rec/a.txt", 1, kKindDvr},
        {"/rec.dvr/a", 3, kKindDat},
        {"/rec/a.dvr.bak", 0, kKindNone},
        {"/rec/noext", 0, kKindNone},
        {"", 2, kKindMpg},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingKindOfPath(c.path, c.previous), c.kind) << c.path;
    EXPECT_EQ(DecodeBufferBytes(kKindDvr), 643680u);
    EXPECT_EQ(DecodeBufferBytes(kKindMpg), 1036800u);
    EXPECT_EQ(DecodeBufferBytes(kKindDat), 0u);
}

TEST(CommandLine, OnlyOneDvrPathOpens) {
    struct Case {
        const char* line;
        const char* path;
    };
    // Quotes are stripped and the letter case of the path is kept. The other recording kinds are
    // refused here, although RecordingKindOfPath knows them.
    const Case cases[] = {
        {"\"/Rec/cam.dvr\"", "/Rec/cam.dvr"},
        {"/Rec/cam.DVR", "/Rec/cam.DVR"},
        {"\"/Rec/my cam.Dvr\"", "/Rec/my cam.Dvr"},
        {"/Rec/a.mpg", nullptr},
        {"\"/Rec/a.dat\"", nullptr},
        {"", nullptr},
        {"\"", nullptr},
        {"\"\"", nullptr},
        {"/rec.dvr/a.txt", nullptr},
    };
    for (const Case& c : cases) {
        const auto path = RecordingPathOfCommandLine(c.line);
        if (c.path == nullptr)
            EXPECT_FALSE(path) << c.line;
        else
            EXPECT_EQ(path.value_or("<none>"), c.path) << c.line;
    }
}

TEST(CommandLine, RelativePathsAreMadeAbsoluteFirst) {
    EXPECT_EQ(AbsoluteCommandLine("a.dvr", "/home/u"), "/home/u/a.dvr");
    // The quotes stay around the joined path, and a folder that already ends in a slash gets no
    // second one.
    EXPECT_EQ(AbsoluteCommandLine("\"sub/a.dvr\"", "/home/u/"), "\"/home/u/sub/a.dvr\"");
    EXPECT_EQ(AbsoluteCommandLine("/abs/a.dvr", "/home/u"), "/abs/a.dvr");
    EXPECT_EQ(AbsoluteCommandLine("\"/abs/a.dvr\"", "/home/u"), "\"/abs/a.dvr\"");
    EXPECT_EQ(AbsoluteCommandLine("", "/home/u"), "");
}

TEST(PlayListNeighbours, ExactMatchesOnly) {
    const std::vector<std::string> list{"/r/a.dvr", "/r/b.dvr", "/r/c.mpg"};
    EXPECT_EQ(FindNeighbour(list, "/r/b.dvr", Neighbour::Previous).Path.value_or(""), "/r/a.dvr");
    EXPECT_EQ(FindNeighbour(list, "/r/b.dvr", Neighbour::Next).Path.value_or(""), "/r/c.mpg");
    // Listed and Path answer different questions: the first entry is in the list but has nothing
    // before it, while "/r/B.dvr" differs in case and is not listed.
    EXPECT_TRUE(FindNeighbour(list, "/r/a.dvr", Neighbour::Previous).Listed);
    EXPECT_FALSE(FindNeighbour(list, "/r/a.dvr", Neighbour::Previous).Path);
    EXPECT_FALSE(FindNeighbour(list, "/r/c.mpg", Neighbour::Next).Path);
    EXPECT_FALSE(FindNeighbour(list, "/r/B.dvr", Neighbour::Next).Listed);
}

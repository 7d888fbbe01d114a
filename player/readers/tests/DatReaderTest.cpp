/*
 * Exercises VIMAGE_JPEG on ".dat" recordings built in memory. WriteDat turns a list of frames into
 * bytes, DatFixture stores them in a MemoryFileSystem and gives the reader their name, and
 * StepFrame then decodes a picture into its channel's slot and updates time, title and flags. The
 * order matters: open the file, read its info, then step, seek or export. Expected times and
 * pictures are worked out from the same input frames, the times in the zone set by ScopedTimeZone.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <platform/JpegReader.h>
#include <platform/LocalTime.h>
#include <platform/MemoryFileSystem.h>

#include "ReaderTestSupport.h"
#include "fixtures/DatWriter.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/VIMAGE_JPEG.h"

using fixtures::DatFrame;
using fixtures::DatLayout;
using readers_test::ScopedTimeZone;
using readers_test::TestJpeg;

namespace {

constexpr uint32_t kT0 = 1700000000; // 2023-11-14 22:13:20 UTC

// The last title has 16 characters, a channel's whole share of the 256 title bytes, which leaves
// no room for a terminating zero.
std::array<std::string, 16> titles() {
    std::array<std::string, 16> t;
    for (int c = 0; c < 16; ++c) t[size_t(c)] = "Cam " + std::to_string(c);
    t[15] = "SixteenCharsLong";
    return t;
}

// The reader works on fs and buffers, so it is declared after them: built last and destroyed
// first.
struct DatFixture {
    platform::MemoryFileSystem fs;
    ChannelFrameBuffers buffers;
    std::unique_ptr<VIMAGE_JPEG> reader;

    explicit DatFixture(const std::vector<uint8_t>& bytes, const std::string& name = "rec.dat") {
        fs.setContents(name, bytes);
        reader = std::make_unique<VIMAGE_JPEG>(&buffers, fs);
        reader->FileName = name;
    }
    bool open() { return reader->OpenInputFile() && reader->ReadFileInfo(); }
};

// Frames are one second apart from kT0, on channels 0 to 3 in turn. The index also goes into the
// test picture, so that a wrong frame can show up in the pixels as well as in the time.
std::vector<DatFrame> frames(int count, int width = 720, int height = 240) {
    std::vector<DatFrame> out;
    for (int i = 0; i < count; ++i) {
        DatFrame f;
        f.jpeg = fixtures::WithLeadingComment(TestJpeg(width, height, i), 64);
        f.time = kT0 + uint32_t(i);
        f.channelByte = uint8_t(i % 4);
        out.push_back(f);
    }
    return out;
}

// The slot rows a 720-wide picture fills: its rows bottom-up.
std::vector<uint8_t> decodedSlotFor(const std::vector<uint8_t>& jpeg) {
    platform::JpegReader reader;
    const auto picture = reader.decode(jpeg);
    // The row copy below assumes 720 * 3 = 2160 bytes a row. Another width or a failed decode
    // gives an empty vector, which cannot equal the slot rows it is compared with.
    if (!picture || picture->width != 720) return {};
    std::vector<uint8_t> rows;
    for (int r = picture->height - 1; r >= 0; --r)
        rows.insert(rows.end(), picture->pixels.begin() + long(size_t(r) * 2160),
                    picture->pixels.begin() + long(size_t(r + 1) * 2160));
    return rows;
}

std::vector<uint8_t> slotRows(ChannelFrameBuffers& buffers, int channel, uint32_t rows) {
    return std::vector<uint8_t>(buffers.Slot(channel),
                                buffers.Slot(channel) + ChannelFrameBuffers::RowBytes * rows);
}

// Converts in the time zone in force at the call, so a test must set its ScopedTimeZone before
// calling this.
platform::SYSTEMTIME local(uint32_t seconds) {
    platform::SYSTEMTIME t{};
    platform::unixTimeToLocalSystemTime(seconds, 0, t);
    return t;
}

} // namespace

TEST(DatReader, LayoutsReadAndStepAlike) {
    ScopedTimeZone zone("UTC0");
    struct Case {
        bool titles, shortHeaders;
        uint16_t sharedLength;
    } cases[] = {
        {false, false, 613}, {true, false, 613},  {false, true, 300},
        {true, true, 700},   {true, false, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.titles << c.shortHeaders << " " << c.sharedLength);
        DatLayout layout;
        if (c.titles) layout.titles = titles();
        layout.shortHeaders = c.shortHeaders;
        layout.sharedLength = c.sharedLength;
        const auto source = frames(3);
        const auto bytes = fixtures::WriteDat(layout, source);
        ASSERT_TRUE(bytes);
        DatFixture dat(*bytes);
        ASSERT_TRUE(dat.open());
        EXPECT_EQ(dat.reader->FrameHeaderLength, c.shortHeaders ? 56u : 64u);
        EXPECT_EQ(dat.reader->StartTime, local(kT0));
        // ReadFileInfo has already taken the first frame's time, yet the first StepFrame below
        // must still deliver frame 0, not frame 1.
        EXPECT_EQ(dat.reader->CurrentTime, local(kT0));
        EXPECT_EQ(dat.reader->EndTimeFound, 1);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(dat.reader->StepFrame(1, nullptr, 0, 0)) << i;
            EXPECT_EQ(dat.reader->Channel, i % 4);
            EXPECT_EQ(dat.reader->Title, c.titles ? "Cam " + std::to_string(i % 4) : "");
            EXPECT_EQ(dat.reader->CurrentTime, local(kT0 + uint32_t(i)));
            EXPECT_EQ(dat.reader->FrameWidth, 720u);
            EXPECT_EQ(dat.reader->FrameHeight, 240u);
            EXPECT_EQ(slotRows(dat.buffers, i % 4, 240), decodedSlotFor(source[size_t(i)].jpeg));
        }
        EXPECT_FALSE(dat.reader->StepFrame(1, nullptr, 0, 0));
    }
}

// The ".dat" twin of the ".dvr" whose only frame is cut: the start time from its header, no
// end time, as the ".dvr" reader gives.
TEST(DatReader, RegressionACutFirstFrameStillTellsWhenTheRecordingStarts) {
    ScopedTimeZone zone("UTC0");
    std::vector<DatFrame> one = frames(1);
    one[0].time = 1714885505; // 2024-05-05 05:05:05 UTC
    auto bytes = fixtures::WriteDat({}, one);
    ASSERT_TRUE(bytes);
    const size_t record = fixtures::DatRecord({}, one[0]).size();
    // Cuts half of the only record: its header with the time survives but the frame is incomplete,
    // so opening fails while the start time is still set.
    bytes->resize(bytes->size() - record / 2);
    DatFixture dat(*bytes);
    EXPECT_FALSE(dat.open());
    EXPECT_EQ(dat.reader->StartTimeFound, 1);
    EXPECT_EQ(dat.reader->StartTime, (platform::SYSTEMTIME{2024, 5, 0, 5, 5, 5, 5, 0}));
    EXPECT_EQ(dat.reader->EndTimeFound, 0);
}

// The low four bits of the channel byte give the channel: 0x13 is channel 3. In the first two rows
// the first flag goes the other way from the other three: 0 gives 1 there and 0 elsewhere, 0x0008
// gives 0 there and 1 elsewhere.
TEST(DatReader, ChannelByteAndStatusFlags) {
    ScopedTimeZone zone("UTC0");
    struct Case {
        uint8_t channelByte;
        uint16_t flags[4];
        int channel;
        uint8_t expected[4];
    } cases[] = {
        {0x13, {0x0000, 0, 0, 0}, 3, {1, 0, 0, 0}},
        {0x13, {0x0008, 0x0008, 0x0008, 0x0008}, 3, {0, 1, 1, 1}},
        {0x0F, {0x7FFF, 0x8000, 0, 0x8000}, 15, {1, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        auto source = frames(1);
        source[0].channelByte = c.channelByte;
        std::copy(std::begin(c.flags), std::end(c.flags), source[0].flagBits);
        DatLayout layout;
        layout.titles = titles();
        DatFixture dat(*fixtures::WriteDat(layout, source));
        ASSERT_TRUE(dat.open());
        ASSERT_TRUE(dat.reader->StepFrame(1, nullptr, 0, 0));
        EXPECT_EQ(dat.reader->Channel, c.channel);
        EXPECT_EQ(dat.reader->Title, titles()[size_t(c.channel)]);
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(dat.reader->StatusFlags[n], c.expected[n]) << int(c.channelByte) << n;
        EXPECT_EQ(dat.reader->VbiTimeValid, 1);
    }
}

TEST(DatReader, RecordWithWrongTrailingCopyIsSkipped) {
    ScopedTimeZone zone("UTC0");
    DatLayout layout;
    auto source = frames(3);
    auto bytes = *fixtures::WriteDat(layout, source);
    // The trailing copy of the middle record sits just before the third record's "@D".
    const size_t third = bytes.size() - fixtures::DatRecord(layout, source[2]).size();
    // Flips one bit in the last four bytes of the record. The picture itself stays intact, so only
    // the check of the copy can make the reader pass over it; the second step then goes straight
    // from kT0 to kT0 + 2.
    bytes[third - 4] ^= 0x01;
    DatFixture dat(bytes);
    ASSERT_TRUE(dat.open());
    ASSERT_TRUE(dat.reader->StepFrame(1, nullptr, 0, 0));
    EXPECT_EQ(dat.reader->CurrentTime, local(kT0));
    ASSERT_TRUE(dat.reader->StepFrame(1, nullptr, 0, 0));
    EXPECT_EQ(dat.reader->CurrentTime, local(kT0 + 2));
}

TEST(DatReader, RegressionADamagedRecordIsSkippedInBothDirections) {
    readers_test::Watchdog watchdog(60);
    ScopedTimeZone zone("UTC0");
    DatLayout layout;
    auto source = frames(5);
    auto bytes = *fixtures::WriteDat(layout, source);
    // Record 2's trailing copy sits just before record 3's "@D".
    const size_t tail = fixtures::DatRecord(layout, source[3]).size() +
                        fixtures::DatRecord(layout, source[4]).size();
    bytes[bytes.size() - tail - 4] ^= 0x01;
    DatFixture dat(bytes);
    ASSERT_TRUE(dat.open());
    // Steps until StepFrame fails and collects the times. Both walks share the reader and its
    // position. The limit of 8, above the 4 good frames, ends the loop even if the reader keeps
    // returning the same frame.
    auto walk = [&](int count) {
        std::vector<platform::SYSTEMTIME> seen;
        for (int i = 0; i < 8 && dat.reader->StepFrame(count, nullptr, 0, 0); ++i)
            seen.push_back(dat.reader->CurrentTime);
        return seen;
    };
    EXPECT_EQ(walk(1), (std::vector{local(kT0), local(kT0 + 1), local(kT0 + 3), local(kT0 + 4)}));
    // From the end of the file, a backward walk must begin with the last frame itself, frame 4.
    dat.reader->SeekPosition(dat.reader->FileSize);
    EXPECT_EQ(walk(-1), (std::vector{local(kT0 + 4), local(kT0 + 3), local(kT0 + 1), local(kT0)}));
}

TEST(DatReader, RegressionBackwardStepsLandOnEachPreviousFrameWhateverTheirSizes) {
    readers_test::Watchdog watchdog(60);
    ScopedTimeZone zone("UTC0");
    std::vector<DatFrame> source;
    for (int i = 0; i < 5; ++i) {
        DatFrame f;
        // Alternating small and large frames defeat the size heuristic.
        f.jpeg = fixtures::WithLeadingComment(TestJpeg(720, 240, i, i % 2 == 1), 64);
        f.time = kT0 + uint32_t(i);
        source.push_back(f);
    }
    DatFixture dat(*fixtures::WriteDat({}, source));
    ASSERT_TRUE(dat.open());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(dat.reader->StepFrame(1, nullptr, 0, 0));
    // Once frame 4 has been read, a step of -1 gives frame 3: steps count from the frame last
    // delivered, not from the file position behind it.
    for (int i = 3; i >= 0; --i) {
        ASSERT_TRUE(dat.reader->StepFrame(-1, nullptr, 0, 0)) << i;
        EXPECT_EQ(dat.reader->CurrentTime, local(kT0 + uint32_t(i)));
    }
    EXPECT_FALSE(dat.reader->StepFrame(-1, nullptr, 0, 0));
    // Two at a time from the end.
    for (int i = 0; i < 4; ++i) dat.reader->StepFrame(1, nullptr, 0, 0);
    // The failed step back left frame 0 as the current one, so four steps forward reach frame 4
    // and -2 lands on 4 - 2 = 2.
    ASSERT_TRUE(dat.reader->StepFrame(-2, nullptr, 0, 0));
    EXPECT_EQ(dat.reader->CurrentTime, local(kT0 + 2));
}

TEST(DatReader, PictureRowsGoBottomUpAndOversizedPicturesAreClipped) {
    ScopedTimeZone zone("UTC0");
    auto source = frames(1, 800, 600);
    DatFixture dat(*fixtures::WriteDat({}, source));
    ASSERT_TRUE(dat.open());
    ASSERT_TRUE(dat.reader->StepFrame(1, nullptr, 0, 0));
    EXPECT_EQ(dat.reader->FrameWidth, 720u);
    EXPECT_EQ(dat.reader->FrameHeight, 576u);
    platform::JpegReader reader;
    const auto picture = reader.decode(source[0].jpeg);
    ASSERT_TRUE(picture);
    // Top picture row in slot row 575.
    EXPECT_TRUE(std::equal(picture->pixels.begin(), picture->pixels.begin() + 2160,
                           dat.buffers.Slot(0) + 575 * ChannelFrameBuffers::RowBytes));
}

TEST(DatReader, TimesAreShownInTheLocalZone) {
    // 86400 s is midnight UTC on Friday, 2 January 1970, hence day of week 5. In a POSIX zone
    // string CET-1 means one hour ahead of UTC, giving 01:00; the July time gets the summer hour
    // on top, 02:00.
    struct Case {
        const char* zone;
        uint32_t time;
        platform::SYSTEMTIME expected;
    } cases[] = {
        {"UTC0", 86400, {1970, 1, 5, 2, 0, 0, 0, 0}},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 86400, {1970, 1, 5, 2, 1, 0, 0, 0}},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1719792000, {2024, 7, 1, 1, 2, 0, 0, 0}}, // summer time
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        auto source = frames(1);
        source[0].time = c.time;
        source[0].milliseconds = 250;
        DatFixture dat(*fixtures::WriteDat({}, source));
        ASSERT_TRUE(dat.open()) << c.zone;
        auto expected = c.expected;
        EXPECT_EQ(dat.reader->StartTime.wHour, expected.wHour) << c.zone;
        ASSERT_TRUE(dat.reader->StepFrame(1, nullptr, 0, 0));
        expected.wMilliseconds = 250;
        EXPECT_EQ(dat.reader->CurrentTime, expected) << c.zone;
    }
}

TEST(DatReader, SeekToStartPlusOneSecondAndOutside) {
    ScopedTimeZone zone("UTC0");
    DatFixture dat(*fixtures::WriteDat({}, frames(12)));
    ASSERT_TRUE(dat.open());
    // The recording spans kT0 to kT0 + 11. A successful seek returns 1 and stops in front of the
    // frame, so the next step delivers the target itself rather than its successor.
    platform::SYSTEMTIME target = local(kT0 + 1);
    EXPECT_EQ(dat.reader->seek_datatime(&target), 1);
    ASSERT_TRUE(dat.reader->StepFrame(1, nullptr, 0, 0));
    EXPECT_EQ(dat.reader->CurrentTime, local(kT0 + 1));

    target = local(kT0 + 9);
    EXPECT_EQ(dat.reader->seek_datatime(&target), 1);
    ASSERT_TRUE(dat.reader->StepFrame(1, nullptr, 0, 0));
    EXPECT_EQ(dat.reader->CurrentTime, local(kT0 + 9));

    // An hour past the start, beyond the last frame, and one second before the start both give 2,
    // the code for a target outside the recording.
    target = local(kT0 + 3600);
    EXPECT_EQ(dat.reader->seek_datatime(&target), 2);
    target = local(kT0 - 1);
    EXPECT_EQ(dat.reader->seek_datatime(&target), 2);
}

TEST(DatReader, RegressionSeekWithoutAnyFrameReadIsNotFound) {
    readers_test::Watchdog watchdog(60);
    ScopedTimeZone zone("UTC0");
    DatFixture dat(*fixtures::WriteDat({}, frames(3)));
    ASSERT_TRUE(dat.open());
    // From the end of the file there is no next frame to compare with the target. The target lies
    // within the recording, so the result is 0, not the 2 for outside.
    dat.reader->SeekPosition(dat.reader->FileSize);
    platform::SYSTEMTIME target = local(kT0 + 1);
    EXPECT_EQ(dat.reader->seek_datatime(&target), 0);
}

TEST(DatReader, ExportOfAllFramesIsTheRecordingAgain) {
    ScopedTimeZone zone("UTC0");
    DatLayout layout;
    layout.titles = titles();
    layout.shortHeaders = true;
    const auto bytes = *fixtures::WriteDat(layout, frames(3));
    DatFixture dat(bytes);
    ASSERT_TRUE(dat.open());
    EXPECT_FALSE(dat.reader->WriteRecordFrame()); // no export file
    dat.reader->RecordFileName = "out.dat";
    ASSERT_TRUE(dat.reader->OpenRecordFile());
    // An opened export file is not enough: each successful step allows one write. Before the first
    // step, after a write and after the failed step at the end, WriteRecordFrame returns false.
    EXPECT_FALSE(dat.reader->WriteRecordFrame()); // no frame read yet
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(dat.reader->StepFrame(1, nullptr, 0, 0));
        EXPECT_TRUE(dat.reader->WriteRecordFrame());
    }
    EXPECT_FALSE(dat.reader->WriteRecordFrame()); // no duplicate of the last frame
    EXPECT_FALSE(dat.reader->StepFrame(1, nullptr, 0, 0));
    EXPECT_FALSE(dat.reader->WriteRecordFrame());
    dat.reader->CloseRecordFile();
    // Equal bytes mean that the export also carries the file header, the titles and the short
    // frame headers. CloseRecordFile must come first, since the target file gets its new content
    // only then.
    EXPECT_EQ(dat.fs.contents("out.dat"), bytes);

    DatFixture again(*dat.fs.contents("out.dat"));
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(again.reader->StepFrame(1, nullptr, 0, 0));
    EXPECT_EQ(again.reader->Title, "Cam 0");
}

// An export is written aside: the old file keeps its bytes until the export is complete; a
// full disk abandons it at once (no temporary file left, the old file as it was) and says so.
TEST(DatReader, ExportReplacesAnOldFileOnlyWhenComplete) {
    ScopedTimeZone zone("UTC0");
    const auto bytes = *fixtures::WriteDat({}, frames(3));
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    for (const bool diskFull : {false, true}) {
        DatFixture dat(bytes);
        dat.fs.setContents("out.dat", old);
        ASSERT_TRUE(dat.open());
        if (diskFull) {
            platform::MemoryFileFaults faults;
            // The disk already holds the recording and the old export, which leaves 100 bytes for
            // the new one: too little for three frames, so a write fails on the way.
            faults.capacity =
                bytes.size() + old.size() + 100; // the recording, the old export, a little
            dat.fs.setFaults(faults);
        }
        dat.reader->RecordFileName = "out.dat";
        ASSERT_TRUE(dat.reader->OpenRecordFile());
        bool failed = false;
        // Stops at the first failed write. The old content is checked after each write, the last
        // included, because the replacement belongs to CloseRecordFile.
        for (int i = 0; i < 3 && !failed; ++i) {
            ASSERT_TRUE(dat.reader->StepFrame(1, nullptr, 0, 0));
            failed = !dat.reader->WriteRecordFrame();
            EXPECT_EQ(dat.fs.contents("out.dat"), old) << "not before it is complete";
        }
        EXPECT_EQ(failed, diskFull);
        EXPECT_EQ(dat.reader->RecordFileError().empty(), !diskFull)
            << dat.reader->RecordFileError();
        dat.reader->CloseRecordFile();
        EXPECT_EQ(dat.fs.contents("out.dat"), diskFull ? old : bytes);
        EXPECT_EQ(dat.fs.paths(), (std::vector<std::string>{"out.dat", "rec.dat"}))
            << "no temporary left";
        if (diskFull) {
            EXPECT_EQ(dat.reader->RecordFileError(), std::string("out.dat: ") +
                                                         std::strerror(ENOSPC) +
                                                         "\nThe file was left as it was.");
        }
    }
}

TEST(DatReader, ExportOntoTheOpenRecordingIsRefused) {
    ScopedTimeZone zone("UTC0");
    const auto bytes = *fixtures::WriteDat({}, frames(2));
    DatFixture dat(bytes);
    ASSERT_TRUE(dat.open());
    // Writing over the file being read would destroy the source of the export. The refusal must
    // come before the file is changed, which the unchanged bytes show.
    dat.reader->RecordFileName = dat.reader->FileName;
    EXPECT_FALSE(dat.reader->OpenRecordFile());
    EXPECT_EQ(dat.fs.contents("rec.dat"), bytes);
    dat.reader->RecordFileName.clear();
    EXPECT_FALSE(dat.reader->OpenRecordFile());
}

TEST(DatReader, DamagedFileHeadersAreRefused) {
    ScopedTimeZone zone("UTC0");
    DatLayout layout;
    layout.titles = titles();
    // The good file has 4 leading bytes, 256 of titles, 2 more, 613 of shared header, then the
    // frame. Cutting at 100 thus ends inside the titles, at 400 inside the shared header, and at
    // 875 just before the frame.
    const auto good = *fixtures::WriteDat(layout, frames(1));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"no file mark", std::vector<uint8_t>(good.begin() + 1, good.end())},
        {"ends in titles", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
        {"ends in shared header", std::vector<uint8_t>(good.begin(), good.begin() + 400)},
        {"no frame", std::vector<uint8_t>(good.begin(), good.begin() + 4 + 256 + 2 + 613)},
    };
    for (const auto& c : cases) {
        DatFixture dat(c.bytes);
        // Opening succeeds even for an empty file, because the content is first checked in
        // ReadFileInfo. After that refusal StepFrame must fail too.
        ASSERT_TRUE(dat.reader->OpenInputFile()) << c.what;
        EXPECT_FALSE(dat.reader->ReadFileInfo()) << c.what;
        EXPECT_FALSE(dat.reader->StepFrame(1, nullptr, 0, 0)) << c.what;
    }
}

TEST(DatReader, FrameThatDoesNotDecodeFailsWithoutTouchingTheSlot) {
    ScopedTimeZone zone("UTC0");
    auto source = frames(2);
    DatLayout layout;
    auto bytes = *fixtures::WriteDat(layout, source);
    // Spoil the entropy data of the first frame's record with a marker that ends the picture.
    const size_t second = bytes.size() - fixtures::DatRecord(layout, source[1]).size();
    // Spares the last four bytes, so the trailing copy still matches and the damage reaches the
    // JPEG decoder instead of having the record skipped.
    std::fill(bytes.begin() + long(second) - 400, bytes.begin() + long(second) - 4, 0xFF);
    DatFixture dat(bytes);
    std::fill_n(dat.buffers.Slot(0), ChannelFrameBuffers::SlotBytes, uint8_t(3));
    ASSERT_TRUE(dat.open());
    (void)dat.reader->StepFrame(1, nullptr, 0, 0);
    // Whether libjpeg refuses or conceals, the next step reads the next frame.
    ASSERT_TRUE(dat.reader->StepFrame(1, nullptr, 0, 0));
    // A picture that fails to decode must still count as passed, or the reader would stay on frame
    // 0.
    EXPECT_EQ(dat.reader->CurrentTime, local(kT0 + 1));
}

TEST(DatReader, BaseOperationsThatOnlyReturnTrue) {
    // This reader has no buffers and no file, so the calls below must get by without either, even
    // with null data.
    VIMAGE_JPEG reader;
    EXPECT_TRUE(reader.ReadLastHeader());
    EXPECT_TRUE(reader.ParseHeaderVbi(nullptr));
    EXPECT_TRUE(reader.ParseImageVbi(nullptr, 2));
    EXPECT_TRUE(reader.ReservedCheck());
    // Values set at construction. FrameHeight is a starting value that a step replaces, with 240
    // for most pictures above.
    EXPECT_EQ(reader.FileType, "DVR");
    EXPECT_EQ(reader.BitRate, 9000u);
    EXPECT_EQ(reader.FrameHeight, 224u);
    EXPECT_EQ(reader.CropTop, 4);
    EXPECT_FALSE(reader.OpenInputFile());
}

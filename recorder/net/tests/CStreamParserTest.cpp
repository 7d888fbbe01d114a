/*
 * Checks how the stream parser cuts pictures and stamps out of a camera's answer. A harness stands
 * in for the network source, supplies frames from a small pool and copies each finished one into a
 * Picture that can be compared. A table of answers is fed whole, byte by byte and in random
 * pieces, and the result must be the same each time. Separate tests cover the pattern matcher and
 * the parser's states without a frame, before Start and after a single picture.
 */
#include "recorder/CFramePool.h"
#include "recorder/CStreamParser.h"
#include <recordertest/StreamFixtures.h>

#include <gtest/gtest.h>

#include <optional>
#include <random>

using namespace recorder;
using namespace recorder::test;

namespace {

// A copy of what a frame held, so it can be compared after the frame has gone back. An empty stamp
// means the picture came without one, which differs from a stamp of all zeros.
struct Picture {
    std::string bytes;
    std::optional<SYSTEMTIME> stamp;
    uint32_t word = 0;
    friend bool operator==(const Picture&, const Picture&) = default;
};

// Prints the length and not the picture bytes, which keeps failure messages readable.
std::ostream& operator<<(std::ostream& out, const Picture& picture) {
    out << picture.bytes.size() << " bytes";
    if (picture.stamp)
        out << " stamp " << picture.stamp->wYear << "-" << picture.stamp->wMonth << "-"
            << picture.stamp->wDay << " " << picture.stamp->wHour << ":" << picture.stamp->wMinute
            << ":" << picture.stamp->wSecond << "." << picture.stamp->wMilliseconds;
    return out << " word " << picture.word;
}

// Drives a parser the way the network source does: every finished frame is taken and a fresh
// one from the pool given back.
class ParserHarness {
public:
    // Two frames are enough: one is with the parser and one is spare. With withFrame false the
    // parser starts with an empty pointer and has nowhere to store a picture.
    explicit ParserHarness(uint32_t capacity, bool withFrame = true) {
        pool_.Allocate(capacity, 2);
        parser_.Start(withFrame ? pool_.Get() : CFramePtr(), &ParserHarness::onFrame, this);
    }
    void feed(const std::string& bytes) {
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        // Feed returns the position where it stopped, and it must always be the end of the input,
        // even for an empty piece.
        EXPECT_EQ(parser_.Feed(data, uint32_t(bytes.size())), data + bytes.size());
    }
    std::vector<Picture> pictures;
    CStreamParser& parser() { return parser_; }

private:
    // Static because the parser calls it through a plain function pointer; context carries the
    // harness. The bytes and stamp are copied out before the frame is released.
    static void onFrame(void* context, CFramePtr frame) {
        auto* self = static_cast<ParserHarness*>(context);
        EXPECT_LE(frame->GetLength(), frame->GetCapacity());
        const SYSTEMTIME* stamp = frame->GetStamp();
        self->pictures.push_back(
            {std::string(reinterpret_cast<char*>(frame->GetData()), frame->GetLength()),
             stamp ? std::optional(*stamp) : std::nullopt, frame->GetStampWord()});
        // The frame returns to the pool before the next one is requested, so any number of
        // pictures can pass through two frames.
        frame.reset();
        self->parser_.SetBuffer(self->pool_.Get());
    }
    CFramePool pool_; // declared first: outlives the parser's frame
    CStreamParser parser_;
};

enum class Split { Whole, ByteByByte, Random };

std::vector<Picture> parse(const std::string& input, uint32_t capacity, Split split,
                           unsigned seed = 0) {
    ParserHarness harness(capacity);
    if (split == Split::Whole) {
        harness.feed(input);
    } else if (split == Split::ByteByByte) {
        for (char c : input) harness.feed(std::string(1, c));
    } else {
        // A fixed seed gives the same pieces on every run, so a failing split can be repeated.
        std::mt19937 random(seed);
        for (size_t at = 0; at < input.size();) {
            // Pieces are 0 to 39 bytes long, cut down to what is left at the end.
            size_t count = std::min(input.size() - at, size_t(random() % 40));
            harness.feed(input.substr(at, count)); // empty feeds too
            at += count;
        }
    }
    return harness.pictures;
}

SYSTEMTIME time(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                uint16_t second, uint16_t milliseconds) {
    // The 0 in third place is the day of the week, which the stamp line does not carry and which
    // is expected to stay zero.
    return SYSTEMTIME{year, month, 0, day, hour, minute, second, milliseconds};
}

struct ParserCase {
    const char* name;
    std::string input;
    std::vector<Picture> expected;
    uint32_t capacity = kFrameDataSize;
};

// Different lengths and fill letters make it clear which of the two pictures was delivered.
const std::string kJpegA = fakeJpeg(40, 'a');
const std::string kJpegB = fakeJpeg(25, 'B');
// "7d30c0f 0e1e2d 32": the last number is 0x32, 50 hundredths, hence 500 milliseconds.
const SYSTEMTIME kExampleStamp = time(2003, 12, 15, 14, 30, 45, 500);

// The boundary's 12 bytes and the CR LF before it make 14 bytes, which are cut from the end of
// each part. "X--myboundary" has 13, so that part is dropped; exactly 14 leaves an empty picture.
// With four dashes the part ends in 16 such bytes, so the CR LF stays in the picture.
std::vector<ParserCase> parserCases() {
    std::string twoParts = multipartHeader() + multipartPart("7d30c0f 0e1e2d 32 5", kJpegA) +
                           multipartPart("7d30c0f 0e1e2e 0 6", kJpegB);
    // The stamp "1 2 3 4" reads as day 1, second 2, 30 ms and word 4. A stamp line ends at two
    // newlines in a row, so after "\r\n\r\n" it keeps growing into the next part: the first
    // picture is lost, and the second is reported with the first one's numbers.
    return {
        {"JunkAroundSinglePicture",
         singlePictureAnswer("junk\xFF" + kJpegA + "tail" + kJpegB),
         {{kJpegA, {}, 0}}},
        {"RepeatedFfEndsPicture",
         singlePictureAnswer(kSoi + "ab\xFF" + kEoi + "zz"),
         {{kSoi + "ab\xFF" + kEoi, {}, 0}}},
        {"ImageJpegWithParameter",
         singlePictureAnswer(kJpegA, "image/jpeg;x=1"),
         {{kJpegA, {}, 0}}},
        {"OtherTypeIgnored", singlePictureAnswer(kJpegA, "text/html"), {}},
        {"ShortTypeIgnored", singlePictureAnswer(kJpegA, "image"), {}},
        {"LowerCaseHeaderNotFound",
         "HTTP/1.0 200 OK\r\nContent-type: image/jpeg\r\n\r\n" + kJpegA,
         {}},
        {"MultipartWithSpaceIgnored",
         singlePictureAnswer(multipartPart("1 2 3 4", kJpegA),
                             "multipart/x-mixed-replace; boundary=--myboundary"),
         {}},
        {"StampExample",
         twoParts,
         {{kJpegA, kExampleStamp, 5}, {kJpegB, time(2003, 12, 15, 14, 30, 46, 0), 6}}},
        {"FourDashesKeepTheirCrLf",
         multipartHeader() + multipartPart("7d30c0f 0e1e2d 32 5", kJpegA, "----"),
         {{kJpegA + "\r\n", kExampleStamp, 5}}},
        {"ThreeDashesAreNotRecognised",
         multipartHeader() + multipartPart("1 2 3 4", kJpegA, "---") +
             multipartPart("1 2 3 4", kJpegB, "---"),
         {}},
        {"PartUnder14BytesDropped",
         multipartHeader() + "Stamp: 1 2 3 4\n\nX--myboundary" +
             multipartPart("7d30c0f 0e1e2d 32 5", kJpegA),
         {{kJpegA, kExampleStamp, 5}}},
        {"PartOfExactly14BytesIsEmpty",
         multipartHeader() + "Stamp: 1 2 3 4\n\n\r\n--myboundary",
         {{"", time(0, 0, 1, 0, 0, 2, 30), 4}}},
        {"OverCapacityPictureDroppedWhole",
         multipartHeader() + multipartPart("1 2 3 1", fakeJpeg(20)) +
             multipartPart("1 2 3 2", fakeJpeg(100)) + multipartPart("1 2 3 3", fakeJpeg(30)),
         {{fakeJpeg(20), time(0, 0, 1, 0, 0, 2, 30), 1},
          {fakeJpeg(30), time(0, 0, 1, 0, 0, 2, 30), 3}},
         64},
        {"OverCapacityStampLineStillReads",
         multipartHeader() + multipartPart("7d30c0f 0e1e2d 32 5" + std::string(200, ' '), kJpegA),
         {{kJpegA, kExampleStamp, 5}},
         64},
        {"StampLineEndedByCrLfPilesUp",
         multipartHeader() + multipartPart("7d30c0f 0e1e2d 32 5", kJpegA, "--", "\r\n\r\n") +
             multipartPart("1 2 3 4", kJpegB),
         {{kJpegB, kExampleStamp, 5}}},
        {"UnreadableStampStillStamps",
         multipartHeader() + multipartPart("zz", kJpegA),
         {{kJpegA, time(0, 0, 0, 0, 0, 0, 0), 0}}},
        {"ImplausibleStampKeptAsReceived",
         multipartHeader() + multipartPart("ffffffff ffffffff 1999 0x7", kJpegA),
         {{kJpegA, time(0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, uint16_t(0x1999 * 10)), 7}}},
    };
}

void PrintTo(const ParserCase& c, std::ostream* out) { *out << c.name; }

class CStreamParserCases : public ::testing::TestWithParam<ParserCase> {};

// Feeding single bytes puts a break inside every pattern, so the match state has to survive
// between feeds.
TEST_P(CStreamParserCases, SameFramesWhateverTheSplit) {
    const ParserCase& c = GetParam();
    EXPECT_EQ(parse(c.input, c.capacity, Split::Whole), c.expected) << "whole";
    EXPECT_EQ(parse(c.input, c.capacity, Split::ByteByByte), c.expected) << "byte by byte";
    for (unsigned seed = 1; seed <= 5; ++seed)
        EXPECT_EQ(parse(c.input, c.capacity, Split::Random, seed), c.expected) << "seed " << seed;
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Answers, CStreamParserCases, ::testing::ValuesIn(parserCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// After a mismatch the matcher retries the current byte as the first of the pattern, with no
// further backtracking. In "---myboundary" the third dash restarts the match at one, then 'm'
// fails against the second dash, so nothing is found. A fourth dash completes the pair and the
// match succeeds.
TEST(CStreamParser, MatchPatternRestartsOnlyAtTheFirstByte) {
    const std::string pattern = "--myboundary";
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(pattern.data()),
                                   pattern.size());
    struct Row {
        std::string input;
        bool found;
        size_t stop; // bytes consumed
    } rows[] = {{"--myboundary", true, 12},
                {"x----myboundaryzz", true, 15},
                {"---myboundary", false, 13},
                {"-a--myboundary", true, 14},
                {"--myb", false, 5},
                {"jpeg bytes", false, 10},
                {"jpeg bytes--myboundary--", true, 22},
                {"a-b--myboundary", true, 15}};
    for (const Row& row : rows) {
        const auto* begin = reinterpret_cast<const uint8_t*>(row.input.data());
        uint32_t position = 0;
        bool found = false;
        const uint8_t* stop =
            CStreamParser::MatchPattern(begin, begin + row.input.size(), bytes, position, found);
        EXPECT_EQ(found, row.found) << row.input;
        EXPECT_EQ(size_t(stop - begin), row.stop) << row.input;
        // The position goes back to zero on a match, so the caller can begin the next search
        // without resetting it.
        if (found) {
            EXPECT_EQ(position, 0u);
        }
    }
}

TEST(CStreamParser, PartialMatchSurvivesBetweenFeeds) {
    const std::string pattern = "Content-Type: ";
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(pattern.data()),
                                   pattern.size());
    std::string first = "xxConte", second = "nt-Type: image";
    uint32_t position = 0;
    bool found = false;
    auto* a = reinterpret_cast<const uint8_t*>(first.data());
    CStreamParser::MatchPattern(a, a + first.size(), bytes, position, found);
    EXPECT_FALSE(found);
    // "Conte" is matched so far. The caller keeps this count and passes it to the next call.
    EXPECT_EQ(position, 5u);
    auto* b = reinterpret_cast<const uint8_t*>(second.data());
    const uint8_t* stop = CStreamParser::MatchPattern(b, b + second.size(), bytes, position, found);
    EXPECT_TRUE(found);
    // The 14-byte pattern lacked 9 bytes, "nt-Type: ", so the matcher stops right at "image",
    // where the value begins.
    EXPECT_EQ(stop - b, 9);
}

TEST(CStreamParser, SinglePictureModeIgnoresTheRestOfTheAnswer) {
    ParserHarness harness(kFrameDataSize);
    harness.feed(singlePictureAnswer(kJpegA));
    // After the one picture the parser stays in its ignoring state, so a second complete JPEG is
    // consumed without being delivered.
    EXPECT_TRUE(harness.parser().IsIgnoring());
    harness.feed(kJpegB);
    EXPECT_EQ(harness.pictures.size(), 1u);
}

TEST(CStreamParser, WithoutAFrameNothingIsWrittenOrDelivered) {
    ParserHarness harness(kFrameDataSize, false);
    // With no frame there is no delivery, and so no onFrame call that would supply a buffer later:
    // the parser stays without one for both kinds of answer.
    harness.feed(multipartHeader() + multipartPart("1 2 3 4", kJpegA));
    harness.feed(singlePictureAnswer(kJpegA));
    EXPECT_TRUE(harness.pictures.empty());
}

// Without Start there is neither a frame nor a callback, yet the input must still be reported as
// consumed so that a caller's loop moves on.
TEST(CStreamParser, FeedBeforeStartConsumesEverything) {
    CStreamParser parser;
    std::string bytes = singlePictureAnswer(kJpegA);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(parser.Feed(data, uint32_t(bytes.size())), data + bytes.size());
}

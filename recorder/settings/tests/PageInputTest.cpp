// How the page's boxes become record values: the atol reading of "Max size", its range, the
// port rule, the text field's length and the list rows.
#include "recorder/PageInput.h"

#include "recorder/RecordingLimit.h"

#include <gtest/gtest.h>

namespace recorder {
namespace {

// Leading white space and one sign are accepted, then digits up to the first other character; no
// digits give 0. The 26 nines must stop at 922337203685477571 instead of overflowing: that value
// times ten plus 9 still fits in an int64_t.
TEST(PageInput, ReadsNumbersTheWayAtolDoes) {
    const struct {
        const char* text;
        // 64 bits wide, so that 4294967296 is read as itself and the range check can still see
        // that it is too large.
        int64_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"1024", 1024},
        {"  42", 42},
        {"\t7", 7},
        {"+15", 15},
        {"-3", -3},
        {"12MB", 12},
        {"12 34", 12},
        {"- 5", 0},
        {"0007", 7},
        {"1e3", 1},
        {"+-4", 0},
        {"4294967296", 4294967296},
        {"99999999999999999999999999", std::numeric_limits<int64_t>::max() / 10 - 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readDecimalLikeAtol(c.text), c.value) << '"' << c.text << '"';
}

// The range has to be checked on the wide number, before it is narrowed to 32 bits. Both ends
// belong to it: 0 and 4194304 are accepted, 4194305 is not.
TEST(PageInput, MaxSizeIsRefusedOutsideItsRangeInsteadOfWrapping) {
    const struct {
        const char* text;
        // Empty means refused, which is not the same as 0: a box without digits is accepted as 0.
        std::optional<uint32_t> value;
    } cases[] = {
        {"1024", 1024u},
        {"", 0u}, // no digits: 0, as atol; the writer then refuses to record
        {"0", 0u},
        {" 300 MB", 300u},
        {"4194304", kMaxSizeLimitMB},
        {"4194305", std::nullopt},
        {"-1", std::nullopt}, // would be 4,294,967,295 MB as a u32
        {"-0", 0u},
        {"4294967296", std::nullopt}, // would be 0 as a u32
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseMaxSize(c.text), c.value) << '"' << c.text << '"';
}

// Ties the number in the hint to the real limit: 235 MB is used as given (246,415,360 bytes),
// while 234 MB is raised above its own size. Zero is the exception and stays 0. If the smallest
// limit changes, the text and `least` must change with it.
TEST(PageInput, TheHintNamesTheSmallestMaxSizeThatRecordsAsGiven) {
    EXPECT_EQ(maxSizeHint(), "Smaller sizes record with 235 MB; 0 records nothing.");
    const uint32_t least = 235;
    EXPECT_EQ(LimitForMaxSize(least), uint64_t(least) << 20);
    EXPECT_GT(LimitForMaxSize(least - 1), uint64_t(least - 1) << 20);
    EXPECT_EQ(LimitForMaxSize(0), 0u);
}

// Stricter than "Max size": digits only, without blanks or a sign, and at most five of them.
// "08080" therefore passes, while "000080" is refused although its value would be 80.
TEST(PageInput, PortIsEmptyOrANumberFromOneTo65535) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},     {"80", true},     {"1", true},       {"65535", true}, {"08080", true},
        {"0", false},   {"65536", false}, {"99999", false},  {"-80", false},  {" 80", false},
        {"80 ", false}, {"8o", false},    {"000080", false}, {"+80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidPortText(c.text), c.valid) << '"' << c.text << '"';
}

// A text field has 260 bytes, the last of them for the terminator, so 259 is the longest text that
// fits.
TEST(PageInput, TextFitsWhenItLeavesRoomForTheTerminator) {
    EXPECT_TRUE(fitsTextField(std::string(259, 'a')));
    EXPECT_FALSE(fitsTextField(std::string(260, 'a')));
    EXPECT_EQ(cutToTextField(std::string(300, 'a')), std::string(259, 'a'));
    // A two-byte character across the limit is dropped whole, not split.
    std::string text = std::string(258, 'a') + "\xC3\xA9" + "b";
    // The two-byte character would fill bytes 259 and 260. Once it is dropped the text ends there,
    // and the "b" after it does not move up into the free byte.
    EXPECT_EQ(cutToTextField(text), std::string(258, 'a'));
}

// A selection counts only from 0 to rows - 1; -1 and 10 in a list of 10 both fall back to the
// previous value. That value may come from a record and be too large, so it is cut to the last
// row: 7 in a list of 4 gives 3. Row 0 is a real choice and wins over the previous row.
TEST(PageInput, AListWithoutSelectionKeepsThePreviousRowInsideTheTable) {
    const struct {
        int selection;
        uint32_t previous;
        uint32_t rows;
        uint32_t value;
    } cases[] = {
        {2, 0, 4, 2},  {0, 3, 4, 0},   {-1, 3, 4, 3},
        {-1, 1, 3, 1}, {-1, 7, 4, 3},  {-1, 0xFFFFFFFF, 10, 9},
        {9, 0, 10, 9}, {10, 4, 10, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowFromSelection(c.selection, c.previous, c.rows), c.value)
            << c.selection << " " << c.previous << " " << c.rows;
}

} // namespace
} // namespace recorder

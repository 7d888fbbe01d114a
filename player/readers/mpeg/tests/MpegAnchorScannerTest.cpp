// MpegAnchorScanner: the I picture before a position, found by its start code, with the video
// packet to land on in pack streams.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mpeg/MpegAnchorScanner.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture start code with temporal_reference 0 and the given coding type.
void Picture(Bytes& b, int type) {
    const std::uint8_t code[] = {0, 0, 1, 0, 0, static_cast<std::uint8_t>(type << 3), 0xFF, 0xF8};
    b.insert(b.end(), code, code + sizeof code);
}
void Packet(Bytes& b) {
    const std::uint8_t code[] = {0, 0, 1, 0xE0, 0x07, 0xEC, 0x81, 0x80, 0x00};
    b.insert(b.end(), code, code + sizeof code);
}
void Filler(Bytes& b, int n) { b.insert(b.end(), std::size_t(n), 0x55); }

TEST(MpegAnchorScanner, FindsTheLastIPictureBeforeAPosition) {
    Bytes es;
    Filler(es, 10);
    Picture(es, 1); // I at 10
    Filler(es, 20);
    Picture(es, 2); // P at 38
    Filler(es, 20);
    Picture(es, 1); // I at 66
    Filler(es, 20);
    Picture(es, 3); // B at 94
    Filler(es, 20);
    struct Case {
        std::int64_t before, picture;
    };
    for (const Case c : {Case{200, 66}, Case{67, 66}, Case{66, 10}, Case{11, 10}, Case{10, -1}}) {
        const auto found = mpeg::MpegAnchorScanner::FindLast(es, 0, false, c.before);
        EXPECT_EQ(found.picture, c.picture) << c.before;
        EXPECT_EQ(found.landing, c.picture) << c.before;
    }
    // Offsets count from the stretch's base.
    EXPECT_EQ(mpeg::MpegAnchorScanner::FindLast(es, 1000, false, 1067).picture, 1066);
}

TEST(MpegAnchorScanner, PackStreamsLandOnTheVideoPacketHoldingThePicture) {
    Bytes ps;
    Filler(ps, 4);
    Picture(ps, 1); // I at 4, no packet before it in this stretch
    Filler(ps, 10);
    Packet(ps); // packet at 22
    Filler(ps, 10);
    Picture(ps, 1); // I at 41
    Filler(ps, 10);
    const auto last = mpeg::MpegAnchorScanner::FindLast(ps, 0, true, 100);
    EXPECT_EQ(last.picture, 41);
    EXPECT_EQ(last.landing, 22);
    // The earlier picture's packet lies before the stretch: not found, so the window grows.
    const auto first = mpeg::MpegAnchorScanner::FindLast(ps, 0, true, 40);
    EXPECT_EQ(first.picture, 4);
    EXPECT_FALSE(first.Found());
}

TEST(MpegAnchorScanner, WindowGrowsUntilItReachesAnIPicture) {
    Bytes file(3 * 1024 * 1024, 0x55);
    Bytes i;
    Picture(i, 1);
    std::memcpy(file.data() + 1000, i.data(), i.size());
    int reads = 0;
    const mpeg::MpegAnchorScanner scanner(
        [&](std::int64_t offset, std::uint8_t* buffer, std::size_t size) {
            ++reads;
            const std::size_t n = std::min<std::size_t>(size, file.size() - std::size_t(offset));
            std::memcpy(buffer, file.data() + offset, n);
            return n;
        },
        false);
    EXPECT_EQ(scanner.LastBefore(std::int64_t(file.size())).picture, 1000);
    EXPECT_GT(reads, 1);
    EXPECT_FALSE(scanner.LastBefore(1000).Found());
}

} // namespace

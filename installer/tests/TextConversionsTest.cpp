/*
 * Pins how MAC addresses, IPv4 addresses and decimal numbers turn from text into values and back,
 * above all what damaged or unusual text yields. The table tests stream the input text into the
 * failure message, so a failing row names itself. Most address parsing is checked through
 * FormatIp, while one test fixes the raw word, because a byte-order slip made in both directions
 * would cancel out.
 */
#include "installer/TextConversions.h"

#include <gtest/gtest.h>

using namespace installer;

TEST(TextConversions, FormatMacIsLowercaseWithHyphens) {
    EXPECT_EQ(FormatMac({0x00, 0x0C, 0x29, 0x3A, 0xB2, 0xF0}), "00-0c-29-3a-b2-f0");
    EXPECT_EQ(FormatMac(kBroadcastMac), "ff-ff-ff-ff-ff-ff");
}

TEST(TextConversions, ParseMacKeepsLowByteOfEachGroup) {
    struct Case {
        const char* text;
        MacBytes mac;
    };
    // Each group is read as hex and cut to its low byte: 2ff gives 0xff. A group that can't be
    // read ends the scan, so the valid groups after zz stay zero; a seventh group is ignored.
    const Case cases[] = {
        {"00-0c-29-3a-b2-f0", {0x00, 0x0c, 0x29, 0x3a, 0xb2, 0xf0}},
        {"0-c-29-3a-b2-f0", {0x00, 0x0c, 0x29, 0x3a, 0xb2, 0xf0}},
        {"00-0C-29-3A-B2-F0", {0x00, 0x0c, 0x29, 0x3a, 0xb2, 0xf0}},
        {"100-2ff-3-4-5-6", {0x00, 0xff, 0x03, 0x04, 0x05, 0x06}},
        {"0x1a-2-3-4-5-6", {0x1a, 0x02, 0x03, 0x04, 0x05, 0x06}},
        {" 1- 2-3-4-5-6", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
        {"00-0c-29", {0x00, 0x0c, 0x29, 0, 0, 0}},    // partial: the rest stays zero
        {"00:0c:29:3a:b2:f0", {0x00, 0, 0, 0, 0, 0}}, // other separator stops the scan
        {"12-zz-34-56-78-9a", {0x12, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0}},
        {"ff-ff-ff-ff-ff-ff-77", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"123456789abc-1-2-3-4-5", {0xbc, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseMac(c.text), c.mac) << c.text;
}

TEST(TextConversions, IpAddressesAreInOctetOrder) {
    const uint32_t address = ParseIp("192.168.1.10");
    EXPECT_EQ(IpOctets(address), (Ipv4Octets{192, 168, 1, 10}));
    // 192 is 0xc0 and sits in the lowest byte, 10 is 0x0a in the highest.
    EXPECT_EQ(address, 0x0a01a8c0u); // the little-endian word of the octets, as inet_addr gives it
    EXPECT_EQ(FormatIp(address), "192.168.1.10");
}

TEST(TextConversions, ParseIpFollowsInetAddr) {
    struct Case {
        const char* text;
        const char* dotted;
    };
    const Case cases[] = {
        {"10.0.0.7", "10.0.0.7"},
        {"0.0.0.0", "0.0.0.0"},
        {"255.255.255.0", "255.255.255.0"},
        {"10.1", "10.0.0.1"}, // shorter forms of inet_addr
        {"0x7f.1", "127.0.0.1"},
        {"010.0.0.1", "8.0.0.1"}, // octal
        {"1.2.3.256", "255.255.255.255"},
        {"1.2.3.4.5", "255.255.255.255"},
        {"abc", "255.255.255.255"},
        {"", "255.255.255.255"},
        {"...", "255.255.255.255"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatIp(ParseIp(c.text)), c.dotted) << c.text;
}

TEST(TextConversions, FormatIpPlusWrapsLastOctetWithoutCarry) {
    EXPECT_EQ(FormatIpPlus("192.168.0.20", 0), "192.168.0.20");
    EXPECT_EQ(FormatIpPlus("192.168.0.20", 2), "192.168.0.22");
    // 250 + 10 = 260, which wraps to 4; the third octet stays 0.
    EXPECT_EQ(FormatIpPlus("192.168.0.250", 10), "192.168.0.4");
    EXPECT_EQ(FormatIpPlus("10.0.0.255", 1), "10.0.0.0");
    EXPECT_EQ(FormatIpPlus("not an address", 1), "255.255.255.0");
}

TEST(TextConversions, ParseLeadingDecimalReadsLikeAtoi) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // 4294967297 is 2^32 + 1, of which the low 32 bits remain.
    const Case cases[] = {
        {"80", 80},   {"  8080", 8080}, {"70000", 70000}, {"-1", -1},        {"+5", 5},
        {"12ab", 12}, {"abc", 0},       {"", 0},          {"4294967297", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLeadingDecimal(c.text), c.value) << c.text;
}

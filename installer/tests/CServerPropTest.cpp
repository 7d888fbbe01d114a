/*
 * Tests the record of one device through its numbered text fields, its 34-byte binary form,
 * copying and comparison. Field 0 is the MAC, fields 1 to 6 are IPv4 addresses and field 7 is a
 * number of 16 bits. Texts are stored as values and formatted again on reading, so a field may
 * read back differently from what was set.
 */
#include "installer/CServerProp.h"

#include <installertest/TestDevices.h>

#include <gtest/gtest.h>

using namespace installer;
using namespace installer::test;

TEST(CServerProp, NewObjectIsAllZero) {
    const CServerProp prop;
    EXPECT_EQ(prop.GetFieldText(0), "00-00-00-00-00-00");
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(prop.GetFieldText(i), "0.0.0.0");
    EXPECT_EQ(prop.GetFieldText(7), "0");
}

TEST(CServerProp, StoredTextsAreNormalisedPerField) {
    struct Case {
        int index;
        const char* in;
        const char* out;
    };
    // Setting succeeds even for unreadable text, which falls back to all ones for an address and
    // to 0 for the number. 70000 keeps 70000 - 65536 = 4464.
    const Case cases[] = {
        {0, "00-0c-29-3a-b2-f0", "00-0c-29-3a-b2-f0"},
        {0, "0-c-29-3a-b2-f0", "00-0c-29-3a-b2-f0"},
        {1, "192.168.1.10", "192.168.1.10"},
        {2, "255.255.255.0", "255.255.255.0"},
        {3, "300.1.1.1", "255.255.255.255"},
        {6, "", "255.255.255.255"},
        {7, "80", "80"},
        {7, "70000", "4464"}, // low 16 bits
        {7, "65535", "65535"},
        {7, "-1", "65535"},
        {7, "8080abc", "8080"},
        {7, "abc", "0"},
    };
    for (const Case& c : cases) {
        CServerProp prop;
        EXPECT_TRUE(prop.SetFieldText(c.index, c.in));
        EXPECT_EQ(prop.GetFieldText(c.index), c.out) << c.index << " " << c.in;
    }
}

TEST(CServerProp, OutOfRangeIndexIsRefused) {
    CServerProp prop;
    std::string text = "kept";
    EXPECT_FALSE(prop.GetFieldText(8, text));
    EXPECT_FALSE(prop.GetFieldText(-1, text));
    // A refused read leaves the caller's string alone.
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(prop.SetFieldText(8, "1"));
}

TEST(CServerProp, RecordLayout) {
    std::array<uint8_t, kServerPropRecordSize> record{};
    ExampleDevice().ToRecord(record);
    // The MAC takes bytes 0 to 5, the six addresses bytes 6 to 29 and the number starts at byte
    // 30, low byte first: 80 is 50 00.
    const auto expected = Bytes({0x00, 0x0C, 0x29, 0x3A, 0xB2, 0xF0, 192,  168, 1, 10, 255, 255,
                                 255,  0,    192,  168,  1,    1,    0,    0,   0, 0,  0,   0,
                                 0,    0,    0,    0,    0,    0,    0x50, 0,   0, 0});
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.end()), expected);

    CServerProp back;
    back.FromRecord(record);
    EXPECT_TRUE(back.IsEqual(ExampleDevice()));
}

TEST(CServerProp, CopyFromWithAndWithoutMac) {
    const CServerProp source =
        MakeDevice("01-02-03-04-05-06", "10.0.0.1", "255.0.0.0", "10.0.0.254", 8080);
    CServerProp target = ExampleDevice();
    target.CopyFrom(source, false);
    EXPECT_EQ(target.MacText(), "00-0c-29-3a-b2-f0");
    EXPECT_FALSE(target.IsEqual(source));
    // The MAC was the only difference left, so copying it makes the two equal.
    target.mac = source.mac;
    EXPECT_TRUE(target.IsEqual(source));

    CServerProp full;
    full.CopyFrom(source, true);
    EXPECT_TRUE(full.IsEqual(source));
}

TEST(CServerProp, IsEqualLooksAtEveryField) {
    const CServerProp base = ExampleDevice();
    for (int index = 0; index < kServerPropFieldCount; ++index) {
        CServerProp other = base;
        // Each replacement must differ from the example device's own value, or the comparison
        // would rightly report equality.
        other.SetFieldText(index, index == 0 ? "00-0c-29-3a-b2-f1" : index == 7 ? "81" : "1.2.3.4");
        EXPECT_FALSE(base.IsEqual(other)) << index;
    }
}

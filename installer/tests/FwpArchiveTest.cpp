/*
 * Checks the byte format that StoreDeviceMap writes and LoadDeviceMap reads, with files put
 * together by hand from small helpers. A file is a map header with an entry count, then for each
 * entry a key, a class tag and a fixed-size record. Classes and objects share one numbering: the
 * map class is item 1, the map 2, the device class 3 and the first device 4, and later devices
 * name their class as item 3. The tests compare exact bytes, load unusual but valid forms, and
 * feed in damaged or shortened files, which must give an error and an empty map.
 */
#include "installer/FwpArchive.h"

#include <installertest/TestDevices.h>

#include <gtest/gtest.h>

using namespace installer;
using namespace installer::test;

namespace {

// 6 bytes of tag, schema and name length (0x0E = 14), 14 of name and 2 of count make the 22 bytes
// of an empty list. The count goes low byte first and keeps 16 bits; a caller that passes 0xFFFF
// has to append the 32-bit count itself.
std::vector<uint8_t> MapHeader(int count) {
    auto bytes = Bytes({0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00});
    Append(bytes, "CMapStringToOb");
    bytes.push_back(uint8_t(count));
    bytes.push_back(uint8_t(count >> 8));
    return bytes;
}

// The full class description, 6 + 11 = 17 bytes, which stands before the first device. Later
// devices use the two-byte reference 0x8003 instead.
std::vector<uint8_t> ServerPropClass(int schema = 1) {
    auto bytes = Bytes({0xFF, 0xFF, schema, 0x00, 0x0B, 0x00});
    Append(bytes, "CServerProp");
    return bytes;
}

// Writes the one-byte length form, so the key has to be shorter than 255 characters: 0xFF as the
// length announces a 16-bit length.
void AppendKey(std::vector<uint8_t>& bytes, const std::string& key) {
    bytes.push_back(uint8_t(key.size()));
    Append(bytes, key);
}

void AppendPayload(std::vector<uint8_t>& bytes, const CServerProp& prop) {
    std::array<uint8_t, kServerPropRecordSize> record;
    prop.ToRecord(record);
    bytes.insert(bytes.end(), record.begin(), record.end());
}

// Bytes are given in file order, low byte first, so {0x03, 0x80} is the tag 0x8003: the class bit
// 0x8000 and item 3.
void AppendTag(std::vector<uint8_t>& bytes, std::initializer_list<int> tag) {
    for (int b : tag) bytes.push_back(uint8_t(b));
}

DeviceMap MapOf(std::initializer_list<CServerProp> props) {
    DeviceMap map;
    for (const CServerProp& p : props) map.emplace(p.MacText(), p);
    return map;
}

DeviceMap ThreeDevices() {
    return MapOf({ExampleDevice(), MakeDevice("00-0c-29-00-00-02", "10.0.0.2"),
                  MakeDevice("00-0c-29-00-00-03", "10.0.0.3", "255.0.0.0", "10.0.0.1", 8080)});
}

// With equal sizes and unique keys, finding each entry of a in b is enough; b cannot hold an extra
// one.
bool SameMap(const DeviceMap& a, const DeviceMap& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, prop] : a) {
        const auto other = b.find(key);
        if (other == b.end() || !other->second.IsEqual(prop)) return false;
    }
    return true;
}

} // namespace

TEST(FwpArchive, EmptyListIs22Bytes) {
    EXPECT_EQ(StoreDeviceMap({}), MapHeader(0));
    EXPECT_EQ(StoreDeviceMap({}).size(), kEmptyFwpSize);
}

TEST(FwpArchive, OneDeviceGoldenBytes) {
    auto expected = MapHeader(1);
    AppendKey(expected, "00-0c-29-3a-b2-f0");
    const auto object = ServerPropClass();
    expected.insert(expected.end(), object.begin(), object.end());
    const auto payload =
        Bytes({0x00, 0x0C, 0x29, 0x3A, 0xB2, 0xF0, 0xC0, 0xA8, 0x01, 0x0A, 0xFF, 0xFF,
               0xFF, 0x00, 0xC0, 0xA8, 0x01, 0x01, 0,    0,    0,    0,    0,    0,
               0,    0,    0,    0,    0,    0,    0x50, 0x00, 0x00, 0x00});
    expected.insert(expected.end(), payload.begin(), payload.end());

    const auto stored = StoreDeviceMap(MapOf({ExampleDevice()}));
    // 22 of header, 18 of key with its length, 17 of class description and 34 of record make 91.
    EXPECT_EQ(stored.size(), 91u);
    EXPECT_EQ(stored, expected);
}

TEST(FwpArchive, SecondDeviceRefersToItem3) {
    const auto stored =
        StoreDeviceMap(MapOf({ExampleDevice(), MakeDevice("00-0c-29-3a-b2-f1", "10.0.0.2")}));
    // The second entry starts at byte 91 and needs 18 of key, 2 of class reference and 34 of
    // record: 91 + 54 = 145. Its tag therefore lies 18 bytes after its start.
    ASSERT_EQ(stored.size(), 145u);
    EXPECT_EQ(stored[91], 17);
    EXPECT_EQ(stored[91 + 18], 0x03);
    EXPECT_EQ(stored[91 + 19], 0x80);
}

TEST(FwpArchive, RoundTripsAndReDerivesKeys) {
    DeviceMap loaded;
    std::string error;
    ASSERT_TRUE(LoadDeviceMap(StoreDeviceMap(ThreeDevices()), loaded, error)) << error;
    EXPECT_TRUE(SameMap(loaded, ThreeDevices()));

    // A key that is not the payload's MAC text, and a later duplicate of the same MAC.
    auto bytes = MapHeader(2);
    AppendKey(bytes, "whatever");
    const auto object = ServerPropClass();
    bytes.insert(bytes.end(), object.begin(), object.end());
    AppendPayload(bytes, ExampleDevice());
    AppendKey(bytes, "");
    AppendTag(bytes, {0x03, 0x80});
    const CServerProp later = MakeDevice("00-0c-29-3a-b2-f0", "10.9.9.9");
    AppendPayload(bytes, later);
    ASSERT_TRUE(LoadDeviceMap(bytes, loaded, error)) << error;
    // Both records carry the same MAC, so they fall on one key whatever the file called them, and
    // the later one wins.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded.at("00-0c-29-3a-b2-f0").IsEqual(later));
}

TEST(FwpArchive, ReadsLongCountsKeysAndBigClassTags) {
    // 0xFF + 16-bit key length, a big class tag (0x7FFF + 0x80000003).
    auto bytes = MapHeader(2);
    AppendKey(bytes, "a");
    const auto object = ServerPropClass();
    bytes.insert(bytes.end(), object.begin(), object.end());
    AppendPayload(bytes, ExampleDevice());
    AppendTag(bytes, {0xFF, 0x03, 0x00});
    Append(bytes, "abc");
    // 0x7FFF announces a 32-bit tag, whose class bit is the top one: 0x80000003 means the same as
    // the short 0x8003.
    AppendTag(bytes, {0xFF, 0x7F, 0x03, 0x00, 0x00, 0x80});
    AppendPayload(bytes, MakeDevice("00-00-00-00-00-09", "10.0.0.9"));
    DeviceMap loaded;
    std::string error;
    ASSERT_TRUE(LoadDeviceMap(bytes, loaded, error)) << error;
    EXPECT_EQ(loaded.size(), 2u);
}

TEST(FwpArchive, CountOf65535OrMoreUsesTheLongForm) {
    DeviceMap map;
    // 65535 is the smallest count that needs the long form, because 0xFFFF in the 16-bit field is
    // the sign for it. The low bytes of i keep the MACs different, so no entry is lost in the map.
    for (uint32_t i = 0; i < 65535; ++i) {
        CServerProp p;
        p.mac = {0, 1, 0, uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)};
        map.emplace(p.MacText(), p);
    }
    const auto stored = StoreDeviceMap(map);
    // Bytes 20 and 21 are the 0xFFFF sign; the 32-bit count 0x0000FFFF follows, low byte first.
    EXPECT_EQ(stored[20], 0xFF);
    EXPECT_EQ(stored[21], 0xFF);
    EXPECT_EQ(stored[22], 0xFF);
    EXPECT_EQ(stored[23], 0xFF);
    EXPECT_EQ(stored[24], 0x00);
    DeviceMap loaded;
    std::string error;
    ASSERT_TRUE(LoadDeviceMap(stored, loaded, error)) << error;
    EXPECT_EQ(loaded.size(), 65535u);
}

TEST(FwpArchive, DamagedFilesAreRefused) {
    const auto good =
        StoreDeviceMap(MapOf({ExampleDevice(), MakeDevice("00-0c-29-3a-b2-f1", "10.0.0.2")}));
    // Overwrites bytes in a copy of the good file. Offsets used below: 4 class name length, 20
    // count, 22 first key, 42 device schema (22 + 18 + 2), 46 first letter of the device class, 91
    // + 18 the second device's tag.
    auto patched = [&](size_t at, std::initializer_list<int> values) {
        auto b = good;
        for (int v : values) b[at++] = uint8_t(v);
        return b;
    };
    // The given tag takes the place of the class description, so item 3 is never introduced and a
    // reference to it has nothing to point at.
    auto entryWith = [&](std::initializer_list<int> tag) {
        auto b = MapHeader(1);
        AppendKey(b, "00-0c-29-3a-b2-f0");
        AppendTag(b, tag);
        AppendPayload(b, ExampleDevice());
        return b;
    };
    // count entries, the last of them null values as the platform's archive writes a null pointer.
    auto nullValues = [](int count, int nulls) {
        auto b = MapHeader(count);
        for (int i = 0; i < count; ++i) {
            AppendKey(b, "00-0c-29-3a-b2-f" + std::to_string(i));
            // A null value is the tag 0x0000 with no record after it. With count 3 and nulls 1 the
            // loop writes devices for i = 0 and 1 and a null for i = 2, which the error text calls
            // entry 3.
            if (i >= count - nulls) {
                AppendTag(b, {0x00, 0x00});
                continue;
            }
            if (i == 0) {
                const auto description = ServerPropClass();
                b.insert(b.end(), description.begin(), description.end());
            } else {
                AppendTag(b, {0x03, 0x80});
            }
            AppendPayload(b, ExampleDevice());
        }
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason = ""; // a piece of the error text
    };
    const Case cases[] = {
        {"null value", nullValues(1, 1), "entry 1 of the list holds no device (a null value)"},
        {"null value after two devices", nullValues(3, 1),
         "entry 3 of the list holds no device (a null value)"},
        {"null object", entryWith({0x00, 0x00}), "entry 1 of the list holds no device"},
        {"count larger than the entries", patched(20, {0x03, 0x00}),
         "the file ends after 2 of its 3 entries"},
        {"long count larger than the file",
         [] {
             // The long count reads as 0x01000000, about 16.8 million entries, in a file of 26
             // bytes.
             auto b = MapHeader(0xFFFF);
             AppendTag(b, {0, 0, 0, 1});
             return b;
         }(),
         "the entry count is larger than the file"},
        {"empty", {}},
        {"21 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 21)},
        {"another top class",
         [] {
             auto b = MapHeader(0);
             b[6] = 'X';
             return b;
         }()},
        {"map schema 1", patched(2, {1})},
        {"top is a null tag",
         [] {
             auto b = MapHeader(0);
             b[0] = 0;
             b[1] = 0;
             return b;
         }()},
        {"top is a class reference",
         [] {
             auto b = MapHeader(0);
             b[0] = 0x01;
             b[1] = 0x80;
             return b;
         }()},
        {"class name too long", patched(4, {0xFF, 0x00})},
        {"key longer than the file", patched(22, {0xFF, 0xFF, 0xFF})},
        {"wide key marker", patched(22, {0xFF, 0xFE, 0xFF})},
        {"device schema 2", patched(42, {2})},
        {"another device class", patched(46, {'X'})},
        {"object reference", entryWith({0x02, 0x00})},
        {"big object reference", entryWith({0xFF, 0x7F, 0x02, 0x00, 0x00, 0x00})},
        {"reference to an undescribed class", entryWith({0x03, 0x80})},
        {"reference to the map object", entryWith({0x02, 0x80})},
        {"nested map", entryWith({0x01, 0x80})},
        {"second device refers to item 9", patched(91 + 18, {0x09, 0x80})},
        {"second device refers to the first device", patched(91 + 18, {0x04, 0x80})},
    };
    for (const Case& c : cases) {
        // Starts with a device in it, so the check for an empty map proves that a failed load
        // drops the old contents too.
        DeviceMap loaded = MapOf({ExampleDevice()});
        std::string error;
        EXPECT_FALSE(LoadDeviceMap(c.bytes, loaded, error)) << c.name;
        EXPECT_TRUE(loaded.empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(FwpArchive, EveryPrefixOfAThreeDeviceFileIsRefused) {
    const auto good = StoreDeviceMap(ThreeDevices());
    // Cuts the file at each length from 0 to one byte short, so every field is broken off at each
    // of its bytes.
    for (size_t size = 0; size < good.size(); ++size) {
        DeviceMap loaded;
        std::string error;
        EXPECT_FALSE(LoadDeviceMap(std::span(good).first(size), loaded, error)) << size;
        EXPECT_TRUE(loaded.empty());
    }
}

// Command, menu and model tables; the Open Web address; the dialogs' checks.
#include "installer/DialogRules.h"
#include "installer/FenwitCommands.h"
#include "installer/OpenWebUrl.h"

#include <gtest/gtest.h>

#include <set>

using namespace installer;

TEST(FenwitTables, ModelNameComesFromTheHighNibbleOfTheLastMacByte) {
    struct Case {
        uint8_t last;
        const char* name;
    };
    // The low nibble is ignored: 0x0A has the high nibble 0 and 0x5A has 5, so one is a 1CH Server
    // and the other unknown.
    const Case cases[] = {{0x5A, "Unknown"},   {0xF3, "Unknown"},    {0x0A, "1CH Server"},
                          {0xE7, "Decoder"},   {0x10, "2CH Server"}, {0x9F, "Unknown"},
                          {0x60, "Box Camera"}};
    for (const Case& c : cases) {
        MacBytes mac{0x00, 0x0c, 0x29, 0x3a, 0xb2, c.last};
        EXPECT_EQ(ModelNameOf(mac), c.name) << int(c.last);
    }
    std::set<std::string_view> names;
    for (int nibble = 0; nibble < 16; ++nibble)
        names.insert(ModelNameOf({0, 0, 0, 0, 0, uint8_t(nibble << 4)}));
    EXPECT_EQ(names.size(), 11u); // ten model names and "Unknown"
}

TEST(FenwitTables, EveryMenuAndToolbarCommandIsKnownAndTheSystemTextsStand) {
    for (const auto& menu : {MainMenu(), PopupMenu()}) {
        for (const MenuEntry& entry : menu) {
            // Entries with id 0 carry no command, and the recent file id is left out of the check
            // too.
            if (entry.id != 0 && entry.id != ID_FILE_MRU_FILE1) {
                EXPECT_NE(FindCommand(entry.id), nullptr) << entry.id;
            }
        }
    }
    for (int id : ToolbarButtons()) {
        if (id != 0) {
            EXPECT_NE(FindCommand(id), nullptr) << id;
        }
    }
    // Texts are compared to the letter, with the blanks before the tab and the line break, so
    // tidying one up fails here.
    EXPECT_EQ(FindCommand(ID_SEARCH)->prompt, "Serach All Network Device\nSearch Network Device");
    EXPECT_EQ(FindCommand(ID_SYNCHRONIZE)->menuText, "Sy&nchronize Selected \tCtrl+D");
    EXPECT_EQ(FindCommand(ID_EDIT_DELETE)->prompt, "Delete the selection \nDelete");
    EXPECT_EQ(ViewColumns()[kColumnHttpPort].title, "Http Port");
    EXPECT_EQ(ViewColumns()[kColumnMac].width, 120);
}

TEST(OpenWebUrl, FillsAddressThenPortAndNeverReadsThemAsFormats) {
    EXPECT_EQ(FormatOpenWebUrl("192.168.1.10", "8080"), "http://192.168.1.10:8080/");
    // The percent signs arrive as values and must come out unchanged; building the text in two
    // format passes would read them as placeholders.
    EXPECT_EQ(FormatOpenWebUrl("%s", "%d"), "http://%s:%d/");
}

TEST(DialogRules, PortChecks) {
    struct Case {
        const char* text;
        bool editAccepts;
        std::optional<uint32_t> batch;
    };
    // An empty field may be left in the edit box but gives no batch value. 4294967376 is 2^32 +
    // 80: kept in 32 bits it would wrap to 80 and pass the limit of 65535.
    const Case cases[] = {
        {"", true, std::nullopt},
        {"0", true, 0u},
        {"80", true, 80u},
        {"65535", true, 65535u},
        {"65536", false, std::nullopt},
        {"99999", false, std::nullopt},
        {"4294967376", false, std::nullopt},
        {"8a", false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortEditAccepts(c.text), c.editAccepts) << c.text;
        EXPECT_EQ(BatchPortValue(c.text), c.batch) << c.text;
    }
    // The highest start is 255 minus the number of rows, so that the last address ends at 254: 254
    // rows must start at 1, one row may start at 254.
    EXPECT_EQ(BatchStartLastFieldUpper(254), 1);
    EXPECT_EQ(BatchStartLastFieldUpper(1), 254);
}

TEST(DialogRules, AddressFieldSettlesWhenLeft) {
    struct Case {
        const char* typed;
        int high;
        const char* shown;
    };
    // Leading zeros are dropped and the value is cut to the upper limit: 019 becomes 19, and 5
    // with a limit of 1 becomes 1. An empty field stays empty.
    const Case cases[] = {
        {"", 255, ""},       {"0", 255, "0"},     {"019", 255, "19"},  {"000", 255, "0"},
        {"255", 255, "255"}, {"256", 255, "255"}, {"999", 255, "255"}, {"5", 1, "1"},
        {"001", 1, "1"},     {"252", 252, "252"}, {"253", 252, "252"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettledIpField(c.typed, c.high), c.shown) << c.typed << " " << c.high;
}

TEST(DialogRules, OnlyADottedAddressPastesIntoAllFourFields) {
    using Octets = std::array<int, 4>;
    EXPECT_EQ(PastedIpAddress("10.1.2.3"), (Octets{10, 1, 2, 3}));
    // White space around the address is dropped and zeros in front do not mean octal: 050 is 50,
    // not 40. A blank inside, as in 10 .1.2.3, is refused.
    EXPECT_EQ(PastedIpAddress(" 192.168.001.050\n"), (Octets{192, 168, 1, 50}));
    EXPECT_EQ(PastedIpAddress("255.255.255.255"), (Octets{255, 255, 255, 255}));
    for (const char* junk : {"", "junk", "10.1.2", "10.1.2.3.4", "10.1.2.256", "10..2.3",
                             "10.1.2.3x", "1000.1.2.3", "-1.2.3.4", "10.1.2.", "10 .1.2.3"})
        EXPECT_EQ(PastedIpAddress(junk), std::nullopt) << junk;
    EXPECT_TRUE(IsDigitsOnly("019"));
    for (const char* other : {"", "1.2", "12a", " 1"}) EXPECT_FALSE(IsDigitsOnly(other)) << other;
}

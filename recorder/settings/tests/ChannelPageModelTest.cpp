// One channel page without its window: loading the controls from a record and storing them
// back, with the checks that refuse input the record cannot hold.
#include "recorder/ChannelPageModel.h"
#include "recorder/ChannelTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace recorder {
namespace {

// Gives each test a fresh table and a page bound to its fifth record, with the controls already
// loaded. Tests change the record or the controls and then load or store to see the other side.
class ChannelPageModelTest : public ::testing::Test {
protected:
    ChannelPageModelTest() : table("kiwi"), page(&table[4], "kiwi") { page.LoadControls(); }
    CHANNEL_INFO& record() { return table[4]; }
    PageControls& controls() { return page.Controls(); }

    // The table must be declared before the page: members are built in this order, and the page's
    // constructor takes the address of a record in it.
    ChannelTable table;
    ChannelPageModel page;
};

TEST_F(ChannelPageModelTest, LoadShowsTheRecordAndTheTableLabels) {
    setFieldText(record().Host, "10.0.0.5");
    setFieldText(record().Name, "Gate");
    record().MaxSizeMB = 300;
    record().Camera = 2;
    record().ImageSize = 0;
    record().FrameRate = 9;
    // The fixture loaded the page before the record was changed, so the controls need a second
    // load.
    page.LoadControls();
    EXPECT_EQ(controls().host, "10.0.0.5");
    // Port, user, password and file path are not set in this test; the expected values are those
    // the table's constructor gave the record.
    EXPECT_EQ(controls().port, "80");
    EXPECT_EQ(controls().user, "root");
    EXPECT_EQ(controls().password, "kiwi");
    EXPECT_EQ(controls().name, "Gate");
    EXPECT_EQ(controls().maxSize, "300");
    EXPECT_EQ(controls().filePath, "c:\\chl05.dbt");
    EXPECT_EQ(controls().camera.rows,
              (std::vector<std::string>{"Camera 1", "Camera 2", "Camera 3", "Camera 4"}));
    EXPECT_EQ(controls().size.rows, (std::vector<std::string>{"Large", "Middle", "Small"}));
    EXPECT_EQ(controls().rate.rows,
              (std::vector<std::string>{"30  fps", "15  fps", "10  fps", "7.5 fps", "5   fps",
                                        "3   fps", "1   fps", "0.5 fps", "0.2 fps", "0.1 fps"}));
    EXPECT_EQ(controls().camera.selection, 2);
    EXPECT_EQ(controls().size.selection, 0);
    // Row 9 is the last of the ten rates, the highest row that still shows a selection.
    EXPECT_EQ(controls().rate.selection, 9);
}

TEST_F(ChannelPageModelTest, LoadingTwiceLeavesEachListWithItsRowsOnce) {
    page.LoadControls();
    page.LoadControls();
    // Counting the fixture's own load this is the third one, so rows that were appended would add
    // up to 12 cameras.
    EXPECT_EQ(controls().camera.rows.size(), 4u);
    EXPECT_EQ(controls().size.rows.size(), 3u);
    EXPECT_EQ(controls().rate.rows.size(), 10u);
}

TEST_F(ChannelPageModelTest, ARowOutsideItsTableShowsNoSelectionAndStoresInsideTheTable) {
    // Row 4 is the first one past the four cameras. 0xFFFFFFFF shows that the row is compared as
    // an unsigned number, since as an int it would pass for a small one.
    record().Camera = 4;
    record().ImageSize = 77;
    record().FrameRate = 0xFFFFFFFF;
    page.LoadControls();
    EXPECT_EQ(controls().camera.selection, -1);
    EXPECT_EQ(controls().size.selection, -1);
    EXPECT_EQ(controls().rate.selection, -1);
    // StoreControls returns an error or nothing, so a false result means the store succeeded.
    ASSERT_FALSE(page.StoreControls());
    // With selection -1 the store falls back on the record's own row and clamps it to the last
    // one: 4 becomes 3, 77 becomes 2.
    EXPECT_EQ(record().Camera, 3u);
    EXPECT_EQ(record().ImageSize, 2u);
    EXPECT_EQ(record().FrameRate, 9u);
}

TEST_F(ChannelPageModelTest, StoreWritesEveryBoxIntoTheRecord) {
    controls().host = "cam.example";
    controls().port = "8080";
    controls().user = "admin";
    controls().password = "secret";
    controls().name = "Yard";
    // The leading blank is skipped by the number reader, so 250 is stored.
    controls().maxSize = " 250";
    controls().filePath = "/rec/yard.dbt";
    controls().camera.selection = 3;
    controls().size.selection = 2;
    controls().rate.selection = -1; // keeps the previous row
    // Set after the load and different from the default selection, so the 6 expected below can
    // come only from the record.
    record().FrameRate = 6;
    ASSERT_FALSE(page.StoreControls());
    EXPECT_EQ(fieldText(record().Host), "cam.example");
    EXPECT_EQ(fieldText(record().Port), "8080");
    EXPECT_EQ(fieldText(record().User), "admin");
    EXPECT_EQ(fieldText(record().Password), "secret");
    EXPECT_EQ(fieldText(record().Name), "Yard");
    EXPECT_EQ(fieldText(record().FilePath), "/rec/yard.dbt");
    EXPECT_EQ(record().MaxSizeMB, 250u);
    EXPECT_EQ(record().Camera, 3u);
    EXPECT_EQ(record().ImageSize, 2u);
    EXPECT_EQ(record().FrameRate, 6u);
    // The store writes no index, so the record keeps its place number.
    EXPECT_EQ(record().Index, 4u);
}

TEST_F(ChannelPageModelTest, AnEmptyNameTakesTheHostInParentheses) {
    // The name is replaced only when it is truly empty: a single blank counts as a name, and
    // without a host there is nothing to build one from.
    const struct {
        const char* host;
        const char* name;
        std::string stored;
    } cases[] = {
        {"10.0.0.5", "", "(10.0.0.5)"},
        {"", "", ""},
        {"10.0.0.5", "Door", "Door"},
        {"cam", " ", " "},
    };
    for (const auto& c : cases) {
        controls().host = c.host;
        controls().name = c.name;
        ASSERT_FALSE(page.StoreControls());
        EXPECT_EQ(fieldText(record().Name), c.stored) << c.host;
        // The made name must show up in the control too, not just in the record.
        EXPECT_EQ(controls().name, c.stored);
    }
    // A host of 258 characters fits its field; the name made from it is cut to fit its own.
    controls().host = std::string(258, 'h');
    controls().name.clear();
    ASSERT_FALSE(page.StoreControls());
    // "(" with 258 letters and ")" makes 260 bytes, one more than the field takes, so the closing
    // parenthesis is cut off.
    EXPECT_EQ(fieldText(record().Name), "(" + std::string(258, 'h'));
}

TEST_F(ChannelPageModelTest, RefusedInputLeavesTheWholeRecordAsItWas) {
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*edit)(PageControls&);
        PageField field;
    } cases[] = {
        {"long host", [](PageControls& c) { c.host = std::string(260, 'h'); }, PageField::Host},
        {"long user", [](PageControls& c) { c.user = std::string(300, 'u'); }, PageField::User},
        {"long password", [](PageControls& c) { c.password = std::string(260, 'p'); },
         PageField::Password},
        {"long name", [](PageControls& c) { c.name = std::string(260, 'n'); }, PageField::Name},
        {"long path", [](PageControls& c) { c.filePath = std::string(1000, 'f'); },
         PageField::FilePath},
        {"port 0", [](PageControls& c) { c.port = "0"; }, PageField::Port},
        {"port 65536", [](PageControls& c) { c.port = "65536"; }, PageField::Port},
        {"port text", [](PageControls& c) { c.port = "http"; }, PageField::Port},
        {"negative size", [](PageControls& c) { c.maxSize = "-1"; }, PageField::MaxSize},
        {"huge size", [](PageControls& c) { c.maxSize = "5000000"; }, PageField::MaxSize},
    };
    for (const auto& c : cases) {
        // Reloading drops the previous case's bad input, so that each case fails for its own
        // reason.
        page.LoadControls();
        // These two changes are valid by themselves. Were the store to write before it finished
        // checking, they would reach the record and the comparison below would fail.
        controls().host = "changed";
        controls().camera.selection = 3;
        c.edit(controls());
        // The edits touch the controls only, so the copy taken here is still the record as it was
        // loaded.
        CHANNEL_INFO before = record();
        auto error = page.StoreControls();
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->field, c.field) << c.what;
        EXPECT_FALSE(error->message.empty());
        // Comparing the raw bytes covers the whole record, including fields that no control shows.
        EXPECT_EQ(std::memcmp(&before, &record(), sizeof before), 0) << c.what;
    }
}

TEST_F(ChannelPageModelTest, TheRefusalNamesTheBox) {
    controls().password = std::string(260, 'p');
    EXPECT_EQ(page.StoreControls()->message,
              "\"Password\" is longer than 259 bytes (a letter outside ASCII counts 2 to 4).");
    // The check counts what the record holds, bytes, as the message says: 130 two-byte letters
    // are 260 bytes and refused, 129 of them fit.
    std::string letters;
    for (int i = 0; i < 130; ++i) { // e with acute accent
        letters.push_back('\xC3');
        letters.push_back('\xA9');
    }
    controls().name = letters;
    // The password is checked before the name, so it has to be valid again or the message would
    // name it once more.
    controls().password = "kiwi";
    EXPECT_EQ(page.StoreControls()->message,
              "\"NET Name\" is longer than 259 bytes (a letter outside ASCII counts 2 to 4).");
    // 258 bytes are 129 whole letters, so the cut does not split one.
    letters.resize(258);
    controls().name = letters;
    EXPECT_FALSE(page.StoreControls());
    controls().password = "kiwi";
    // "-5" is read as a number but lies below 0, so it is refused by the range and not as text.
    controls().maxSize = "-5";
    EXPECT_EQ(page.StoreControls()->message, "\"Max size\" must be a number from 0 to 4194304 MB.");
}

TEST_F(ChannelPageModelTest, DefaultsKeepMaxSizeAndFilePathUnlessAsked) {
    // Every value set here differs from its default, so a field that SetDefaults failed to reset
    // would show.
    controls().host = "h";
    controls().port = "81";
    controls().user = "u";
    controls().password = "p";
    controls().name = "n";
    controls().camera.selection = 3;
    controls().size.selection = 2;
    controls().rate.selection = 5;
    controls().maxSize = "77";
    controls().filePath = "/f";
    page.SetDefaults(false);
    EXPECT_EQ(controls().host, "");
    EXPECT_EQ(controls().port, "");
    EXPECT_EQ(controls().user, "root");
    EXPECT_EQ(controls().password, "kiwi");
    EXPECT_EQ(controls().name, "");
    EXPECT_EQ(controls().camera.selection, 0);
    EXPECT_EQ(controls().size.selection, 1);
    EXPECT_EQ(controls().rate.selection, 0);
    // Without the flag the size and path stay, as they belong to the recording and not to the
    // camera's connection.
    EXPECT_EQ(controls().maxSize, "77");
    EXPECT_EQ(controls().filePath, "/f");
    page.SetDefaults(true);
    EXPECT_EQ(controls().maxSize, "");
    EXPECT_EQ(controls().filePath, "");
}

TEST_F(ChannelPageModelTest, TheDefaultPasswordIsTheOneGiven) {
    // The password differs from the fixture's "kiwi", so the expected text can come only from this
    // page's constructor argument.
    ChannelPageModel other(&table[0], "other-secret");
    other.LoadControls();
    other.SetDefaults(false);
    EXPECT_EQ(other.Controls().password, "other-secret");
}

TEST_F(ChannelPageModelTest, TheBrowserProposesTheChannelNumber) {
    // The page sits on index 4, which is channel 5, padded to two digits.
    EXPECT_EQ(page.ProposedRecordingName(), "chl05");
    // The name is built from the record at every call, so a changed index shows without another
    // load.
    record().Index = 15;
    EXPECT_EQ(page.ProposedRecordingName(), "chl16");
}

} // namespace
} // namespace recorder

// Move, Copy, Swap and Reset of the channel tabs act on the pages' controls only: Copy leaves
// "Max size" and "File Path" behind, Move and Swap carry them, Reset keeps them.
#include "recorder/ChannelSettingModel.h"
#include "recorder/ChannelTabOperations.h"

#include <gtest/gtest.h>

#include <cstring>

namespace recorder {
namespace {

// Page i holds settings that name it, so every value shows where it came from.
PageControls marked(int i) {
    // The page is first loaded from a default table, so that whatever is not set below, such as
    // the list rows, is what a real page holds. The controls are then copied out by value, since
    // table and page end with this function.
    ChannelTable table("kiwi");
    ChannelPageModel page(&table[0], "kiwi");
    page.LoadControls();
    PageControls c = page.Controls();
    const std::string n = std::to_string(i);
    c.host = "host" + n;
    c.port = std::to_string(8000 + i);
    c.user = "user" + n;
    c.password = "pass" + n;
    c.name = "name" + n;
    // Runs from 100 to 115, inside the accepted range, so the pages can also be stored.
    c.maxSize = std::to_string(100 + i);
    c.filePath = "/rec/" + n + ".dbt";
    // The remainders keep each selection inside its list of 4, 3 or 10 rows: page 13 gets rows 1,
    // 1 and 3. Different pages can therefore share a row, and the numbered texts are what tells
    // them apart.
    c.camera.selection = i % 4;
    c.size.selection = i % 3;
    c.rate.selection = i % 10;
    return c;
}

// Page `target` holding page `from`'s settings, with "Max size" and "File Path" of `paths`.
PageControls settingsOf(int from, int paths) {
    PageControls c = marked(from);
    c.maxSize = marked(paths).maxSize;
    c.filePath = marked(paths).filePath;
    return c;
}

// Marks all 16 pages through their controls and never stores them, so the table still holds its
// defaults. The copy of its bytes taken then lets each test prove that a tab operation did not
// reach the records.
class ChannelTabOperationsTest : public ::testing::Test {
protected:
    ChannelTabOperationsTest() : model(ChannelTable("kiwi"), "kiwi") {
        for (int i = 0; i < 16; ++i) model.Page(i).Controls() = marked(i);
        std::memcpy(tableBefore, model.Table().bytes().data(), sizeof tableBefore);
    }
    const PageControls& page(int i) { return model.Page(i).Controls(); }
    // `changed` lists the pages that the test checks itself; every other page must still hold its
    // own marks. The table is compared in any case, so an empty list means that nothing at all may
    // have changed.
    void expectUntouched(std::initializer_list<int> changed) {
        for (int i = 0; i < 16; ++i) {
            if (std::find(changed.begin(), changed.end(), i) == changed.end()) {
                EXPECT_EQ(page(i), marked(i)) << "page " << i;
            }
        }
        EXPECT_EQ(std::memcmp(tableBefore, model.Table().bytes().data(), sizeof tableBefore), 0)
            << "records change only when pages are stored";
    }

    ChannelSettingModel model;
    uint8_t tableBefore[kChannelTableSize];
};

// The moved page lands on the target index, and pages 3 to 5 each step down by one to close the
// gap.
TEST_F(ChannelTabOperationsTest, MovingTab3OntoTab6ShiftsTheTabsBetween) {
    tabs::MoveTab(model.Pages(), 2, 5); // counting from 1: tab 3 onto tab 6
    EXPECT_EQ(page(2), marked(3));
    EXPECT_EQ(page(3), marked(4));
    EXPECT_EQ(page(4), marked(5));
    EXPECT_EQ(page(5), marked(2));
    expectUntouched({2, 3, 4, 5});
}

// Towards the front, pages 12 to 14 step up by one to make room for page 15.
TEST_F(ChannelTabOperationsTest, MovingBackwardsShiftsTheOtherWay) {
    tabs::MoveTab(model.Pages(), 15, 12);
    EXPECT_EQ(page(12), marked(15));
    EXPECT_EQ(page(13), marked(12));
    EXPECT_EQ(page(14), marked(13));
    EXPECT_EQ(page(15), marked(14));
    expectUntouched({12, 13, 14, 15});
}

TEST_F(ChannelTabOperationsTest, MovingOntoTheNeighbourIsASwap) {
    tabs::MoveTab(model.Pages(), 0, 1);
    EXPECT_EQ(page(0), marked(1));
    EXPECT_EQ(page(1), marked(0));
    expectUntouched({0, 1});
}

// The source comes first and the target second. Page 2 takes page 7's settings but keeps its own
// 102 MB and "/rec/2.dbt"; page 7 is not in the changed list, so it is checked to be untouched.
TEST_F(ChannelTabOperationsTest, CopyLeavesMaxSizeAndFilePathBehind) {
    tabs::CopyTab(model.Pages(), 7, 2);
    EXPECT_EQ(page(2), settingsOf(7, 2));
    expectUntouched({2});
}

TEST_F(ChannelTabOperationsTest, SwapExchangesEverything) {
    tabs::SwapTab(model.Pages(), 9, 0);
    EXPECT_EQ(page(0), marked(9));
    EXPECT_EQ(page(9), marked(0));
    expectUntouched({0, 9});
}

TEST_F(ChannelTabOperationsTest, ResetGivesTheDefaultsButKeepsMaxSizeAndFilePath) {
    tabs::ResetTab(model.Pages(), 6);
    // Starts from page 6's own marks, so the two boxes not overwritten below, "Max size" 106 and
    // the file path, are expected to survive.
    PageControls expected = marked(6);
    expected.host = expected.port = expected.name = "";
    expected.user = "root";
    expected.password = "kiwi";
    expected.camera.selection = 0;
    // The default image size is the second row, unlike the camera and the rate, which go back to
    // the first.
    expected.size.selection = 1;
    expected.rate.selection = 0;
    EXPECT_EQ(page(6), expected);
    expectUntouched({6});
}

// Valid indexes run from 0 to 15, so -1 and 16 are the nearest ones outside. They appear both as
// source and as target, because either one being wrong must stop the operation.
TEST_F(ChannelTabOperationsTest, NoPageChangesForTheSameTabOrATabOutsideTheStrip) {
    tabs::MoveTab(model.Pages(), 4, 4);
    tabs::CopyTab(model.Pages(), 4, 4);
    tabs::SwapTab(model.Pages(), 4, 4);
    tabs::MoveTab(model.Pages(), -1, 3);
    tabs::CopyTab(model.Pages(), 3, 16);
    tabs::SwapTab(model.Pages(), 16, 0);
    tabs::ResetTab(model.Pages(), -1);
    tabs::ResetTab(model.Pages(), 16);
    expectUntouched({});
}

// Index belongs to the record's place in the table, not to the settings that move. After tab 0
// goes to 15, record 15 holds "host0" and 100 MB but still has index 15. The records are meant to
// change here, so expectUntouched does not apply.
TEST_F(ChannelTabOperationsTest, StoringAfterAMoveKeepsEachRecordsIndex) {
    tabs::MoveTab(model.Pages(), 0, 15);
    ASSERT_FALSE(model.StoreAllPages());
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(model.Table()[i].Index, i);
    EXPECT_EQ(fieldText(model.Table()[15].Host), "host0");
    EXPECT_EQ(model.Table()[15].MaxSizeMB, 100u);
    EXPECT_EQ(fieldText(model.Table()[0].Host), "host1");
}

} // namespace
} // namespace recorder

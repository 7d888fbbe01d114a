// The Channel Setting dialog's logic: setting files through the pages, the pages stored all at
// once, and the paste of device properties into consecutive pages.
#include "recorder/ChannelSettingModel.h"

#include "platform/FakeClipboard.h"
#include "platform/ScriptedMessageBox.h"
#include <recordertest/TempDir.h>

#include <gtest/gtest.h>

namespace recorder {
namespace {

using test::TempDir;
using test::writeBytes;

// Each test starts with a model built on a default table. The helpers watch the three places where
// its effects show: page() reads the controls, `boxes` records the messages, and `shown` records
// the page indexes handed to the show callback. Records are read from model.Table(), because an
// edit of the controls reaches them only when the pages are stored.
class ChannelSettingModelTest : public ::testing::Test {
protected:
    ChannelSettingModelTest() : model(ChannelTable("kiwi"), "kiwi") {}
    const PageControls& page(int i) { return model.Page(i).Controls(); }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.shown) texts.push_back(box.text);
        return texts;
    }
    // Clears `shown` but not `boxes`, so the page indexes belong to the latest paste while
    // messages pile up over a test.
    bool paste(const std::string& text, int first) {
        shown.clear();
        return model.PasteDeviceText(
            text, first, [this](int index) { shown.push_back(index); }, boxes);
    }

    ChannelSettingModel model;
    platform::ScriptedMessageBox boxes;
    std::vector<int> shown;
};

// The paste accepts this header only letter for letter, with CR LF line ends; the rows of the big
// table below each break one part of it.
const std::string kHeader = "DVR_MACHINE_PROPERTY\r\n==========\r\n";
// One device as the clipboard lists it, closed by its own separator line. It carries no name, so a
// page filled from it ends up with an empty name.
std::string block(const std::string& ip, const std::string& port) {
    return "Model:VS\r\nIPAddress:" + ip + "\r\nPort:" + port + "\r\n==========\r\n";
}

// The second load must rebuild the lists, not append to them: appended rows would give 8 cameras
// and 20 rates instead of 4 and 10.
TEST_F(ChannelSettingModelTest, LoadingASettingFileTwiceShowsItsRowsOnceAndStoresTheSameValues) {
    TempDir dir;
    ChannelTable saved("kiwi");
    saved[3].Camera = 2;
    saved[3].ImageSize = 0;
    saved[3].FrameRate = 7;
    setFieldText(saved[3].Host, "10.1.1.1");
    setFieldText(saved[3].Name, "Hall");
    const std::string path = dir.file("a.rsf");
    ASSERT_TRUE(saveSettingFile(saved, path));
    ASSERT_EQ(model.Load(path), SettingLoadResult::Loaded);
    ASSERT_EQ(model.Load(path), SettingLoadResult::Loaded);
    EXPECT_EQ(page(3).camera.rows.size(), 4u);
    EXPECT_EQ(page(3).rate.rows.size(), 10u);
    EXPECT_EQ(page(3).camera.selection, 2);
    EXPECT_EQ(page(3).host, "10.1.1.1");
    // StoreAllPages returns the failure, if there was one, so a false result means that every page
    // was stored.
    ASSERT_FALSE(model.StoreAllPages());
    // Compares all 16 records byte for byte, so the trip from record to controls and back must
    // also leave the 15 unedited records as they were.
    EXPECT_EQ(std::vector<uint8_t>(model.Table().bytes().begin(), model.Table().bytes().end()),
              std::vector<uint8_t>(saved.bytes().begin(), saved.bytes().end()));
}

TEST_F(ChannelSettingModelTest, AnInvalidFileChangesNeitherTableNorPages) {
    TempDir dir;
    // Text that exists in the controls only. A failed load that refreshed the pages from the table
    // would wipe it, and one that stored them would show it in record 0.
    model.Page(0).Controls().host = "typed, not stored";
    const std::string path = dir.file("short.rsf");
    // One byte less than the 25,280 bytes of a setting file.
    writeBytes(path, std::vector<uint8_t>(25279, 0));
    EXPECT_EQ(model.Load(path), SettingLoadResult::Invalid);
    EXPECT_EQ(model.Load(dir.file("missing.rsf")), SettingLoadResult::NotOpened);
    EXPECT_EQ(page(0).host, "typed, not stored");
    EXPECT_EQ(fieldText(model.Table()[0].Host), "");
}

// A bad page does not stop the run: page 12 comes after both bad ones and is still stored. Only
// the first failure is reported, so page 9 goes unnamed although it is refused too.
TEST_F(ChannelSettingModelTest, StoreAllPagesStoresTheGoodPagesAndNamesTheFirstBadOne) {
    model.Page(2).Controls().host = "a";
    model.Page(5).Controls().port = "70000";
    model.Page(9).Controls().maxSize = "-1";
    model.Page(12).Controls().host = "b";
    auto failure = model.StoreAllPages();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->page, 5);
    EXPECT_EQ(failure->error.field, PageField::Port);
    EXPECT_EQ(fieldText(model.Table()[2].Host), "a");
    EXPECT_EQ(fieldText(model.Table()[12].Host), "b");
    // A refused page leaves its record at the earlier values, here the defaults of port 80 and
    // 1024 MB, and not at the text that failed.
    EXPECT_EQ(fieldText(model.Table()[5].Port), "80");
    EXPECT_EQ(model.Table()[9].MaxSizeMB, 1024u);
}

// The tabs count from 0 to 15, so 7 is kept and 16, the first value past the end, becomes 0.
TEST_F(ChannelSettingModelTest, FirstPageOutsideTheTabsFallsBackToTheFirst) {
    model.SetFirstPage(7);
    EXPECT_EQ(model.FirstPage(), 7u);
    model.SetFirstPage(16);
    EXPECT_EQ(model.FirstPage(), 0u);
}

// The paste as the user meets it: each row a clipboard text and the selected tab; then which
// pages were filled with which host, and the message boxes shown.
TEST_F(ChannelSettingModelTest, PasteFillsConsecutivePagesFromTheSelectedTab) {
    using Filled = std::vector<std::pair<int, std::string>>;
    const std::string three =
        kHeader + block("10.0.0.1", "81") + block("10.0.0.2", "82") + block("10.0.0.3", "83");
    // A text with a wrong header is refused as a whole. After a good header the blocks are applied
    // one by one, and the first block that cannot be read ends the paste with a message while the
    // pages filled before it stay filled. Blocks beyond page 15 are dropped silently: three blocks
    // from page 14 fill 14 and 15 only. With no tab selected (-1) nothing is filled and no message
    // appears.
    const struct {
        const char* what;
        // A std::string, because two rows hold a zero byte that would end a C string early. The
        // header row therefore gives its length: 20 bytes for the first line with its zero byte,
        // 10 for the separator and 2 for each CR LF, 34 in all.
        std::string text;
        int first;
        // Tells whether the header was accepted, not whether every block was: the rows that end in
        // "Translate Failed!" still expect true.
        bool result;
        Filled filled;
        std::vector<std::string> messages;
    } cases[] = {
        {"one block", kHeader + block("10.0.0.20", "80"), 0, true, {{0, "10.0.0.20"}}, {}},
        {"header only", kHeader, 4, true, {}, {}},
        {"three blocks", three, 2, true, {{2, "10.0.0.1"}, {3, "10.0.0.2"}, {4, "10.0.0.3"}}, {}},
        {"past the last page", three, 14, true, {{14, "10.0.0.1"}, {15, "10.0.0.2"}}, {}},
        {"LF alone",
         "DVR_MACHINE_PROPERTY\n==========\nIPAddress:10.0.0.1\nPort:80\n==========\n",
         0,
         false,
         {},
         {"Clipboard data invalid"}},
        {"no header", block("10.0.0.1", "80"), 0, false, {}, {"Clipboard data invalid"}},
        {"header in lower case",
         "dvr_machine_property\r\n==========\r\n" + block("10.0.0.1", "80"),
         0,
         false,
         {},
         {"Clipboard data invalid"}},
        {"last block not closed",
         kHeader + block("10.0.0.1", "81") + "IPAddress:10.0.0.2\r\nPort:82\r\n==========",
         0,
         true,
         {{0, "10.0.0.1"}},
         {"Translate Failed!"}},
        {"bad key in the second block",
         kHeader + block("10.0.0.1", "81") + "ipaddress:10.0.0.2\r\n==========\r\n" +
             block("10.0.0.3", "83"),
         0,
         true,
         {{0, "10.0.0.1"}},
         {"Translate Failed!"}},
        {"a zero byte ends the text",
         kHeader + block("10.0.0.1", "81") + std::string(1, '\0') + "garbage",
         0,
         true,
         {{0, "10.0.0.1"}},
         {}},
        {"a zero byte inside the header",
         std::string("DVR_MACHINE\0PROPERTY\r\n==========\r\n", 34),
         0,
         false,
         {},
         {"Clipboard data invalid"}},
        {"no tab selected", three, -1, true, {}, {}},
    };
    for (const auto& c : cases) {
        // A new model for each row, so that pages filled by one case cannot pass for pages filled
        // by the next.
        ChannelSettingModel fresh(ChannelTable("kiwi"), "kiwi");
        // A mark on every page. A pasted block without a name empties this box, so "kept"
        // afterwards proves that the paste did not touch the page.
        for (int i = 0; i < 16; ++i) fresh.Page(i).Controls().name = "kept";
        // The message boxes belong to the fixture and outlive the row, so they are emptied by
        // hand.
        boxes.shown.clear();
        std::vector<int> showed;
        bool result = fresh.PasteDeviceText(
            c.text, c.first, [&](int index) { showed.push_back(index); }, boxes);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(messages(), c.messages) << c.what;
        std::vector<int> expectedShown;
        for (const auto& [index, host] : c.filled) expectedShown.push_back(index);
        // The callback must run once for each filled page, in rising order, and not at all for the
        // others.
        EXPECT_EQ(showed, expectedShown) << c.what;
        // Goes over all 16 pages, not just the filled ones, so a block that lands on a wrong page
        // is caught as well.
        for (int i = 0; i < 16; ++i) {
            auto filled = std::find_if(c.filled.begin(), c.filled.end(),
                                       [i](const auto& f) { return f.first == i; });
            const PageControls& controls = fresh.Page(i).Controls();
            EXPECT_EQ(controls.host, filled != c.filled.end() ? filled->second : "")
                << c.what << " page " << i;
            EXPECT_EQ(controls.name, filled != c.filled.end() ? "" : "kept")
                << c.what << " page " << i;
        }
    }
}

// Host, port and name are replaced together even when the block lacks a line for one of them: the
// missing value becomes empty instead of keeping the old one. The other boxes of the page stay as
// typed.
TEST_F(ChannelSettingModelTest, PastedValuesReplaceOnlyHostPortAndName) {
    model.Page(1).Controls().host = "old";
    model.Page(1).Controls().user = "admin";
    model.Page(1).Controls().maxSize = "55";
    EXPECT_TRUE(paste(kHeader + "Port:8080\r\n==========\r\n", 1)); // no IPAddress line
    EXPECT_EQ(page(1).host, "");
    EXPECT_EQ(page(1).port, "8080");
    EXPECT_EQ(page(1).user, "admin");
    EXPECT_EQ(page(1).maxSize, "55");
    EXPECT_TRUE(paste(kHeader + "IPAddress: 10.0.0.9\r\n==========\r\n", 1));
    EXPECT_EQ(page(1).host, " 10.0.0.9"); // the blank is kept
    EXPECT_EQ(page(1).port, "");
    EXPECT_EQ(fieldText(model.Table()[1].Host), "") << "records change only when pages are stored";
    // Typed again without the blank, so that the name derived from it below has no blank either.
    model.Page(1).Controls().host = "10.0.0.9";
    ASSERT_FALSE(model.StoreAllPages());
    // The name box is empty at this point, and storing fills the record's name with the host in
    // brackets.
    EXPECT_EQ(fieldText(model.Table()[1].Name), "(10.0.0.9)");
}

// Three pastes in a row on one clipboard: it cannot be opened, it opens but holds no text, and it
// holds one device. The first two each give their own message, and only the third reaches the
// pages.
TEST_F(ChannelSettingModelTest, PasteTellsWhenTheClipboardHasNoText) {
    platform::FakeClipboard clipboard;
    int showCalls = 0;
    auto show = [&](int) { ++showCalls; };
    clipboard.setUnavailable(true);
    model.Paste(clipboard, boxes, 0, show);
    clipboard.setUnavailable(false);
    model.Paste(clipboard, boxes, 0, show);
    clipboard.setText(kHeader + block("10.0.0.5", "80"));
    model.Paste(clipboard, boxes, 3, show);
    // The boxes are not cleared between the calls, so this also proves that the good paste added
    // no message.
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Open Clipboard Failed", "No data in clipboard"}));
    EXPECT_EQ(showCalls, 1);
    EXPECT_EQ(page(3).host, "10.0.0.5");
}

} // namespace
} // namespace recorder

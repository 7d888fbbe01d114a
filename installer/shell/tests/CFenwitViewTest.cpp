// The device list view's rows, enabling rules and commands on a memory list.
#include "installer/ClipboardBlock.h"
#include "installer/FenwitCommands.h"
#include "installer/InstallerTexts.h"

#include <installertest/ViewTestKit.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace installer;
using namespace installer::test;
using platform::IDNO;
using platform::IDYES;

namespace {

// The rig brings a document, a list, a view, dialogs, message box and network that belong
// together, and the clipboard is passed in so that a second rig can share it. The short names
// refer into the rig and must therefore stay declared below it.
class CFenwitViewTest : public ::testing::Test {
protected:
    platform::FakeClipboard clipboard;
    ViewRig rig{clipboard};
    CFenwitView& view = rig.view;
    MemoryListControl& list = rig.list;
    CFenwitDoc& doc = rig.doc;

    // Adds to the highlighted rows and clears none, so a second call widens the selection.
    void Select(std::initializer_list<int> rows) {
        for (int row : rows) list.SetSelected(row, true);
    }
    void Check(std::initializer_list<int> rows) {
        for (int row : rows) list.SetCheck(row, true);
    }
};

// The enabling test asks about each of these ids in each of its cases. A command added here is
// expected to be disabled wherever a case does not name it.
constexpr int kViewCommands[] = {
    ID_EDIT_CUT,       ID_EDIT_COPY,     ID_EDIT_PASTE, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL,
    ID_EDIT_CLEAR_ALL, ID_INSERT_SERVER, ID_OPEN_WEB,   ID_PROPERTY,    ID_SEARCH,
    ID_BATCH_SETTING,  ID_SYNCHRONIZE,   ID_COMPARE};

} // namespace

TEST_F(CFenwitViewTest, RowsShowModelMacAndTheSevenValues) {
    CServerProp device =
        MakeDevice("00-0c-29-3a-b2-0a", "192.168.1.10", "255.255.255.0", "192.168.1.1", 8080);
    rig.List({device});
    ASSERT_EQ(list.GetItemCount(), 1);
    const std::vector<std::string> expected = {"",
                                               "1CH Server",
                                               "00-0c-29-3a-b2-0a",
                                               "192.168.1.10",
                                               "255.255.255.0",
                                               "192.168.1.1",
                                               "0.0.0.0",
                                               "0.0.0.0",
                                               "0.0.0.0",
                                               "8080"};
    // Column 0 carries no text, just the State image checked below. The model in column 1 is
    // derived from the MAC: its last byte 0a has the high nibble 0, which gives 1CH Server.
    for (int column = 0; column < kColumnCount; ++column)
        EXPECT_EQ(list.GetItemText(0, column), expected[size_t(column)]) << column;
    EXPECT_EQ(list.GetItemImage(0), 0);
    EXPECT_EQ(view.FindRow("00-0c-29-3a-b2-0a"), 0);
    EXPECT_EQ(view.FindRow("00-0c-29-3a-b2-0b"), -1);
    // Pointers are compared, so the row must lead to the document's own entry and not to a copy.
    EXPECT_EQ(view.GetRowProp(0), doc.Lookup("00-0c-29-3a-b2-0a"));
}

// One table: rows in the list, highlighted rows, checked rows, clipboard contents.
TEST_F(CFenwitViewTest, EnablingRules) {
    enum Clip { Empty, TextOnly, OurFormat };
    struct Case {
        const char* name;
        int rows;
        int selected; // the first n rows
        int checked;  // the first n rows
        Clip clip;
        std::vector<int> enabled;
    };
    const std::vector<int> always = {ID_INSERT_SERVER, ID_SEARCH};
    auto with = [&](std::vector<int> more) {
        more.insert(more.end(), always.begin(), always.end());
        return more;
    };
    // Cut, Copy and Delete need a highlighted row, Open Web and Property exactly one. Synchronize
    // and Compare need a checked row; Batch Setting does too but stops at 254, which the last two
    // cases pin down from both sides. Select All and Clear All need rows, Paste needs the
    // installer's own clipboard format.
    const Case cases[] = {
        {"empty list", 0, 0, 0, Empty, with({})},
        {"empty list, our block", 0, 0, 0, OurFormat, with({ID_EDIT_PASTE})},
        {"rows, nothing selected", 3, 0, 0, TextOnly,
         with({ID_EDIT_SELECT_ALL, ID_EDIT_CLEAR_ALL})},
        {"one selected", 3, 1, 0, Empty,
         with({ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL, ID_EDIT_CLEAR_ALL,
               ID_OPEN_WEB, ID_PROPERTY})},
        {"several selected", 3, 2, 0, Empty,
         with({ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL, ID_EDIT_CLEAR_ALL})},
        {"one checked", 3, 0, 1, OurFormat,
         with({ID_EDIT_PASTE, ID_EDIT_SELECT_ALL, ID_EDIT_CLEAR_ALL, ID_BATCH_SETTING,
               ID_SYNCHRONIZE, ID_COMPARE})},
        {"254 checked", 255, 0, 254, Empty,
         with({ID_EDIT_SELECT_ALL, ID_EDIT_CLEAR_ALL, ID_BATCH_SETTING, ID_SYNCHRONIZE,
               ID_COMPARE})},
        {"255 checked", 255, 1, 255, Empty,
         with({ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL, ID_EDIT_CLEAR_ALL,
               ID_OPEN_WEB, ID_PROPERTY, ID_SYNCHRONIZE, ID_COMPARE})},
    };
    for (const Case& c : cases) {
        platform::FakeClipboard clip;
        ViewRig r(clip);
        r.List(NumberedDevices(c.rows));
        for (int row = 0; row < c.selected; ++row) r.list.SetSelected(row, true);
        for (int row = 0; row < c.checked; ++row) r.list.SetCheck(row, true);
        if (c.clip == TextOnly) clip.setText("00-0c-29-00-00-01");
        // Four zero bytes are enough here: Paste is enabled by the presence of the format, and
        // plain text, even a well formed MAC, does not count.
        if (c.clip == OurFormat)
            clip.setData(CServerProp::GetClipboardFormat(), std::string(4, '\0'));
        for (int id : kViewCommands) {
            const bool expected =
                std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
            EXPECT_EQ(r.view.IsCommandEnabled(id), expected) << c.name << ", command " << id;
        }
    }
}

TEST_F(CFenwitViewTest, InsertServerAddsANewDevice) {
    rig.dialogs.AnswerProp(ExampleDevice());
    view.OnInsertServer();
    EXPECT_EQ(rig.Column(kColumnMac), std::vector<std::string>{"00-0c-29-3a-b2-f0"});
    EXPECT_TRUE(doc.Lookup("00-0c-29-3a-b2-f0")->IsEqual(ExampleDevice()));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(CFenwitViewTest, InsertServerWithIdenticalValuesLeavesOneRow) {
    rig.List({ExampleDevice()});
    rig.dialogs.AnswerProp(ExampleDevice());
    view.OnInsertServer();
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(CFenwitViewTest, InsertServerWithOtherValuesAsksToReplace) {
    const CServerProp changed = MakeDevice("00-0c-29-3a-b2-f0", "192.168.1.99");
    struct Case {
        int answer;
        const char* expectedIp;
        bool modified;
    };
    // No must leave row, document entry and modified flag untouched; Yes replaces the entry in
    // place, so there is still one row.
    for (const Case c : {Case{IDNO, "192.168.1.10", false}, Case{IDYES, "192.168.1.99", true}}) {
        platform::FakeClipboard clip;
        ViewRig r(clip);
        r.List({ExampleDevice()});
        r.dialogs.AnswerProp(changed);
        r.messages.setNextAnswer(c.answer);
        r.view.OnInsertServer();
        ASSERT_EQ(r.messages.shown.size(), 1u);
        EXPECT_EQ(r.messages.shown[0].text, "Mac Address already in list.\r\n\r\nReplace it ?");
        EXPECT_EQ(r.messages.shown[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
        EXPECT_EQ(r.list.GetItemCount(), 1);
        EXPECT_EQ(r.list.GetItemText(0, kColumnIpAddress), c.expectedIp);
        EXPECT_EQ(r.doc.Lookup("00-0c-29-3a-b2-f0")->GetFieldText(kFieldIpAddress), c.expectedIp);
        EXPECT_EQ(r.doc.IsModified(), c.modified);
    }
}

TEST_F(CFenwitViewTest, InsertServerCancelChangesNothing) {
    view.OnInsertServer();
    EXPECT_EQ(rig.dialogs.propCalls, 1);
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CFenwitViewTest, DeleteOfRowsTwoAndFiveRemovesExactlyThoseDevices) {
    rig.List(NumberedDevices(7));
    // Rows count from 0, so these are devices 3 and 6. Removing row 2 first moves device 6 up to
    // row 4 and device 7 to row 5; a loop that went on to delete row 5 would take device 7
    // instead.
    Select({2, 5});
    view.OnEditDelete();
    EXPECT_EQ(
        rig.Column(kColumnMac),
        (std::vector<std::string>{"00-0c-29-00-00-01", "00-0c-29-00-00-02", "00-0c-29-00-00-04",
                                  "00-0c-29-00-00-05", "00-0c-29-00-00-07"}));
    EXPECT_EQ(doc.GetCount(), 5u);
    EXPECT_EQ(doc.Lookup("00-0c-29-00-00-03"), nullptr);
    EXPECT_EQ(doc.Lookup("00-0c-29-00-00-06"), nullptr);
    EXPECT_TRUE(doc.IsModified());
}

// Rows are found by MAC through an index; after every kind of change each MAC must still lead
// to the row that shows it (the first one when two rows show the same MAC).
TEST_F(CFenwitViewTest, FindRowFollowsTheRowsThroughEveryChange) {
    const std::vector<CServerProp> devices = NumberedDevices(6);
    // Works out the expected row by a plain search of the MAC column from the top, without the
    // view's index. That gives the first row for a doubled MAC and -1 for one that no row shows.
    const auto expectRows = [&](const std::string& when) {
        for (const CServerProp& device : devices) {
            const std::vector<std::string> macs = rig.Column(kColumnMac);
            const auto shown = std::find(macs.begin(), macs.end(), device.MacText());
            const int expected = shown == macs.end() ? -1 : int(shown - macs.begin());
            EXPECT_EQ(view.FindRow(device.MacText()), expected) << when << " " << device.MacText();
        }
    };
    rig.List({devices[0], devices[1], devices[2], devices[3]});
    expectRows("listed");
    Select({0, 2});
    view.OnEditDelete();
    expectRows("after deleting rows 0 and 2");
    // Rows 2 and 3 will show the same MAC, and FindRow has to keep answering 2.
    view.AppendRow(devices[4]);
    view.AppendRow(devices[4]);
    expectRows("after appending one device twice");
    // The old MAC of this row must be forgotten as the new one is learned: device 1 gives -1
    // afterwards, device 5 gives 0.
    view.FillRow(0, devices[5]); // the row of device 1 now shows device 5
    expectRows("after a refill with another MAC");
    // Device 0 was deleted above and comes back in a row set directly in the list, so an index fed
    // by the view's own methods alone would miss it.
    list.AppendItem(); // written behind the view's back
    list.SetItemText(list.GetItemCount() - 1, kColumnMac, devices[0].MacText());
    expectRows("after a row the view did not write");
    view.OnUpdate();
    expectRows("after a rebuild");
}

TEST_F(CFenwitViewTest, CopyThenPasteInAnotherInstallerAddsAndReplacesWithoutAsking) {
    rig.List(NumberedDevices(3));
    Select({0, 2});
    ASSERT_TRUE(view.OnEditCopy());
    EXPECT_FALSE(doc.IsModified());
    const platform::ClipboardRead block = clipboard.getData(CServerProp::GetClipboardFormat());
    // Two devices make 72 bytes. A block without devices has 4, as RowsWithoutADeviceAreHandled
    // shows, which leaves 34 for each device.
    ASSERT_EQ(block.data.size(), 72u);

    ViewRig other(clipboard);
    CServerProp stale = NumberedDevices(3)[2];
    stale.SetFieldText(kFieldGateway, "10.9.9.9");
    other.List({stale, MakeDevice("00-0c-29-ff-ff-ff", "10.1.1.1")});
    other.list.SetItemImage(0, kRowImageMark);
    other.view.OnEditPaste();
    EXPECT_TRUE(other.messages.shown.empty());
    EXPECT_EQ(
        other.Column(kColumnMac),
        (std::vector<std::string>{"00-0c-29-00-00-03", "00-0c-29-ff-ff-ff", "00-0c-29-00-00-01"}));
    EXPECT_EQ(other.list.GetItemText(0, kColumnGateway), "192.168.1.1");
    EXPECT_EQ(other.list.GetItemImage(0), kRowImageMark); // pasted rows keep their State image
    EXPECT_TRUE(other.doc.Lookup("00-0c-29-00-00-03")->IsEqual(NumberedDevices(3)[2]));
    EXPECT_TRUE(other.doc.IsModified());
}

TEST_F(CFenwitViewTest, CutDeletesOnlyOnceTheBlockIsOnTheClipboard) {
    rig.List(NumberedDevices(3));
    Select({1});
    // With the clipboard unavailable the copy fails, and deleting all the same would lose the
    // device. The selection survives the failed attempt, which is why the second Cut needs no new
    // Select.
    clipboard.setUnavailable(true);
    view.OnEditCut();
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_FALSE(doc.IsModified());

    clipboard.setUnavailable(false);
    view.OnEditCut();
    EXPECT_EQ(rig.Column(kColumnMac),
              (std::vector<std::string>{"00-0c-29-00-00-01", "00-0c-29-00-00-03"}));
    const platform::ClipboardRead block = clipboard.getData(CServerProp::GetClipboardFormat());
    const auto pasted = DecodeClipboardBlock(
        {reinterpret_cast<const uint8_t*>(block.data.data()), block.data.size()});
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0].MacText(), "00-0c-29-00-00-02");
}

TEST_F(CFenwitViewTest, PasteWithoutOurFormatDoesNothing) {
    rig.List(NumberedDevices(1));
    clipboard.setText("00-0c-29-00-00-09");
    view.OnEditPaste();
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CFenwitViewTest, SelectAllAndClearAllSetCheckBoxesOnly) {
    rig.List(NumberedDevices(3));
    Select({1});
    // Despite its name the command ticks the check boxes; the highlight on row 1 stays as it was.
    // Ticks are no part of the document, which remains unmodified.
    view.OnEditSelectAll();
    EXPECT_EQ(CheckedRows(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(SelectedRows(list), std::vector<int>{1});
    view.OnEditClearAll();
    EXPECT_TRUE(CheckedRows(list).empty());
    EXPECT_EQ(SelectedRows(list), std::vector<int>{1});
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CFenwitViewTest, BatchSettingGivesIncreasingAddressesInRowOrder) {
    std::vector<CServerProp> devices = NumberedDevices(5);
    devices[3].SetFieldText(kFieldIpAddress, "10.0.0.7");
    rig.List(devices);
    Check({0, 2, 4});
    Select({3});
    CServerProp seen;
    // The script plays the dialog: it gets the template, the number of rows and the increase
    // option, which starts switched on, and returns true for OK.
    rig.dialogs.batchScripts.push_back([&](CServerProp& prop, int, bool& increase) {
        seen = prop;
        EXPECT_TRUE(increase);
        // This MAC must not reach the devices, since the batch would then give three of them one
        // key.
        prop = MakeDevice("00-00-00-00-00-99", "192.168.0.20", "255.255.0.0", "192.168.0.1", 8080);
        prop.SetFieldText(4, "8.8.8.8");
        return true;
    });
    view.OnBatchSetting();
    EXPECT_EQ(rig.dialogs.lastBatchCount, 3);
    EXPECT_EQ(seen.GetFieldText(kFieldIpAddress), "10.0.0.7"); // the first selected row's values
    EXPECT_EQ(rig.Column(kColumnIpAddress),
              (std::vector<std::string>{"192.168.0.20", "10.0.0.2", "192.168.0.21", "10.0.0.7",
                                        "192.168.0.22"}));
    for (int row : {0, 2, 4}) {
        const CServerProp* prop = view.GetRowProp(row);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->MacText(), devices[size_t(row)].MacText());
        EXPECT_EQ(prop->GetFieldText(kFieldSubnetMask), "255.255.0.0");
        EXPECT_EQ(prop->GetFieldText(kFieldGateway), "192.168.0.1");
        EXPECT_EQ(prop->GetFieldText(4), "8.8.8.8");
        EXPECT_EQ(prop->GetFieldText(kFieldHttpPort), "8080");
    }
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CFenwitViewTest, BatchSettingTemplateIsTheFirstCheckedRowWithoutSelection) {
    rig.List(NumberedDevices(3));
    // With nothing highlighted the template comes from row 1, the first checked row, and not from
    // row 0. That row shows 10.0.0.2.
    Check({1, 2});
    std::string seenIp;
    rig.dialogs.batchScripts.push_back([&](CServerProp& prop, int, bool&) {
        seenIp = prop.GetFieldText(kFieldIpAddress);
        return false;
    });
    view.OnBatchSetting();
    EXPECT_EQ(seenIp, "10.0.0.2");
    EXPECT_FALSE(doc.IsModified()); // Cancel
}

TEST_F(CFenwitViewTest, BatchSettingRefusesMoreThan254CheckedRows) {
    rig.List(NumberedDevices(255));
    // The command is called directly, past its enabled state, so the handler has to keep the limit
    // itself. More than 254 addresses cannot be counted up in a last field that runs from 1 to
    // 254.
    view.OnEditSelectAll();
    view.OnBatchSetting();
    EXPECT_EQ(rig.dialogs.batchCalls, 0);
}

TEST_F(CFenwitViewTest, OpenWebHandsTheAddressThenThePort) {
    rig.List(
        {MakeDevice("00-0c-29-3a-b2-f0", "192.168.1.10", "255.255.255.0", "192.168.1.1", 8080)});
    Select({0});
    view.OnOpenWeb();
    EXPECT_EQ(rig.urls.opened, std::vector<std::string>{"http://192.168.1.10:8080/"});
}

TEST_F(CFenwitViewTest, PropertyEditsTheSelectedDeviceAndKeepsItsMac) {
    rig.List(NumberedDevices(2));
    Select({1});
    // The script changes the MAC as well as the address. The address is taken over, but the device
    // stays filed under its old MAC, so no entry ending in 77 appears.
    rig.dialogs.propScripts.push_back([](CServerProp& prop, bool newEntry) {
        EXPECT_FALSE(newEntry);
        EXPECT_EQ(prop.MacText(), "00-0c-29-00-00-02");
        prop.SetFieldText(kFieldMac, "00-0c-29-00-00-77");
        prop.SetFieldText(kFieldIpAddress, "10.5.5.5");
        return true;
    });
    view.OnDoubleClick();
    EXPECT_EQ(list.GetItemText(1, kColumnIpAddress), "10.5.5.5");
    EXPECT_EQ(doc.Lookup("00-0c-29-00-00-02")->GetFieldText(kFieldIpAddress), "10.5.5.5");
    EXPECT_EQ(doc.Lookup("00-0c-29-00-00-77"), nullptr);
    EXPECT_TRUE(doc.IsModified());

    Select({0}); // two selected: the double click does nothing
    view.OnDoubleClick();
    EXPECT_EQ(rig.dialogs.propCalls, 1);
}

// A row whose device is gone from the document (a list out of step) is skipped, never used.
TEST_F(CFenwitViewTest, RowsWithoutADeviceAreHandled) {
    rig.List(NumberedDevices(3));
    doc.Remove("00-0c-29-00-00-02");
    EXPECT_EQ(view.GetRowProp(1), nullptr);
    Select({1});
    Check({1, 2});
    view.OnProperty();
    EXPECT_EQ(rig.dialogs.propCalls, 0);
    ASSERT_TRUE(view.OnEditCopy());
    // The highlighted row has no device to copy. Copy still succeeds, with a block that holds no
    // device.
    EXPECT_EQ(clipboard.getData(CServerProp::GetClipboardFormat()).data.size(), 4u);
    rig.dialogs.batchScripts.push_back([](CServerProp& prop, int, bool&) {
        prop.SetFieldText(kFieldIpAddress, "10.1.0.1");
        return true;
    });
    view.OnBatchSetting();
    EXPECT_EQ(rig.Column(kColumnIpAddress),
              (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.1.0.2"}));
}

TEST_F(CFenwitViewTest, OnUpdateRebuildsTheRowsFromTheDocument) {
    rig.List(NumberedDevices(3));
    list.SetItemImage(0, kRowImageMark);
    // The document is changed directly here; OnUpdate brings the list in line. The mark on the old
    // row 0 must not pass to the new device that takes its place.
    doc.OnNewDocument();
    doc.AddOrReplace(ExampleDevice(), false);
    view.OnUpdate();
    EXPECT_EQ(rig.Column(kColumnMac), std::vector<std::string>{"00-0c-29-3a-b2-f0"});
    EXPECT_EQ(list.GetItemImage(0), kRowImageNone);
}

TEST_F(CFenwitViewTest, SearchAppliesTheRepliesAndMarksTheDocument) {
    // Two devices are on the network and the first is listed already. The search clears the mark
    // on its row and appends the second.
    for (const CServerProp& d : NumberedDevices(2)) rig.net.server.AddDevice({d});
    rig.List({NumberedDevices(1)[0]});
    list.SetItemImage(0, kRowImageMark);
    view.OnSearch();
    EXPECT_EQ(rig.Column(kColumnMac),
              (std::vector<std::string>{"00-0c-29-00-00-01", "00-0c-29-00-00-02"}));
    EXPECT_EQ(list.GetItemImage(0), kRowImageNone);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CFenwitViewTest, SynchronizeAndCompareMarkTheRowsThatDoNotAgree) {
    const std::vector<CServerProp> devices = NumberedDevices(3);
    rig.net.server.AddDevice({devices[0]});
    tools::FakeDevice changed{devices[2]};
    changed.values.SetFieldText(kFieldGateway, "10.0.0.254");
    rig.net.server.AddDevice(changed);
    rig.List(devices);
    view.OnEditSelectAll();
    // Device 1 answers with the listed values, device 2 is not on the network, and device 3
    // answers with another gateway. The first alone agrees, hence the images 0, 1, 1.
    view.OnCompare();
    EXPECT_EQ(rig.Column(kColumnState).size(), 3u);
    EXPECT_EQ((std::vector<int>{list.GetItemImage(0), list.GetItemImage(1), list.GetItemImage(2)}),
              (std::vector<int>{0, 1, 1}));
    view.OnSynchronize(); // sets the listed values: only the absent device stays marked
    EXPECT_EQ((std::vector<int>{list.GetItemImage(0), list.GetItemImage(1), list.GetItemImage(2)}),
              (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(rig.net.server.Find("00-0c-29-00-00-03")->values.GetFieldText(kFieldGateway),
              "192.168.1.1");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CFenwitViewTest, ASocketThatCannotBeCreatedStopsTheCommandWithString104) {
    rig.List(NumberedDevices(1));
    view.OnEditSelectAll();
    rig.net.openFails = true;
    // Each of the three commands gives one message and stops before an exchange, so runs stays 0.
    for (int id : {ID_SEARCH, ID_SYNCHRONIZE, ID_COMPARE}) view.OnCommand(id);
    ASSERT_EQ(rig.messages.shown.size(), 3u);
    for (const auto& shown : rig.messages.shown) {
        EXPECT_EQ(shown.text, "Windows sockets initialization failed.");
        EXPECT_EQ(shown.style, platform::MB_OK | platform::MB_ICONSTOP);
    }
    EXPECT_EQ(rig.exchanges.runs, 0);
}

TEST(RunPropertySet, SucceedsOnlyWhenTheDeviceAnswersWithTheValuesSent) {
    FakeNetwork net;
    FakeExchangeRunner runner(net);
    platform::ScriptedMessageBox messages;
    tools::FakeDevice stubborn{MakeDevice("00-0c-29-00-00-02", "10.0.0.2")};
    stubborn.appliesSets = false;
    net.server.AddDevice({MakeDevice("00-0c-29-00-00-01", "10.0.0.1")});
    net.server.AddDevice(stubborn);
    EXPECT_TRUE(RunPropertySet(MakeDevice("00-0c-29-00-00-01", "10.0.0.50"), runner, messages));
    EXPECT_FALSE(RunPropertySet(MakeDevice("00-0c-29-00-00-02", "10.0.0.60"), runner, messages));
    net.openFails = true;
    EXPECT_FALSE(RunPropertySet(MakeDevice("00-0c-29-00-00-01", "10.0.0.50"), runner, messages));
    // One message over three calls: the two failures do not both put up a box, so the return value
    // is what tells the caller.
    EXPECT_EQ(messages.shown.size(), 1u);
}

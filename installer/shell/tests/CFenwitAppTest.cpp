// The single-document model: titles, New, Open with the save question, Save and Save As,
// failed opens, the command line, dropped files and the recent files.
#include "installer/CFenwitApp.h"

#include "installer/FwpArchive.h"
#include "platform/ScriptedFileChooser.h"

#include <testsupport/TempDir.h>
#include <installertest/ViewTestKit.h>

#include <gtest/gtest.h>

using testsupport::TempDir;

using namespace installer;
using namespace installer::test;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDYES;

namespace {

// App, document and view run together here, while message boxes, dialogs, clipboard, network and
// the recent store are scripted or kept in memory. A test queues the answers first, then calls the
// command, then looks at the list, the title and the recorded requests. A reset of the document
// reaches the rows through onDocumentReset, which SetUp connects to the view.
class CFenwitAppTest : public ::testing::Test {
protected:
    TempDir dir;
    platform::ScriptedMessageBox messages;
    platform::ScriptedFileChooser files;
    MemoryRecentFileStore recentStore;
    // Members are built in the order they are declared. The app takes the three services above it
    // and the view takes the app's document, so moving one below its user would hand out an object
    // that is not built yet.
    CFenwitApp app{AppServices{messages, files, recentStore}};
    platform::FakeClipboard clipboard;
    MemoryListControl list;
    platform::FakeUrlOpener urls;
    ScriptedViewDialogs dialogs;
    FakeNetwork net;
    FakeExchangeRunner exchanges{net};
    CFenwitView view{app.GetDocument(), list,
                     ViewServices{messages, clipboard, urls, dialogs, exchanges}};
    int resets = 0;

    void SetUp() override {
        app.onDocumentReset = [this] {
            ++resets;
            view.OnUpdate();
        };
        ASSERT_TRUE(app.InitInstance({}));
    }

    // A saved list of these devices.
    std::string SavedList(const std::string& name, const std::vector<CServerProp>& devices) {
        DeviceMap map;
        for (const CServerProp& d : devices) map.emplace(d.MacText(), d);
        const auto bytes = StoreDeviceMap(map);
        // Built from two iterators so that zero bytes inside the stored map are kept; a C string
        // would end at the first one.
        dir.write(name, std::string(bytes.begin(), bytes.end()));
        return dir.file(name);
    }
    // Adds a device the way a user does: the answer to the property dialog is queued, then the
    // command takes it.
    void Insert(const CServerProp& device) {
        dialogs.AnswerProp(device);
        view.OnInsertServer();
    }
    std::vector<std::string> Macs() const {
        std::vector<std::string> macs;
        for (int row = 0; row < list.GetItemCount(); ++row)
            macs.push_back(list.GetItemText(row, kColumnMac));
        return macs;
    }
};

} // namespace

TEST_F(CFenwitAppTest, StartsUntitledAndTakesTheSavedNameAsTitle) {
    EXPECT_EQ(app.GetTitle(), "Untitled - Fenwit");
    Insert(ExampleDevice());
    files.setNextPath(dir.file("site.fwp"));
    ASSERT_TRUE(app.OnFileSave()); // untitled: Save goes through Save As
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].mode, platform::FileDialogRequest::Mode::Save);
    EXPECT_EQ(files.requests[0].filter, "Fenw Files (*.fwp)|*.fwp|All Files (*.*)|*.*||");
    EXPECT_EQ(files.requests[0].defaultExtension, "fwp");
    EXPECT_EQ(app.GetTitle(), "site.fwp - Fenwit");
    EXPECT_FALSE(app.GetDocument().IsModified());
    EXPECT_EQ(recentStore.paths, std::vector<std::string>{dir.file("site.fwp")});
}

TEST_F(CFenwitAppTest, SaveThenReopenGivesTheSameDevices) {
    const std::vector<CServerProp> devices = NumberedDevices(3);
    for (const CServerProp& d : devices) Insert(d);
    files.setNextPath(dir.file("three.fwp"));
    ASSERT_TRUE(app.OnFileSaveAs());
    // The save has just cleared the modified flag, so New asks nothing and empties the list. The
    // rows seen after the reopen can then come from the file alone.
    ASSERT_TRUE(app.OnFileNew());
    EXPECT_EQ(list.GetItemCount(), 0);
    files.setNextPath(dir.file("three.fwp"));
    app.OnFileOpen();
    EXPECT_EQ(Macs(), (std::vector<std::string>{"00-0c-29-00-00-01", "00-0c-29-00-00-02",
                                                "00-0c-29-00-00-03"}));
    for (const CServerProp& d : devices)
        EXPECT_TRUE(app.GetDocument().Lookup(d.MacText())->IsEqual(d));
    EXPECT_EQ(app.GetTitle(), "three.fwp - Fenwit");
    EXPECT_TRUE(messages.shown.empty());
}

// Opening another file while the document has unsaved changes.
TEST_F(CFenwitAppTest, OpenWithUnsavedChangesAsksYesNoCancel) {
    struct Case {
        int answer;
        bool opened;
        bool savedFirst;
    };
    // Each answer runs on an app of its own. Yes saves the one device to mine.fwp and then opens
    // the other file, No opens it and drops the device, Cancel keeps the document with its single
    // device and no path.
    for (const Case c :
         {Case{IDYES, true, true}, Case{IDNO, true, false}, Case{IDCANCEL, false, false}}) {
        // A new directory for each answer, or the mine.fwp written by Yes would still be there
        // when No and Cancel check that it does not exist.
        TempDir caseDir;
        platform::ScriptedMessageBox m;
        platform::ScriptedFileChooser f;
        MemoryRecentFileStore store;
        CFenwitApp a{AppServices{m, f, store}};
        ASSERT_TRUE(a.InitInstance({}));
        a.GetDocument().AddOrReplace(ExampleDevice(), false);
        a.GetDocument().SetModifiedFlag();
        const std::string other = SavedList("other.fwp", NumberedDevices(2));
        // Paths are handed out in the order queued: the Open dialog comes first and takes this
        // one, the Save As that follows a Yes takes mine.fwp.
        f.setNextPath(other);
        if (c.savedFirst) f.setNextPath(caseDir.file("mine.fwp"));
        m.setNextAnswer(c.answer);
        a.OnFileOpen();
        ASSERT_EQ(m.shown.size(), 1u) << c.answer;
        EXPECT_EQ(m.shown[0].text, "Save changes to Untitled?");
        EXPECT_EQ(m.shown[0].style & platform::MB_TYPEMASK, platform::MB_YESNOCANCEL);
        EXPECT_EQ(a.GetDocument().GetCount(), c.opened ? 2u : 1u) << c.answer;
        EXPECT_EQ(a.GetPathName(), c.opened ? other : "") << c.answer;
        EXPECT_EQ(std::filesystem::exists(caseDir.file("mine.fwp")), c.savedFirst) << c.answer;
    }
}

// The chosen file is the open document itself, with unsaved changes.
TEST_F(CFenwitAppTest, ReopeningTheModifiedOpenFile) {
    struct Case {
        int answer;
        size_t devices;  // after the command
        size_t requests; // file dialogs (Open, then Save As for Yes)
        bool modified;
    };
    // The file holds one device and a second is added in memory. Yes writes both and reads both
    // back, giving 2; No reads the file again, giving 1; Cancel leaves the 2 in memory and the
    // document still modified.
    for (const Case c :
         {Case{IDYES, 2, 2, false}, Case{IDNO, 1, 1, false}, Case{IDCANCEL, 2, 1, true}}) {
        platform::ScriptedMessageBox m;
        platform::ScriptedFileChooser f;
        MemoryRecentFileStore store;
        CFenwitApp a{AppServices{m, f, store}};
        // Written afresh in each round, since the Yes round leaves two devices in the file and No
        // would then read 2 instead of 1.
        const std::string path = SavedList("same.fwp", {ExampleDevice()});
        ASSERT_TRUE(a.InitInstance({path}));
        a.GetDocument().AddOrReplace(NumberedDevices(1)[0], false);
        a.GetDocument().SetModifiedFlag();
        f.setNextPath(path);
        f.setNextPath(path); // the Save As of Yes keeps the name
        m.setNextAnswer(c.answer);
        m.setNextAnswer(IDYES); // Yes: Save As over the file itself asks to replace it
        a.OnFileOpen();
        EXPECT_EQ(m.shown.size(), c.answer == IDYES ? 2u : 1u) << c.answer;
        EXPECT_EQ(m.shown[0].text, "Save changes to " + path + "?");
        EXPECT_EQ(f.requests.size(), c.requests) << c.answer;
        EXPECT_EQ(a.GetDocument().GetCount(), c.devices) << c.answer;
        EXPECT_EQ(a.GetDocument().IsModified(), c.modified) << c.answer;
        EXPECT_EQ(a.GetPathName(), path);
    }
}

// The device is saved first, so the open asks no question and the one message counted below is the
// failure itself. By then the old document is already gone: the list is empty and the title no
// longer says kept.fwp.
TEST_F(CFenwitAppTest, AFailedOpenOfADamagedFileLeavesAnEmptyUntitledView) {
    Insert(ExampleDevice());
    files.setNextPath(dir.file("kept.fwp"));
    ASSERT_TRUE(app.OnFileSaveAs());
    dir.write("damaged.fwp", "\xff\xff\x00\x00\x0e\x00"
                             "CMapStringToOb"
                             "\x05");
    const int before = resets;
    EXPECT_FALSE(app.OpenDocumentFile(dir.file("damaged.fwp")));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(app.GetDocument().GetCount(), 0u);
    EXPECT_EQ(app.GetTitle(), "Untitled - Fenwit");
    EXPECT_GT(resets, before);
    Insert(ExampleDevice()); // the fresh document works
    EXPECT_EQ(list.GetItemCount(), 1);
}

TEST_F(CFenwitAppTest, AnUnreadableFileLeavesTheDocumentAsItWas) {
    Insert(ExampleDevice());
    // Even with No, which gives up the changes, the device stays: a missing file is noticed before
    // the document is emptied. A damaged file costs the document, as the test above shows.
    messages.setNextAnswer(IDNO);
    EXPECT_FALSE(app.OpenDocumentFile(dir.file("missing.fwp")));
    EXPECT_EQ(messages.shown.size(), 2u); // the save question, then the failure
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(app.GetDocument().GetCount(), 1u);
}

TEST_F(CFenwitAppTest, CommandLineFileIsOpenedAndAFailureEndsTheProgram) {
    const std::string path = SavedList("cmd.fwp", NumberedDevices(2));
    ASSERT_TRUE(app.InitInstance({path}));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(app.GetTitle(), "cmd.fwp - Fenwit");

    platform::ScriptedMessageBox m;
    platform::ScriptedFileChooser f;
    MemoryRecentFileStore store;
    CFenwitApp failing{AppServices{m, f, store}};
    EXPECT_FALSE(failing.InitInstance({dir.file("nothing-here.fwp")}));
    EXPECT_EQ(m.shown.size(), 1u);
}

TEST_F(CFenwitAppTest, DroppedFilesOpenAndTheOpenDocumentIsNotReadAgain) {
    const std::string path = SavedList("dropped.fwp", NumberedDevices(2));
    app.OnDropFiles({path});
    EXPECT_EQ(list.GetItemCount(), 2);
    // The image serves as a marker: a rebuild of the rows would set it back to kRowImageNone.
    list.SetItemImage(0, kRowImageMark);
    app.OnDropFiles({path});
    EXPECT_EQ(list.GetItemImage(0), kRowImageMark); // no rebuild: the file is the open document
}

TEST_F(CFenwitAppTest, RecentFilesKeepFourNewestFirstAndDropOnesThatFail) {
    std::vector<std::string> paths;
    // File i holds i devices, so a row count tells which file is open.
    for (int i = 1; i <= 5; ++i)
        paths.push_back(SavedList("list" + std::to_string(i) + ".fwp", NumberedDevices(i)));
    for (const std::string& p : paths) ASSERT_TRUE(app.OpenDocumentFile(p));
    // The five opens leave files 5, 4, 3, 2, with 1 pushed out by the limit of four. Opening file
    // 3 again moves it to the front instead of listing it twice: 3, 5, 4, 2.
    ASSERT_TRUE(app.OpenDocumentFile(paths[2]));
    EXPECT_EQ(recentStore.paths,
              (std::vector<std::string>{paths[2], paths[4], paths[3], paths[1]}));
    EXPECT_EQ(app.GetRecentFiles().GetMenuText(0),
              "&1 " + AbbreviatePath(paths[2], RecentFileList::kMenuPathWidth));

    // File 5 is at index 1. Its failed open takes it out of the list, leaving 3, 4, 2, so index 2
    // now means file 2 with its two rows.
    std::filesystem::remove(paths[4]);
    EXPECT_FALSE(app.OnOpenRecentFile(1));
    EXPECT_EQ(recentStore.paths, (std::vector<std::string>{paths[2], paths[3], paths[1]}));
    EXPECT_TRUE(app.OnOpenRecentFile(2));
    EXPECT_EQ(list.GetItemCount(), 2);

    MemoryRecentFileStore reloaded;
    // On loading, the second a and the empty entry are skipped before the limit of four is
    // applied, so d still fits and e is left out.
    reloaded.paths = {"a", "b", "a", "", "c", "d", "e"};
    RecentFileList fromStore(reloaded, 4);
    EXPECT_EQ(fromStore.GetPaths(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(CFenwitAppTest, NewAsksToSaveAndCancelKeepsTheDocument) {
    Insert(ExampleDevice());
    messages.setNextAnswer(IDCANCEL);
    EXPECT_FALSE(app.OnFileNew());
    EXPECT_EQ(list.GetItemCount(), 1);
    messages.setNextAnswer(IDNO);
    EXPECT_TRUE(app.OnFileNew());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_FALSE(app.GetDocument().IsModified());
}

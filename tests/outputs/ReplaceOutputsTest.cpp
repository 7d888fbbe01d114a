// Every file a user names in the three programs, saved over an existing file: No (or Enter)
// leaves it byte-identical with no temporary file beside it, Yes replaces it whole, and a new
// name is written without a question. Each row saves through the program's own command, with
// the scripted file dialog and message box; the question must name the file really written
// (upper-cased, extended, or a later part of an AVI).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fixtures/DatWriter.h>
#include <installertest/TestDevices.h>
#include <installertest/ViewTestKit.h>
#include <platform/FakeClipboard.h>
#include <platform/JpegWriter.h>
#include <platform/ScriptedFileChooser.h>
#include <platform/ScriptedMessageBox.h>
#include <player/FrameSourceFactory.h>
#include <playertest/PlayerTestSupport.h>

#include <recordertest/PlaybackRig.h>
#include "installer/CFenwitApp.h"
#include "recorder/CChannelSettingDlg.h"
#include "recorder/LiveTexts.h"
#include "recorder/MessageLogExport.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<uint8_t>>;

Files filesIn(const std::string& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
    return files;
}

const std::vector<uint8_t> kOldBytes = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

// One save through a program. The row's driver builds the program's state in a folder of its
// own, calls before() with it, gives the file dialog folder/typed and the message box the
// answer, saves, and calls after().
class Save {
public:
    Save(std::string typed, std::string existing, std::optional<int> answer)
        : typed(std::move(typed)), answer(answer), existing_(std::move(existing)) {}

    void before(const std::string& folder) {
        folder_ = folder;
        if (!existing_.empty()) {
            std::ofstream(folder + "/" + existing_, std::ios::binary)
                .write(reinterpret_cast<const char*>(kOldBytes.data()),
                       std::streamsize(kOldBytes.size()));
        }
        filesBefore = filesIn(folder);
    }
    void after(const std::vector<platform::MessageBoxRequest>& shown) {
        asked = shown;
        filesAfter = filesIn(folder_);
    }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    const std::string typed;
    const std::optional<int> answer; // none: the user pressed Enter
    Files filesBefore, filesAfter;
    std::vector<platform::MessageBoxRequest> asked;

private:
    std::string existing_;
    std::string folder_;
};

void script(platform::ScriptedMessageBox& messages, const Save& save) {
    if (save.answer) messages.setNextAnswer(*save.answer);
}

// Player: SNAPSHOT on a (fake) open recording.
void snapshot(Save& save) {
    player_test::FormHarness h;
    h.open();
    save.before(h.folder.str());
    h.chooser.setNextPath(h.folder.file(save.typed));
    script(h.messages, save);
    h.form->SaveJPGClick();
    save.after(h.messages.shown);
}

// Player: an export of a generated ".dat" recording, named in the export dialog and confirmed
// with OK, run for a few play steps and stopped with Record.
void exportRecording(Save& save) {
    player_test::TempFolder folder;
    platform::JpegWriter writer;
    std::vector<fixtures::DatFrame> frames;
    for (int i = 0; i < 12; ++i) {
        platform::BgrImage picture{32, 24, std::vector<uint8_t>(32 * 24 * 3, uint8_t(40 + i * 8))};
        fixtures::DatFrame frame;
        frame.jpeg = *writer.encode(picture, 75);
        frame.time = 1714979289u + uint32_t(i);
        frames.push_back(frame);
    }
    const auto dat = fixtures::WriteDat({}, frames);
    ASSERT_TRUE(dat);
    std::ofstream(folder.file("cam.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(dat->data()), std::streamsize(dat->size()));
    platform::FakeEventLoop loop;
    platform::ScriptedMessageBox messages;
    player_test::FakePlayClock clock;
    player_test::ScriptedDialog<player::TFormSaveRecordFile, player::ExportDialog> dialog;
    player::FormServices services;
    services.ExeFolder = folder.str();
    services.MessageBox = &messages;
    services.Factory = player::MakeRecordingReader();
    services.Clock = &clock;
    services.StartPlayThread = false;
    services.Export = &dialog;
    player::TKRMMainForm form(loop, std::move(services));
    form.SetImageBoxSize(320, 240);
    form.FormCreate();
    ASSERT_TRUE(form.OpenRecording(folder.file("cam.dat")));
    save.before(folder.str());
    const std::string typed = folder.file(save.typed);
    dialog.script = [&](player::TFormSaveRecordFile& d) {
        d.LabeledEditFileName = typed;
        return d.BitBtnOKClick();
    };
    script(messages, save);
    form.Record();
    if (form.Exporting.load()) {
        for (int i = 0; i < 6; ++i) form.Thread().RunCycle(std::stop_token());
        loop.runPending();
        form.Record();
    }
    save.after(messages.shown);
    form.FormClose();
    form.FormDestroy();
}

// Recorder: "Save..." of the Channel Setting dialog, clicked.
void settingFile(Save& save) {
    recorder::test::TempDir dir;
    platform::ScriptedMessageBox messages;
    platform::ScriptedFileChooser files;
    platform::FakeClipboard clipboard;
    recorder::ChannelSettingServices services{messages, files, clipboard, nullptr};
    recorder::CChannelSettingDlg dialog(recorder::ChannelTable("kiwi"), services);
    dialog.show();
    save.before(dir.path());
    files.setNextPath(dir.file(save.typed));
    script(messages, save);
    QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    save.after(messages.shown);
}

// Recorder: the message list's "Save as...".
void messageList(Save& save) {
    recorder::test::TempDir dir;
    recorder::MessageListModel list;
    list.SetHeadings(recorder::texts::kMessageListHeadings);
    list.AddItem({"03", "Gate", "2004/01/02 03:04:05", "Network close."});
    platform::ScriptedMessageBox messages;
    platform::ScriptedFileChooser files;
    save.before(dir.path());
    files.setNextPath(dir.file(save.typed));
    script(messages, save);
    recorder::SaveLog(list, files, messages);
    save.after(messages.shown);
}

// Recorder: "Output File..." and "Render Now" of the Playback dialog over a recording of
// `pictures`.
void renderAvi(Save& save, std::vector<std::vector<uint8_t>> pictures) {
    const int last = int(pictures.size()) - 1;
    recorder::test::Rig rig(std::move(pictures));
    rig.controller.OnInitDialog();
    rig.controller.OnHScroll(last);
    rig.controller.OnSelEnd();
    rig.controller.OnHScroll(0);
    rig.controller.OnSelStart();
    // The recording stays in the rig's folder: it is part of the listing on both sides.
    save.before(rig.dir.path());
    rig.files.setNextPath(rig.dir.file(save.typed));
    rig.controller.OnOutputFile();
    script(rig.messages, save);
    rig.controller.OnRenderNow();
    save.after(rig.messages.shown);
}

void aviOnePart(Save& save) { renderAvi(save, recorder::test::Rig::pictures(4)); }

// Two picture sizes: frames 0 and 1 in the first part, 2 and 3 in the part "-01".
void aviTwoParts(Save& save) {
    renderAvi(save, {recorder::test::testJpeg(32, 16, 1), recorder::test::testJpeg(32, 16, 2),
                     recorder::test::testJpeg(48, 32, 3), recorder::test::testJpeg(48, 32, 4)});
}

// Installer: Save As, and Save of an untitled list (which goes through Save As).
void installerSave(Save& save, bool saveAs) {
    testsupport::TempDir dir;
    platform::ScriptedMessageBox messages;
    platform::ScriptedFileChooser files;
    installer::MemoryRecentFileStore recent;
    installer::CFenwitApp app{installer::AppServices{messages, files, recent}};
    ASSERT_TRUE(app.InitInstance({}));
    app.GetDocument().AddOrReplace(installer::test::ExampleDevice(), false);
    app.GetDocument().SetModifiedFlag();
    save.before(dir.path());
    files.setNextPath(dir.file(save.typed));
    script(messages, save);
    if (saveAs)
        app.OnFileSaveAs();
    else
        app.OnFileSave();
    save.after(messages.shown);
}

struct Output {
    const char* name;
    std::function<void(Save&)> save;
    const char* typed;   // in the file dialog
    const char* written; // the file the program writes, the one asked about
    const char* caption;
    std::vector<std::string> alsoWritten; // before the question (earlier AVI parts)
};

const std::vector<Output>& outputs() {
    static const std::vector<Output> rows = {
        {"player snapshot", snapshot, "shot", "SHOT.jpg", "Confirm Save As", {}},
        {"player snapshot, typed in lower case",
         snapshot,
         "keep.jpg",
         "KEEP.JPG",
         "Confirm Save As",
         {}},
        {"player export", exportRecording, "part", "part.DAT", "Confirm Save As", {}},
        {"recorder setting file",
         settingFile,
         "ChanInfo.rsf",
         "ChanInfo.rsf",
         "Confirm Save As",
         {}},
        {"recorder message list", messageList, "message.csv", "message.csv", "Confirm Save As", {}},
        {"recorder AVI", aviOnePart, "out.avi", "out.avi", "Playback", {}},
        {"recorder AVI, a later part",
         aviTwoParts,
         "out.avi",
         "out-01.avi",
         "Playback",
         {"out.avi"}},
        {"installer Save As",
         [](Save& s) { installerSave(s, true); },
         "site.fwp",
         "site.fwp",
         "Confirm Save As",
         {}},
        {"installer Save, untitled",
         [](Save& s) { installerSave(s, false); },
         "site.fwp",
         "site.fwp",
         "Confirm Save As",
         {}},
    };
    return rows;
}

// The listing after a save that kept `kept`: as before, plus the earlier parts.
void expectOnlyTheseChanged(const Save& save, const Output& output, const std::string& changed) {
    Files expected = save.filesBefore;
    for (const std::string& name : output.alsoWritten) {
        ASSERT_TRUE(save.filesAfter.count(name)) << name;
        expected[name] = save.filesAfter.at(name);
    }
    if (!changed.empty() && save.filesAfter.count(changed))
        expected[changed] = save.filesAfter.at(changed);
    std::vector<std::string> namesBefore, namesAfter;
    for (const auto& [name, bytes] : expected) namesBefore.push_back(name);
    for (const auto& [name, bytes] : save.filesAfter) namesAfter.push_back(name);
    EXPECT_EQ(namesAfter, namesBefore) << "no temporary file, nothing else written";
    EXPECT_TRUE(save.filesAfter == expected) << "the other files are as they were";
}

class ReplaceOutputs : public ::testing::TestWithParam<size_t> {};

TEST_P(ReplaceOutputs, AskBeforeReplacingAndNameTheFileWritten) {
    const Output& output = outputs()[GetParam()];
    SCOPED_TRACE(output.name);

    // A new name: written, nothing asked. Its bytes are what a replacing save must leave.
    Save fresh(output.typed, "", std::nullopt);
    output.save(fresh);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(fresh.asked.empty()) << fresh.asked.front().text;
    ASSERT_TRUE(fresh.filesAfter.count(output.written)) << "written as " << output.written;
    const std::vector<uint8_t> whole = fresh.filesAfter.at(output.written);
    ASSERT_NE(whole, kOldBytes);

    const std::optional<int> keepAnswers[] = {platform::IDNO, std::nullopt};
    for (const std::optional<int> answer : keepAnswers) {
        SCOPED_TRACE(answer ? "No" : "Enter");
        Save kept(output.typed, output.written, answer);
        output.save(kept);
        ASSERT_EQ(kept.asked.size(), 1u) << "asked once";
        EXPECT_EQ(kept.asked[0].caption, output.caption);
        EXPECT_EQ(kept.asked[0].text,
                  kept.path(output.written) + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(kept.asked[0].style & platform::MB_TYPEMASK, platform::MB_YESNO);
        EXPECT_EQ(kept.filesAfter.at(output.written), kOldBytes) << "byte-identical";
        expectOnlyTheseChanged(kept, output, "");
    }

    Save replaced(output.typed, output.written, platform::IDYES);
    output.save(replaced);
    ASSERT_EQ(replaced.asked.size(), 1u) << "asked once";
    EXPECT_EQ(replaced.asked[0].text,
              replaced.path(output.written) + " already exists.\nDo you want to replace it?");
    EXPECT_TRUE(replaced.filesAfter.at(output.written) == whole) << "replaced whole";
    expectOnlyTheseChanged(replaced, output, output.written);
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, ReplaceOutputs, ::testing::Range<size_t>(0, outputs().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = outputs()[info.param].name;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

} // namespace

/*
 * Runs the application object against a fake shell and a table file in a temporary folder,
 * checking what is loaded before the dialog and what is saved at exit. The fake's dialog hook runs
 * between the two, so a test can look at the loaded table there and change it as a user would.
 */
#include "recorder/CPellumApp.h"
#include <recordertest/TempDir.h>

#include <gtest/gtest.h>

#include <functional>

using namespace recorder;
using recorder::test::TempDir;

namespace {

// Stands in for sockets, message box and main dialog: it records the calls, and socketsWork must
// be cleared before InitInstance to play a failure.
struct FakeShell : CPellumApp::Shell {
    bool socketsWork = true;
    std::vector<std::string> messages;
    int dialogRuns = 0;
    std::function<void()> whileDialogRuns;

    bool InitSockets() override { return socketsWork; }
    void ShowMessageBox(std::string_view text) override { messages.emplace_back(text); }
    void RunMainDialog() override {
        ++dialogRuns;
        if (whileDialogRuns) whileDialogRuns();
    }
};

std::vector<uint8_t> imageOf(const ChannelTable& table) {
    auto bytes = table.bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

TEST(CPellumApp, WithoutFileRunsWithDefaultsAndWritesThemAtExit) {
    TempDir dir;
    ChannelTable table;
    FakeShell shell;
    CPellumApp app(table, shell, dir.file("recinfo.bin"));
    // Starts true so that the later check also fails if the hook never ran.
    bool anyHost = true;
    shell.whileDialogRuns = [&] {
        anyHost = false;
        for (size_t channel = 0; channel < table.size(); ++channel)
            anyHost = anyHost || table[channel].Host[0] != '\0';
    };
    // InitInstance returns false after a normal dialog run too, so the result does not tell
    // success from socket failure.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(shell.dialogRuns, 1);
    EXPECT_FALSE(anyHost);
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(recorder::test::readBytes(dir.file("recinfo.bin")), imageOf(ChannelTable()));
}

TEST(CPellumApp, LoadsTheFileAndSavesWhatTheDialogChanged) {
    TempDir dir;
    ChannelTable stored;
    setFieldText(stored[7].Host, "camera.local");
    ASSERT_TRUE(saveChannelTableFile(stored, dir.file("recinfo.bin")));

    ChannelTable table;
    FakeShell shell;
    shell.whileDialogRuns = [&] {
        EXPECT_EQ(fieldText(table[7].Host), "camera.local");
        // Row 7 came from the file and row 8 is changed here; finding both after the reload shows
        // that saving keeps loaded and edited data alike.
        setFieldText(table[8].Name, "gate");
    };
    CPellumApp app(table, shell, dir.file("recinfo.bin"));
    EXPECT_EQ(app.Run(), 0);
    ChannelTable reloaded;
    ASSERT_EQ(loadChannelTableFile(reloaded, dir.file("recinfo.bin")), TableLoadResult::Loaded);
    EXPECT_EQ(fieldText(reloaded[8].Name), "gate");
    EXPECT_EQ(fieldText(reloaded[7].Host), "camera.local");
}

TEST(CPellumApp, WrongSizedFileIsIgnoredAndOverwritten) {
    TempDir dir;
    // One byte short of the 25280 a table takes, so the load is refused, the defaults stay, and
    // exit writes them over this file.
    recorder::test::writeBytes(dir.file("recinfo.bin"), std::vector<uint8_t>(25279, 0x41));
    ChannelTable table;
    FakeShell shell;
    CPellumApp app(table, shell, dir.file("recinfo.bin"));
    app.Run();
    EXPECT_EQ(recorder::test::readBytes(dir.file("recinfo.bin")), imageOf(ChannelTable()));
}

TEST(CPellumApp, SocketFailureShowsTheMessageAndStillSaves) {
    TempDir dir;
    ChannelTable table;
    FakeShell shell;
    shell.socketsWork = false;
    CPellumApp app(table, shell, dir.file("recinfo.bin"));
    // Run calls ExitInstance whatever InitInstance returned, which is why the table is written
    // although the dialog never opened.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(shell.dialogRuns, 0);
    // Must stop the test on a mismatch, as the next line reads messages[0].
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0], "Windows sockets ?????");
    EXPECT_EQ(recorder::test::readBytes(dir.file("recinfo.bin")).size(), kChannelTableSize);
}

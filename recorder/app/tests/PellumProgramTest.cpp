// The whole program: how it ends (Exit, Escape, the close box, SIGTERM, SIGINT) with
// "recinfo.bin" saved, and the table the demo writes for it.
#include "PellumDialogKit.h"

#include "recorder/ChannelTableFile.h"
#include "recorder/LiveTexts.h"
#include "recorder/RecordingLimit.h"
#include "recorder/app/PellumProgram.h"
#include "platform/QtEventLoop.h"

#include <recordertest/FakeCamera.h>

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace recorder {
namespace {

using test::PellumDialogKit;

// A file that is missing gives an empty vector, which the size check of the caller then reports.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Each case starts the program on a stored table, changes the table while the dialog is up, leaves
// in its own way and expects the changed table on disk.
TEST(PellumProgramTest, EveryWayOutSavesTheChannelTable) {
    struct Case {
        const char* name;
        std::function<void(app::CPellumDlg&)> leave;
    };
    const Case cases[] = {
        {"Exit",
         [](app::CPellumDlg& d) {
             QTest::mouseClick(d.GetPanel().GetButton(IDC_EXIT), Qt::LeftButton);
         }},
        {"Escape", [](app::CPellumDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        // As the window manager's close box: a close request through the window system.
        {"close box", [](app::CPellumDlg& d) { d.windowHandle()->close(); }},
        {"SIGTERM", [](app::CPellumDlg&) { std::raise(SIGTERM); }},
        {"SIGINT", [](app::CPellumDlg&) { std::raise(SIGINT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loop, kit and program are made anew for each case, so no state of one exit reaches the
        // next.
        platform::QtEventLoop loop;
        PellumDialogKit kit;
        const std::string tablePath = kit.dir.file("recinfo.bin");
        // A stored table with channel 4 named; the program loads it and writes it back.
        ChannelTable stored("kiwi");
        setFieldText(stored[4].Name, "Yard");
        ASSERT_TRUE(saveChannelTableFile(stored, tablePath));
        app::PellumProgram program(loop, kit.table, kit.services(), tablePath);
        bool shown = false;
        // Runs from within Run(), once the dialog is up and the stored table has been loaded.
        program.onDialogShown = [&](app::CPellumDlg& dialog) {
            shown = true;
            EXPECT_EQ(fieldText(kit.table[4].Name), "Yard");
            // With the stored file gone, a file found after the run can only have been written on
            // the way out.
            std::filesystem::remove(tablePath);
            // A change made only in memory; finding it on disk shows that the current table was
            // saved, not the one loaded.
            setFieldText(kit.table[9].Name, "Door");
            c.leave(dialog);
        };
        // An end by signal counts as a normal one too: the exit code is 0 in all five cases.
        EXPECT_EQ(program.Run(), 0);
        // Guards against a run that ended without a dialog, in which the checks inside the
        // callback would never have happened.
        EXPECT_TRUE(shown);
        const std::vector<uint8_t> saved = readFile(tablePath);
        // Has to stop the test on a mismatch, since std::equal below reads as many bytes from
        // saved as the table has.
        ASSERT_EQ(saved.size(), kChannelTableSize);
        const auto bytes = kit.table.bytes();
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), saved.begin()));
        EXPECT_EQ(fieldText(kit.table[9].Name), "Door");
    }
}

// The table `scripts/run pellum --demo` writes with tools/make_recinfo.py loads as the
// recorder's own: defaults everywhere, the given channels configured.
TEST(PellumProgramTest, TheDemoTableToolWritesATableTheRecorderLoads) {
    PellumDialogKit kit;
    const std::string path = kit.dir.file("recinfo.bin");
    // A channel is given as number, host, port, file and an optional name. Numbers count from 1,
    // so '2,...' lands in loaded[1] and '16,...' in loaded[15]. The single quotes keep the space
    // in "Demo 2" within one shell argument.
    const std::string command = std::string("python3 '") + MAKE_RECINFO_SCRIPT + "' '" + path +
                                "' --size-mb 64 --channel '2,127.0.0.1,8081," +
                                kit.dir.file("chl02.dbt") +
                                ",Demo 2' --channel '16,camera.local,80,/tmp/x.dbt'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Built from a different word than the defaults, so the "kiwi" expected below must have come
    // from the file.
    ChannelTable loaded("other");
    ASSERT_EQ(loadChannelTableFile(loaded, path), TableLoadResult::Loaded);
    const ChannelTable defaults("kiwi");
    // Samples of channels the command did not configure; they must match the defaults byte for
    // byte, padding included.
    for (size_t i : {0u, 5u, 14u}) {
        EXPECT_TRUE(std::memcmp(&loaded[i], &defaults[i], sizeof(CHANNEL_INFO)) == 0) << i;
    }
    EXPECT_EQ(fieldText(loaded[1].Host), "127.0.0.1");
    EXPECT_EQ(fieldText(loaded[1].Port), "8081");
    EXPECT_EQ(fieldText(loaded[1].Name), "Demo 2");
    EXPECT_EQ(fieldText(loaded[1].FilePath), kit.dir.file("chl02.dbt"));
    EXPECT_EQ(fieldText(loaded[1].Password), "kiwi");
    EXPECT_EQ(loaded[1].Index, 1u);
    EXPECT_EQ(loaded[1].MaxSizeMB, 64u);
    EXPECT_EQ(loaded[1].ImageSize, 1u);
    EXPECT_EQ(fieldText(loaded[15].Host), "camera.local");
    // The second channel was given without a name, which loads as an empty text.
    EXPECT_EQ(fieldText(loaded[15].Name), "");
    // Exactly read and write for the owner, nothing for group or others. The table holds
    // passwords.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The Max size `scripts/run pellum --demo` gives its channels needs no raising: a newcomer's
// first message list holds only what the cameras did, also after "Start All".
TEST(PellumProgramTest, TheDemoChannelsStartWithoutARaisedMaxSize) {
    std::ifstream script(SCRIPTS_RUN);
    std::stringstream text;
    text << script.rdbuf();
    const std::string run = text.str();
    // The demo's table line: make_recinfo.py ... --size-mb N on one line.
    const size_t line = run.find("make_recinfo.py");
    ASSERT_NE(line, std::string::npos) << "the demo's table line in scripts/run";
    const size_t option = run.find("--size-mb ", line);
    // Also fails when the option is absent: find() then gives npos, which is less than no
    // position. An option on a later line does not count either.
    ASSERT_LT(option, run.find('\n', line)) << "--size-mb on the demo's table line";
    const size_t digits = option + std::strlen("--size-mb ");
    // Takes the run of digits after the option: "--size-mb 64 --channel" would give "64".
    const std::string size =
        run.substr(digits, run.find_first_not_of("0123456789", digits) - digits);
    ASSERT_FALSE(size.empty());
    const uint32_t sizeMB = uint32_t(std::stoul(size));
    // A size that needs no raising comes back as plain megabytes in bytes, for example 64 << 20 =
    // 67108864; a raised one would differ.
    EXPECT_EQ(LimitForMaxSize(sizeMB), uint64_t(sizeMB) << 20) << sizeMB << " MB is raised";

    // Gives channel 1 a local port to connect to, so the test does not depend on a real camera.
    test::FakeCamera camera({test::FakeCamera::silent()});
    platform::QtEventLoop loop;
    PellumDialogKit kit;
    const std::string path = kit.dir.file("recinfo.bin");
    const std::string command = std::string("python3 '") + MAKE_RECINFO_SCRIPT + "' '" + path +
                                "' --size-mb " + size + " --channel '1,127.0.0.1," +
                                std::to_string(camera.port()) + "," + kit.dir.file("chl01.dbt") +
                                ",Demo 1'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Loaded before open(), so the dialog is built on a table that is already configured.
    ASSERT_EQ(loadChannelTableFile(kit.table, path), TableLoadResult::Loaded);
    app::CPellumDlg& dialog = kit.open(loop);
    kit.click(IDC_START_ALL);
    ASSERT_TRUE(dialog.GetController(0).IsStarted());
    // The limit in force after Start All must be the script's size unchanged, which checks the
    // whole path from table file to controller.
    EXPECT_EQ(dialog.GetController(0).GetRecordingLimit(), uint64_t(sizeMB) << 20);
    const MessageListModel& messages = dialog.GetMessages();
    // Looks through every row rather than the last, as other messages may come before or after; an
    // empty list passes too.
    for (size_t row = 0; row < messages.GetItemCount(); ++row)
        EXPECT_NE(messages.GetRow(row)[3], texts::maxSizeRaised(kSmallestRecordingLimit)) << row;
}

} // namespace
} // namespace recorder

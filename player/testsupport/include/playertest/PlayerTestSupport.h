#pragma once
// Fakes for the main form's tests: a scripted frame source, a fake pacing clock, a skin that
// records what the form asks of it, and a form on a fake event loop.
#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <platform/FakeEventLoop.h>
#include <platform/FakePrinter.h>
#include <platform/FakeUrlOpener.h>
#include <platform/ScriptedFileChooser.h>
#include <platform/ScriptedMessageBox.h>
#include <player/PlayClock.h>
#include <player/PlayerDialogs.h>
#include <player/SkinButton.h>
#include <player/TFormGotoDT.h>
#include <player/TFormSaveRecordFile.h>
#include <player/TKRMMainForm.h>
#include <player/TVeltLogoForm.h>
#include <readers/CVImageData.h>
#include <testsupport/TempDir.h>

namespace player_test {

struct FakeFrame {
    bool ok = true;
    uint8_t channel = 0;
    uint8_t status[4] = {0, 0, 0, 0};
    std::string title;
    platform::SYSTEMTIME time{2024, 5, 0, 6, 7, 8, 9, 0};
    uint16_t stepChannels = 0; // the slots the step wrote, as the ".mpg" source reports them
};

// 2024-05-06 07:08:00 plus the given seconds (any number of them within the day).
inline platform::SYSTEMTIME timeAt(int second) {
    const int total = 7 * 3600 + 8 * 60 + second;
    return platform::SYSTEMTIME{
        2024, 5, 0, 6, uint16_t(total / 3600), uint16_t(total / 60 % 60), uint16_t(total % 60), 0};
}

// A frame source that plays a queue of results; with the queue empty it repeats `fallback`.
class FakeFrameSource : public CVImageData {
public:
    std::deque<FakeFrame> script;
    FakeFrame fallback;
    bool openResult = true;
    bool infoResult = true;
    uint8_t startFound = 1;
    uint8_t endFound = 1;
    uint32_t fileSize = 1000;

    std::vector<int> steps;       // counts given to StepFrame
    std::vector<int> recordFlags; // their export flags
    std::vector<int> exported;    // channels appended to the export
    int firstFrameSeeks = 0;
    std::vector<uint32_t> positionSeeks;
    int closeRecord = 0;
    std::function<void()> duringStep;
    std::function<void()> duringInfo; // ReadFileInfo's search

    FakeFrameSource() {
        FrameWidth = 720;
        FrameHeight = 480;
        FileType = "DVR";
    }

    bool StepFrame(int count, uint8_t*, int, int exportFlag) override {
        steps.push_back(count);
        if (duringStep) duringStep();
        recordFlags.push_back(exportFlag);
        FakeFrame frame = fallback;
        if (!script.empty()) {
            frame = script.front();
            script.pop_front();
        }
        if (!frame.ok) return false;
        Channel = frame.channel;
        StepChannelMask = frame.stepChannels;
        std::copy(std::begin(frame.status), std::end(frame.status), StatusFlags);
        Title = frame.title;
        CurrentTime = frame.time;
        FilePos += 70000;
        return true;
    }
    bool WriteRecordFrame() override {
        exported.push_back(Channel);
        return recordError.empty();
    }
    // Set: the export's writes fail with this text (as a full disk makes them).
    std::string recordError;
    std::string RecordFileError() const override { return recordError; }
    bool SeekFirstFrame() override {
        ++firstFrameSeeks;
        FilePos = 0;
        return true;
    }
    bool SeekPosition(uint32_t offset) override {
        positionSeeks.push_back(offset);
        return true;
    }
    bool OpenInputFile() override {
        FileSize = fileSize;
        return openResult;
    }
    bool ReadFileInfo() override {
        if (duringInfo) duringInfo();
        StartTimeFound = startFound;
        EndTimeFound = endFound;
        return infoResult;
    }
    void CloseRecordFile() override { ++closeRecord; }

    // Export and go-to.
    bool recordOpenResult = true;
    std::vector<std::string> recordOpened; // RecordFileName at each OpenRecordFile
    int seekResult = 1;
    std::vector<platform::SYSTEMTIME> seekTargets;
    bool OpenRecordFile() override {
        recordOpened.push_back(RecordFileName);
        return recordOpenResult;
    }
    int seek_datatime(const platform::SYSTEMTIME* target) override {
        seekTargets.push_back(*target);
        return seekResult;
    }
};

// A fake source that always takes the same memory (one at a time): what a build without ASan
// does when a source is destroyed and the next one made, so that tests see it in every build.
class SameAddressFakeSource final : public FakeFrameSource {
public:
    static void* operator new(size_t size);
    static void operator delete(void* memory) noexcept;
    static const void* Address();
};

// The export, go-to and about dialogs answered by a test's script (cancel without one).
template <typename Model, typename Dialog>
class ScriptedDialog final : public Dialog {
public:
    std::function<bool(Model&)> script;
    int runs = 0;
    bool Run(Model& dialog) override {
        ++runs;
        return script ? script(dialog) : false;
    }
};

class ScriptedAbout final : public player::AboutDialog {
public:
    std::function<void(player::TVeltLogoForm&)> script;
    int runs = 0;
    void Run(player::TVeltLogoForm& dialog) override {
        ++runs;
        if (script) script(dialog);
    }
};

// Window pictures of a given size, filled with one grey.
class FakeGrabber final : public player::WindowGrabber {
public:
    std::vector<std::pair<int, int>> panelRequests;
    int windowWidth = 800, windowHeight = 600;
    platform::BgrImage GrabVideoPanel(int width, int height) override {
        panelRequests.emplace_back(width, height);
        return grey(width, height);
    }
    platform::BgrImage GrabWindow() override { return grey(windowWidth, windowHeight); }
    static platform::BgrImage grey(int width, int height) {
        return {width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3, 128)};
    }
};

// A steady clock that moves only when the play thread sleeps (decoding takes no time).
class FakePlayClock final : public player::PlayClock {
public:
    std::atomic<int64_t> now{1'000'000};
    std::atomic<int> pacedWaits{0}; // SleepUntil calls that had to wait
    std::atomic<int> sleeps{0};

    int64_t NowMilliseconds() override { return now.load(); }
    void SleepUntil(int64_t due, std::stop_token) override {
        if (now.load() >= due) return;
        ++pacedWaits;
        now = due;
    }
    void Sleep(int milliseconds, std::stop_token) override {
        ++sleeps;
        now += milliseconds;
    }
};

class RecordingSkin final : public player::SkinButtons {
public:
    std::vector<int> normal, active;
    bool latches[skin::kButtonCount] = {};
    void DrawButtonNormal(int button) override { normal.push_back(button); }
    void DrawButtonActive(int button) override { active.push_back(button); }
    void SetLatch(int button, bool pressed) override { latches[button] = pressed; }
};

class ScriptedSetup final : public player::SetupDialog {
public:
    int format = -1, protocol = -1; // -1 keeps what the dialog was given
    int shownFormat = -1, shownProtocol = -1;
    std::function<void()> onRun;
    void Run(int& videoFormat, int& videoProtocol) override {
        if (onRun) onRun();
        shownFormat = videoFormat;
        shownProtocol = videoProtocol;
        if (format >= 0) videoFormat = format;
        if (protocol >= 0) videoProtocol = protocol;
    }
};

// The harness's open-file list: runs the dialog a test puts in, else cancels.
class ForwardingOpenFileList final : public player::OpenFileListDialog {
public:
    player::OpenFileListDialog* target = nullptr;
    player::OpenFileChoice Run(int videoFormat) override {
        return target ? target->Run(videoFormat) : player::OpenFileChoice{};
    }
};

// The shared temporary folder with the names the player tests use.
class TempFolder : public testsupport::TempDir {
public:
    std::string str() const { return path(); }
    void touch(const std::string& name, size_t bytes = 16) const;
};

// A form on a fake loop; the play thread is driven by hand (cycle()) unless threaded.
class FormHarness {
public:
    explicit FormHarness(bool threaded = false, std::string exeFolder = {});
    ~FormHarness();

    // Opens a fake recording (a file of the given name is created in the temp folder).
    FakeFrameSource& open(const std::string& name = "cam.dvr");
    FakeFrameSource& source() {
        return dynamic_cast<FakeFrameSource&>(*form->ActiveImageData.get());
    }
    void cycles(int count);

    platform::FakeEventLoop loop;
    TempFolder folder;
    FakePlayClock clock;
    RecordingSkin skin;
    platform::ScriptedMessageBox messages;
    ScriptedSetup setup;
    ForwardingOpenFileList openFileList;
    ScriptedDialog<player::TFormSaveRecordFile, player::ExportDialog> exportDialog;
    ScriptedDialog<player::TFormGotoDT, player::GotoDialog> gotoDialog;
    ScriptedAbout about;
    platform::ScriptedFileChooser chooser;
    platform::FakePrinter printer;
    platform::FakeUrlOpener web;
    FakeGrabber grabber;
    // Applied to every fake source the factory makes.
    std::function<void(FakeFrameSource&)> configure;
    // What the program's StopSignals::arrived would say.
    std::atomic<bool> stopSignalled{false};
    // Every fake source the factory makes takes the same memory.
    bool sameAddressSources = false;
    int paints = 0;
    std::vector<int64_t> paintTimes; // the clock at each paint
    std::unique_ptr<player::TKRMMainForm> form;
};

} // namespace player_test

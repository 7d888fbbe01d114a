// The live view painting into real windows: 16 channel windows in the 16 view of a 1024 x 768
// picture area (the offscreen or xcb platform), fed by 16 cameras x 25 pictures/s of 720x576
// JPEGs (about 60 KB) on 127.0.0.1 through the real chain on the Qt loop. Prints the CPU of the
// UI thread, the decode threads and Qt's thread pool, in all, against 16 curl receivers of the
// same streams in the same run, and the pictures lost.
//
//   bench_live_view_paint [seconds [picture.jpg]]   (default 30 s)
#include "recorder/CChannelController.h"
#include "recorder/ChannelSupervision.h"
#include "recorder/PlatformStreamSocket.h"
#include "recorder/qt/CChannelWnd.h"
#include "LiveBenchSupport.h"
#include "RecordedCount.h"
#include <recordertest/StreamingCamera.h>
#include <recordertest/TempDir.h>
#include "platform/QtEventLoop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace recorder;

namespace {

constexpr double kRate = 25.0;

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct CpuSample {
    double ui, decode, pool, process;
    static CpuSample take() {
        return {bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID), bench::threadsCpuSeconds("decode "),
                bench::threadsCpuSeconds("Thread (pooled)"), processCpuSeconds()};
    }
};

// Counts the paints and their CPU on the UI thread (the flush to the screen comes after).
class TimedChannelWnd : public qt::CChannelWnd {
public:
    using CChannelWnd::CChannelWnd;
    static inline uint64_t paints = 0;
    static inline double paintSeconds = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        const double start = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        CChannelWnd::paintEvent(event);
        paintSeconds += bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
        ++paints;
    }
};

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // The figure counts every picture the windows show on an idle machine: at idle priority the
    // other engineers' load would starve the decode threads and the skipped pictures flatter it.
    ChannelWindowModel::SetDecodeThreadPriority(platform::ThreadPriority::Normal);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 30;
    const uint32_t pictures = uint32_t(seconds * kRate);
    const std::string picture = bench::cameraPicture(argc > 2 ? argv[2] : nullptr);

    std::vector<std::unique_ptr<test::StreamingCamera>> cameras;
    for (uint32_t i = 0; i < kChannelCount; ++i)
        cameras.push_back(std::make_unique<test::StreamingCamera>(picture, pictures, kRate, 2));

    platform::QtEventLoop loop;
    test::TempDir folder;
    ChannelTable table("kiwi");
    MessageListModel log;
    QWidget area;
    area.setFixedSize(1024, 768);
    auto* layout = new QGridLayout(&area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    std::vector<qt::CChannelWnd*> windows;
    std::vector<std::unique_ptr<CChannelController>> controllers;
    ChannelSupervision::Windows windowModels{};
    ChannelSupervision::Controllers controllerPointers{};
    for (uint32_t i = 0; i < kChannelCount; ++i) {
        setFieldText(table[i].Name, "Camera " + std::to_string(i + 1));
        setFieldText(table[i].Host, "127.0.0.1");
        setFieldText(table[i].Port, std::to_string(cameras[i]->port()));
        setFieldText(table[i].FilePath, folder.file("chl" + std::to_string(i + 1) + ".dbt"));
        table[i].MaxSizeMB = 300;
        auto* window = new TimedChannelWnd(i, &area);
        layout->addWidget(window, int(i / 4), int(i % 4));
        windows.push_back(window);
        controllers.push_back(std::make_unique<CChannelController>(platformSocketFactory(loop)));
        windowModels[i] = &window->model();
        controllerPointers[i] = controllers.back().get();
    }
    area.show();
    auto supervision =
        std::make_unique<ChannelSupervision>(loop, table, windowModels, controllerPointers, log);
    for (uint32_t i = 0; i < kChannelCount; ++i) supervision->SetChannelRecording(i, true);

    supervision->StartAllChannels();
    loop.runUntil([] { return false; }, 500);
    std::vector<pid_t> curls;
    for (auto& camera : cameras) curls.push_back(bench::startCurl(camera->port(), seconds + 5));
    const CpuSample before = CpuSample::take();
    const uint64_t paintsBefore = TimedChannelWnd::paints;
    const double paintSecondsBefore = TimedChannelWnd::paintSeconds;
    QElapsedTimer clock;
    clock.start();

    // CPU is taken over the streams' time. The controllers' frame counts belong to the
    // supervision's watchdog (taking them here made it restart channels), so progress is read
    // from the cameras.
    auto sentCount = [&] {
        uint64_t count = 0;
        for (auto& camera : cameras) count += camera->sentLog(0).size();
        return count;
    };
    const uint64_t allPictures = uint64_t(pictures) * kChannelCount;
    // Served by a plain Qt loop as the program's is: runUntil's 2 ms check would wake the
    // measured thread 500 times a second.
    QEventLoop serving;
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        if (sentCount() >= allPictures || clock.elapsed() >= seconds * 1000LL) serving.quit();
    });
    progress.start(200);
    serving.exec();
    const double wall = double(clock.elapsed()) / 1000.0;
    const CpuSample after = CpuSample::take();
    const uint64_t paints = TimedChannelWnd::paints - paintsBefore;
    const double paintSeconds = TimedChannelWnd::paintSeconds - paintSecondsBefore;
    const uint64_t received = sentCount();
    // The last pictures still on their way.
    loop.runUntil([] { return false; }, 2000);
    uint64_t decoded = 0, skipped = 0;
    for (qt::CChannelWnd* window : windows) {
        decoded += window->model().GetDecodedCount();
        skipped += window->model().GetSkippedCount();
    }
    const QSize cell = windows[0]->GetPictureRect().size();
    supervision->StopAllChannels();
    const double curlCpu = bench::waitCurlCpuSeconds(curls);
    // Counted in the rings: the supervision's watchdog also takes the controllers' frame counts.
    uint64_t sent = 0, stored = 0;
    for (uint32_t i = 0; i < kChannelCount; ++i) {
        sent += cameras[i]->sentLog(0).size();
        stored += bench::recordedCount(folder.file("chl" + std::to_string(i + 1) + ".dbt"));
    }
    cameras.clear();

    const double ui = after.ui - before.ui, decode = after.decode - before.decode,
                 pool = after.pool - before.pool;
    const double ours = ui + decode + pool;
    auto percent = [&](double cpu) { return 100 * cpu / wall; };
    std::printf(
        "%zu windows (picture area %d x %d, platform %s), %.0f pictures/s each of 720x576 JPEG of %zu "
        "bytes, %d s (%.1f s wall)\n",
        kChannelCount, cell.width(), cell.height(), qPrintable(QGuiApplication::platformName()),
        kRate, picture.size(), seconds, wall);
    std::printf(
        "pictures sent %llu, recorded %llu, lost %lld; decoded and shown %llu (%.1f/s), skipped "
        "while busy %llu\n",
        (unsigned long long)sent, (unsigned long long)stored, (long long)sent - (long long)stored,
        (unsigned long long)decoded, double(decoded) / wall, (unsigned long long)skipped);
    std::printf(
        "CPU %% of a core: UI thread %.1f, decode threads %.1f, Qt pool %.1f, in all %.1f (process with "
        "the cameras' servers %.1f)\n",
        percent(ui), percent(decode), percent(pool), percent(ours),
        percent(after.process - before.process));
    std::printf("per shown picture: UI thread %.0f us, decode thread %.0f us, Qt pool %.0f us\n",
                decoded ? 1e6 * ui / double(decoded) : 0.0,
                decoded ? 1e6 * decode / double(decoded) : 0.0,
                decoded ? 1e6 * pool / double(decoded) : 0.0);
    std::printf(
        "paints %llu (%.1f/s), %.0f us each in paintEvent; UI thread outside paintEvent %.0f us per "
        "picture received\n",
        (unsigned long long)paints, double(paints) / wall,
        paints ? 1e6 * paintSeconds / double(paints) : 0.0,
        received ? 1e6 * (ui - paintSeconds) / double(received) : 0.0);
    // The machine's load starves the idle-priority decode threads, so fewer pictures show than
    // arrive; this is the cost if every picture showed.
    if (decoded && received) {
        const double perShown = (paintSeconds + decode + pool) / double(decoded);
        std::printf("if every picture showed: in all %.1f %% of a core\n",
                    100 * ((ui - paintSeconds) + perShown * double(received)) / wall);
    }
    std::printf("curl x16 (reference, same streams): %.1f %%; ours/curl %.2f\n", percent(curlCpu),
                curlCpu > 0 ? ours / curlCpu : 0.0);
    return sent == stored ? 0 : 1;
}

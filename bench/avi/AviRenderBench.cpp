// AVI rendering of 10,000 recorded 720x576 frames through the playback chain: ".dbt" reader ->
// picture window logic (decode, then a stretched draw into a 410 x 340 picture) -> grabber ->
// CAviRenderer. Prints frames per second for reading, decode+draw and writing, and, as the
// writer's reference, ffmpeg muxing the same JPEG files into AVI with "-f image2 -c copy".
#include "recorder/CDbtFile.h"
#include "recorder/avi/CAviRenderer.h"
#include "recorder/playback/CDbtPlayer.h"
#include "recorder/preview/PreviewStage.h"
#include <jpegtest/JpegFixtures.h>
#include "platform/DrawPicture.h"

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Also sets the selection, 0 to 9999, and the written count that main insists on, so every rate
// divides by the number of frames really rendered.
constexpr int kFrames = 10000;
// Frame n reuses picture n % 40, so each JPEG is encoded once and appears 250 times.
constexpr int kDistinct = 40;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The picture window's work without a window: decode, then the stretched draw.
class BenchPreview : public recorder::PreviewStage {
public:
    BenchPreview() : target_(410, 340, QImage::Format_RGB32) {}
    // Wraps the base class's work in a timer. main subtracts the sum from the dialog's
    // showSeconds, which holds only while pushes happen inside Seek.
    void Push(recorder::CFramePtr frame) override {
        const auto start = Clock::now();
        recorder::PreviewStage::Push(std::move(frame));
        seconds += secondsSince(start);
    }
    double seconds = 0;

protected:
    void DrawNow() override {
        QPainter painter(&target_);
        // The rectangle covers x 2 to 407 and y 23 to 337, which leaves 2 pixels free at the left,
        // right and bottom and 23 at the top.
        platform::drawPicture(painter, QRect(2, 23, 406, 315), GetPicture());
    }

private:
    QImage target_;
};

// Stands in for the render dialog: the renderer asks it for the path, the range and each picture.
// It keeps a reference to the player, so the player must outlive it.
class BenchDialog : public recorder::CAviRenderHost {
public:
    BenchDialog(recorder::CDbtPlayer& player, std::string output)
        : player_(player), output_(std::move(output)) {}
    std::string GetOutputPath() override { return output_; }
    // Both ends are included: 0 to 9999 gives the 10,000 frames that main expects.
    std::pair<int, int> GetSelection() override { return {0, kFrames - 1}; }
    bool ShowFrame(int i) override {
        const auto start = Clock::now();
        const bool ok = player_.Seek(uint32_t(i));
        showSeconds += secondsSince(start);
        return ok;
    }
    // Reads the grabber without seeking, so ShowFrame must have run for the wanted frame first.
    // Its time is not in showSeconds and therefore counts as writing.
    recorder::GrabbedPicture GetPicture() override {
        const recorder::CFrameGrabber& g = player_.GetGrabber();
        return {g.GetData(), g.GetWidth(), g.GetHeight(), g.GetStampText()};
    }
    void EnableDialog(bool) override {}
    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    double showSeconds = 0;

private:
    recorder::CDbtPlayer& player_;
    std::string output_;
};

std::string makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench_avi.XXXXXX").string();
    // mkdtemp overwrites the X's in place, hence the modifiable local string. An empty result
    // means failure, and main then stops.
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

} // namespace

int main() {
    const std::string folder = makeFolder();
    if (folder.empty()) return 1;
    std::vector<std::vector<uint8_t>> pictures;
    for (int n = 0; n < kDistinct; ++n) {
        jpegtest::EncodeOptions options = jpegtest::Layout(720, 576, 3);
        options.camera = true;
        options.seed = unsigned(n + 1);
        pictures.push_back(jpegtest::EncodeJpeg(options));
    }
    // The recording, and the same pictures as files for ffmpeg.
    {
        recorder::CDbtFile file;
        if (!file.CreateNew(folder + "/rec.dbt", 2000ull << 20)) return 1;
        recorder::CFramePool pool;
        // One buffer is enough because the frame pointer goes out of scope at the end of each
        // pass, before the next Get.
        pool.Allocate(recorder::kFrameDataSize, 1);
        uint64_t bytes = 0;
        for (int n = 0; n < kFrames; ++n) {
            const std::vector<uint8_t>& jpeg = pictures[size_t(n % kDistinct)];
            recorder::CFramePtr frame = pool.Get();
            std::copy(jpeg.begin(), jpeg.end(), frame->GetData());
            frame->SetLength(uint32_t(jpeg.size()));
            // Stamps advance one second per frame: frame 125 gets 12:02:05. The hour is fixed, so
            // frame 3600 starts again at 12:00:00.
            platform::SYSTEMTIME stamp{2024, 5, 0, 17, 12, uint16_t(n / 60 % 60), uint16_t(n % 60),
                                       0};
            frame->SetStamp(&stamp);
            if (!file.WriteFrame(*frame)) return 1;
            char name[32];
            // File numbers start at 1, so the names run from img00001.jpg to img10000.jpg and
            // match the pattern given to ffmpeg below.
            std::snprintf(name, sizeof name, "/img%05d.jpg", n + 1);
            // The temporary stream closes at the end of the statement, so each file is flushed
            // before the next one is opened.
            std::ofstream(folder + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
            bytes += jpeg.size();
        }
        // Writing has to end here, before the player opens the same file below.
        file.CloseWrite();
        std::printf("%d frames of 720x576, %.1f KB each on average\n", kFrames,
                    double(bytes) / kFrames / 1024);
    }

    recorder::CHANNEL_INFO record{};
    recorder::setFieldText(record.Name, "bench");
    recorder::setFieldText(record.FilePath, folder + "/rec.dbt");
    BenchPreview view;
    view.Setup("bench", 0, false);
    recorder::CDbtPlayer player;
    if (!player.Open(&record, &view)) return 1;
    BenchDialog dialog(player, folder + "/ours.avi");
    recorder::CAviRenderer renderer;
    renderer.SetDialog(&dialog);
    const auto start = Clock::now();
    renderer.Render();
    const double total = secondsSince(start);
    // A short render would inflate the rates, since they divide kFrames by the time, so it ends
    // the run.
    if (renderer.GetCounts().written != kFrames) {
        std::fprintf(stderr, "wrote %u frames\n", renderer.GetCounts().written);
        return 1;
    }
    // The three parts add up to the total. With total 10 s, showSeconds 7 s and view.seconds 5 s,
    // decode is 5, reading 2 and writing 3.
    const double decode = view.seconds;
    const double reading = dialog.showSeconds - decode;
    const double writing = total - dialog.showSeconds;

    // "-c copy" stores the JPEG data without encoding it again, so the reference measures file
    // reading and muxing only.
    const std::string command = "ffmpeg -v error -y -f image2 -framerate 30000/1001 -i '" + folder +
                                "/img%05d.jpg' -c copy '" + folder + "/ffmpeg.avi'";
    // The reference time includes starting the shell and the ffmpeg process.
    const auto refStart = Clock::now();
    const int status = std::system(command.c_str());
    const double reference = secondsSince(refStart);

    std::printf("reading       %9.0f frames/s  (%.3f s)\n", kFrames / reading, reading);
    std::printf("decode+draw   %9.0f frames/s  (%.3f s)\n", kFrames / decode, decode);
    std::printf("writing       %9.0f frames/s  (%.3f s)\n", kFrames / writing, writing);
    std::printf("whole render  %9.0f frames/s  (%.3f s)\n", kFrames / total, total);
    if (status == 0) {
        std::printf("ffmpeg mux    %9.0f frames/s  (%.3f s)\n", kFrames / reference, reference);
        // A ratio of times, not of rates: below 1 our writer is the faster one.
        std::printf("writing / ffmpeg = %.2f (target <= 1.5)\n", writing / reference);
    } else {
        std::printf("ffmpeg failed or is missing: no reference\n");
    }
    std::error_code ignored;
    // With an error_code argument a failed removal does not throw, so it cannot spoil a finished
    // run.
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

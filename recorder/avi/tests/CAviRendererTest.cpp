/*
 * Runs CAviRenderer against a scripted dialog and an in-memory disk, then reads the written parts
 * back. The renderer takes the path and the selection from the dialog, asks it for one frame after
 * another and writes the pictures into parts, while the dialog logs the calls it gets. Tests
 * compare those logs, the messages and the frames found in each part. Frames are recognised by
 * their bytes, so the data made for them must differ from frame to frame.
 */
#include "recorder/avi/CAviRenderer.h"

#include "recorder/PellumTexts.h"
#include <recordertest/RiffReader.h>
#include "platform/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>

using namespace recorder;
using namespace recorder::test;

namespace {

// One scripted frame. A size of -1 by -1 plays a picture that could not be decoded, and readable =
// false makes ShowFrame fail for it.
struct Frame {
    std::vector<uint8_t> data;
    int width, height;
    std::string stamp;
    bool readable = true;
};

Frame frame(int n, int width = 64, int height = 48, size_t size = 1000) {
    // Sizes cycle through size, size + 1 and size + 2, so parts hold pictures of odd and even
    // length.
    std::vector<uint8_t> data(size + size_t(n % 3));
    // The first byte is n * 7 modulo 256, which differs for all n below 256; framesIn needs that
    // to tell frames apart.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(n * 7 + int(i));
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2024/05/17 12:00:%.2d", n % 60);
    // The stamps repeat after 60 frames, so they cannot identify a frame; the data does.
    return {data, width, height, stamp};
}

// The playback dialog as the renderer sees it: a list of frames and a grabber that keeps the
// last frame read, as the real one does.
class FakeDialog : public CAviRenderHost {
public:
    std::string GetOutputPath() override { return outputPath; }
    std::pair<int, int> GetSelection() override { return selection; }
    bool ShowFrame(int i) override {
        // Logged before the check, so shown also holds requests that failed.
        shown.push_back(i);
        // On failure grabbed keeps its old value, and GetPicture would still hand out the previous
        // frame. The renderer has to go by the result of this call.
        if (i < 0 || size_t(i) >= frames.size() || !frames[size_t(i)].readable) return false;
        grabbed = size_t(i);
        return true;
    }
    GrabbedPicture GetPicture() override {
        // The starting value SIZE_MAX lands here, so before the first successful ShowFrame the
        // picture is empty.
        if (grabbed >= frames.size()) return {};
        const Frame& f = frames[grabbed];
        return {f.data, f.width, f.height, f.stamp};
    }
    void EnableDialog(bool enable) override { enables.push_back(enable); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ServeEvents() override {
        // The hook lets a test act in the middle of a render, as the cancel test does.
        if (onServe) onServe();
    }

    std::string outputPath = "out.avi";
    std::pair<int, int> selection{0, 0};
    std::vector<Frame> frames;
    size_t grabbed = SIZE_MAX;
    std::vector<int> shown;
    std::vector<bool> enables;
    std::vector<std::string> messages;
    std::function<void()> onServe;
};

// The fixture: disk, dialog and renderer wired together, with helpers that read the parts back.
struct Render {
    Render()
        : renderer(disk, [](const std::string& p) -> std::optional<std::string> {
              // Stands in for path mapping: an empty path or one under missing/ maps to nothing,
              // others stay as they are.
              if (p.empty() || p.starts_with("missing/")) return std::nullopt;
              return p;
          }) {
        renderer.SetDialog(&dialog);
    }
    // Appends the frames and selects 0 to count - 1, both ends included. A test that wants another
    // selection must set it after this call.
    void frames(int count) {
        for (int n = 0; n < count; ++n) dialog.frames.push_back(frame(n));
        dialog.selection = {0, count - 1};
    }
    AviFile file(const std::string& name) {
        const auto bytes = disk.contents(name);
        AviFile missing;
        // A missing file comes back as an error text, so framesIn reports a failed check instead
        // of dereferencing an empty optional.
        missing.error = "missing";
        return bytes ? readAvi(*bytes) : missing;
    }
    // The indexes of the frames a part holds, found by their bytes.
    std::vector<int> framesIn(const std::string& name) {
        std::vector<int> numbers;
        const AviFile avi = file(name);
        EXPECT_EQ(avi.error, "") << name;
        // Pictures sit at the even index entries and their texts at the odd ones, hence the step
        // of two.
        for (size_t k = 0; k < avi.index.size(); k += 2) {
            // Two frames with equal data would both be listed for one entry, which is why frame()
            // varies the bytes.
            for (size_t n = 0; n < dialog.frames.size(); ++n)
                if (avi.index[k].bytes == dialog.frames[n].data) numbers.push_back(int(n));
            EXPECT_EQ(avi.index[k + 1].bytes.size(), 20u);
        }
        return numbers;
    }
    // Members are built in this order and destroyed in reverse: the renderer is constructed with
    // disk, so disk has to come first, and both it and the dialog outlive the renderer.
    platform::MemoryFileSystem disk;
    FakeDialog dialog;
    CAviRenderer renderer;
};

} // namespace

TEST(CAviRenderer, SelectionOfOneSizeIsOneFileWithTextSamples) {
    Render r;
    r.frames(12);
    r.dialog.selection = {2, 11};
    r.renderer.Render();
    // Ten frames for the selection {2, 11}: the last index belongs to it.
    EXPECT_EQ(r.framesIn("out.avi"), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const AviFile avi = r.file("out.avi");
    // Reading the sample as a C string works because its 19 characters are followed by a NUL
    // inside the 20 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(avi.index[1].bytes.data())),
              "2024/05/17 12:00:02");
    EXPECT_EQ(avi.width, 64u);
    EXPECT_EQ(r.dialog.shown, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Disabled once at the start and enabled once at the end; a missing true would leave the user
    // with a dead dialog.
    EXPECT_EQ(r.dialog.enables, (std::vector<bool>{false, true}));
    EXPECT_TRUE(r.dialog.messages.empty());
    EXPECT_FALSE(r.disk.exists("out-01.avi"));
}

TEST(CAviRenderer, SizeChangeStartsTheNextPartAndNumberingGoesOnBetweenRenders) {
    Render r;
    r.frames(10);
    // The height stays at 48: a change in one dimension is enough to start a new part.
    for (int n = 5; n < 10; ++n) r.dialog.frames[size_t(n)].width = 32;
    r.renderer.Render();
    EXPECT_EQ(r.framesIn("out.avi"), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(r.framesIn("out-01.avi"), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(r.file("out-01.avi").width, 32u);

    r.dialog.selection = {3, 6};
    r.renderer.Render();
    // The second render starts with the plain name again and writes out.avi afresh.
    EXPECT_EQ(r.framesIn("out.avi"), (std::vector<int>{3, 4}));
    // The first render used up 01, so the size change at frame 5 now takes 02 and the earlier part
    // survives.
    EXPECT_EQ(r.framesIn("out-02.avi"), (std::vector<int>{5, 6}));
    EXPECT_EQ(r.framesIn("out-01.avi"), (std::vector<int>{5, 6, 7, 8, 9})) << "left alone";
}

TEST(CAviRenderer, PartLimitSplitsAfterTheFrameThatWentOver) {
    Render r;
    r.frames(8); // 1000, 1001, 1002, 1000, ... bytes
    // Two pictures make 2001 bytes, still under the limit; the third brings 3003, and the part
    // ends with that frame inside it. Frames 3 to 5 repeat the same sizes, and frames 6 and 7 stop
    // at 2001.
    r.renderer.SetPartLimit(2500);
    r.renderer.Render();
    EXPECT_EQ(r.framesIn("out.avi"), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(r.framesIn("out-01.avi"), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(r.framesIn("out-02.avi"), (std::vector<int>{6, 7}));
    EXPECT_FALSE(r.disk.exists("out-03.avi"));
}

TEST(CAviRenderer, UnreadableAndUndecodableFramesAreLeftOutAndCounted) {
    Render r;
    r.frames(8);
    r.dialog.frames[2].width = r.dialog.frames[2].height =
        -1;                              // the image window could not decode it
    r.dialog.frames[3].readable = false; // the grabber still holds frame 2
    r.dialog.frames[6].width = r.dialog.frames[6].height = -1;
    r.renderer.Render();
    EXPECT_EQ(r.framesIn("out.avi"), (std::vector<int>{0, 1, 4, 5, 7}));
    // The size -1 by -1 must not count as a size change, or frame 2 would split the file; frames 4
    // and 5 go on in the same part.
    EXPECT_FALSE(r.disk.exists("out-01.avi")) << "no part of its own for an unknown size";
    // Frame 3 must not be counted here: taking the grabber's picture after the failed read would
    // see frame 2 again and give 3 undecodable and 0 unreadable.
    EXPECT_EQ(r.renderer.GetCounts().undecodable, 2u);
    EXPECT_EQ(r.renderer.GetCounts().unreadable, 1u);
    ASSERT_EQ(r.dialog.messages.size(), 1u);
    // The message gives the sum of both counts, 2 + 1.
    EXPECT_EQ(r.dialog.messages[0], "3 frames could not be read or decoded and were left out.");
}

TEST(CAviRenderer, OneFrameLeftOutIsSaidInTheSingular) {
    Render r;
    r.frames(3);
    r.dialog.frames[1].readable = false;
    r.renderer.Render();
    ASSERT_EQ(r.dialog.messages.size(), 1u);
    EXPECT_EQ(r.dialog.messages[0], "1 frame could not be read or decoded and was left out.");
}

TEST(CAviRenderer, SelectionStartingAfterItsEndWritesNothing) {
    Render r;
    r.frames(5);
    // Were the ends swapped silently, frames 1 to 4 would be written; instead the render ends
    // before it disables the dialog or asks for a frame.
    r.dialog.selection = {4, 1};
    r.renderer.Render();
    EXPECT_FALSE(r.disk.exists("out.avi"));
    EXPECT_TRUE(r.dialog.shown.empty());
    EXPECT_TRUE(r.dialog.enables.empty());
}

TEST(CAviRenderer, PartThatCannotBeCreatedEndsTheRenderWithTheMessage) {
    for (const std::string path : {"", "missing/out.avi"}) {
        Render r;
        r.frames(3);
        r.dialog.outputPath = path;
        r.renderer.Render();
        // Frame 0 is shown before the part is created, and after the failure no further frame is
        // asked for.
        EXPECT_EQ(r.dialog.shown, (std::vector<int>{0})) << path;
        ASSERT_EQ(r.dialog.messages.size(), 1u) << path;
        EXPECT_TRUE(r.dialog.messages[0].starts_with(texts::kErrorCreatingAvi)) << path;
        // The failure path has to enable the dialog again as well.
        EXPECT_EQ(r.dialog.enables, (std::vector<bool>{false, true})) << path;
        EXPECT_FALSE(r.renderer.IsRendering());
    }
}

// A failure's reason belongs to the render that met it: a later render that fails before any
// part is opened (no path, or one that maps to nothing) says only what it met, and one that
// succeeds says nothing.
TEST(CAviRenderer, EachRenderReportsItsOwnOutcome) {
    const struct {
        std::string output;
        std::vector<std::string> messages;
    } cases[] = {
        {"", {texts::kErrorCreatingAvi}},
        {"missing/out.avi", {texts::kErrorCreatingAvi}},
        {"good.avi", {}},
    };
    for (const auto& c : cases) {
        Render r;
        r.frames(3);
        platform::MemoryFileFaults full;
        // With no space at all the part fails while being created, so the message is the creating
        // one and not the writing one.
        full.capacity = 0;
        r.disk.setFaults(full);
        r.dialog.outputPath = "first.avi";
        r.renderer.Render();
        ASSERT_EQ(r.dialog.messages.size(), 1u) << c.output;
        EXPECT_TRUE(r.dialog.messages[0].starts_with(std::string(texts::kErrorCreatingAvi) +
                                                     "\n\nfirst.avi: " + std::strerror(ENOSPC)))
            << r.dialog.messages[0];

        // Default faults lift the limit, so whatever the second render reports cannot come from a
        // full disk.
        r.disk.setFaults({});
        r.dialog.messages.clear();
        r.dialog.outputPath = c.output;
        r.renderer.Render();
        // Compared whole, not by its start: a reason left over from first.avi would lengthen the
        // text and fail here.
        EXPECT_EQ(r.dialog.messages, c.messages) << c.output;
        EXPECT_FALSE(r.renderer.IsRendering());
    }
}

TEST(CAviRenderer, RecordingBeingPlayedIsNeverOverwritten) {
    Render r;
    r.frames(3);
    r.disk.setContents("chl01.dbt", {9, 9, 9});
    struct Refusing : FakeDialog {
        platform::FileIdentity played;
        std::vector<platform::FileIdentity> GetRefusedFiles() override { return {played}; }
    } dialog;
    dialog.frames = r.dialog.frames;
    dialog.selection = {0, 2};
    dialog.outputPath = "chl01.dbt";
    // The identity can be taken just because setContents has already created the file.
    dialog.played = *r.disk.identityOf("chl01.dbt");
    r.renderer.SetDialog(&dialog);
    r.renderer.Render();
    EXPECT_EQ(*r.disk.contents("chl01.dbt"), (std::vector<uint8_t>{9, 9, 9}));
    EXPECT_EQ(dialog.messages, (std::vector<std::string>{texts::outputIsRecording("chl01.dbt")}));
    // This differs from a part that cannot be created, where frame 0 has been shown by then.
    EXPECT_TRUE(dialog.shown.empty()) << "refused before the first frame";
    EXPECT_TRUE(dialog.enables.empty()) << "the dialog was never disabled";
}

TEST(CAviRenderer, ExistingFileIsReplacedOnlyWhenTheDialogConfirms) {
    for (const bool yes : {false, true}) {
        Render r;
        r.frames(3);
        r.disk.setContents("old.avi", {7, 7});
        struct Asking : FakeDialog {
            bool answer = false;
            std::vector<std::string> asked;
            // SIZE_MAX means not asked yet; a 0 recorded by ConfirmReplace proves that the
            // question came before any frame or EnableDialog call.
            size_t shownWhenAsked = SIZE_MAX, enablesWhenAsked = SIZE_MAX;
            bool ConfirmReplace(const std::string& path) override {
                asked.push_back(path);
                shownWhenAsked = shown.size();
                enablesWhenAsked = enables.size();
                return answer;
            }
        } dialog;
        // Both dialogs need the same frames: the renderer reads this one, while framesIn compares
        // with r.dialog.
        dialog.frames = r.dialog.frames;
        dialog.selection = {0, 2};
        dialog.outputPath = "old.avi";
        dialog.answer = yes;
        r.renderer.SetDialog(&dialog);
        r.renderer.Render();
        EXPECT_EQ(dialog.asked, (std::vector<std::string>{"old.avi"})) << yes << ": asked once";
        EXPECT_EQ(dialog.shownWhenAsked, 0u) << yes << ": asked before the render started";
        EXPECT_EQ(dialog.enablesWhenAsked, 0u) << yes;
        // Saying no is the user's choice and not an error, so it brings no message either.
        EXPECT_TRUE(dialog.messages.empty()) << yes;
        EXPECT_FALSE(r.renderer.IsRendering());
        if (yes) {
            EXPECT_EQ(r.framesIn("old.avi"), (std::vector<int>{0, 1, 2}));
        } else {
            EXPECT_EQ(*r.disk.contents("old.avi"), (std::vector<uint8_t>{7, 7}));
        }
    }
}

// The part the disk could not hold is removed (an old file of its name kept as it was): only
// whole parts remain, and the message names the part.
TEST(CAviRenderer, DiskFullEndsTheRenderWithValidPartsAndSaysSo) {
    for (const bool existed : {false, true}) {
        Render r;
        r.frames(10);
        r.renderer.SetPartLimit(2500);
        const std::vector<uint8_t> old = {'o', 'l', 'd'};
        if (existed) r.disk.setContents("out-01.avi", old);
        platform::MemoryFileFaults faults;
        // The first part takes about 3,500 bytes: three pictures of 3,003 plus headers, texts and
        // index. Some 1,500 are left, enough to create the second part but not for its three
        // frames.
        faults.capacity = 5000; // the first part and a little of the second
        r.disk.setFaults(faults);
        r.renderer.Render();
        EXPECT_EQ(r.framesIn("out.avi"), (std::vector<int>{0, 1, 2}));
        if (existed) {
            EXPECT_EQ(r.disk.contents("out-01.avi"), old);
        } else {
            EXPECT_FALSE(r.disk.exists("out-01.avi"));
        }
        ASSERT_EQ(r.dialog.messages.size(), 1u);
        // The second part could be created and failed later, so the text is the writing one,
        // followed by the part's name and the system's reason.
        EXPECT_TRUE(r.dialog.messages[0].starts_with(std::string(texts::kErrorWritingAvi) +
                                                     "\n\nout-01.avi: " + std::strerror(ENOSPC)))
            << r.dialog.messages[0];
        EXPECT_EQ(r.dialog.messages[0].ends_with("left as it was."), existed)
            << r.dialog.messages[0];
        EXPECT_EQ(r.dialog.enables, (std::vector<bool>{false, true}));
        EXPECT_FALSE(r.disk.exists("out-02.avi"));
        // The expected order is by name: '-' sorts before '.', so out-01.avi comes ahead of
        // out.avi.
        const std::vector<std::string> files =
            existed ? std::vector<std::string>{"out-01.avi", "out.avi"}
                    : std::vector<std::string>{"out.avi"};
        EXPECT_EQ(r.disk.paths(), files) << "no temporary file left";
    }
}

TEST(CAviRenderer, CancelEndsAfterTheCurrentFrameWithAValidFile) {
    Render r;
    r.frames(10);
    r.dialog.onServe = [&] {
        // The fourth entry in shown is frame 3. It still reaches the file, so Cancel takes effect
        // after the frame in hand and the part is closed properly.
        if (r.dialog.shown.size() == 4) r.renderer.Cancel();
    };
    r.renderer.Render();
    EXPECT_EQ(r.framesIn("out.avi"), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(r.dialog.enables, (std::vector<bool>{false, true}));
    EXPECT_TRUE(r.dialog.messages.empty());
}

TEST(CAviRenderer, SelectionEndingAtTheLargestIntEnds) {
    Render r;
    // A loop that increments and then compares with the end would overflow int after INT_MAX. No
    // frames exist here, so ShowFrame fails for both indexes, and shown still logs them.
    r.dialog.selection = {INT_MAX - 1, INT_MAX};
    r.renderer.Render();
    EXPECT_EQ(r.dialog.shown, (std::vector<int>{INT_MAX - 1, INT_MAX}));
}

TEST(CAviRenderer, TextSampleIsAlwaysTwentyBytes) {
    EXPECT_EQ(std::string(aviTextSample("2024/05/17 12:00:02").data()), "2024/05/17 12:00:02");
    // The text up to the second 99 of the seconds has 20 characters; the last one gives way to the
    // NUL, leaving 19.
    const auto cut = aviTextSample("65535/99/99 99:99:99 and more");
    EXPECT_EQ(cut[19], '\0');
    EXPECT_EQ(std::string(cut.data()), "65535/99/99 99:99:9");
    const auto empty = aviTextSample("");
    // An empty stamp still gives a full sample, with all 20 bytes zero.
    EXPECT_EQ(empty, (std::array<char, 20>{}));
}

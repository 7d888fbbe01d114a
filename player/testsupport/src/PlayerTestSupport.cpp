/*
 * Gives player tests a main form wired to the harness's own members, and a frame source type that
 * can be allocated repeatedly at one address. The constructor fills the services and creates the
 * form, opening a file goes through the form and then drains the event loop, and cycles are
 * stepped on the calling thread. The destructor checks the lock counter before it closes the form.
 */
#include <playertest/PlayerTestSupport.h>

#include <cstddef>
#include <fstream>

#include <gtest/gtest.h>
#include <new>

namespace player_test {

namespace {
alignas(std::max_align_t) unsigned char sameAddressSlot[sizeof(SameAddressFakeSource)];
bool sameAddressSlotUsed = false;
} // namespace

// Hands out the static slot while it is free, so a source created after the previous one was
// deleted gets the same pointer value. A second live object, or a larger size, comes from the
// heap.
void* SameAddressFakeSource::operator new(size_t size) {
    if (size > sizeof(sameAddressSlot) || sameAddressSlotUsed) return ::operator new(size);
    sameAddressSlotUsed = true;
    return sameAddressSlot;
}

void SameAddressFakeSource::operator delete(void* memory) noexcept {
    // The address alone tells slot from heap; the slot must never reach the global delete.
    if (memory == sameAddressSlot)
        sameAddressSlotUsed = false;
    else
        ::operator delete(memory);
}

const void* SameAddressFakeSource::Address() { return sameAddressSlot; }

void TempFolder::touch(const std::string& name, size_t bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out << std::string(bytes, 'x');
}

FormHarness::FormHarness(bool threaded, std::string exeFolder) {
    player::FormServices services;
    services.ExeFolder = exeFolder.empty() ? folder.str() : exeFolder;
    services.MessageBox = &messages;
    services.Clock = &clock;
    services.Skin = &skin;
    services.Setup = &setup;
    services.OpenFileList = &openFileList;
    services.StartPlayThread = threaded;
    services.Export = &exportDialog;
    services.Goto = &gotoDialog;
    services.About = &about;
    services.Chooser = &chooser;
    services.Printer = &printer;
    services.Web = &web;
    services.Grabber = &grabber;
    // Captures this, like the lambdas below, so the harness must stay at one address while the
    // form lives.
    services.StopSignalled = [this] { return stopSignalled.load(); };
    services.Factory = [this](int kind, ::ActiveImageData& active,
                              const player::FrameSourceContext& context) {
        if (kind == player::kKindNone) {
            active.emplace<CVImageData>();
            return;
        }
        FakeFrameSource& made =
            sameAddressSources
                ? static_cast<FakeFrameSource&>(active.emplace<SameAddressFakeSource>())
                : active.emplace<FakeFrameSource>();
        // Set before configure runs, so a test's hook can still replace it.
        made.StopRequested = context.StopRequested;
        if (configure) configure(made);
    };
    form = std::make_unique<player::TKRMMainForm>(loop, std::move(services));
    form->PaintRequested = [this] {
        ++paints;
        paintTimes.push_back(clock.now.load());
        form->FormPaint();
    };
    form->FormCreate();
    // Without a skin the layout gives the video area nothing; the tests place it.
    form->SetImageBoxSize(640, 480);
}

FormHarness::~FormHarness() {
    // No control update, message box, dialog or paint ran under the frame-source lock.
    EXPECT_EQ(form->UiCallsUnderSourceLock.load(), 0);
    form->FormClose();
    form->FormDestroy();
    form.reset();
}

FakeFrameSource& FormHarness::open(const std::string& name) {
    folder.touch(name);
    form->OpenRecording(folder.file(name));
    loop.runPending();
    return source();
}

void FormHarness::cycles(int count) {
    // A default stop_token never reports a stop request.
    for (int i = 0; i < count; ++i) form->Thread().RunCycle(std::stop_token());
    loop.runPending();
}

} // namespace player_test

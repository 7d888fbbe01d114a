#include "recorder/avi/CAviRenderer.h"

#include "recorder/avi/CPathName.h"
#include "recorder/PellumTexts.h"
#include "recorder/RecordingPath.h"

#include <algorithm>
#include <filesystem>

namespace recorder {

std::optional<std::string> aviOutputPath(const std::string& typed) {
    const std::optional<std::string> path = recordingPath(typed);
    const bool drivePath =
        typed.size() >= 3 && typed[1] == ':' && (typed[2] == '\\' || typed[2] == '/');
    if (path && drivePath) {
        if (const std::optional<std::string> root = recordingPath(typed.substr(0, 3))) {
            std::error_code ignored;
            std::filesystem::create_directories(*root, ignored);
        }
    }
    return path;
}

std::array<char, kAviTextSampleSize> aviTextSample(const std::string& stampText) {
    std::array<char, kAviTextSampleSize> sample{};
    stampText.copy(sample.data(), kAviTextSampleSize - 1);
    return sample;
}

CAviRenderer::CAviRenderer(platform::FileSystem& fileSystem, PathMapper mapPath)
    : Files(&fileSystem), MapPath(mapPath ? std::move(mapPath) : PathMapper(aviOutputPath)),
      Writer(fileSystem) {}

CAviRenderer::~CAviRenderer() { CloseAvi(); }

bool CAviRenderer::CreateAvi(int width, int height, std::string* failure) {
    std::string reason = texts::kErrorCreatingAvi;
    const std::optional<std::string> path = MapPath(FileName);
    const std::vector<platform::FileIdentity> refused =
        Dialog ? Dialog->GetRefusedFiles() : std::vector<platform::FileIdentity>();
    bool created = false;
    if (path && MayReplace(*path, refused, reason)) {
        created = Writer.Open(*path, width, height, refused);
        if (!created) reason = WithWriterReason(texts::kErrorCreatingAvi);
    }
    if (!created) {
        if (failure) *failure = reason;
        return false;
    }
    Open = true;
    Width = width;
    Height = height;
    return true;
}

// Decided by the file the path reaches (device and inode, through links), before anything is
// opened: a save by rename would replace a link's target unseen.
bool CAviRenderer::MayReplace(const std::string& path,
                              std::span<const platform::FileIdentity> refused,
                              std::string& failure) {
    const std::optional<platform::FileIdentity> existing = Files->identityOf(path);
    if (!existing) return true;
    if (std::find(refused.begin(), refused.end(), *existing) != refused.end()) {
        failure = texts::outputIsRecording(path);
        return false;
    }
    if (Dialog && path != Confirmed && !Dialog->ConfirmReplace(path)) {
        failure.clear();
        return false;
    }
    return true;
}

bool CAviRenderer::WriteFrame(std::span<const uint8_t> data, int, int,
                              const std::string& stampText) {
    if (!Writer.WriteFrame(data, aviTextSample(stampText))) return false;
    ++SampleIndex;
    BytesWritten += data.size();
    return true;
}

bool CAviRenderer::CloseAvi() {
    const bool whole = !Writer.IsOpen() || Writer.Close();
    Open = false;
    return whole;
}

bool CAviRenderer::NextPart() {
    ++PartNumber;
    FileName = CPathName(BaseName).Build("%02d", int(PartNumber));
    const bool whole = CloseAvi();
    BytesWritten = 0;
    SampleIndex = 0;
    return whole;
}

CAviRenderer::Step CAviRenderer::RenderFrame(int i) {
    if (!Dialog->ShowFrame(i)) {
        ++Tally.unreadable;
        return Step::Next;
    }
    const GrabbedPicture picture = Dialog->GetPicture();
    if (picture.width <= 0 || picture.height <= 0) {
        ++Tally.undecodable;
        return Step::Next;
    }
    while (!Open || SizeChanged(picture.width, picture.height)) {
        if (Open) {
            if (NextPart()) continue;
            Finish(WithWriterReason(texts::kErrorWritingAvi));
            return Step::Stop;
        }
        std::string failure;
        if (!CreateAvi(picture.width, picture.height, &failure)) {
            Finish(failure);
            return Step::Stop;
        }
    }
    if (!WriteFrame(picture.data, picture.width, picture.height, picture.stampText)) {
        Finish(WithWriterReason(texts::kErrorWritingAvi));
        return Step::Stop;
    }
    ++Tally.written;
    // The frame that went over the limit stays in the part it filled.
    if (BytesWritten > PartLimit && !NextPart()) {
        Finish(WithWriterReason(texts::kErrorWritingAvi));
        return Step::Stop;
    }
    return Step::Next;
}

void CAviRenderer::Render() {
    if (!Dialog || Rendering) return;
    BaseName = Dialog->GetOutputPath();
    FileName = BaseName;
    Tally = {};
    Cancelled = false;
    const auto [start, end] = Dialog->GetSelection();
    if (start > end) return; // an empty selection writes no file
    if (!MayStart()) return;
    Rendering = true;
    Dialog->EnableDialog(false);
    for (int i = start; i <= end; ++i) {
        if (RenderFrame(i) == Step::Stop) return;
        Dialog->ServeEvents();
        if (Cancelled) break;
        if (i == end) break; // i + 1 would overflow at INT_MAX
    }
    Finish(CloseAvi() ? "" : WithWriterReason(texts::kErrorWritingAvi));
}

// The first part is checked before any frame is shown, so a refusal or a "No" leaves the
// dialog as it was; a "Yes" is not asked again when the part is created.
bool CAviRenderer::MayStart() {
    Confirmed.clear();
    const std::optional<std::string> path = MapPath(FileName);
    if (!path) return true; // the render reports it where the part would be created
    std::string failure;
    if (MayReplace(*path, Dialog->GetRefusedFiles(), failure)) {
        if (Files->identityOf(*path)) Confirmed = *path;
        return true;
    }
    if (!failure.empty()) Dialog->ShowMessage(failure);
    return false;
}

// Which part failed and why follows the message (an old file of its name was kept). Taken
// right at the failure: the writer keeps its last failure until it opens the next part, and a
// later render that fails before opening one must not report it again.
std::string CAviRenderer::WithWriterReason(const char* message) const {
    const std::string reason = Writer.HasFailed() ? Writer.GetErrorText() : std::string();
    return reason.empty() ? std::string(message) : message + std::string("\n\n") + reason;
}

void CAviRenderer::Finish(const std::string& message) {
    CloseAvi();
    Confirmed.clear();
    Dialog->EnableDialog(true);
    Rendering = false;
    if (!message.empty()) {
        Dialog->ShowMessage(message);
        return;
    }
    const uint32_t leftOut = Tally.unreadable + Tally.undecodable;
    if (leftOut == 0) return;
    Dialog->ShowMessage(texts::framesLeftOut(leftOut));
}

} // namespace recorder

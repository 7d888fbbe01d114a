#pragma once
// "Render Now": writes the frames of the slider's selection to AVI part files. The stored JPEG
// bytes go into the video stream unchanged; each picture's stamp text into the text stream. A
// new part starts when the picture size changes and after a part's video data passed
// AVI_PART_LIMIT; parts after the first are named "<base>-NN.<ext>", numbered on from the
// previous render of the same dialog.
//
// Beyond the recorder's first form: a frame that cannot be read or decoded is left out and
// counted (never written twice, never a part of its own); a disk failure ends the render with
// valid files and a message; a part never replaces a recording or a file the recorder has open
// (refused with a message) and replaces another existing file only when the dialog confirms
// it; Cancel (Escape or closing the dialog) ends the render after the current frame.
#include "recorder/avi/AviWriter.h"
#include "recorder/avi/CAviRenderHost.h"

#include <cstdint>
#include <array>
#include <functional>
#include <optional>
#include <string>

namespace recorder {

// 1,020 MiB of video data per part.
inline constexpr uint32_t AVI_PART_LIMIT = 1069547520;

class CAviRenderer {
public:
    // Turns the output path as the user typed it into the path to open; nothing refuses it.
    using PathMapper = std::function<std::optional<std::string>(const std::string&)>;

    explicit CAviRenderer(platform::FileSystem& fileSystem = platform::FileSystem::posix(),
                          PathMapper mapPath = {});
    virtual ~CAviRenderer();

    void SetDialog(CAviRenderHost* dialog) { Dialog = dialog; }
    void Render();
    // Ends a running render after the frame being written.
    void Cancel() { Cancelled = true; }
    bool IsRendering() const { return Rendering; }

    // Creates the part FileName names; false with the message to show (empty when the user
    // chose not to replace an existing file).
    bool CreateAvi(int width, int height, std::string* failure = nullptr);
    bool WriteFrame(std::span<const uint8_t> data, int width, int height,
                    const std::string& stampText);
    // False when the part it closed could not be finished whole on disk.
    bool NextPart();
    // False when the part could not be finished whole on disk.
    bool CloseAvi();
    bool SizeChanged(int width, int height) const { return width != Width || height != Height; }

    void SetPartLimit(uint32_t limit) { PartLimit = limit; }
    const std::string& GetFileName() const { return FileName; }
    uint32_t GetPartNumber() const { return PartNumber; }

    struct Counts {
        uint32_t written = 0;     // pictures in the files
        uint32_t unreadable = 0;  // frames the player could not read
        uint32_t undecodable = 0; // pictures of unknown size
    };
    const Counts& GetCounts() const { return Tally; }

private:
    enum class Step { Next, Stop };
    Step RenderFrame(int i);
    void Finish(const std::string& message);
    std::string WithWriterReason(const char* message) const;
    bool MayStart();
    bool MayReplace(const std::string& path, std::span<const platform::FileIdentity> refused,
                    std::string& failure);

    platform::FileSystem* Files;
    PathMapper MapPath;
    AviWriter Writer;
    std::string FileName;
    std::string BaseName;
    std::string Confirmed; // the first part's path, once the user agreed to replace it
    int Width = 0;
    int Height = 0;
    bool Open = false;
    uint32_t PartLimit = AVI_PART_LIMIT;
    uint64_t BytesWritten = 0;
    uint32_t SampleIndex = 0;
    uint32_t PartNumber = 0;
    CAviRenderHost* Dialog = nullptr;
    Counts Tally;
    bool Cancelled = false;
    bool Rendering = false;
};

// The path an AVI part opens on this system: a drive path ("C:\chl01.avi") maps under the
// recorder's data folder, whose drive folder is made as a Windows drive root always exists
// (folders below it are not: a missing folder is an error). Nothing for an empty path.
std::optional<std::string> aviOutputPath(const std::string& typed);

// The 20 bytes of a text sample: the stamp text cut to 19 characters and zero-filled.
std::array<char, kAviTextSampleSize> aviTextSample(const std::string& stampText);

} // namespace recorder

// Fuzz target of the MPEG decoder: bytes as an elementary or pack stream, decoded picture by
// picture into a picture slot, then as a ".mpg" recording: file info, steps both ways, a seek.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mpeg/MpegDecoder.h"
#include "mpeg/MpegInputs.h"
#include "mpeg/MpegStreamDriver.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/VIMAGE_MPEG2.h"

namespace {

void DecodeBytes(const std::uint8_t* data, std::size_t size) {
    // Kept across inputs: clearing megabytes per run would cost more than the decoding.
    static std::vector<std::uint8_t> slot(mpeg::kSlotBytes);
    mpeg::MpegDetachedHost host(slot.data());
    mpeg::MpegMemoryInput input({data, size});
    mpeg::MpegDecoder decoder(&host);
    decoder.SetInput(&input);
    mpeg::DetectStreamType(decoder);
    input.Seek(0);
    mpeg::DecodeStream(decoder, 40);
}

void PlayAsRecording(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("mpg", 0);
    if (fd < 0) return;
    if (write(fd, data, size) == static_cast<ssize_t>(size)) {
        static ChannelFrameBuffers buffers;
        VIMAGE_MPEG2 source(&buffers);
        source.FileName = "/proc/self/fd/" + std::to_string(fd);
        if (source.OpenInputFile() && source.ReadFileInfo()) {
            for (int step : {1, 5, -1, -4, 1}) source.StepFrame(step, nullptr, 0, 0);
            platform::SYSTEMTIME target{2024, 3, 0, 15, 10, 0, 5, 0};
            source.seek_datatime(&target);
        }
    }
    close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    DecodeBytes(data, size);
    PlayAsRecording(data, size);
    return 0;
}

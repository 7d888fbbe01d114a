// Fuzz target: the ".dat" frame source over a recording held in memory: file information,
// steps both ways, a seek and an export.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <platform/MemoryFileSystem.h>

#include "readers/ChannelFrameBuffers.h"
#include "readers/VIMAGE_JPEG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    static ChannelFrameBuffers buffers;
    platform::MemoryFileSystem fs;
    fs.setContents("rec.dat", std::vector<uint8_t>(data, data + size));
    VIMAGE_JPEG reader(&buffers, fs);
    reader.FileName = "rec.dat";
    reader.RecordFileName = "out.dat";
    if (!reader.OpenInputFile()) return 0;
    reader.ReadFileInfo();
    reader.OpenRecordFile();
    for (int i = 0; i < 4; ++i)
        if (reader.StepFrame(1, nullptr, 0, 0)) reader.WriteRecordFrame();
    reader.StepFrame(2, nullptr, 0, 0);
    for (int i = 0; i < 3; ++i) reader.StepFrame(-1, nullptr, 0, 0);
    platform::SYSTEMTIME target = reader.StartTime;
    target.wSecond = uint16_t((target.wSecond + 1) % 60);
    reader.seek_datatime(&target);
    reader.StepFrame(1, nullptr, 0, 0);
    return 0;
}

// Fuzz target: the ".dvr" frame source over a recording held in memory: file information,
// steps both ways with and without a channel filter, a seek and an export.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <platform/MemoryFileSystem.h>

#include "readers/ChannelFrameBuffers.h"
#include "readers/VIMAGE_ZR611.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 20)) return 0;
    static ChannelFrameBuffers buffers;
    static VbiState vbi;
    platform::MemoryFileSystem fs;
    fs.setContents("rec.dvr", std::vector<uint8_t>(data + 1, data + size));
    VIMAGE_ZR611 reader(&buffers, fs);
    reader.Vbi = &vbi;
    reader.VideoProtocol = data[0] % 3;
    reader.VideoFormat = (data[0] >> 2) % 3;
    const int channel = (data[0] >> 4) % 3;
    reader.FileName = "rec.dvr";
    reader.RecordFileName = "out.dvr";
    if (!reader.OpenInputFile()) return 0;
    reader.ReadFileInfo();
    reader.OpenRecordFile();
    reader.Speed = 1;
    for (int i = 0; i < 4; ++i)
        if (reader.StepFrame(1, nullptr, channel, 0)) reader.WriteRecordFrame();
    reader.StepFrame(3, nullptr, 0, 0);
    reader.Speed = -1;
    for (int i = 0; i < 3; ++i) reader.StepFrame(-1, nullptr, channel, 0);
    reader.StepFrame(-2, nullptr, 0, 0);
    platform::SYSTEMTIME target = reader.StartTime;
    target.wSecond = uint16_t((target.wSecond + 1) % 60);
    reader.seek_datatime(&target);
    reader.Speed = 1;
    reader.StepFrame(1, nullptr, 0, 0);
    return 0;
}

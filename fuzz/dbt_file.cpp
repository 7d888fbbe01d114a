// Any bytes as a ".dbt" image in memory: opened for reading (every frame by number, then
// stepping both ways), then opened for appending under a small limit and written to.
#include "recorder/CDbtFile.h"
#include "recorder/CFramePool.h"
#include "platform/MemoryFileSystem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
constexpr size_t kMaxInput = 1 << 20;
constexpr uint32_t kMaxFrames = 2000; // frames visited per input
constexpr uint64_t kAppendLimit = 200000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    platform::MemoryFileSystem disk;
    disk.setContents("/f.dbt", std::vector<uint8_t>(data, data + size));
    recorder::CFramePool pool;
    if (!pool.Allocate(recorder::kFrameDataSize, 1)) return 0;
    recorder::CFramePtr frame = pool.Get();
    uint64_t touched = 0;
    {
        recorder::CDbtFile reader(disk);
        if (reader.OpenForRead("/f.dbt")) {
            const uint32_t count = reader.Count();
            for (uint32_t n = 0; n < count + 2 && n < kMaxFrames; ++n) {
                if (reader.Seek(n) && reader.ReadFrame(*frame)) {
                    for (uint32_t i = 0; i < frame->GetLength(); i += 512)
                        touched += frame->GetData()[i];
                }
            }
            reader.Seek(0);
            for (uint32_t step = 0; step < kMaxFrames && reader.Next(); ++step)
                reader.ReadFrame(*frame);
            for (uint32_t step = 0; step < kMaxFrames && reader.Prev(); ++step)
                reader.ReadFrame(*frame);
        }
    }
    recorder::CDbtFile writer(disk);
    if (writer.OpenForAppend("/f.dbt", kAppendLimit)) {
        frame->SetLength(700);
        for (int i = 0; i < 40; ++i) writer.WriteFrame(*frame);
        writer.CloseWrite();
        recorder::CDbtFile again(disk);
        if (again.OpenForRead("/f.dbt") && again.Count() == 0) __builtin_trap(); // just written
    }
    return touched == 1 ? 1 : 0;
}

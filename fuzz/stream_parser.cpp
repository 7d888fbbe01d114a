// Feeds any bytes to the camera stream parser in chunks, as receives would deliver them, and
// checks that no delivered frame claims more bytes than it holds.
#include "recorder/CFramePool.h"
#include "recorder/CStreamParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Harness {
    recorder::CFramePool pool;
    recorder::CStreamParser parser;
    size_t delivered = 0;
};

void onFrame(void* context, recorder::CFramePtr frame) {
    auto* harness = static_cast<Harness*>(context);
    if (frame->GetLength() > frame->GetCapacity()) std::abort();
    volatile uint8_t touch = 0;
    for (uint32_t i = 0; i < frame->GetLength(); ++i) touch = touch ^ frame->GetData()[i];
    ++harness->delivered;
    // Alternate between a fresh frame and reusing the finished one (the empty-pool branch).
    recorder::CFramePtr fresh =
        harness->delivered % 3 ? harness->pool.Get() : recorder::CFramePtr();
    harness->parser.SetBuffer(fresh ? std::move(fresh) : std::move(frame));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1 << 20)) return 0;
    // First byte: frame capacity; second: chunk size of the feeds.
    uint32_t capacity = 16u << (data[0] % 12);
    size_t chunk = size_t(data[1]) + 1;
    data += 2;
    size -= 2;
    Harness harness;
    if (!harness.pool.Allocate(capacity, 3)) return 0;
    harness.parser.Start(harness.pool.Get(), &onFrame, &harness);
    for (size_t at = 0; at < size; at += chunk) {
        size_t count = size - at < chunk ? size - at : chunk;
        if (harness.parser.Feed(data + at, uint32_t(count)) != data + at + count) std::abort();
    }
    return 0;
}

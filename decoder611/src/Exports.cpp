// The six exports of libzunder.so. Nothing here throws: buffers are allocated with nothrow.
#include "Dec611Context.h"
#include "FrameDecoder.h"
#include "FrameHeader.h"
#include "YuvToRgb.h"
#include "zunder/Zunder.h"

#include <algorithm>
#include <new>

#define ZUNDER_EXPORT __attribute__((visibility("default")))

namespace {

using zunder::Dec611Context;
using zunder::decoderContext;

constexpr int32_t PalHeight = ZUNDER_PAL_HEIGHT;
constexpr int32_t NtscHeight = ZUNDER_NTSC_HEIGHT;

// The built-in event handler: the event code becomes the last error.
void storeEventAsLastError(const zunder::DecoderEvent* event) {
    // The mask keeps LastError within 0 to 255.
    decoderContext().LastError = event->code & 0xFF;
}

void freeBuffers(Dec611Context& ctx) {
    // The sizes must drop to 0 along with the pointers: prepareWorkBuffer compares only sizes and
    // would otherwise go on with a null buffer.
    ctx.WorkBuffer.reset();
    ctx.WorkBufferSize = 0;
    ctx.ConvBuffer.reset();
    ctx.ConvBufferSize = 0;
    ctx.SweepScratch.reset();
    ctx.SweepScratchSize = 0;
}

} // namespace

extern "C" {

ZUNDER_EXPORT ZunderBool Alloc611Dec(int32_t pal) {
    Dec611Context& ctx = decoderContext();
    // Only the low byte of pal counts, so 0x100 selects NTSC.
    const int32_t height = (pal & 0xFF) != 0 ? PalHeight : NtscHeight;
    ctx.FrameWidth = ctx.OutputWidth = ZUNDER_FRAME_WIDTH;
    ctx.FrameHeight = ctx.OutputHeight = height;
    ctx.OutputStride = ZUNDER_FRAME_WIDTH * 2;
    ctx.EventHandler = storeEventAsLastError;
    const size_t size = ZUNDER_RGB_SIZE(height);
    ctx.ConvBuffer.reset(new (std::nothrow) uint8_t[size]);
    if (!ctx.ConvBuffer) {
        // Unusable until a successful Alloc611Dec: Dec611 then finds no frame size.
        ctx.ConvBufferSize = 0;
        ctx.FrameWidth = ctx.FrameHeight = 0;
        return 0;
    }
    ctx.ConvBufferSize = size;
    return 1;
}

ZUNDER_EXPORT ZunderBool Release611Dec(void) {
    // The frame size stays, so a later Dec611 allocates its buffers again, while yuv2rgb_24 writes
    // nothing until the next successful Alloc611Dec.
    freeBuffers(decoderContext());
    return 1;
}

ZUNDER_EXPORT ZunderBool DecHdr(const Hdr611* hdr, DecHdrInfo* info) {
    if (!hdr || !info) return 0;
    return zunder::DecodeFrameHeader(decoderContext(), reinterpret_cast<const uint8_t*>(hdr), *info)
               ? 1
               : 0;
}

ZUNDER_EXPORT ZunderBool Dec611(const uint8_t* data, uint8_t* yuvOut) {
    if (!yuvOut) return 0;
    // Null data is let through: SetupFrameDecode then gives the reader a length of 0.
    return zunder::DecodeFrame(decoderContext(), data, yuvOut) ? 1 : 0;
}

ZUNDER_EXPORT char* GetLastErrorMsg(void) {
    Dec611Context& ctx = decoderContext();
    // A negative LastError becomes a huge size_t, so it falls back to message 0 like any code past
    // the table.
    const size_t code =
        size_t(ctx.LastError) < zunder::ErrorMessages.size() ? size_t(ctx.LastError) : 0;
    const std::string_view text = zunder::ErrorMessages[code];
    // One byte is kept for the terminator, so text is cut at 79 characters; the next call
    // overwrites the returned buffer.
    const size_t length = std::min(text.size(), ctx.MessageBuffer.size() - 1);
    std::copy_n(text.data(), length, ctx.MessageBuffer.data());
    ctx.MessageBuffer[length] = '\0';
    return ctx.MessageBuffer.data();
}

ZUNDER_EXPORT int32_t yuv2rgb_24(const uint8_t* yuvIn, uint8_t* rgbOut) {
    // The result is dropped, so the caller gets 0 even when nothing was converted.
    if (yuvIn && rgbOut) zunder::ConvertToRgb(decoderContext(), yuvIn, rgbOut);
    return 0;
}

} // extern "C"

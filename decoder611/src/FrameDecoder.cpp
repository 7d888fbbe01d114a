/*
 * Runs one frame from bitstream to packed UYVY, and separately turns such a picture into 24-bit
 * RGB. DecodeFrame depends on its order: SetupFrameDecode builds the layout, prepareWorkBuffer
 * points it into memory, DecodeFrameBands fills the coefficients and InverseWavelet turns them
 * into picture rows. The steps share the context, and a failure before the synthesis ends the
 * frame with false.
 */
#include "FrameDecoder.h"

#include "BandDecoder.h"
#include "InverseWavelet.h"
#include "PictureOutput.h"
#include "YuvToRgb.h"
#include "ZunderSimd.h"

#include <new>

namespace zunder {
namespace {

// The work buffer is kept from frame to frame: every frame of a decoder has the same layout, the
// band decoder writes every coefficient of every band and the synthesis reads nothing else, so it
// is neither allocated nor cleared per frame (nor cleared when allocated).
bool prepareWorkBuffer(Dec611Context& ctx) {
    if (ctx.WorkBufferSize != ctx.Layout.workBufferSize) {
        ctx.WorkBuffer.reset(new (std::nothrow) uint8_t[ctx.Layout.workBufferSize]);
        // On failure the size becomes 0, so the next frame tries the allocation again.
        ctx.WorkBufferSize = ctx.WorkBuffer ? ctx.Layout.workBufferSize : 0;
        if (!ctx.WorkBuffer) return false;
    }
    const size_t scratch = inverseWaveletScratchSize(ctx.Layout);
    if (ctx.SweepScratchSize < scratch) {
        ctx.SweepScratch.reset(new (std::nothrow) int16_t[scratch]);
        ctx.SweepScratchSize = ctx.SweepScratch ? scratch : 0;
        if (!ctx.SweepScratch) return false;
    }
    // SetupFrameDecode replaces the whole Layout, so its pointers must be set again even when the
    // buffer is kept.
    LayoutWorkBuffer(ctx.Layout, ctx.WorkBuffer.get());
    return true;
}

bool coarsestRegionTooSmall(const BandLayout& layout) {
    // Plane 2 has half the width, so a region wide enough here is also wide enough in plane 0; 720
    // x 288 gives 23 x 36.
    const BandRecord& ll = layout.bands[size_t(bandNumber(2, RoleLL))];
    const BandRecord& hl = layout.bands[size_t(bandNumber(2, roleHL(4)))];
    const BandRecord& lh = layout.bands[size_t(bandNumber(2, roleLH(4)))];
    return ll.width + hl.width < 5 || ll.height + lh.height < 5;
}

} // namespace

void SetupFrameDecode(Dec611Context& ctx) {
    ctx.State = StateOk;
    if (ctx.FrameWidth < 4 || ctx.FrameHeight < 4) {
        ctx.State = StatePictureTooSmall;
        return;
    }
    ctx.Layout = SetupBandGeometry(ctx.FrameWidth, ctx.FrameHeight);
    ctx.Huffman.BuildHuffmanTables();
    if (coarsestRegionTooSmall(ctx.Layout)) {
        ctx.State = StatePictureTooSmall;
        return;
    }
    ctx.Reader.InitBitReader(ctx.Data, ctx.Data ? ctx.DataLength : 0);
}

bool DecodeFrame(Dec611Context& ctx, const uint8_t* data, uint8_t* yuvOut) {
    ctx.Data = data;
    ctx.DataLength = ctx.LastDataLength;
    SetupFrameDecode(ctx);
    if (ctx.State != StateOk) return false;
    if (!prepareWorkBuffer(ctx)) return false;
    if (!DecodeFrameBands(ctx)) return false;
    // The first StripeRows rows of yuvOut are left for the stripe, so it must hold FrameHeight +
    // StripeRows rows.
    InverseWavelet(ctx.Layout, ctx.Quantisers, ctx.RowValues, ctx.SweepScratch.get(),
                   yuvOut + size_t(StripeRows) * UyvyRowBytes);
    PaintVbiStripe(ctx.StripeBitmap, yuvOut);
    return true;
}

bool ConvertToRgb(Dec611Context& ctx, const uint8_t* yuvIn, uint8_t* rgbOut) {
    if (!ctx.ConvBuffer || ctx.FrameHeight <= 0) return false;
    const int32_t rows = ctx.FrameHeight + StripeRows;
    // Checked ahead of the SIMD paths too, although only the planar path uses ConvBuffer, so
    // success does not depend on the processor.
    if (planarSize(rows) > ctx.ConvBufferSize) return false;
    if (Simd().UseAvx2()) {
        UyvyToBgrAvx2(yuvIn, rows, rgbOut);
        return true;
    }
    if (Simd().UseSsse3()) {
        UyvyToBgrSsse3(yuvIn, rows, rgbOut);
        return true;
    }
    SplitUyvyToPlanar(yuvIn, rows, ctx.ConvBuffer.get());
    YuvToRgb24(ctx.ConvBuffer.get(), rows, rgbOut);
    return true;
}

} // namespace zunder

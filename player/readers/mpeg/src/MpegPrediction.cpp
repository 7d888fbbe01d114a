// Prediction of one macroblock from the reference frames.
#include "MpegPrediction.h"

#include <algorithm>

#include "MpegMotionVectors.h"
#include "MpegPixels.h"
#include "mpeg/MpegTables.h"
#include "platform/Diagnostics.h"

namespace mpeg {
namespace {

// One macroblock's prediction: the decoder state and the pixel routine the switch chose for it.
struct Prediction {
    // Both members are references, so a Prediction must not outlive the form_predictions call that
    // builds it.
    MpegDecoderState& st;
    const PredictRowsTable& pixels;
};

// Where one component's prediction reads and which routine forms it.
struct ComponentPrediction {
    std::ptrdiff_t offset; // of the first sample read, from the plane (or field) start
    PredictRowsRoutine routine;
};

// form_component_prediction. Vectors pointing outside the reference are clamped to its edge
// (the reads stay in the frame store; conformant streams never point outside).
[[gnu::always_inline]] inline ComponentPrediction PlanPrediction(const PredictRowsTable& pixels,
                                                                 int stride, int width, int rows,
                                                                 int w, int h, int x, int y, int dx,
                                                                 int dy, bool average) {
    // Vectors count half samples. The arithmetic shift rounds down and the low bit is the half
    // step, so the two agree for negative vectors: -3 gives -2 whole samples plus one half, that
    // is -1.5.
    const int xint = dx >> 1;
    int xh = dx & 1;
    const int yint = dy >> 1;
    int yh = dy & 1;
    // A half step needs one more column or row than the block. Where the reference is no larger
    // than the block there is none, so the step is dropped rather than read past the edge.
    if (width - w - xh < 0) xh = 0;
    if (rows - h - yh < 0) yh = 0;
    // The upper limit leaves room for the extra column: with width 720, w 16 and a half step, sx
    // stops at 703 and the last sample read is column 719. The inner max keeps the clamp's bounds
    // in order when the plane is smaller than the block.
    const int sx = std::clamp(x + xint, 0, std::max(0, width - w - xh));
    const int sy = std::clamp(y + yint, 0, std::max(0, rows - h - yh));
    // The stride is already doubled for a field, so sy counts rows of that field, and the caller
    // adds the field's first row itself.
    return {static_cast<std::ptrdiff_t>(sy) * stride + sx,
            pixels.For(PredictionKind{xh != 0, yh != 0, average}, w)};
}

// form_prediction: sfield / dfield -1 address whole frames, 0 or 1 one field (Frame: both -1,
// the usual case, with the field arithmetic compiled out). Both chroma planes share the
// geometry, so their prediction is planned once.
template <bool Frame>
[[gnu::always_inline]] inline void PredictPlanes(const Prediction& p, const FrameBuffer& src,
                                                 int sfield, int dfield, int w, int h, int x, int y,
                                                 int dx, int dy, bool average) {
    const auto& f = p.st.frames;
    const FrameBuffer& dst = *f.current;
    {
        const int pw = f.codedPictureWidth;
        const int ph = f.codedPictureHeight;
        // A field is every second line of the frame: its stride is doubled, its height halved, and
        // field 1 starts one line down. Source and destination choose separately, so one parity
        // can be predicted from the other.
        const int sstride = Frame || sfield < 0 ? pw : 2 * pw;
        const int srows = Frame || sfield < 0 ? ph : ph / 2;
        const int dstride = Frame || dfield < 0 ? pw : 2 * pw;
        const ComponentPrediction plan =
            PlanPrediction(p.pixels, sstride, pw, srows, w, h, x, y, dx, dy, average);
        const std::uint8_t* sbase = src.plane[0] + (Frame || sfield < 0 ? 0 : sfield * pw);
        std::uint8_t* dbase = dst.plane[0] + (Frame || dfield < 0 ? 0 : dfield * pw);
        // The destination position is not clamped as the source is, so x and y must lie inside the
        // picture, with y counted in field rows when dfield is 0 or 1.
        plan.routine(sbase + plan.offset, sstride,
                     dbase + static_cast<std::ptrdiff_t>(y) * dstride + x, dstride, h);
    }
    const int chroma_format = p.st.headers.chroma_format;
    // Halving w from 16 to 8 also makes the plan below pick the 8-sample routines; 4:4:4 keeps the
    // luma geometry.
    if (chroma_format != CHROMA444) {
        w >>= 1;
        x >>= 1;
        // Division truncates towards zero where a shift would round down: a luma vector of -3
        // becomes -1 in chroma, not -2. Replacing it with a shift would change the predicted
        // samples for odd negative vectors.
        dx /= 2;
    }
    // Only 4:2:0 halves the vertical size, so a 16x8 luma prediction becomes 8x4 here but stays 8
    // rows high in 4:2:2.
    if (chroma_format == CHROMA420) {
        h >>= 1;
        y >>= 1;
        dy /= 2;
    }
    const int pw = f.chromaWidth;
    const int ph = f.chromaHeight;
    const int sstride = Frame || sfield < 0 ? pw : 2 * pw;
    const int srows = Frame || sfield < 0 ? ph : ph / 2;
    const int dstride = Frame || dfield < 0 ? pw : 2 * pw;
    const ComponentPrediction plan =
        PlanPrediction(p.pixels, sstride, pw, srows, w, h, x, y, dx, dy, average);
    const std::ptrdiff_t sstart = (Frame || sfield < 0 ? 0 : sfield * pw) + plan.offset;
    const std::ptrdiff_t dstart =
        (Frame || dfield < 0 ? 0 : dfield * pw) + static_cast<std::ptrdiff_t>(y) * dstride + x;
    plan.routine(src.plane[1] + sstart, sstride, dst.plane[1] + dstart, dstride, h);
    plan.routine(src.plane[2] + sstart, sstride, dst.plane[2] + dstart, dstride, h);
}

void Predict(const Prediction& p, const FrameBuffer& src, int sfield, int dfield, int w, int h,
             int x, int y, int dx, int dy, bool average) {
    // The frame instance ignores both field arguments, so it may run only when both are -1.
    if (sfield < 0 && dfield < 0)
        PredictPlanes<true>(p, src, sfield, dfield, w, h, x, y, dx, dy, average);
    else
        PredictPlanes<false>(p, src, sfield, dfield, w, h, x, y, dx, dy, average);
}

// Forward prediction in a frame picture. The second index of PMV and mvfs is 0 for forward, and
// the first picks the vector: one for the whole macroblock or one per destination field.
void FramePictureForward(const Prediction& p, int bx, int by, int macroblock_type, int motion_type,
                         int PMV[2][2][2], int mvfs[2][2], const int dmvector[2]) {
    MpegDecoderState& st = p.st;
    const FrameBuffer& fwd = *st.frames.forward;
    // A macroblock without the forward flag is predicted as a whole frame block whatever its
    // motion_type, with the vector PMV[0][0] holds, so the caller must have set that vector.
    if (motion_type == MC_FRAME || !(macroblock_type & MACROBLOCK_MOTION_FORWARD)) {
        Predict(p, fwd, -1, -1, 16, 16, bx, by, PMV[0][0][0], PMV[0][0][1], false);
    } else if (motion_type == MC_FIELD) {
        Predict(p, fwd, mvfs[0][0], 0, 16, 8, bx, by >> 1, PMV[0][0][0], PMV[0][0][1] >> 1, false);
        Predict(p, fwd, mvfs[1][0], 1, 16, 8, bx, by >> 1, PMV[1][0][0], PMV[1][0][1] >> 1, false);
    } else if (motion_type == MC_DMV) {
        int DMV[2][2];
        Dual_Prime_Arithmetic(st, DMV, dmvector, PMV[0][0][0], PMV[0][0][1] >> 1);
        // Each destination field is first stored from the field of its own parity, then averaged
        // with the opposite parity through its derived vector. The storing call must precede the
        // averaging one, which reads what the destination holds.
        Predict(p, fwd, 0, 0, 16, 8, bx, by >> 1, PMV[0][0][0], PMV[0][0][1] >> 1, false);
        Predict(p, fwd, 1, 0, 16, 8, bx, by >> 1, DMV[0][0], DMV[0][1], true);
        Predict(p, fwd, 1, 1, 16, 8, bx, by >> 1, PMV[0][0][0], PMV[0][0][1] >> 1, false);
        Predict(p, fwd, 0, 1, 16, 8, bx, by >> 1, DMV[1][0], DMV[1][1], true);
    } else {
        platform::reportDiagnostic("invalid motion_type\n");
    }
}

// Forward prediction in a field picture, where by and the vertical vectors already count field
// lines, so nothing is halved and a block covers 16 rows of one field.
void FieldPictureForward(const Prediction& p, int bx, int by, int macroblock_type, int motion_type,
                         int PMV[2][2][2], int mvfs[2][2], const int dmvector[2]) {
    MpegDecoderState& st = p.st;
    const int currentfield = st.frames.bottomField;
    const bool pSecondField = st.headers.picture_coding_type == P_TYPE && st.SecondField;
    // The second field of a P frame may predict from the first field of the same frame.
    auto frameFor = [&](int select) -> const FrameBuffer& {
        // Only the opposite parity comes from the backward frame. With currentfield 1, select 0
        // reads the field just decoded, while select 1 reads the forward frame, since that field
        // of the current frame is still being written.
        return (pSecondField && currentfield != select) ? *st.frames.backward : *st.frames.forward;
    };
    if (motion_type == MC_FIELD || !(macroblock_type & MACROBLOCK_MOTION_FORWARD)) {
        Predict(p, frameFor(mvfs[0][0]), mvfs[0][0], currentfield, 16, 16, bx, by, PMV[0][0][0],
                PMV[0][0][1], false);
    } else if (motion_type == MC_16X8) {
        // The upper and lower eight rows each have their own vector and their own field select, so
        // the halves may come from different frames.
        Predict(p, frameFor(mvfs[0][0]), mvfs[0][0], currentfield, 16, 8, bx, by, PMV[0][0][0],
                PMV[0][0][1], false);
        Predict(p, frameFor(mvfs[1][0]), mvfs[1][0], currentfield, 16, 8, bx, by + 8, PMV[1][0][0],
                PMV[1][0][1], false);
    } else if (motion_type == MC_DMV) {
        // The same-parity field is taken from the forward frame, but in a second field the nearest
        // opposite-parity field is the first one of this frame, reached through backward.
        const FrameBuffer& opposite = st.SecondField ? *st.frames.backward : *st.frames.forward;
        int DMV[2][2];
        Dual_Prime_Arithmetic(st, DMV, dmvector, PMV[0][0][0], PMV[0][0][1]);
        // Stored first and then averaged with the opposite field; one derived vector is enough
        // because only one field is being written.
        Predict(p, *st.frames.forward, currentfield, currentfield, 16, 16, bx, by, PMV[0][0][0],
                PMV[0][0][1], false);
        Predict(p, opposite, !currentfield, currentfield, 16, 16, bx, by, DMV[0][0], DMV[0][1],
                true);
    } else {
        platform::reportDiagnostic("invalid motion_type\n");
    }
}

// Backward prediction reads the vectors and field selects with second index 1. The average
// argument passes through to each call, so a block is either stored or blended with the forward
// prediction already in the current picture.
void Backward(const Prediction& p, int bx, int by, int motion_type, int PMV[2][2][2],
              int mvfs[2][2], bool average) {
    MpegDecoderState& st = p.st;
    const FrameBuffer& bwd = *st.frames.backward;
    if (st.headers.picture_structure == FRAME_PICTURE) {
        if (motion_type == MC_FRAME) {
            Predict(p, bwd, -1, -1, 16, 16, bx, by, PMV[0][1][0], PMV[0][1][1], average);
        } else {
            Predict(p, bwd, mvfs[0][1], 0, 16, 8, bx, by >> 1, PMV[0][1][0], PMV[0][1][1] >> 1,
                    average);
            Predict(p, bwd, mvfs[1][1], 1, 16, 8, bx, by >> 1, PMV[1][1][0], PMV[1][1][1] >> 1,
                    average);
        }
        return;
    }
    const int currentfield = st.frames.bottomField;
    // Unlike the forward case, the reference frame does not depend on the selected parity: both
    // fields come from the backward frame.
    if (motion_type == MC_FIELD) {
        Predict(p, bwd, mvfs[0][1], currentfield, 16, 16, bx, by, PMV[0][1][0], PMV[0][1][1],
                average);
    } else if (motion_type == MC_16X8) {
        Predict(p, bwd, mvfs[0][1], currentfield, 16, 8, bx, by, PMV[0][1][0], PMV[0][1][1],
                average);
        Predict(p, bwd, mvfs[1][1], currentfield, 16, 8, bx, by + 8, PMV[1][1][0], PMV[1][1][1],
                average);
    } else {
        platform::reportDiagnostic("invalid motion_type\n");
    }
}

} // namespace

// Writes the prediction straight into the current frame, forward first and backward second; no
// temporary block is kept, so that order is part of the result.
void form_predictions(MpegDecoderState& st, const PredictRowsTable& pixels, int bx, int by,
                      int macroblock_type, int motion_type, int PMV[2][2][2],
                      int motion_vertical_field_select[2][2], const int dmvector[2]) {
    const Prediction p{st, pixels};
    bool predicted = false;
    // In a P picture the forward step runs even without the forward flag, so such a macroblock
    // still gets a prediction.
    if ((macroblock_type & MACROBLOCK_MOTION_FORWARD) || st.headers.picture_coding_type == P_TYPE) {
        if (st.headers.picture_structure == FRAME_PICTURE)
            FramePictureForward(p, bx, by, macroblock_type, motion_type, PMV,
                                motion_vertical_field_select, dmvector);
        else
            FieldPictureForward(p, bx, by, macroblock_type, motion_type, PMV,
                                motion_vertical_field_select, dmvector);
        predicted = true;
    }
    // With a forward prediction in place the backward one is averaged into it, so 100 and 103 give
    // 102; without one it is stored as it is.
    if (macroblock_type & MACROBLOCK_MOTION_BACKWARD)
        Backward(p, bx, by, motion_type, PMV, motion_vertical_field_select, predicted);
}

} // namespace mpeg

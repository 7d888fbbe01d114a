// The test encoder's syntax, written from ISO/IEC 13818-2 6.2 with its own code tables (so that
// a fault in the decoder's tables cannot hide in both).
#include "mpegtest/MpegTestEncoder.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace mpeg_test {
namespace {

// B-10 motion_code 0..16 (the sign bit follows every code but 0).
constexpr std::array<std::string_view, 17> kMotionCodes{
    "1",          "01",         "001",        "0001",       "000011",     "0000101",
    "0000100",    "0000011",    "000001011",  "000001010",  "000001001",  "0000010001",
    "0000010000", "0000001111", "0000001110", "0000001101", "0000001100",
};
// B-12 and B-13 dct_dc_size 0..8.
constexpr std::array<std::string_view, 9> kDcSizeLuma{"100",  "00",    "01",     "101",    "110",
                                                      "1110", "11110", "111110", "1111110"};
constexpr std::array<std::string_view, 9> kDcSizeChroma{
    "00", "01", "10", "110", "1110", "11110", "111110", "1111110", "11111110"};

void PutCode(BitWriter& out, std::string_view code) {
    for (const char c : code) out.Put(c == '1' ? 1u : 0u, 1);
}

constexpr std::uint32_t kSequenceHeaderCode = 0x1B3;
constexpr std::uint32_t kExtensionStartCode = 0x1B5;
constexpr std::uint32_t kGroupStartCode = 0x1B8;
constexpr std::uint32_t kPictureStartCode = 0x100;
constexpr std::uint32_t kSequenceEndCode = 0x1B7;

// Macroblock types (B-2, B-3, B-4) without pattern or quantiser.
constexpr std::string_view kIntraInI = "1";
constexpr std::string_view kForwardInP = "001";
constexpr std::string_view kInterpolatedInB = "10";
constexpr std::string_view kBackwardInB = "010";
constexpr std::string_view kForwardInB = "0010";

} // namespace

MpegTestEncoder::MpegTestEncoder(int width, int height, EncoderFormat format, std::uint32_t seed)
    : width_(width), height_(height), format_(format),
      chromaShiftX_(format.chromaFormat == 3 ? 0 : 1),
      chromaShiftY_(format.chromaFormat == 1 ? 1 : 0), blockCount_(format.chromaFormat == 1   ? 6
                                                                   : format.chromaFormat == 2 ? 8
                                                                                              : 12),
      fieldRows_(height / 2), random_(seed) {}

void MpegTestEncoder::SequenceHeader() {
    out_.StartCode(kSequenceHeaderCode);
    out_.Put(static_cast<std::uint32_t>(width_), 12);
    out_.Put(static_cast<std::uint32_t>(height_), 12);
    out_.Put(1, 4);      // square samples
    out_.Put(3, 4);      // 25 frames/s
    out_.Put(20000, 18); // bit_rate_value: 8 Mbit/s
    out_.Put(1, 1);
    out_.Put(112, 10); // vbv_buffer_size_value
    out_.Put(0, 1);    // constrained_parameters_flag
    out_.Put(0, 1);    // load_intra_quantiser_matrix
    out_.Put(0, 1);    // load_non_intra_quantiser_matrix
    if (format_.mpeg1) return;
    out_.StartCode(kExtensionStartCode);
    out_.Put(1, 4);    // sequence extension
    out_.Put(0x48, 8); // main profile at main level
    out_.Put(0, 1);    // progressive_sequence
    out_.Put(static_cast<std::uint32_t>(format_.chromaFormat), 2);
    out_.Put(0, 2);
    out_.Put(0, 2);
    out_.Put(0, 12);
    out_.Put(1, 1);
    out_.Put(0, 8);
    out_.Put(0, 1); // low_delay
    out_.Put(0, 2);
    out_.Put(0, 5);
}

void MpegTestEncoder::GroupOfPictures() {
    out_.StartCode(kGroupStartCode);
    out_.Put(0, 1); // drop_frame_flag
    out_.Put(0, 5); // hours
    out_.Put(0, 6); // minutes
    out_.Put(1, 1); // marker
    out_.Put(0, 6); // seconds
    out_.Put(0, 6); // pictures
    out_.Put(1, 1); // closed_gop
    out_.Put(0, 1); // broken_link
}

void MpegTestEncoder::PictureHeader(CodingType type, int temporalReference) {
    out_.StartCode(kPictureStartCode);
    out_.Put(static_cast<std::uint32_t>(temporalReference), 10);
    out_.Put(static_cast<std::uint32_t>(type), 3);
    out_.Put(0xFFFF, 16); // vbv_delay
    // full_pel_*_vector 0; MPEG-2 sets the *_f_code fields to 7 and codes its own.
    const std::uint32_t fCode = format_.mpeg1 ? kFCode : 7;
    if (type == CodingType::P || type == CodingType::B) out_.Put(fCode, 4);
    if (type == CodingType::B) out_.Put(fCode, 4);
    out_.Put(0, 1); // extra_bit_picture
}

void MpegTestEncoder::PictureCodingExtension(Structure structure) {
    out_.StartCode(kExtensionStartCode);
    out_.Put(8, 4); // picture coding extension
    for (int i = 0; i < 4; ++i) out_.Put(kFCode, 4);
    out_.Put(0, 2); // intra_dc_precision: 8 bits
    out_.Put(static_cast<std::uint32_t>(structure), 2);
    out_.Put(structure == Structure::Frame && format_.topFieldFirst ? 1 : 0, 1); // top_field_first
    out_.Put(0, 1); // frame_pred_frame_dct: frame pictures code their motion type
    out_.Put(0, 1); // concealment_motion_vectors
    out_.Put(0, 1); // q_scale_type
    out_.Put(0, 1); // intra_vlc_format
    out_.Put(0, 1); // alternate_scan
    out_.Put(0, 1); // repeat_first_field
    out_.Put(0, 1); // chroma_420_type
    out_.Put(0, 1); // progressive_frame
    out_.Put(0, 1); // composite_display_flag
}

void MpegTestEncoder::Picture(CodingType type, Structure structure, int temporalReference,
                              Motion motion) {
    PictureHeader(type, temporalReference);
    if (!format_.mpeg1) PictureCodingExtension(structure);
    const bool framePicture = structure == Structure::Frame;
    const int mbWidth = width_ / 16;
    const int mbRows = framePicture ? height_ / 16 : height_ / 32;
    for (int row = 0; row < mbRows; ++row) {
        out_.StartCode(0x101 + static_cast<std::uint32_t>(row));
        out_.Put(8, 5); // quantiser_scale_code
        out_.Put(0, 1); // extra_bit_slice
        SliceState slice;
        for (int mbx = 0; mbx < mbWidth; ++mbx) {
            out_.Put(1, 1); // macroblock_address_increment 1
            if (type == CodingType::I || type == CodingType::D)
                IntraMacroblock(slice, framePicture && !format_.mpeg1, type == CodingType::D);
            else
                PredictedMacroblock(slice, type, structure, motion, mbx, row);
        }
    }
}

void MpegTestEncoder::SequenceEnd() { out_.StartCode(kSequenceEndCode); }

void MpegTestEncoder::IntraMacroblock(SliceState& slice, bool codesDctType, bool dPicture) {
    std::uniform_int_distribution<int> level(16, 235);
    PutCode(out_, kIntraInI); // also the D picture's macroblock_type
    // dct_type: either arrangement of flat blocks is exact; both are exercised.
    if (codesDctType) out_.Put(static_cast<std::uint32_t>(random_() & 1u), 1);
    for (int block = 0; block < blockCount_; ++block) {
        const int cc = block < 4 ? 0 : (block & 1) + 1;
        const int dc = level(random_);
        DcDifferential(cc, dc - slice.dcPred[cc]);
        slice.dcPred[cc] = dc;
        if (!dPicture) PutCode(out_, "10"); // end of block
    }
    if (dPicture) out_.Put(1, 1); // end_of_macroblock
}

void MpegTestEncoder::DcDifferential(int cc, int diff) {
    int size = 0;
    while ((std::abs(diff) >> size) != 0) ++size;
    PutCode(out_, cc == 0 ? kDcSizeLuma[size] : kDcSizeChroma[size]);
    if (size > 0)
        out_.Put(static_cast<std::uint32_t>(diff > 0 ? diff : diff + (1 << size) - 1), size);
}

MpegTestEncoder::Vector MpegTestEncoder::RandomVector() {
    std::uniform_int_distribution<int> component(-vectorRange_, vectorRange_);
    const int x = component(random_);
    return {x, component(random_)};
}

bool MpegTestEncoder::Inside(int x, int y, int w, int h, int refRows, Vector v) const {
    auto inside = [](int pos, int size, int vector, int limit) {
        const int start = pos + (vector >> 1);
        return start >= 0 && start + size + (vector & 1) <= limit;
    };
    // Chroma takes the luma vector halved toward zero where it is subsampled.
    const int cvx = chromaShiftX_ ? v.x / 2 : v.x;
    const int cvy = chromaShiftY_ ? v.y / 2 : v.y;
    return inside(x, w, v.x, width_) && inside(y, h, v.y, refRows) &&
           inside(x >> chromaShiftX_, w >> chromaShiftX_, cvx, width_ >> chromaShiftX_) &&
           inside(y >> chromaShiftY_, h >> chromaShiftY_, cvy, refRows >> chromaShiftY_);
}

MpegTestEncoder::Vector MpegTestEncoder::ChooseVector(int x, int y, int w, int h, int refRows) {
    for (;;) {
        const Vector v = RandomVector();
        if (Inside(x, y, w, h, refRows, v)) return v;
    }
}

std::uint32_t MpegTestEncoder::FieldSelect() {
    // motion_vertical_field_select: 0 top, 1 bottom.
    return onlyField_ >= 0 ? static_cast<std::uint32_t>(onlyField_) : random_() & 1u;
}

void MpegTestEncoder::MotionComponent(int delta) {
    constexpr int r = kFCode - 1;
    constexpr int f = 1 << r;
    // The decoder adds the difference to its prediction and wraps into -16f..16f-1.
    if (delta > 16 * f - 1) delta -= 32 * f;
    if (delta < -16 * f) delta += 32 * f;
    if (delta == 0) {
        PutCode(out_, kMotionCodes[0]);
        return;
    }
    const int magnitude = std::abs(delta) - 1;
    PutCode(out_, kMotionCodes[static_cast<std::size_t>((magnitude >> r) + 1)]);
    out_.Put(delta < 0 ? 1 : 0, 1);
    out_.Put(static_cast<std::uint32_t>(magnitude & (f - 1)), r);
}

void MpegTestEncoder::MotionVector(SliceState& slice, int r, int s, Vector v, bool fieldInFrame,
                                   const Vector* dmvector) {
    // dmvector: "0" for 0, "10" for +1, "11" for -1.
    auto putDmvector = [&](int d) {
        if (d == 0)
            out_.Put(0, 1);
        else
            out_.Put(d > 0 ? 2 : 3, 2);
    };
    int* pmv = slice.pmv[r][s];
    MotionComponent(v.x - pmv[0]);
    if (dmvector != nullptr) putDmvector(dmvector->x);
    MotionComponent(v.y - (fieldInFrame ? pmv[1] >> 1 : pmv[1]));
    if (dmvector != nullptr) putDmvector(dmvector->y);
    pmv[0] = v.x;
    pmv[1] = fieldInFrame ? v.y * 2 : v.y;
}

void MpegTestEncoder::PredictedMacroblock(SliceState& slice, CodingType type, Structure structure,
                                          Motion motion, int mbx, int mby) {
    bool directions[2] = {true, false};
    if (type == CodingType::B) {
        const int pick = static_cast<int>(random_() % 3u);
        PutCode(out_, pick == 0 ? kForwardInB : pick == 1 ? kBackwardInB : kInterpolatedInB);
        directions[0] = pick != 1;
        directions[1] = pick != 0;
    } else {
        PutCode(out_, kForwardInP);
    }
    const bool framePicture = structure == Structure::Frame;
    // frame_motion_type 2 = frame, 1 = field; field_motion_type 1 = field, 2 = 16x8; 3 = dual prime.
    const int motionType = motion == Motion::DualPrime ? 3
                           : motion == Motion::Frame   ? 2
                           : motion == Motion::Field   ? 1
                                                       : 2;
    if (!format_.mpeg1) out_.Put(static_cast<std::uint32_t>(motionType), 2);
    slice.dcPred[0] = slice.dcPred[1] = slice.dcPred[2] = 128;
    const int x = 16 * mbx;
    if (motion == Motion::DualPrime) {
        DualPrime(slice, framePicture, x, mby);
        return;
    }
    for (int s = 0; s < 2; ++s) {
        if (!directions[s]) continue;
        if (framePicture && motion == Motion::Frame) {
            MotionVector(slice, 0, s, ChooseVector(x, 16 * mby, 16, 16, height_), false);
            slice.pmv[1][s][0] = slice.pmv[0][s][0];
            slice.pmv[1][s][1] = slice.pmv[0][s][1];
        } else if (framePicture) {
            // Two field vectors of 16x8 each, in field lines.
            for (int r = 0; r < 2; ++r) {
                out_.Put(FieldSelect(), 1);
                MotionVector(slice, r, s, ChooseVector(x, 8 * mby, 16, 8, fieldRows_), true);
            }
        } else if (motion == Motion::Field) {
            out_.Put(FieldSelect(), 1);
            MotionVector(slice, 0, s, ChooseVector(x, 16 * mby, 16, 16, fieldRows_), false);
            slice.pmv[1][s][0] = slice.pmv[0][s][0];
            slice.pmv[1][s][1] = slice.pmv[0][s][1];
        } else {
            for (int r = 0; r < 2; ++r) {
                out_.Put(FieldSelect(), 1);
                MotionVector(slice, r, s, ChooseVector(x, 16 * mby + 8 * r, 16, 8, fieldRows_),
                             false);
            }
        }
    }
}

// 7.6.3.6: the opposite-parity vector is the same-parity one scaled by the distance of the
// fields (m, in half fields), rounded half away from zero, moved by e half lines (the fields'
// vertical offset) and by the differential vector.
void MpegTestEncoder::DualPrime(SliceState& slice, bool framePicture, int x, int mby) {
    auto scaled = [](int v, int m) {
        const int product = v * m;
        return product >= 0 ? (product + 1) / 2 : -((-product + 1) / 2);
    };
    std::uniform_int_distribution<int> differential(-1, 1);
    const int y = framePicture ? 8 * mby : 16 * mby;
    const int rows = framePicture ? 8 : 16;
    for (;;) {
        const Vector v = RandomVector();
        const Vector dmv{differential(random_), differential(random_)};
        bool inside = Inside(x, y, 16, rows, fieldRows_, v);
        if (framePicture) {
            // Top field from the bottom one (e = -1), bottom from top (e = +1). With the top
            // field first, the bottom reference field is one field period from the top field
            // and the top reference three from the bottom field; the other way round otherwise.
            const int mTop = format_.topFieldFirst ? 1 : 3;
            const int mBottom = format_.topFieldFirst ? 3 : 1;
            inside = inside && Inside(x, y, 16, rows, fieldRows_,
                                      {scaled(v.x, mTop) + dmv.x, scaled(v.y, mTop) - 1 + dmv.y});
            inside =
                inside && Inside(x, y, 16, rows, fieldRows_,
                                 {scaled(v.x, mBottom) + dmv.x, scaled(v.y, mBottom) + 1 + dmv.y});
        } else {
            // The opposite field is one field away; e moves toward it.
            inside = inside &&
                     Inside(x, y, 16, rows, fieldRows_,
                            {scaled(v.x, 1) + dmv.x, scaled(v.y, 1) + dmv.y - 1}) &&
                     Inside(x, y, 16, rows, fieldRows_,
                            {scaled(v.x, 1) + dmv.x, scaled(v.y, 1) + dmv.y + 1});
        }
        if (!inside) continue;
        MotionVector(slice, 0, 0, v, framePicture, &dmv);
        slice.pmv[1][0][0] = slice.pmv[0][0][0];
        slice.pmv[1][0][1] = slice.pmv[0][0][1];
        return;
    }
}

} // namespace mpeg_test

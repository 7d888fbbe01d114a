#pragma once
// A small MPEG-1/2 video encoder for tests: it writes what no Debian encoder writes (field
// pictures, 16x8, field and dual-prime prediction with chosen vectors and field selects, 4:4:4,
// MPEG-1 D pictures) in a form that every decoder reconstructs to the same bytes: intra blocks
// carry only a DC coefficient, and predicted macroblocks carry no residual. Vectors are random
// but keep every prediction inside the reference, so the result is defined by the standard alone.
#include <cstdint>
#include <random>
#include <vector>

#include "mpegtest/MpegTestSupport.h"

namespace mpeg_test {

enum class CodingType { I = 1, P = 2, B = 3, D = 4 };
enum class Structure { Top = 1, Bottom = 2, Frame = 3 };
// How predicted macroblocks are formed: frame_motion_type in frame pictures (Frame, Field,
// DualPrime), field_motion_type in field pictures (Field, Sixteen8, DualPrime). Dual prime is
// for P pictures.
enum class Motion { Frame, Field, Sixteen8, DualPrime };

struct EncoderFormat {
    int chromaFormat = 1;      // 1 4:2:0, 2 4:2:2, 3 4:4:4 (MPEG-2 only)
    bool mpeg1 = false;        // no extensions; D pictures need it
    bool topFieldFirst = true; // of frame pictures
};

class MpegTestEncoder {
public:
    // Width and height multiples of 16 (32 for field pictures).
    MpegTestEncoder(int width, int height, EncoderFormat format, std::uint32_t seed);

    // Vectors within +-range half samples. Up to 31 no difference to a prediction wraps; larger
    // ones make the decoders wrap differences into -64..63 (libmpeg2 does not wrap the vertical
    // field vectors of frame pictures).
    void SetVectorRange(int range) { vectorRange_ = range; }

    // Predictions from one field only (0 top, 1 bottom), or from either (-1): the P field that
    // follows an I field in the same frame has no other reference.
    void SetOnlyField(int field) { onlyField_ = field; }

    void SequenceHeader();
    void GroupOfPictures();
    // One picture: intra and D pictures get random DC values per block, predicted ones random vectors
    // and field selects (B pictures: forward, backward or both per macroblock). Every field
    // select is valid, the second field of a P frame included.
    void Picture(CodingType type, Structure structure, int temporalReference,
                 Motion motion = Motion::Frame);
    void SequenceEnd();

    const std::vector<std::uint8_t>& Bytes() const { return out_.bytes; }

private:
    struct Vector {
        int x = 0, y = 0;
    };
    struct SliceState {
        int dcPred[3] = {128, 128, 128};
        int pmv[2][2][2] = {}; // [r][s][t] as the decoder keeps them
    };

    void PictureHeader(CodingType type, int temporalReference);
    void PictureCodingExtension(Structure structure);
    void IntraMacroblock(SliceState& slice, bool framePicture, bool dPicture);
    void PredictedMacroblock(SliceState& slice, CodingType type, Structure structure, Motion motion,
                             int mbx, int mby);
    // Codes one vector of direction s (0 forward, 1 backward) against its prediction, which it
    // then holds; `fieldInFrame` halves and doubles the vertical prediction as the decoder does.
    // A dual-prime vector carries its differential vector after each component.
    void MotionVector(SliceState& slice, int r, int s, Vector v, bool fieldInFrame,
                      const Vector* dmvector = nullptr);
    void MotionComponent(int delta);
    std::uint32_t FieldSelect();
    void DualPrime(SliceState& slice, bool framePicture, int x, int mby);
    Vector RandomVector();
    // Whether the prediction of a w x h block at (x, y) with vector v stays inside a reference
    // of the picture's width x refRows luma samples, chroma included.
    bool Inside(int x, int y, int w, int h, int refRows, Vector v) const;
    // A random vector with a prediction inside the reference.
    Vector ChooseVector(int x, int y, int w, int h, int refRows);
    void DcDifferential(int cc, int diff);

    int width_;
    int height_;
    EncoderFormat format_;
    int chromaShiftX_;
    int chromaShiftY_;
    int blockCount_;
    int fieldRows_;
    int vectorRange_ = 31;
    int onlyField_ = -1;
    std::mt19937 random_;
    BitWriter out_;
    static constexpr int kFCode = 3; // vectors within -64..63 half samples
};

} // namespace mpeg_test

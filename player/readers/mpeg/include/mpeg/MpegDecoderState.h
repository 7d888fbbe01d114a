#pragma once
// MpegDecoderState: the whole state of the MPEG-1/2 decoder (input, header values, frame stores,
// picture decoding and output bookkeeping). One object per ".mpg" frame source.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "mpeg/MpegBitstream.h"
#include "mpeg/MpegDecoderHost.h"

namespace mpeg {

// Every field of the sequence, group and picture headers and their extensions that the decoder
// keeps, named as in ISO/IEC 13818-2 6.2.2 and 6.2.3.
struct MpegHeaderValues {
    // sequence_header()
    int horizontal_size = 0;
    int vertical_size = 0;
    int aspect_ratio_information = 0;
    int frame_rate_code = 0;
    int bit_rate_value = 0;
    int vbv_buffer_size = 0;
    int constrained_parameters_flag = 0;
    // sequence_extension()
    int profile_and_level_indication = 0;
    int progressive_sequence = 0;
    int chroma_format = 0;
    int low_delay = 0;
    int frame_rate_extension_n = 0;
    int frame_rate_extension_d = 0;
    int profile = 0;
    int level = 0;
    double frame_rate = 0;
    std::uint64_t bit_rate = 0; // bits per second
    // sequence_display_extension()
    int video_format = 0;
    int color_description = 0;
    int color_primaries = 0;
    int transfer_characteristics = 0;
    int matrix_coefficients = 0;
    int display_horizontal_size = 0;
    int display_vertical_size = 0;
    // sequence_scalable_extension()
    int layer_id = 0;
    int lower_layer_prediction_horizontal_size = 0;
    int lower_layer_prediction_vertical_size = 0;
    int horizontal_subsampling_factor_m = 0;
    int horizontal_subsampling_factor_n = 0;
    int vertical_subsampling_factor_m = 0;
    int vertical_subsampling_factor_n = 0;
    // group_of_pictures_header()
    int drop_flag = 0;
    int hour = 0;
    int minute = 0;
    int sec = 0;
    int frame = 0;
    int closed_gop = 0;
    int broken_link = 0;
    int group_count = 0; // group headers read so far (not a syntax element)
    // picture_header()
    int temporal_reference = 0;
    int picture_coding_type = 0;
    int vbv_delay = 0;
    int full_pel_forward_vector = 0;
    int forward_f_code = 0;
    int full_pel_backward_vector = 0;
    int backward_f_code = 0;
    int extra_information_picture_count = 0;
    // picture_coding_extension()
    int f_code[2][2] = {};
    int intra_dc_precision = 0;
    int picture_structure = 3;
    int top_field_first = 0;
    int frame_pred_frame_dct = 0;
    int concealment_motion_vectors = 0;
    int intra_vlc_format = 0;
    int repeat_first_field = 0;
    int chroma_420_type = 0;
    int progressive_frame = 0;
    int composite_display_flag = 0;
    int v_axis = 0;
    int field_sequence = 0;
    int sub_carrier = 0;
    int burst_amplitude = 0;
    int sub_carrier_phase = 0;
    // picture_display_extension()
    int frame_center_horizontal_offset[3] = {};
    int frame_center_vertical_offset[3] = {};
    // picture_spatial_scalable_extension()
    int lower_layer_temporal_reference = 0;
    int lower_layer_horizontal_offset = 0;
    int lower_layer_vertical_offset = 0;
    int spatial_temporal_weight_code_table_index = 0;
    int lower_layer_progressive_frame = 0;
    int lower_layer_deinterlaced_field_select = 0;
    // copyright_extension()
    int copyright_flag = 0;
    int copyright_identifier = 0;
    int original_or_copy = 0;
    int copyright_number_1 = 0;
    int copyright_number_2 = 0;
    int copyright_number_3 = 0;
};

// LayerData of the base layer: the input and what the picture decoding reads with it.
struct LayerData {
    MpegBitstream bits;
    std::array<int, 64> intra_quantizer_matrix{};
    std::array<int, 64> non_intra_quantizer_matrix{};
    std::array<int, 64> chroma_intra_quantizer_matrix{};
    std::array<int, 64> chroma_non_intra_quantizer_matrix{};
    int load_intra_quantizer_matrix = 0;
    int load_non_intra_quantizer_matrix = 0;
    int load_chroma_intra_quantizer_matrix = 0;
    int load_chroma_non_intra_quantizer_matrix = 0;
    int mpeg2Flag = 0;
    int scalable_mode = 0;
    int q_scale_type = 0;
    int alternate_scan = 0;
    int pictureSpatialScalable = 0;
    int priority_breakpoint = 0;
    int quantizer_scale = 0;
    int intra_slice = 0;
    alignas(16) std::int16_t block[12][64] = {};
};

// The MPEG-2 inverse quantiser's weights, quantiser_scale times the matrix entry, in scan order
// (alternate_scan of the picture): made for a quantiser_scale when a block first needs it, and
// forgotten when a picture starts (its matrices and scan may differ).
struct QuantiserWeights {
    static constexpr int kScales = 128; // quantiser_scale is at most 112
    // [quantiser_scale][matrix: intra, non-intra, chroma intra, chroma non-intra][scan position]
    std::uint16_t weight[kScales][4][64];
    // [quantiser_scale][matrix]: no weight above kSmallWeight, so that no coefficient of a table
    // code (level at most 40) can reach the saturation bounds.
    bool small[kScales][4];
    static constexpr int kSmallWeight = 809; // (2 x 40 + 1) x 809 < 2048 x 32, 40 x 809 < 2048 x 16
    std::uint64_t made[2] = {};              // bit q: weight[q] holds the current matrices' weights
    void Forget() { made[0] = made[1] = 0; }
};

// One frame of three planes (luma, Cb, Cr) in one allocation.
// An allocator that leaves bytes it makes uninitialised (resize does not clear the frame stores,
// which InitSequence fills itself).
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct FrameBuffer {
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> storage;
    std::array<std::uint8_t*, 3> plane{};
    // The picture decoded into it: its coding type (of the first field) and the caller's tag.
    int codingType = 0;
    std::int64_t tag = -1;
};

// What a frame store allocation was made for; another value re-initialises the sequence.
struct SequenceGeometry {
    int horizontal_size = 0;
    int vertical_size = 0;
    int chroma_format = 0;
    int progressive_sequence = 0;
    int mpeg2 = 0;
    bool operator==(const SequenceGeometry&) const = default;
};

struct FrameStores {
    std::array<FrameBuffer, 3> buffers;
    FrameBuffer* backward = nullptr; // backward_reference_frame
    FrameBuffer* forward = nullptr;  // forward_reference_frame
    FrameBuffer* aux = nullptr;      // auxframe (B pictures)
    FrameBuffer* current = nullptr;  // the frame being decoded
    int bottomField = 0;             // current picture is a bottom field
    bool allocated = false;
    SequenceGeometry geometry;
    int mb_width = 0;
    int mb_height = 0;
    int codedPictureWidth = 0;
    int codedPictureHeight = 0;
    int chromaWidth = 0;
    int chromaHeight = 0;
    int block_count = 0;
};

// A frame handed to the output: the three planes with the geometry of the sequence.
struct DecodedFrame {
    const std::uint8_t* plane[3];
    int width;  // codedPictureWidth
    int height; // codedPictureHeight
    int chromaWidth;
    int chromaHeight;
    int horizontal_size;
    int vertical_size;
    int chroma_format;
    bool progressive; // shown as a progressive frame
};

// Largest picture the decoder accepts; larger sequences are refused when they start.
inline constexpr int kMaxPictureWidth = 2048;
inline constexpr int kMaxPictureHeight = 2048;

struct MpegDecoderState {
    MpegDecoderHost* host = nullptr;
    LayerData base;
    QuantiserWeights weights;
    MpegHeaderValues headers;
    FrameStores frames;
    int SecondField = 0;
    int FaultFlag = 0;
    // ReorderFrames: progressive_frame of the older and of the newer reference frame.
    int oldRefProgressiveFrame = 0;
    int newRefProgressiveFrame = 0;
    bool sequenceHeaderSeen = false;
    // GetHeader stopped at a sequence end code that the end of the input follows.
    bool endOfStream = false;
    // GetHeader stopped at a sequence end code (no picture follows its header).
    bool sequenceEnd = false;
    int pictureCount = 0;      // for fault texts
    int macroblockAddress = 0; // for fault texts
    // Whether the newer (backward) and the older (forward) reference frame were decoded from
    // valid references since the last repositioning: only an I picture starts a valid chain.
    bool newestRefValid = false;
    bool olderRefValid = false;
    // The newer reference was already output ahead of its turn (end of sequence, intra steps).
    bool newestRefShown = false;
    bool olderRefShown = false;
    // The caller's tag for the picture about to be decoded, kept with its frame.
    std::int64_t pictureTag = -1;
    // What the last DecodePicture or OutputNewestReference output: whether a frame was output,
    // and that frame's coding type and tag.
    bool pictureShown = false;
    int shownCodingType = 0;
    std::int64_t shownTag = -1;
    // Sees every frame WriteFrame outputs, before it is stored (tools and tests).
    std::function<void(const DecodedFrame&)> frameObserver;
    // Whether WriteFrame stores into the host's slot (off for pure decoding runs).
    bool storeToSlot = true;
};

} // namespace mpeg

// Header parsers of the MPEG decoder. Marker bits are read and not checked.
#include "MpegHeaderParser.h"

#include <algorithm>
#include <limits>

#include "mpeg/MpegTables.h"
#include "platform/Diagnostics.h"

namespace mpeg {
namespace {

// Consumes 64 * 8 = 512 bits, so it may run only after a load flag of 1; otherwise the fields that
// follow would be read from the wrong place.
void ReadMatrix(MpegBitstream& bits, std::array<int, 64>& matrix) {
    // Loaded matrices arrive in zig-zag order and are kept in raster order.
    for (int i = 0; i < 64; ++i) matrix[kScan[0][i]] = static_cast<int>(bits.GetBits(8));
}

// Completes the values sequence_header has just stored, adding high bits above the low ones kept
// there. It therefore has to run after that header.
void sequence_extension(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    auto& h = s.headers;
    // sequence_header clears this flag before the extensions are parsed, so it tells MPEG-2 from
    // MPEG-1 for the current sequence. InitSequence forces the MPEG-1 values when it stays 0.
    s.base.mpeg2Flag = 1;
    // Back to non-scalable; a sequence_scalable_extension later in the same header sets the mode
    // again.
    s.base.scalable_mode = SC_NONE;
    h.layer_id = 0;
    h.profile_and_level_indication = static_cast<int>(bits.GetBits(8));
    h.progressive_sequence = static_cast<int>(bits.GetBits(1));
    h.chroma_format = static_cast<int>(bits.GetBits(2));
    const int horizontal_size_extension = static_cast<int>(bits.GetBits(2));
    const int vertical_size_extension = static_cast<int>(bits.GetBits(2));
    const int bit_rate_extension = static_cast<int>(bits.GetBits(12));
    bits.GetBit(); // marker
    const int vbv_buffer_size_extension = static_cast<int>(bits.GetBits(8));
    h.low_delay = static_cast<int>(bits.GetBits(1));
    h.frame_rate_extension_n = static_cast<int>(bits.GetBits(2));
    h.frame_rate_extension_d = static_cast<int>(bits.GetBits(5));
    // Computed from the table and not from h.frame_rate, so a repeated extension does not scale
    // twice. n = 0, d = 0 keeps the table rate; n = 1, d = 2 gives two thirds of it.
    h.frame_rate = kFrameRateTable[h.frame_rate_code] * (h.frame_rate_extension_n + 1) /
                   (h.frame_rate_extension_d + 1);
    // The top bit is the escape. An escaped byte whose low four bits are not 5 leaves profile and
    // level as they were.
    if ((h.profile_and_level_indication >> 7) & 1) {
        // Escape: only the 4:2:2 profile at main level is known.
        if ((h.profile_and_level_indication & 15) == 5) {
            h.profile = 0x80 | 5;
            h.level = 8;
        }
    } else {
        // High bits are the profile, low four the level: 0x48 gives profile 4, level 8.
        h.profile = h.profile_and_level_indication >> 4;
        h.level = h.profile_and_level_indication & 0xF;
    }
    // Two high bits above the header's twelve: extension 1 with low part 904 gives 4096 + 904 =
    // 5000. The mask drops an extension added earlier.
    h.horizontal_size = (horizontal_size_extension << 12) | (h.horizontal_size & 0x0FFF);
    h.vertical_size = (vertical_size_extension << 12) | (h.vertical_size & 0x0FFF);
    // The extensions are the high bits of the sequence header's values: set, whatever number
    // of sequence extensions repeat them.
    h.bit_rate_value = (bit_rate_extension << 18) | (h.bit_rate_value & 0x3FFFF);
    // The value can reach 30 bits, and times 400 that exceeds 32 bits, hence the 64-bit product.
    h.bit_rate = 400ull * static_cast<std::uint64_t>(h.bit_rate_value);
    h.vbv_buffer_size = (vbv_buffer_size_extension << 10) | (h.vbv_buffer_size & 0x3FF);
    // The host takes 32 bits, so a larger rate is capped at the maximum instead of wrapping to a
    // small one.
    if (s.host != nullptr)
        s.host->SetBitRate(static_cast<std::uint32_t>(
            std::min<std::uint64_t>(h.bit_rate, std::numeric_limits<std::uint32_t>::max())));
}

void sequence_display_extension(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    auto& h = s.headers;
    h.video_format = static_cast<int>(bits.GetBits(3));
    h.color_description = static_cast<int>(bits.GetBits(1));
    // Without a colour description the three fields keep their earlier values.
    if (h.color_description) {
        h.color_primaries = static_cast<int>(bits.GetBits(8));
        h.transfer_characteristics = static_cast<int>(bits.GetBits(8));
        h.matrix_coefficients = static_cast<int>(bits.GetBits(8));
    }
    h.display_horizontal_size = static_cast<int>(bits.GetBits(14));
    bits.GetBit(); // marker
    h.display_vertical_size = static_cast<int>(bits.GetBits(14));
}

// Replaces just the matrices whose flag is set; the others stay in force. The four flags and their
// matrices come in a fixed order in the stream.
void quant_matrix_extension(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    auto& ld = s.base;
    // The single = is intended: it stores the flag and tests it in one step.
    if ((ld.load_intra_quantizer_matrix = static_cast<int>(bits.GetBits(1)))) {
        ReadMatrix(bits, ld.intra_quantizer_matrix);
        // A new luma matrix also serves chroma, unless a chroma matrix of its own follows below.
        // The chroma loads must therefore stay after these copies.
        ld.chroma_intra_quantizer_matrix = ld.intra_quantizer_matrix;
    }
    if ((ld.load_non_intra_quantizer_matrix = static_cast<int>(bits.GetBits(1)))) {
        ReadMatrix(bits, ld.non_intra_quantizer_matrix);
        ld.chroma_non_intra_quantizer_matrix = ld.non_intra_quantizer_matrix;
    }
    if ((ld.load_chroma_intra_quantizer_matrix = static_cast<int>(bits.GetBits(1))))
        ReadMatrix(bits, ld.chroma_intra_quantizer_matrix);
    if ((ld.load_chroma_non_intra_quantizer_matrix = static_cast<int>(bits.GetBits(1))))
        ReadMatrix(bits, ld.chroma_non_intra_quantizer_matrix);
}

void copyright_extension(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    auto& h = s.headers;
    h.copyright_flag = static_cast<int>(bits.GetBits(1));
    h.copyright_identifier = static_cast<int>(bits.GetBits(8));
    h.original_or_copy = static_cast<int>(bits.GetBits(1));
    bits.GetBits(7); // reserved
    bits.GetBit();
    h.copyright_number_1 = static_cast<int>(bits.GetBits(20));
    bits.GetBit();
    h.copyright_number_2 = static_cast<int>(bits.GetBits(22));
    bits.GetBit();
    h.copyright_number_3 = static_cast<int>(bits.GetBits(22));
}

void sequence_scalable_extension(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    auto& h = s.headers;
    // The two-bit code 0 to 3 is kept as 1 to 4. sequence_extension resets the mode, so this
    // extension has to come after it.
    s.base.scalable_mode = static_cast<int>(bits.GetBits(2)) + 1;
    h.layer_id = static_cast<int>(bits.GetBits(4));
    // These sizes and factors are in the stream for spatial scalability alone; in other modes the
    // fields keep their old values.
    if (s.base.scalable_mode == SC_SPAT) {
        h.lower_layer_prediction_horizontal_size = static_cast<int>(bits.GetBits(14));
        bits.GetBit();
        h.lower_layer_prediction_vertical_size = static_cast<int>(bits.GetBits(14));
        h.horizontal_subsampling_factor_m = static_cast<int>(bits.GetBits(5));
        h.horizontal_subsampling_factor_n = static_cast<int>(bits.GetBits(5));
        h.vertical_subsampling_factor_m = static_cast<int>(bits.GetBits(5));
        h.vertical_subsampling_factor_n = static_cast<int>(bits.GetBits(5));
    }
    if (s.base.scalable_mode == SC_TEMP) DecoderError("temporal scalability not implemented\n");
}

// Reads one pair of offsets for each field or frame displayed. The number depends on flags from
// picture_coding_extension, which must have been parsed for this picture first.
void picture_display_extension(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    auto& h = s.headers;
    int count = 1;
    if (h.progressive_sequence) {
        // In a progressive sequence the picture is shown once, twice with repeat_first_field, or
        // three times with top_field_first as well.
        if (h.repeat_first_field) count = h.top_field_first ? 3 : 2;
    } else if (h.picture_structure == FRAME_PICTURE) {
        // An interlaced frame picture has two fields, three when the first is repeated. A single
        // field picture keeps the count of 1.
        count = h.repeat_first_field ? 3 : 2;
    }
    for (int i = 0; i < count; ++i) {
        // The cast restores the sign of the 16-bit value: 0xFFF0 becomes -16.
        h.frame_center_horizontal_offset[i] = static_cast<std::int16_t>(bits.GetBits(16));
        bits.GetBit();
        h.frame_center_vertical_offset[i] = static_cast<std::int16_t>(bits.GetBits(16));
        bits.GetBit();
    }
}

// Sets the per-picture MPEG-2 parameters. DecodePicture uses picture_structure to pair fields, and
// WriteFrame uses progressive_frame to choose between frame and field output.
void picture_coding_extension(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    auto& h = s.headers;
    // First index: forward, then backward; second index: horizontal, then vertical.
    h.f_code[0][0] = static_cast<int>(bits.GetBits(4));
    h.f_code[0][1] = static_cast<int>(bits.GetBits(4));
    h.f_code[1][0] = static_cast<int>(bits.GetBits(4));
    h.f_code[1][1] = static_cast<int>(bits.GetBits(4));
    h.intra_dc_precision = static_cast<int>(bits.GetBits(2));
    h.picture_structure = static_cast<int>(bits.GetBits(2));
    h.top_field_first = static_cast<int>(bits.GetBits(1));
    h.frame_pred_frame_dct = static_cast<int>(bits.GetBits(1));
    h.concealment_motion_vectors = static_cast<int>(bits.GetBits(1));
    s.base.q_scale_type = static_cast<int>(bits.GetBits(1));
    h.intra_vlc_format = static_cast<int>(bits.GetBits(1));
    s.base.alternate_scan = static_cast<int>(bits.GetBits(1));
    h.repeat_first_field = static_cast<int>(bits.GetBits(1));
    h.chroma_420_type = static_cast<int>(bits.GetBits(1));
    h.progressive_frame = static_cast<int>(bits.GetBits(1));
    h.composite_display_flag = static_cast<int>(bits.GetBits(1));
    // The 20 bits below (1 + 3 + 1 + 7 + 8) are present only when the flag is set; otherwise the
    // fields keep earlier values.
    if (h.composite_display_flag) {
        h.v_axis = static_cast<int>(bits.GetBits(1));
        h.field_sequence = static_cast<int>(bits.GetBits(3));
        h.sub_carrier = static_cast<int>(bits.GetBits(1));
        h.burst_amplitude = static_cast<int>(bits.GetBits(7));
        h.sub_carrier_phase = static_cast<int>(bits.GetBits(8));
    }
    // The reserved structure 0 is read as a frame picture, which keeps every later address
    // inside the frame stores.
    if (h.picture_structure == 0) h.picture_structure = FRAME_PICTURE;
}

void picture_spatial_scalable_extension(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    auto& h = s.headers;
    // Holds for the current picture: picture_header clears it before parsing that picture's
    // extensions.
    s.base.pictureSpatialScalable = 1;
    h.lower_layer_temporal_reference = static_cast<int>(bits.GetBits(10));
    bits.GetBit();
    h.lower_layer_horizontal_offset = static_cast<int>(bits.GetBits(15));
    // Sign extension of a 15-bit two's complement value: 16384 becomes -16384 and 32767 becomes
    // -1.
    if (h.lower_layer_horizontal_offset >= 16384) h.lower_layer_horizontal_offset -= 32768;
    bits.GetBit();
    h.lower_layer_vertical_offset = static_cast<int>(bits.GetBits(15));
    if (h.lower_layer_vertical_offset >= 16384) h.lower_layer_vertical_offset -= 32768;
    h.spatial_temporal_weight_code_table_index = static_cast<int>(bits.GetBits(2));
    h.lower_layer_progressive_frame = static_cast<int>(bits.GetBits(1));
    h.lower_layer_deinterlaced_field_select = static_cast<int>(bits.GetBits(1));
}

// Runs at the end of each of the three header parsers and handles extensions and user data until
// another start code appears. The identifier alone picks the parser, whichever header came before.
void extension_and_user_data(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    bits.NextStartCode();
    for (;;) {
        // The code is only looked at here, so one that belongs to neither kind stays in the stream
        // for GetHeader to read.
        const std::uint32_t code = bits.ShowBits(32);
        if (code != EXTENSION_START_CODE && code != USER_DATA_START_CODE) return;
        bits.GetBits32();
        if (code == USER_DATA_START_CODE) {
            // User data is not kept; the search for the next start code passes over it.
            bits.NextStartCode();
            continue;
        }
        switch (bits.GetBits(4)) {
        case SEQUENCE_EXTENSION_ID: sequence_extension(s); break;
        case SEQUENCE_DISPLAY_EXTENSION_ID: sequence_display_extension(s); break;
        case QUANT_MATRIX_EXTENSION_ID: quant_matrix_extension(s); break;
        case COPYRIGHT_EXTENSION_ID: copyright_extension(s); break;
        case SEQUENCE_SCALABLE_EXTENSION_ID: sequence_scalable_extension(s); break;
        case PICTURE_DISPLAY_EXTENSION_ID: picture_display_extension(s); break;
        case PICTURE_CODING_EXTENSION_ID: picture_coding_extension(s); break;
        case PICTURE_SPATIAL_SCALABLE_EXTENSION_ID: picture_spatial_scalable_extension(s); break;
        case PICTURE_TEMPORAL_SCALABLE_EXTENSION_ID:
            DecoderError("temporal scalability not supported\n");
            break;
        // An unknown identifier is ignored, and the search below skips its contents.
        default: break;
        }
        // Realigns on the next start code, also skipping whatever the parser above left unread.
        bits.NextStartCode();
    }
}

// Starts a sequence with MPEG-1 meaning, then lets the extensions turn it into MPEG-2. Everything
// an extension builds on, such as the low size and rate bits, has to be stored before the last
// call.
void sequence_header(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    auto& ld = s.base;
    auto& h = s.headers;
    h.horizontal_size = static_cast<int>(bits.GetBits(12));
    h.vertical_size = static_cast<int>(bits.GetBits(12));
    // Half the height is reported, as one field is stored: 576 lines become 288, if the slot has
    // room for them.
    if (s.host != nullptr) {
        // The stored picture is one field; larger pictures are clipped into their slot.
        s.host->SetFrameSize(
            static_cast<std::uint32_t>(std::min(h.horizontal_size, kSlotWidth)),
            static_cast<std::uint32_t>(std::min(h.vertical_size / 2, kSlotRows - 1)));
    }
    h.aspect_ratio_information = static_cast<int>(bits.GetBits(4));
    h.frame_rate_code = static_cast<int>(bits.GetBits(4));
    // MPEG-1 states its rate here; a sequence extension (MPEG-2) scales it.
    h.frame_rate = kFrameRateTable[h.frame_rate_code];
    h.bit_rate_value = static_cast<int>(bits.GetBits(18));
    bits.GetBit(); // marker
    h.vbv_buffer_size = static_cast<int>(bits.GetBits(10));
    h.constrained_parameters_flag = static_cast<int>(bits.GetBits(1));
    // A header without its own matrices goes back to the defaults, so nothing loaded for an
    // earlier sequence stays in force.
    if ((ld.load_intra_quantizer_matrix = static_cast<int>(bits.GetBits(1))))
        ReadMatrix(bits, ld.intra_quantizer_matrix);
    else
        std::copy(kDefaultIntraQuantiserMatrix.begin(), kDefaultIntraQuantiserMatrix.end(),
                  ld.intra_quantizer_matrix.begin());
    if ((ld.load_non_intra_quantizer_matrix = static_cast<int>(bits.GetBits(1))))
        ReadMatrix(bits, ld.non_intra_quantizer_matrix);
    else
        ld.non_intra_quantizer_matrix.fill(16);
    // Copied once both luma matrices are final; a quant_matrix_extension can still give chroma its
    // own.
    ld.chroma_intra_quantizer_matrix = ld.intra_quantizer_matrix;
    ld.chroma_non_intra_quantizer_matrix = ld.non_intra_quantizer_matrix;
    // An MPEG-1 stream carries its rate here; a sequence extension (MPEG-2) replaces it.
    constexpr int kVariableBitRate = 0x3FFFF;
    // The rate is in units of 400 bits per second: 3750 means 1,500,000. The all-ones value marks
    // a variable rate and is not passed to the host.
    h.bit_rate = 400ull * static_cast<std::uint64_t>(h.bit_rate_value);
    if (h.bit_rate_value != kVariableBitRate && s.host != nullptr)
        s.host->SetBitRate(static_cast<std::uint32_t>(h.bit_rate));
    // Only a sequence extension makes the sequence MPEG-2.
    ld.mpeg2Flag = 0;
    // InitSequence refuses to allocate frame buffers until this is set.
    s.sequenceHeaderSeen = true;
    // Must stay last: sequence_extension sets the flag cleared above and merges its high bits into
    // the values just read.
    extension_and_user_data(s);
}

void group_of_pictures_header(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    auto& h = s.headers;
    h.drop_flag = static_cast<int>(bits.GetBits(1));
    h.hour = static_cast<int>(bits.GetBits(5));
    h.minute = static_cast<int>(bits.GetBits(6));
    // Marker between minutes and seconds; it has to be consumed to keep the time code aligned.
    bits.GetBit();
    h.sec = static_cast<int>(bits.GetBits(6));
    h.frame = static_cast<int>(bits.GetBits(6));
    h.closed_gop = static_cast<int>(bits.GetBits(1));
    h.broken_link = static_cast<int>(bits.GetBits(1));
    ++h.group_count;
    extension_and_user_data(s);
}

// Reads the fields common to MPEG-1 and MPEG-2, then the extensions, which for MPEG-2 supply the
// rest of the picture parameters.
void picture_header(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    auto& h = s.headers;
    s.base.pictureSpatialScalable = 0;
    h.temporal_reference = static_cast<int>(bits.GetBits(10));
    h.picture_coding_type = static_cast<int>(bits.GetBits(3));
    h.vbv_delay = static_cast<int>(bits.GetBits(16));
    // The forward vector fields are sent for P and B pictures, the backward ones for B alone. For
    // other types the old values remain, so check the coding type before using them.
    if (h.picture_coding_type == P_TYPE || h.picture_coding_type == B_TYPE) {
        h.full_pel_forward_vector = static_cast<int>(bits.GetBits(1));
        h.forward_f_code = static_cast<int>(bits.GetBits(3));
    }
    if (h.picture_coding_type == B_TYPE) {
        h.full_pel_backward_vector = static_cast<int>(bits.GetBits(1));
        h.backward_f_code = static_cast<int>(bits.GetBits(3));
    }
    h.extra_information_picture_count = 0;
    // Each 1 bit announces one extra byte and a 0 ends the list: two bytes take 9 + 9 + 1 = 19
    // bits and give a count of 2. The bytes are dropped.
    while (bits.GetBit()) {
        bits.FlushBits(8);
        ++h.extra_information_picture_count;
    }
    extension_and_user_data(s);
}

} // namespace

// Hands the text on as a diagnostic and changes no decoder state; the callers here have no error
// path of their own.
void DecoderError(const char* text) { platform::reportDiagnostic(text); }

// Advances to the next picture header or sequence end, taking in sequence and group headers on the
// way. Both exits return 1, so a caller tells them apart by s.sequenceEnd.
int GetHeader(MpegDecoderState& s) {
    auto& bits = s.base.bits;
    // Both flags describe this call alone, so they are cleared before the search.
    s.endOfStream = false;
    s.sequenceEnd = false;
    for (;;) {
        bits.NextStartCode();
        const std::uint32_t code = bits.GetBits32();
        switch (code) {
        case SEQUENCE_HEADER_CODE: sequence_header(s); break;
        case GROUP_START_CODE: group_of_pictures_header(s); break;
        // Returns with the stream just after the picture's headers and extensions, where its slice
        // data begins.
        case PICTURE_START_CODE: picture_header(s); return 1;
        case SEQUENCE_END_CODE:
            // At the end of the input only more end codes follow.
            bits.NextStartCode();
            s.sequenceEnd = true;
            // Both conditions are needed: another sequence may follow an end code, giving
            // sequenceEnd without endOfStream. ShowBits leaves the code unread for the next call.
            s.endOfStream = bits.InputExhausted() && bits.ShowBits(32) == SEQUENCE_END_CODE;
            return 1;
        // Other start codes, such as the slices of a picture that was not decoded, are passed
        // over. This is how SkipHeaders can step across pictures.
        default: break;
        }
    }
}

} // namespace mpeg

/*
 * Names the numeric codes that bitstream fields are compared with, mostly in the stream's own
 * encoding so that a field can be tested as read, and declares the lookup tables.
 */
#pragma once
// Constants and fixed tables of the MPEG-1/2 video syntax (values in MpegVlc_tables.cpp).
#include <array>
#include <cstdint>

namespace mpeg {

// picture_coding_type
inline constexpr int I_TYPE = 1;
inline constexpr int P_TYPE = 2;
inline constexpr int B_TYPE = 3;
inline constexpr int D_TYPE = 4;

// picture_structure
inline constexpr int TOP_FIELD = 1;
inline constexpr int BOTTOM_FIELD = 2;
// Equals TOP_FIELD | BOTTOM_FIELD, as a frame picture carries both fields.
inline constexpr int FRAME_PICTURE = 3;

// chroma_format
inline constexpr int CHROMA420 = 1;
inline constexpr int CHROMA422 = 2;
inline constexpr int CHROMA444 = 3;

// macroblock_type flags
inline constexpr int MACROBLOCK_INTRA = 1;
// The flags are separate bits, so one type can combine them: forward motion with a pattern is 8 +
// 2 = 10.
inline constexpr int MACROBLOCK_PATTERN = 2;
inline constexpr int MACROBLOCK_MOTION_BACKWARD = 4;
inline constexpr int MACROBLOCK_MOTION_FORWARD = 8;
inline constexpr int MACROBLOCK_QUANT = 16;

// frame_motion_type / field_motion_type
inline constexpr int MC_FIELD = 1;
inline constexpr int MC_FRAME = 2;
// Shares the value 2 with MC_FRAME: 16x8 prediction belongs to field pictures and frame prediction
// to frame pictures, so a test needs picture_structure as well.
inline constexpr int MC_16X8 = 2;
inline constexpr int MC_DMV = 3;

// scalable_mode (stored value + 1, so that 0 is "none")
inline constexpr int SC_NONE = 0;
inline constexpr int SC_DP = 1;
inline constexpr int SC_SPAT = 2;
inline constexpr int SC_SNR = 3;
inline constexpr int SC_TEMP = 4;

// Start codes (Table 6-1 and the system layer).
inline constexpr std::uint32_t PICTURE_START_CODE = 0x100;
// The low byte counts macroblock rows from 1: 0x101 starts in the top row, 0x103 in the third. The
// 00 00 01 prefix is part of the value, so compare all 32 bits.
inline constexpr std::uint32_t SLICE_START_CODE_MIN = 0x101;
inline constexpr std::uint32_t SLICE_START_CODE_MAX = 0x1AF;
inline constexpr std::uint32_t USER_DATA_START_CODE = 0x1B2;
inline constexpr std::uint32_t SEQUENCE_HEADER_CODE = 0x1B3;
inline constexpr std::uint32_t EXTENSION_START_CODE = 0x1B5;
inline constexpr std::uint32_t SEQUENCE_END_CODE = 0x1B7;
inline constexpr std::uint32_t GROUP_START_CODE = 0x1B8;
inline constexpr std::uint32_t ISO_END_CODE = 0x1B9;
inline constexpr std::uint32_t PACK_START_CODE = 0x1BA;
inline constexpr std::uint32_t SYSTEM_START_CODE = 0x1BB;
inline constexpr std::uint32_t VIDEO_ELEMENTARY_STREAM = 0x1E0;

// Extension identifiers (Table 6-2).
inline constexpr int SEQUENCE_EXTENSION_ID = 1;
inline constexpr int SEQUENCE_DISPLAY_EXTENSION_ID = 2;
inline constexpr int QUANT_MATRIX_EXTENSION_ID = 3;
inline constexpr int COPYRIGHT_EXTENSION_ID = 4;
inline constexpr int SEQUENCE_SCALABLE_EXTENSION_ID = 5;
inline constexpr int PICTURE_DISPLAY_EXTENSION_ID = 7;
inline constexpr int PICTURE_CODING_EXTENSION_ID = 8;
inline constexpr int PICTURE_SPATIAL_SCALABLE_EXTENSION_ID = 9;
inline constexpr int PICTURE_TEMPORAL_SCALABLE_EXTENSION_ID = 10;

extern const std::array<std::array<std::uint8_t, 64>, 2> kScan; // [alternate_scan][scan position]
extern const std::array<std::uint8_t, 64> kDefaultIntraQuantiserMatrix;
extern const std::array<std::uint8_t, 32> kNonLinearQuantiserScale;
extern const std::array<std::uint8_t, 4> kBlockCount;
extern const std::array<double, 16> kFrameRateTable;

} // namespace mpeg

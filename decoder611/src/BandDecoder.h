#pragma once
// Band decoding: the stream header, the band headers and the two coefficient codings.
#include "BandGeometry.h"
#include "BitReader.h"
#include "HuffmanTable.h"

#include <cstdint>

namespace zunder {

struct Dec611Context;

// Band types of a band header.
inline constexpr int32_t EmptyBandClass = -1;

DecodeError ReadStreamHeader(BitReader& reader);
// codingClass is 0, 1 or EmptyBandClass; the quantiser is read for every valid type.
DecodeError ReadBandHeader(BitReader& reader, int32_t& codingClass, int16_t& quantiser);
// Fills the band row by row; coefficients decoded before an error stay in place and the rest of
// the band becomes zero. With rowValues (one flag a row), a row left unflagged holds only zeros.
DecodeError DecodeBandCoefficients(BitReader& reader, const HuffmanTable& table,
                                   int32_t codingClass, const BandRecord& band,
                                   bool* rowValues = nullptr);
// The stream header and the 42 bands with error recovery; false (State 6) on a wrong stream
// header. Every band is zero where its row flags say so and decoded elsewhere; a band without
// data is only flagged (its coefficients are left as they were, which the synthesis never reads),
// so the planes may hold the previous frame.
bool DecodeFrameBands(Dec611Context& ctx);

} // namespace zunder

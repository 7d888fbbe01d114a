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
// the band becomes zero.
DecodeError DecodeBandCoefficients(BitReader& reader, const HuffmanTable& table, int32_t codingClass,
                                   const BandRecord& band);
// Zeros over the whole band.
void ClearBand(const BandRecord& band);
// One flag a row of the band: whether it holds a value other than zero. Nothing without flags.
void MarkRowValues(const BandRecord& band, bool* rowValues);
// The stream header and the 42 bands with error recovery; false (State 6) on a wrong stream
// header. Every band is written (bands without data become zero), so the planes may hold the
// previous frame.
bool DecodeFrameBands(Dec611Context& ctx);

} // namespace zunder

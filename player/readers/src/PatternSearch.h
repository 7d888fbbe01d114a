#pragma once
// The byte-by-byte searches of the readers (sync bytes, "@D") done over a buffered window:
// same positions found, a fraction of the reads.
#include <cstdint>
#include <span>

class RecordingFile;

// First position p with from <= p <= last where the pattern lies whole inside the file;
// -1 when there is none.
int64_t FindPatternForward(RecordingFile& file, std::span<const uint8_t> pattern, int64_t from,
                           int64_t last);
// Greatest position p with first <= p <= from; -1 when there is none.
int64_t FindPatternBackward(RecordingFile& file, std::span<const uint8_t> pattern, int64_t from,
                            int64_t first);

#pragma once
// The byte-by-byte searches of the readers (sync bytes, "@D") done over a buffered window:
// same positions found, a fraction of the reads, and a gap of gigabytes crossed at the speed of
// the reads (each window is scanned, not compared at every byte) or, where the gap is a hole
// of a sparse file, without reading it.
#include <cstdint>
#include <functional>
#include <span>

class RecordingFile;

// Asked before each window is read: true ends the search as if nothing were found.
using SearchStop = std::function<bool()>;

// First position p with from <= p <= last where the pattern (at least one byte) lies whole
// inside the file; -1 when there is none.
int64_t FindPatternForward(RecordingFile& file, std::span<const uint8_t> pattern, int64_t from,
                           int64_t last, const SearchStop& stop = {});
// Greatest position p with first <= p <= from; -1 when there is none.
int64_t FindPatternBackward(RecordingFile& file, std::span<const uint8_t> pattern, int64_t from,
                            int64_t first, const SearchStop& stop = {});

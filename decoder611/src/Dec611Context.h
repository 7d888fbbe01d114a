#pragma once
// Dec611Context: the decoder's one process-wide state. Every export works on it; there is no
// locking, so one caller at a time.
#include "BandGeometry.h"
#include "BandRowValues.h"
#include "BitReader.h"
#include "HuffmanTable.h"
#include "ZunderTables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zunder {

// Dec611Context::State codes.
enum DecoderState : int32_t {
    StateOk = 0,
    StateNoMmx = 2, // never raised here: every x86-64 processor has what we need
    StatePictureTooSmall = 5,
    StateBadStreamHeader = 6,
};

struct DecoderEvent {
    int32_t code;
    int32_t band;
    friend bool operator==(const DecoderEvent&, const DecoderEvent&) = default;
};
using DecoderEventHandler = void (*)(const DecoderEvent*);

struct Dec611Context {
    int32_t FrameWidth = 0;
    int32_t FrameHeight = 0;
    int32_t OutputWidth = 0;
    int32_t OutputHeight = 0;
    int32_t OutputStride = 0;
    uint32_t LastDataLength = 0;

    // The frame being decoded.
    const uint8_t* Data = nullptr;
    uint32_t DataLength = 0;

    std::unique_ptr<uint8_t[]> WorkBuffer;
    size_t WorkBufferSize = 0;
    std::unique_ptr<uint8_t[]> ConvBuffer;
    size_t ConvBufferSize = 0;
    // The synthesis' scratch: each level's vertical output, then the picture rows of the last
    // level; sized with the work buffer.
    std::unique_ptr<int16_t[]> SweepScratch;
    size_t SweepScratchSize = 0;

    int32_t State = StateOk;
    DecoderEventHandler EventHandler = nullptr;
    int32_t LastError = 0;
    std::array<char, 80> MessageBuffer{};

    // Header bytes 232-431 of the last accepted header: the VBI stripe bitmap.
    std::array<uint8_t, 200> StripeBitmap{};
    BandLayout Layout;
    std::array<int16_t, BandCount> Quantisers{};
    // The rows of the last frame's bands that hold values.
    BandRowValues RowValues;
    HuffmanTables Huffman;
    BitReader Reader;
};

Dec611Context& decoderContext();

// Raises an event through the installed handler; nothing happens without one.
void RaiseDecoderEvent(Dec611Context& ctx, int32_t code, int32_t band);

} // namespace zunder

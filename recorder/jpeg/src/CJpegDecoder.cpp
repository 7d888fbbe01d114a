// CJpegDecoder: the object, its allocation table and the single error exit.
#include "recorder/jpeg/CJpegDecoder.h"

#include <cstdlib>
#include <limits>

#include "JpegInternal.h"

CJpegDecoder::CJpegDecoder(CInputStream* stream, bool useMmx) {
    try {
        Init(stream, useMmx);
        FindSoi();
        switch (ProcessMarkers()) {
        case 0xC0:
        case 0xC1: ReadSof(); break;
        case 0xC2:
            Progressive = 1;
            ReadSof();
            break;
        case 0xC9: Terminate(JpegDecodeError::ArithmeticCoding);
        default: Terminate(JpegDecodeError::FrameTypeRefused);
        }
    } catch (const JpegExit&) {
        // The error exit has recorded the code and released everything.
    }
}

CJpegDecoder::~CJpegDecoder() { FreeAll(); }

void CJpegDecoder::Init(CInputStream* stream, bool useMmx) {
    // Every field but the block and colour tables starts at its default (member initialisers).
    Stream = stream;
    UseMmx = useMmx;
    UseMmxIdct = useMmx; // MMX is reported present on every processor
    Stream->OnAttach();
    UseMmxBits = false;
    FillBuffer();
    PrimeMarkerWindow();
}

size_t CJpegDecoder::CheckedProduct(size_t a, size_t b) {
    if (a != 0 && b > std::numeric_limits<size_t>::max() / a)
        Terminate(JpegDecodeError::OutOfMemory);
    return a * b;
}

void* CJpegDecoder::Alloc(size_t size, bool cleared) {
    int slot = 0;
    while (slot < MaxBlockSlots && Blocks[slot] != nullptr) ++slot;
    if (slot == MaxBlockSlots) Terminate(JpegDecodeError::BlockTableFull);
    if (size > std::numeric_limits<size_t>::max() - 8) Terminate(JpegDecodeError::OutOfMemory);
    // calloc gives the zero fill (and keeps untouched pages of large buffers unmapped).
    void* block = cleared ? std::calloc(size + 8, 1) : std::malloc(size + 8);
    if (block == nullptr) Terminate(JpegDecodeError::OutOfMemory);
    Blocks[slot] = block;
    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    return reinterpret_cast<void*>((address + 7) & ~uintptr_t{7});
}

void CJpegDecoder::Terminate(int code) {
    if (!TrailingRead) {
        ErrorCode = code;
        FreeAll();
    }
    throw JpegExit{};
}

void CJpegDecoder::FreeAll() {
    if (Stream != nullptr) {
        Stream->OnDetach();
        Stream = nullptr;
    }
    for (void*& block : Blocks) {
        std::free(block);
        block = nullptr;
    }
}

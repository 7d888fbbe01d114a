// CJpegDecoder: frame and scan set-up, Begin and the line driver DecodeLine.
#include <algorithm>

#include "JpegInternal.h"
#include "recorder/jpeg/CJpegTableStore.h"
#include "recorder/jpeg/CJpegDecoder.h"

namespace {
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

struct Layout {
    int scanType;
    int hSamp, vSamp;
    int blocksPerMcu;
    int mcuWidth, mcuHeight;
};
constexpr Layout ColourLayouts[] = {
    {1, 1, 1, 3, 8, 8},
    {2, 2, 1, 4, 16, 8},
    {3, 1, 2, 4, 8, 16},
    {4, 2, 2, 6, 16, 16},
};
} // namespace

int CJpegDecoder::Begin() {
    if (Ready) return 0;
    if (ErrorCode != 0) return -1;
    try {
        InitFrame();
        if (Progressive) {
            InitProgressive();
        } else {
            InitScan();
        }
    } catch (const JpegExit&) {
        return -1;
    }
    Ready = true;
    return 0;
}

void CJpegDecoder::SetTableStore(CJpegTableStore* store) {
    if (!Ready) TableStore = store;
}

bool CJpegDecoder::SetReduction(int reduction) {
    if (ErrorCode != 0 || Ready || reduction < 0 || reduction > 3) return false;
    Reduction = reduction;
    if (reduction != 0 && UseMmxIdct) {
        // The reduced transforms take dequantised coefficients: the tables read so far go
        // back to the integer path's form, and later ones are read in it.
        UseMmxIdct = false;
        for (int t = 0; t < 4; ++t)
            if (QuantTables[t] != nullptr)
                std::copy(ReadQuant[t], ReadQuant[t] + 64, QuantTables[t]);
    }
    return true;
}

void CJpegDecoder::ChooseLayout() {
    if (ComponentCount == 1) {
        if (CompHSamp[0] == 0 || CompVSamp[0] == 0) Terminate(JpegDecodeError::Sampling);
        ScanType = 0;
        MaxBlocksPerMcu = 1;
        McuWidth = 8;
        McuHeight = 8;
        return;
    }
    if (ComponentCount != 3) Terminate(JpegDecodeError::ComponentCount);
    for (int c = 1; c < 3; ++c)
        if (CompHSamp[c] != 1 || CompVSamp[c] != 1) Terminate(JpegDecodeError::Sampling);
    for (const Layout& layout : ColourLayouts) {
        if (CompHSamp[0] == layout.hSamp && CompVSamp[0] == layout.vSamp) {
            ScanType = layout.scanType;
            MaxBlocksPerMcu = layout.blocksPerMcu;
            McuWidth = layout.mcuWidth;
            McuHeight = layout.mcuHeight;
            return;
        }
    }
    Terminate(JpegDecodeError::Sampling);
}

void CJpegDecoder::InitFrame() {
    ChooseLayout();
    MaxMcusPerRow = CeilDiv(Width, McuWidth);
    MaxMcusPerCol = CeilDiv(Height, McuHeight);
    BytesPerPixel = ScanType == 0 ? 1 : 4;
    OutWidth = GetOutputWidth();
    OutMcusPerRow = MaxMcusPerRow;
    LineBytes = OutWidth * BytesPerPixel;
    LineBytesRounded = CeilDiv(Width, 16) * 16 * BytesPerPixel;
    MaxBlocksPerRow = MaxBlocksPerMcu * MaxMcusPerRow;
    // The lines stay cleared: the plain converters leave each pixel's fourth byte as it is.
    ScanLine0 = static_cast<unsigned char*>(Alloc(static_cast<size_t>(LineBytesRounded) + 8));
    ScanLine1 = static_cast<unsigned char*>(Alloc(static_cast<size_t>(LineBytesRounded) + 8));
    if (MaxBlocksPerRow > MaxRowBlocks) Terminate(JpegDecodeError::BlockRange);
    // The blocks are left uncleared: each is cleared or loaded whole before it is read. The
    // samples stay cleared: the rows given out whole reach past what a reduced MCU row wrote.
    auto* blocks =
        static_cast<int16_t*>(Alloc(static_cast<size_t>(MaxBlocksPerRow) * 128 + 8, false));
    for (int i = 0; i < MaxBlocksPerRow; ++i) {
        BlockSeg[i] = blocks + 64 * i;
        BlockMaxZag[i] = 64;
    }
    SampleBuf = static_cast<unsigned char*>(Alloc(static_cast<size_t>(MaxBlocksPerRow) * 64 + 8));
    LinesLeft = GetOutputHeight();
    McuLinesLeft = 0;
    McuRowsLeft = MaxMcusPerCol;
    InitColorTables();
    if (Reduction != 0) SetupReducedOutput();
}

// The frame's MCU is 8 or 16 pixels a side, so 1 to 8 of its reduced areas fill 8 samples.
void CJpegDecoder::SetupReducedOutput() {
    ReducedAcross = 8 / (McuWidth >> Reduction);
    ReducedDown = 8 / (McuHeight >> Reduction);
    OutMcusPerRow = CeilDiv(MaxMcusPerRow, ReducedAcross);
    ReducedMcuOffsets =
        static_cast<int32_t*>(Alloc(static_cast<size_t>(MaxBlocksPerRow) * sizeof(int32_t), false));
    ScanType = ScanType == 0 ? 0 : 1;
    McuWidth = 8;
    McuHeight = 8;
}

void CJpegDecoder::SetupMcuOrder() {
    int hMax = 1;
    int vMax = 1;
    for (int c = 0; c < ComponentCount; ++c) {
        hMax = std::max(hMax, CompHSamp[c]);
        vMax = std::max(vMax, CompVSamp[c]);
    }
    for (int c = 0; c < ComponentCount; ++c) {
        CompHBlocks[c] = CeilDiv(CeilDiv(CompHSamp[c] * Width, hMax), 8);
        CompVBlocks[c] = CeilDiv(CeilDiv(CompVSamp[c] * Height, vMax), 8);
    }
    int blocks = 0;
    if (ScanCompCount == 1) {
        McusPerRow = CompHBlocks[ScanComps[0]];
        McusPerCol = CompVBlocks[ScanComps[0]];
        blocks = 1;
    } else {
        McusPerRow = CeilDiv(CeilDiv(Width, 8), hMax);
        McusPerCol = CeilDiv(CeilDiv(Height, 8), vMax);
        for (int i = 0; i < ScanCompCount; ++i)
            blocks += CompHSamp[ScanComps[i]] * CompVSamp[ScanComps[i]];
    }
    // Refused before the block list is written: the list has 10 entries, a row MaxBlocksPerRow.
    if (blocks > MaxMcuBlocks || static_cast<long long>(blocks) * McusPerRow > MaxBlocksPerRow)
        Terminate(JpegDecodeError::BlockRange);
    BlocksPerMcu = blocks;
    int b = 0;
    for (int i = 0; i < ScanCompCount; ++i) {
        const int c = ScanComps[i];
        const int count = ScanCompCount == 1 ? 1 : CompHSamp[c] * CompVSamp[c];
        for (int k = 0; k < count; ++k) McuBlockComp[b++] = c;
    }
    if (Reduction != 0) SetupReducedPlaces();
}

void CJpegDecoder::CheckHuffTables() {
    auto defined = [this](int slot) {
        return slot >= 0 && slot < 8 && HuffCounts[slot] != nullptr;
    };
    for (int i = 0; i < ScanCompCount; ++i) {
        const int c = ScanComps[i];
        if (SpectralStart == 0 && !defined(CompDcTable[c]))
            Terminate(JpegDecodeError::HuffTableMissing);
        if (SpectralEnd > 0 && !defined(CompAcTable[c]))
            Terminate(JpegDecodeError::HuffTableMissing);
    }
    for (int slot = 0; slot < 8; ++slot) {
        if (!defined(slot)) continue;
        if (HuffTables[slot] == nullptr && TableStore != nullptr) {
            HuffTables[slot] = TableStore->Slot(slot);
            if (HuffTables[slot] == nullptr) Terminate(JpegDecodeError::OutOfMemory);
        }
        if (HuffTables[slot] == nullptr)
            HuffTables[slot] = static_cast<JpegHuffTable*>(Alloc(sizeof(JpegHuffTable)));
        BuildHuffmanTable(slot, HuffTables[slot]);
    }
}

void CJpegDecoder::CheckQuantTables() {
    for (int i = 0; i < ScanCompCount; ++i) {
        const int table = CompQuant[ScanComps[i]];
        if (table < 0 || table > 3 || QuantTables[table] == nullptr)
            Terminate(JpegDecodeError::QuantTableMissing);
    }
}

// The scan start shared by sequential and progressive pictures (after SOS was found).
void CJpegDecoder::StartScan() {
    ReadSos();
    SetupMcuOrder();
    CheckHuffTables();
    CheckQuantTables();
    for (int32_t& dc : LastDc) dc = 0;
    EobRun = 0;
    if (RestartInterval != 0) {
        RestartsLeft = RestartInterval;
        NextRestartNum = 0;
    }
    if (!Progressive && UseMmx) UseMmxBits = true;
    ResetEntropyReader();
}

void CJpegDecoder::InitScan() {
    if (ProcessMarkers() != 0xDA) Terminate(JpegDecodeError::StrayMarker);
    StartScan();
    // Only the first scan is decoded: a colour picture whose first scan is not the
    // interleaved Y, Cb, Cr would come out as garbage, so it is refused.
    if (ComponentCount == 3 &&
        (ScanCompCount != 3 || ScanComps[0] != 0 || ScanComps[1] != 1 || ScanComps[2] != 2))
        Terminate(JpegDecodeError::BlockRange);
}

int CJpegDecoder::DecodeLine(unsigned char** line, int* length) {
    if (ErrorCode != 0 || !Ready) return -1;
    if (LinesLeft == 0) return 1;
    if (McuLinesLeft == 0) {
        try {
            ProduceRow();
        } catch (const JpegExit&) {
            return -227;
        }
    }
    *line = FillLine();
    *length = LineBytes;
    --McuLinesLeft;
    --LinesLeft;
    return 0;
}

bool CJpegDecoder::RowsAvailable() { return JpegSimd().UseSsse3(); }

int CJpegDecoder::DecodeRows(unsigned char* first, ptrdiff_t pitch, bool redFirst) {
    if (ErrorCode != 0 || !Ready) return -1;
    if (LinesLeft == 0) return 0;
    try {
        ProduceRow();
    } catch (const JpegExit&) {
        return -227;
    }
    const int lines = std::min(McuHeight, LinesLeft);
    WritePackedRows(first, pitch, lines, redFirst);
    LinesLeft -= lines;
    McuLinesLeft = 0;
    return lines;
}

void CJpegDecoder::ProduceRow() {
    if (Reduction != 0) {
        ProduceReducedRow();
        return;
    }
    if (Progressive) {
        LoadCoefRow();
    } else if (UseMmxBits) {
        DecodeNextRowMmx();
    } else {
        DecodeNextRow();
    }
    TransformRow();
    if (!Progressive && LinesLeft <= McuHeight) ReadTrailingMarkers();
    McuLinesLeft = McuHeight;
}

// One MCU row of the reduced picture from up to ReducedDown MCU rows of the frame.
void CJpegDecoder::ProduceReducedRow() {
    for (int k = 0; k < ReducedDown && McuRowsLeft > 0; ++k) {
        if (Progressive) {
            LoadCoefRow();
        } else {
            DecodeNextRow();
        }
        TransformReducedRow(k);
        if (--McuRowsLeft == 0 && !Progressive) ReadTrailingMarkers();
    }
    McuLinesLeft = McuHeight;
}

// After the last row of a sequential picture the segments up to the next marker are read
// once. Its marker is unused, so a fault there no longer costs the picture its last row.
void CJpegDecoder::ReadTrailingMarkers() {
    TrailingRead = true;
    try {
        RestartMarkerReader();
        ProcessMarkers();
    } catch (const JpegExit&) {}
    TrailingRead = false;
}

unsigned char* CJpegDecoder::FillLine() {
    const int y = McuHeight - McuLinesLeft;
    const bool pairs = ScanType == 3 || ScanType == 4; // two lines made at once
    if (ScanType != 0 && JpegUseSse2()) {
        if (pairs && McuLinesLeft % 2 != 0) return ScanLine1;
        ConvertColourSimd(y);
        return ScanLine0;
    }
    switch (ScanType) {
    case 0: ConvertGray(y); return ScanLine0;
    case 1: ConvertH1V1(y); return ScanLine0;
    case 2: ConvertH2V1(y); return ScanLine0;
    default:
        if (McuLinesLeft % 2 != 0) return ScanLine1;
        if (ScanType == 3) {
            ConvertH1V2(y);
        } else {
            ConvertH2V2(y);
        }
        return ScanLine0;
    }
}

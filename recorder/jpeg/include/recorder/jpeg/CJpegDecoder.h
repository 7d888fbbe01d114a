#pragma once
// The recorder's line-by-line JPEG decoder: one object per picture, placed on the caller's
// stack; Huffman sequential (SOF0, SOF1) and progressive (SOF2) frames with 8-bit samples,
// grey or Y Cb Cr with Y sampled 1x1, 2x1, 1x2 or 2x2. Lines come out top first, grey as one
// byte per pixel, colour as R, G, B, 0.
#include <cstddef>
#include <cstdint>

#include "recorder/jpeg/CInputStream.h"
#include "recorder/jpeg/JpegDecodeError.h"

class CJpegTableStore;
struct JpegHuffTable;
struct JpegFastReader;
struct CoefBuffer;

class CJpegDecoder {
public:
    CJpegDecoder(CInputStream* stream, bool useMmx);
    ~CJpegDecoder();
    CJpegDecoder(const CJpegDecoder&) = delete;
    CJpegDecoder& operator=(const CJpegDecoder&) = delete;

    int GetError() const { return ErrorCode; }
    int Begin();
    int GetWidth() const { return Width; }
    int GetHeight() const { return Height; }
    int GetComponents() const { return ComponentCount; }
    int GetBytesPerPixel() const { return BytesPerPixel; }
    int DecodeLine(unsigned char** line, int* length);
    // The next MCU row's lines as packed 3-byte pixels, B, G, R or (redFirst) R, G, B, grey
    // repeated, line i at first + i * pitch: the lines DecodeLine would give, repacked. Only
    // where RowsAvailable() (SSSE3, not forced scalar). Returns how many lines (0 after the
    // last), or DecodeLine's failure results.
    int DecodeRows(unsigned char* first, ptrdiff_t pitch, bool redFirst = false);
    static bool RowsAvailable();
    // Decodes at 1 / 2^reduction of the size (0 to 3; 3 is the DC alone): each sample is the
    // mean of the block of full-size samples it stands for, from reduced inverse transforms.
    // Only between the constructor and Begin; the coefficients then take the integer path.
    // DecodeLine and DecodeRows then give the reduced lines.
    bool SetReduction(int reduction);
    // Builds the Huffman tables in the store's slots (kept after this decoder) instead of its
    // own, so tables the previous picture built are not built again. Only before Begin.
    void SetTableStore(CJpegTableStore* store);
    int GetOutputWidth() const { return (Width + (1 << Reduction) - 1) >> Reduction; }
    int GetOutputHeight() const { return (Height + (1 << Reduction) - 1) >> Reduction; }

    // The two inverse transforms, public for the transform tests. IdctMmx dequantises with
    // a pre-scaled natural-order table; IdctInt takes dequantised coefficients and uses the
    // block as scratch.
    static void IdctMmx(const int16_t* coef, const int16_t* quant, unsigned char* const rows[8],
                        int column);
    static void IdctInt(int16_t* block, unsigned char* out);
    // Forces the plain scalar code (IdctMmx, colour conversion) even where SSE2 is there;
    // both give the same samples.
    static void ForceScalar(bool scalar);

    static constexpr int MaxBlockSlots = 100;
    static constexpr int MaxRowBlocks = 6144;
    static constexpr int MaxMcuBlocks = 10;
    // Larger frames and longer progressive pictures are refused.
    static constexpr int MaxDimension = 8192;
    static constexpr int MaxProgressiveScans = 1000;

private:
    friend struct CJpegDecoderProbe; // bit-reader tests
    friend struct JpegFastReader;    // the row decoder's entropy reader

    // Part: object, allocation and the error exit
    void Init(CInputStream* stream, bool useMmx);
    void* Alloc(size_t size, bool cleared = true);
    [[noreturn]] void Terminate(int code);
    void FreeAll();
    size_t CheckedProduct(size_t a, size_t b);

    // Input buffer and bit readers
    void FillBuffer();
    int GetByte();
    int GetBytePad(bool* pad);
    void PushBack(int byte);
    template <bool Entropy>
    int TakeWindowBits(int n);
    int GetBits(int n);
    int GetEntropyByte();
    void PrimeMarkerWindow();
    void PrimeEntropyWindow();
    void PrimeMmxWindow();
    void ResetEntropyReader();
    void RestartMarkerReader();

    // Markers and table segments
    void FindSoi();
    int ProcessMarkers();
    void ReadSof();
    void ReadSos();
    void ReadDht();
    void ReadDqt();
    void ReadDri();
    void SkipSegment();
    void BuildHuffmanTable(int slot, JpegHuffTable* table);

    // Frame and scan set-up and the line driver
    void InitFrame();
    void ChooseLayout();
    void SetupMcuOrder();
    void CheckHuffTables();
    void CheckQuantTables();
    void StartScan();
    void InitScan();
    void ProduceRow();
    void ProduceReducedRow();
    void ReadTrailingMarkers();
    unsigned char* FillLine();

    // Sequential entropy decoding and restarts
    template <bool Unscaled>
    void DecodeRow();
    void DecodeNextRow();
    void DecodeNextRowMmx();
    void ProcessRestart();

    // Progressive decoding
    void InitProgressive();
    CoefBuffer* CreateCoefBuffer(int component, int entrySide);
    int16_t* CoefEntry(CoefBuffer* buffer, int x, int y);
    bool DecodeProgressiveScan();
    void CheckProgressiveScan();
    template <auto DecodeBlock>
    void DecodeScan();
    void DecodeDcFirst(JpegFastReader& reader, int c, int x, int y);
    void DecodeDcRefine(JpegFastReader& reader, int c, int x, int y);
    void DecodeAcFirst(JpegFastReader& reader, int c, int x, int y);
    void DecodeAcRefine(JpegFastReader& reader, int c, int x, int y);
    void RefineNonZero(JpegFastReader& reader, int16_t* entry, int zigzagPos);
    void LoadCoefRow();

    // Inverse DCT
    void TransformRow();
    void TransformReducedRow(int rowInGroup);
    void SetupReducedOutput();
    void SetupReducedPlaces();
    static void EndMmx() {}

    // Colour conversion and output lines
    void InitColorTables();
    void ConvertGray(int y);
    void ConvertH1V1(int y);
    void ConvertH2V1(int y);
    void ConvertH1V2(int y);
    void ConvertH2V2(int y);
    void ConvertColourSimd(int y);
    void WritePackedRows(unsigned char* first, ptrdiff_t pitch, int lines, bool redFirst);

    int32_t Width = 0;
    int32_t Height = 0;
    CInputStream* Stream = nullptr;
    int32_t Progressive = 0;
    uint8_t* HuffCounts[8] = {};
    uint8_t* HuffSymbols[8] = {};
    int16_t* QuantTables[4] = {};
    int32_t ScanType = 0;
    int32_t ComponentCount = 0;
    int32_t CompHSamp[4] = {};
    int32_t CompVSamp[4] = {};
    int32_t CompQuant[4] = {};
    int32_t CompId[4] = {};
    int32_t CompHBlocks[4] = {};
    int32_t CompVBlocks[4] = {};
    int32_t ScanCompCount = 0;
    int32_t ScanComps[4] = {};
    int32_t CompDcTable[4] = {};
    int32_t CompAcTable[4] = {};
    int32_t SpectralStart = 0;
    int32_t SpectralEnd = 0;
    int32_t SuccessiveLow = 0;
    int32_t SuccessiveHigh = 0;
    int32_t McuWidth = 0;
    int32_t McuHeight = 0;
    int32_t BlocksPerMcu = 0;
    int32_t MaxBlocksPerRow = 0;
    int32_t McusPerRow = 0;
    int32_t McusPerCol = 0;
    int32_t McuBlockComp[MaxMcuBlocks] = {};
    int32_t LinesLeft = 0;
    int32_t McuLinesLeft = 0;
    int32_t LineBytes = 0;
    int32_t LineBytesRounded = 0;
    int32_t BytesPerPixel = 0;
    void* Blocks[MaxBlockSlots] = {};
    JpegHuffTable* HuffTables[8] = {};
    CJpegTableStore* TableStore = nullptr;
    CoefBuffer* DcCoeffs[4] = {};
    CoefBuffer* AcCoeffs[4] = {};
    int32_t EobRun = 0;
    int32_t BlockYMcu[4] = {};
    unsigned char* InPtr = nullptr;
    int32_t InLeft = 0;
    int32_t EoiToggle = 0;
    bool EndOfStream = false;
    unsigned char InBuf[128 + 4096 + 128] = {};
    int32_t BitsLeft = 0;
    uint64_t BitBuf = 0;
    bool UseMmxBits = false;
    int32_t RestartInterval = 0;
    int32_t RestartsLeft = 0;
    int32_t NextRestartNum = 0;
    int32_t MaxMcusPerRow = 0;
    int32_t MaxBlocksPerMcu = 0;
    int32_t MaxMcusPerCol = 0;
    int32_t LastDc[4] = {};
    // Left uncleared (72 KB a picture): InitFrame sets the entries a frame's rows use.
    int16_t* BlockSeg[MaxRowBlocks];
    int32_t BlockMaxZag[MaxRowBlocks];
    unsigned char* SampleBuf = nullptr;
    // Filled by InitColorTables.
    int32_t CrToR[256];
    int32_t CbToB[256];
    int32_t CrToG[256];
    int32_t CbToG[256];
    unsigned char* ScanLine0 = nullptr;
    unsigned char* ScanLine1 = nullptr;
    alignas(16) int16_t TempBlock[64] = {};
    // Progressive pictures on the integer path: the quantisation tables in natural order.
    alignas(16) int16_t NaturalQuant[4][64] = {};
    bool UseMmx = false;
    bool UseMmxIdct = false;
    int32_t ErrorCode = 0;
    bool Ready = false;
    // Our additions: the trailing marker read after the last row may not fail the picture,
    // and the progressive scan count is capped.
    bool TrailingRead = false;
    int32_t ScanCount = 0;
    // Reduced decoding: the shift, the MCU rows still to decode, and the geometry of the lines
    // given out (the frame's own without a reduction). Reduced samples are gathered into 8 x 8
    // MCUs of an unsampled (or grey) picture, which ScanType and McuWidth/McuHeight then
    // describe, so the colour steps serve both; ReducedAcross x ReducedDown frame MCUs fill one.
    int32_t Reduction = 0;
    int32_t McuRowsLeft = 0;
    int32_t ReducedAcross = 1;
    int32_t ReducedDown = 1;
    int32_t OutWidth = 0;
    int32_t OutMcusPerRow = 0;
    // Where each block of the MCU has its samples in a reduced MCU (in the first row of a group),
    // its transform's reductions and the later place of the same sizes that runs with it (-1 for
    // none; kReducedPartnerTaken for a place that runs with an earlier one); and where each frame
    // MCU of a row has its reduced MCU's area (MaxBlocksPerRow entries).
    struct ReducedPlace {
        int32_t offset;
        int32_t rowReduction;
        int32_t columnReduction;
        int32_t partner;
    };
    static constexpr int32_t kReducedPartnerTaken = -2;
    ReducedPlace ReducedPlaces[MaxMcuBlocks] = {};
    int32_t* ReducedMcuOffsets = nullptr;
    // The quantisation tables as read (zigzag order), for the integer path a reduction takes.
    int16_t ReadQuant[4][64] = {};
};

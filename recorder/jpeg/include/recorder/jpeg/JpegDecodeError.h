/*
 * CJpegDecoder::Terminate stores one of these codes, unless TrailingRead is set, and then throws;
 * DecodeToFit takes any nonzero error as failure, so 0 must stay free for success.
 */
#pragma once
// Failure codes of CJpegDecoder; -214, -220 and -224 are not assigned.

namespace JpegDecodeError {
enum : int {
    DhtSymbolCount = -200,
    DhtTableNumber = -201,
    DhtLength = -202,
    DqtLength = -203,
    DqtTableNumber = -204,
    SofPrecision = -205,
    SofHeight = -206,
    SofWidth = -207,
    SofComponentCount = -208,
    SofLength = -209,
    SegmentLength = -210,
    DriLength = -211,
    SosLength = -212,
    SosComponent = -213,
    ArithmeticCoding = -215,
    StrayMarker = -216,
    StartNotFound = -217,
    // Start-of-frame results other than 0xC0, 0xC1 and 0xC2 end here, except 0xC9, which gets
    // ArithmeticCoding.
    FrameTypeRefused = -218,
    DqtTooShort = -219,
    BlockTableFull = -221,
    QuantTableMissing = -222,
    HuffTableMissing = -223,
    ComponentCount = -225,
    Sampling = -226,
    CorruptData = -227,
    RestartMarker = -228,
    BlockRange = -229,
    SpectralSelection = -230,
    SuccessiveApprox = -231,
    StreamRead = -232,
    // Also raised when a size calculation would overflow, before any allocation is tried.
    OutOfMemory = -233,
};
} // namespace JpegDecodeError

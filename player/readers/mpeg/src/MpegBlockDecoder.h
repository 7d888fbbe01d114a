#pragma once
// Block decoding: DC and AC coefficients, inverse scan and inverse quantisation (ISO/IEC
// 13818-2 7.2 to 7.4, ISO/IEC 11172-2 2.4.4). Faults set FaultFlag and end the block.
#include "MpegBitCursor.h"
#include "mpeg/MpegDecoderState.h"

namespace mpeg {

// dc_dct_pred holds the three DC predictors of the slice.
void Decode_MPEG1_Intra_Block(MpegDecoderState& state, int comp, int dc_dct_pred[3]);
void Decode_MPEG1_Non_Intra_Block(MpegDecoderState& state, int comp);
// The MPEG-2 decoders apply mismatch control (7.4.4) on the coefficients they store.
void Decode_MPEG2_Intra_Block(MpegDecoderState& state, int comp, int dc_dct_pred[3]);
void Decode_MPEG2_Non_Intra_Block(MpegDecoderState& state, int comp);
// The same over a cursor the caller holds on the stream (no StreamResync pending).
void Decode_MPEG1_Intra_Block(MpegDecoderState& state, MpegBitCursor& bits, int comp,
                              int dc_dct_pred[3]);
void Decode_MPEG1_Non_Intra_Block(MpegDecoderState& state, MpegBitCursor& bits, int comp);
void Decode_MPEG2_Intra_Block(MpegDecoderState& state, MpegBitCursor& bits, int comp,
                              int dc_dct_pred[3]);
void Decode_MPEG2_Non_Intra_Block(MpegDecoderState& state, MpegBitCursor& bits, int comp);
// The coded blocks of one MPEG-2 macroblock (bit comp of coded set: block comp is coded), in
// order, as the block functions above would decode them one by one; false after a fault
// (FaultFlag), where the blocks decoded so far keep their coefficients.
bool Decode_MPEG2_Blocks(MpegDecoderState& state, MpegBitCursor& bits, unsigned coded, bool intra,
                         int dc_dct_pred[3]);

// Reads every block through the stream reader symbol by symbol instead of the register cursor
// (the reference the cursor must match, for tests and comparisons).
void UseStreamReaderForBlocks(bool streamReaderOnly);
bool StreamReaderForBlocks();

} // namespace mpeg

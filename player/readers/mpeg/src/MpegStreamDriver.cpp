// Decoding a stream from its start to its end.
#include "mpeg/MpegStreamDriver.h"

#include "MpegHeaderParser.h"
#include "mpeg/MpegTables.h"

namespace mpeg {

// Names the stream type from the first bytes of the input and sets the system-stream flag on every
// path. The search moves the read position, and DecodeStream starts with its own InitBitBuffer.
MpegStreamType DetectStreamType(MpegDecoder& decoder) {
    decoder.InitBitBuffer();
    // 0x47 is the sync byte of transport packets; it is tested before NextStartCode, which may
    // move past it.
    if (decoder.ShowBits(8) == 0x47) {
        DecoderError("Decoder currently does not parse transport streams\n");
        decoder.SetSystemStream(false);
        return MpegStreamType::Transport;
    }
    decoder.NextStartCode();
    const std::uint32_t code = decoder.ShowBits(32);
    if (code == SEQUENCE_HEADER_CODE) {
        decoder.SetSystemStream(false);
        return MpegStreamType::Elementary;
    }
    if (code == PACK_START_CODE || code == VIDEO_ELEMENTARY_STREAM) {
        decoder.SetSystemStream(true);
        return MpegStreamType::System;
    }
    DecoderError("Unable to recognize stream type\n");
    decoder.SetSystemStream(false);
    return MpegStreamType::Unknown;
}

int DecodeStream(MpegDecoder& decoder, int maxPictures) {
    decoder.InitBitBuffer();
    int decoded = 0;
    int bitstreamFrame = 0;
    int sequenceFrame = 0;
    bool started = false;
    while (decoded < maxPictures) {
        decoder.GetHeader();
        if (decoder.SequenceEnd()) {
            // The last reference picture of the sequence has no later reference to push it out.
            if (started) decoder.OutputNewestReference();
            if (decoder.EndOfStream()) break;
            // Decoding goes on with the next sequence; started stays true, so InitSequence is not
            // run again.
            continue;
        }
        if (!started) {
            if (!decoder.InitSequence()) return decoded;
            started = true;
        }
        if (!decoder.DecodePicture(bitstreamFrame, sequenceFrame, 0)) break;
        // Each decoded picture counts towards maxPictures, single fields included, while the frame
        // numbers below stand still as long as SecondField() holds.
        ++decoded;
        if (!decoder.SecondField()) {
            ++bitstreamFrame;
            ++sequenceFrame;
        }
    }
    return decoded;
}

} // namespace mpeg

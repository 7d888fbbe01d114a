// The system layer of pack streams (ISO/IEC 11172-1 and 13818-1), reduced to pulling the
// payload of video stream 0xE0 out of its packets.
#include "mpeg/MpegBitstream.h"
#include "mpeg/MpegTables.h"

namespace mpeg {

int MpegBitstream::PacketByte() {
    if (*streamResync_ != 0) {
        rd_ += kReadBufferSize;
        *streamResync_ = 0;
        resyncSeen_ = true;
    }
    while (rd_ >= kReadBufferSize) {
        ReadBlock();
        rd_ -= kReadBufferSize;
        packetEnd_ -= kReadBufferSize;
    }
    // The end of the file counts as the end code: streams written without one must not hang.
    if (endOfInput_ && rd_ >= validEnd_) return -1;
    return buffer_[rd_++];
}

void MpegBitstream::EndOfProgramStream() {
    // A buffer full of sequence end codes: every search from here meets one.
    for (int i = 0; i < kReadBufferSize; i += 4) {
        buffer_[i] = 0x00;
        buffer_[i + 1] = 0x00;
        buffer_[i + 2] = 0x01;
        buffer_[i + 3] = 0xB7;
    }
    rd_ = 0;
    packetEnd_ = kReadBufferSize;
    validEnd_ = 0;
}

void MpegBitstream::NextPacket() {
    for (;;) {
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const int b = PacketByte();
            if (b < 0) return EndOfProgramStream();
            code = (code << 8) | std::uint32_t(b);
        }
        while ((code & 0xFFFFFF00u) != 0x100u) {
            const int b = PacketByte();
            if (b < 0) return EndOfProgramStream();
            code = (code << 8) | std::uint32_t(b);
        }
        if (code == ISO_END_CODE) return EndOfProgramStream();
        if (code == PACK_START_CODE) {
            // The ISO/IEC 11172-1 pack header; the longer 13818-1 one is passed over by the
            // start-code search.
            rd_ += 8;
            continue;
        }
        if (code == VIDEO_ELEMENTARY_STREAM) {
            const int high = PacketByte();
            const int low = PacketByte();
            if (high < 0 || low < 0) return EndOfProgramStream();
            packetEnd_ = rd_ + ((high << 8) | low);
            int b = PacketByte();
            if (b < 0) return EndOfProgramStream();
            if ((b >> 6) == 0x02) {
                rd_ += 1; // PES flags
                const int headerLength = PacketByte();
                if (headerLength < 0) return EndOfProgramStream();
                rd_ += headerLength;
                return;
            }
            while (b == 0xFF) {
                b = PacketByte();
                if (b < 0) return EndOfProgramStream();
            }
            if (b >= 0x40) {
                rd_ += 1; // STD buffer fields
                b = PacketByte();
                if (b < 0) return EndOfProgramStream();
            }
            if (b >= 0x30)
                rd_ += 9;
            else if (b >= 0x20)
                rd_ += 4;
            return;
        }
        if (code >= SYSTEM_START_CODE) {
            const int high = PacketByte();
            const int low = PacketByte();
            if (high < 0 || low < 0) return EndOfProgramStream();
            rd_ += (high << 8) | low;
        }
    }
}

} // namespace mpeg

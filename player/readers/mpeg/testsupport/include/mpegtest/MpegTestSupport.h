/*
 * Supplies both sides of a decoder comparison. DecodeAll runs a byte stream through the decoder
 * and collects each picture as cropped planar bytes, and PgmToPlanar brings libmpeg2's output into
 * the same layout. Streams can be built with BitWriter or loaded with ReadBytes. FakeHost takes
 * the host's place behind the decoder, answering from plain fields and recording what it was told.
 */
#pragma once
// Helpers of the MPEG decoder tests: a host with one picture slot, a bit writer for hand-made
// streams, temporary folders and the reference tools.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mpeg/MpegDecoder.h"
#include "mpeg/MpegDecoderHost.h"
#include "mpeg/MpegInputs.h"
#include "mpeg/MpegStreamDriver.h"
#include <testsupport/TempDir.h>

namespace mpeg_test {

// A test steers this host through its public fields and inspects them afterwards. The setters keep
// only the last value given, while vbiCalls and stored accumulate over the host's life.
class FakeHost final : public mpeg::MpegDecoderHost {
public:
    // Sixteen slots, for channels 0 to 15, prefilled with 0xAA so that bytes nobody wrote can be
    // told from decoded black or zero.
    FakeHost() : slots(16 * mpeg::kSlotBytes, 0xAA) {}
    void SetFrameSize(std::uint32_t w, std::uint32_t h) override {
        frameWidth = w;
        frameHeight = h;
    }
    void SetBitRate(std::uint32_t rate) override { bitRate = rate; }
    std::uint8_t& StreamResync() override { return resync; }
    bool ParseImageVbi(const mpeg::LumaPlane& luma, int rowOrder) override {
        ++vbiCalls;
        lastLuma = luma;
        lastRowOrder = rowOrder;
        if (channelOnVbi >= 0) channel = channelOnVbi;
        // The list wins over channelOnVbi, applied just before. vbiCalls is already raised, so the
        // first call takes element 0: with {2, 5}, calls 1, 2 and 3 set channels 2, 5 and 2.
        if (!channelPerVbi.empty())
            channel = channelPerVbi[std::size_t(vbiCalls - 1) % channelPerVbi.size()];
        if (!cropPerVbi.empty())
            cropTop = cropPerVbi[std::size_t(vbiCalls - 1) % cropPerVbi.size()];
        return false;
    }
    int Channel() const override { return channel; }
    int CropTop() const override { return cropTop; }
    // ch is not range-checked and must be 0 to 15. The pointer holds only as long as slots is not
    // resized.
    std::uint8_t* FrameSlot(int ch) override { return slots.data() + ch * mpeg::kSlotBytes; }
    void PictureStored(int ch) override { stored.push_back(ch); }

    std::vector<std::uint8_t> slots;
    std::uint32_t frameWidth = 0, frameHeight = 0, bitRate = 0;
    std::uint8_t resync = 0;
    int channel = 0, cropTop = 0, channelOnVbi = -1, vbiCalls = 0, lastRowOrder = 0;
    mpeg::LumaPlane lastLuma;
    // The channel and crop each time stamp read sets in turn (cycling), when not empty.
    std::vector<int> channelPerVbi, cropPerVbi;
    // The channel of every PictureStored call.
    std::vector<int> stored;
};

// Writes bits most significant first.
class BitWriter {
public:
    // Appends the low `bits` bits of value and ignores higher ones: Put(5, 3) adds 1, 0, 1. A byte
    // reaches `bytes` only with its eighth bit, so a stream that may end mid-byte needs Align
    // before it is read.
    void Put(std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            acc_ = (acc_ << 1) | ((value >> i) & 1u);
            if (++n_ == 8) {
                bytes.push_back(static_cast<std::uint8_t>(acc_));
                acc_ = 0;
                n_ = 0;
            }
        }
    }
    void Align() {
        while (n_ != 0) Put(0, 1);
    }
    // Start codes must begin on a byte boundary, so pending bits are first padded with zeros;
    // 0x1B3 then goes out as 00 00 01 B3.
    void StartCode(std::uint32_t code) {
        Align();
        Put(code, 32);
    }
    std::vector<std::uint8_t> bytes;

private:
    std::uint32_t acc_ = 0;
    int n_ = 0;
};

// A file that cannot be opened gives an empty vector, just as an empty file does.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Returns the raw std::system status: zero is success, but on POSIX a nonzero value is a wait
// status, not the exit code itself.
inline int Run(const std::string& command) { return std::system(command.c_str()); }

// The shared temporary folder under the name these tests use.
class TempDir : public testsupport::TempDir {
public:
    std::string File(const std::string& name) const { return file(name); }
};

// Pictures in output order, cropped to the displayed size, planar.
struct DecodedStream {
    int width = 0, height = 0, chromaWidth = 0, chromaHeight = 0;
    std::vector<std::vector<std::uint8_t>> frames;
    int pictures = 0;
};

inline DecodedStream DecodeAll(const std::vector<std::uint8_t>& bytes, int maxPictures = 1 << 20) {
    DecodedStream out;
    FakeHost host;
    mpeg::MpegMemoryInput input(bytes);
    mpeg::MpegDecoder decoder(&host);
    decoder.SetDecoderDefaults();
    decoder.SetInput(&input);
    // Pictures are collected through the observer below, so the copy into the host's slot is
    // switched off.
    decoder.State().storeToSlot = false;
    decoder.State().frameObserver = [&](const mpeg::DecodedFrame& f) {
        out.width = f.horizontal_size;
        out.height = f.vertical_size;
        // Only 4:4:4 keeps full chroma width and only 4:2:0 halves the height. Odd sizes round up:
        // 45 luma rows in 4:2:0 have 23 chroma rows.
        out.chromaWidth = f.chroma_format == 3 ? f.horizontal_size : (f.horizontal_size + 1) / 2;
        out.chromaHeight = f.chroma_format == 1 ? (f.vertical_size + 1) / 2 : f.vertical_size;
        std::vector<std::uint8_t> frame;
        auto add = [&](const std::uint8_t* p, int stride, int w, int h) {
            // The stride is the plane's stored width, which can exceed the displayed one; copying
            // row by row drops the padding.
            for (int y = 0; y < h; ++y)
                frame.insert(frame.end(), p + y * stride, p + y * stride + w);
        };
        add(f.plane[0], f.width, out.width, out.height);
        add(f.plane[1], f.chromaWidth, out.chromaWidth, out.chromaHeight);
        add(f.plane[2], f.chromaWidth, out.chromaWidth, out.chromaHeight);
        out.frames.push_back(std::move(frame));
    };
    mpeg::DetectStreamType(decoder);
    // Detection reads from the same input, so rewind to let decoding start at the first byte.
    input.Seek(0);
    out.pictures = mpeg::DecodeStream(decoder, maxPictures);
    return out;
}

// libmpeg2's pgm frames (of the coded size): the luma rows, then rows of Cb and Cr side by side;
// cropped to the displayed w x h.
inline std::vector<std::uint8_t> PgmToPlanar(const std::vector<std::uint8_t>& pgm, int w, int h,
                                             std::size_t& frames) {
    frames = 0;
    std::vector<std::uint8_t> out;
    std::size_t pos = 0;
    while (pos < pgm.size()) {
        int cw = 0, ch = 0, consumed = 0;
        const std::string head(reinterpret_cast<const char*>(pgm.data() + pos),
                               std::min<std::size_t>(32, pgm.size() - pos));
        // sscanf already returns 2 once both sizes are read; consumed stays 0 unless the 255
        // matched as well, hence the second test.
        if (std::sscanf(head.c_str(), "P5\n%d %d\n255\n%n", &cw, &ch, &consumed) != 2 ||
            consumed == 0)
            break;
        // The image height covers luma plus half as many chroma rows: a 720x480 picture arrives as
        // 720x720, so 720 * 2 / 3 = 480 luma rows come first.
        const int codedHeight = ch * 2 / 3;
        const std::size_t bytes = std::size_t(cw) * ch;
        // A frame cut short at the end is neither copied nor counted.
        if (pos + consumed + bytes > pgm.size()) break;
        const std::uint8_t* p = pgm.data() + pos + consumed;
        for (int y = 0; y < h; ++y) out.insert(out.end(), p + y * cw, p + y * cw + w);
        const std::uint8_t* c = p + std::size_t(cw) * codedHeight;
        for (int plane = 0; plane < 2; ++plane)
            for (int y = 0; y < h / 2; ++y)
                out.insert(out.end(), c + y * cw + plane * (cw / 2),
                           c + y * cw + plane * (cw / 2) + w / 2);
        pos += consumed + bytes;
        ++frames;
    }
    return out;
}

} // namespace mpeg_test

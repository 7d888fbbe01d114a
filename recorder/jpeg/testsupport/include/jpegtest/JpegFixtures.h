#pragma once
// Test pictures made with libjpeg-turbo's API, and decodes of the same bytes by libjpeg and by
// CJpegDecoder, for comparison.
#include <cstdint>
#include <vector>

#include <cstdio>
#include <jpeglib.h>

namespace jpegtest {

using Bytes = std::vector<uint8_t>;

struct ScanSpec {
    std::vector<int> components;
    int ss, se, ah, al;
};

struct EncodeOptions {
    int width = 64;
    int height = 48;
    int components = 3; // 1 or 3
    int hSamp = 2;      // of Y; Cb and Cr stay 1 x 1
    int vSamp = 2;
    int quality = 75;
    bool forceBaseline = true; // false with a low quality gives 16-bit DQT and SOF1
    bool progressive = false;
    int restartInterval = 0; // in MCUs
    bool optimize = false;
    std::vector<ScanSpec> scans; // custom scan script when not empty
    unsigned seed = 1;
    bool camera = false; // a camera-like scene (MakeCameraScene) instead of the test pattern
};

// Test content: sawtooth gradients, many edges and noise.
Bytes MakeSamples(int width, int height, int components, unsigned seed);
// Options for a picture of that size, component count, Y sampling and quality.
EncodeOptions Layout(int width, int height, int components, int hSamp = 2, int vSamp = 2,
                     int quality = 75);

// Camera-like content: shading, texture, a few objects with edges, mild sensor noise.
Bytes MakeCameraScene(int width, int height, int components, unsigned seed);
Bytes EncodeJpeg(const EncodeOptions& options);
Bytes EncodeSamples(const EncodeOptions& options, const Bytes& samples);

struct Picture {
    int width = 0;
    int height = 0;
    int components = 0; // bytes per pixel in pixels: 1 grey, 3 RGB
    int error = 0;      // ours: GetError when decoding failed
    Bytes pixels;       // top row first
};

// libjpeg with fancy upsampling off, the given IDCT, RGB or grey output.
Picture ReferenceDecode(const Bytes& jpeg, J_DCT_METHOD method);
// CJpegDecoder through every line; RGB X quads reduced to RGB.
Picture OurDecode(const Bytes& jpeg, bool useMmx);

// Same coefficients rewritten (jpeg_read_coefficients / jpeg_write_coefficients).
Bytes Transcode(const Bytes& jpeg, bool progressive, int restartInterval, bool optimize);

struct Difference {
    int maxAbs = 0;
    double identical = 0; // share of equal samples
};
Difference Compare(const Picture& a, const Picture& b);

// Builders for hand-made streams.
void Append(Bytes& out, std::initializer_list<int> bytes);
void AppendSegment(Bytes& out, int marker, const Bytes& payload);

} // namespace jpegtest

/*
 * Produces synthetic pictures, compresses them in memory with libjpeg, and decodes the result with
 * either libjpeg or CJpegDecoder into the same Picture layout, so that Compare can measure them
 * sample by sample. EncodeJpeg picks the samples and hands them to EncodeSamples; Transcode
 * rewrites an existing stream without going back to pixels. The libjpeg calls share one error
 * scheme: OnError jumps back to the setjmp of the function that made the call. Encoding and
 * transcoding turn that into an exception, while the two decoders report it in Picture::error.
 */
#include <jpegtest/JpegFixtures.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

#include "recorder/jpeg/CJpegDecoder.h"
#include "recorder/jpeg/CMemInputStream.h"

namespace jpegtest {
namespace {

// base has to stay the first member: libjpeg holds a pointer to it, and OnError casts that pointer
// back to the whole struct to reach jump.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// libjpeg requires error_exit not to return, and its default ends the process, which would take
// the whole test run with it. The jump needs a setjmp whose function is still running.
void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
// Replaces the handler that prints and counts warnings, so a stream that merely draws warnings
// decodes quietly.
void OnMessage(j_common_ptr, int) {}

} // namespace

// Fields without a parameter keep their defaults: baseline, no restarts, seed 1 and the test
// pattern.
EncodeOptions Layout(int width, int height, int components, int hSamp, int vSamp, int quality) {
    EncodeOptions o;
    o.width = width;
    o.height = height;
    o.components = components;
    o.hSamp = hSamp;
    o.vSamp = vSamp;
    o.quality = quality;
    return o;
}

// The generator is seeded from the argument, so the same arguments give the same picture on each
// run.
Bytes MakeSamples(int width, int height, int components, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-6, 6);
    Bytes samples(static_cast<size_t>(width) * height * components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                // The slopes differ per channel, 3x + 2y for the first and 5x + 6y for the third,
                // so the colour planes carry different content. The wrap at 256 makes the
                // sawtooth.
                int value = (x * (3 + c) + y * (2 + 2 * c)) % 256;
                // The 13 x 11 cells do not line up with 8 x 8 blocks, so their edges fall inside
                // blocks and excite many AC coefficients.
                if (((x / 13) + (y / 11)) % 3 == 0) value = 255 - value; // edges
                // A flat disc of radius sqrt(width * height) / 4: at 64 x 48 the limit is 192, so
                // about 13.9 pixels around (32, 16).
                if ((x - width / 2) * (x - width / 2) + (y - height / 3) * (y - height / 3) <
                    width * height / 16)
                    value = 40 + 60 * c;
                value += noise(random);
                // Noise can push a value to -6 or 261. Without the clamp the cast would wrap these
                // to 250 and 5.
                samples[(static_cast<size_t>(y) * width + x) * components + c] =
                    static_cast<uint8_t>(std::clamp(value, 0, 255));
            }
        }
    }
    return samples;
}

Bytes MakeCameraScene(int width, int height, int components, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-3, 3);
    Bytes samples(static_cast<size_t>(width) * height * components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool door = x > width / 5 && x < width / 3 && y > height / 4;
            // Dividing the squared x distance by 4 makes the ellipse twice as wide as tall: at
            // height 48 its half axes are 12 and 6 pixels.
            const bool car = (x - 2 * width / 3) * (x - 2 * width / 3) / 4 +
                                 (y - 3 * height / 4) * (y - 3 * height / 4) <
                             height * height / 64;
            for (int c = 0; c < components; ++c) {
                double value = 110 + 50 * std::sin(x / 70.0 + c) + 30 * std::cos(y / 45.0) +
                               16 * std::sin((x + y) / 7.0) + 10 * std::sin(x * y / 300.0);
                if (door) value = 60 + 20 * c;
                // Tested after the door, so the car wins where they overlap. Noise is added later
                // and covers both.
                if (car) value = 200 - 50 * c + 10 * std::sin(x / 5.0);
                const int v = static_cast<int>(value) + noise(random);
                samples[(static_cast<size_t>(y) * width + x) * components + c] =
                    static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        }
    }
    return samples;
}

Bytes EncodeJpeg(const EncodeOptions& options) {
    const Bytes samples =
        options.camera
            ? MakeCameraScene(options.width, options.height, options.components, options.seed)
            : MakeSamples(options.width, options.height, options.components, options.seed);
    return EncodeSamples(options, samples);
}

// samples must hold width * height * components bytes, top row first, because rows are passed to
// libjpeg as bare pointers without a length.
Bytes EncodeSamples(const EncodeOptions& options, const Bytes& samples) {
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    // The handlers go in before jpeg_create_compress, since creation itself can raise an error.
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<jpeg_scan_info> script;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw std::runtime_error("libjpeg refused to encode");
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(options.width);
    info.image_height = static_cast<JDIMENSION>(options.height);
    info.input_components = options.components;
    info.in_color_space = options.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space set above, and resets the other parameters, so the quality,
    // sampling, restart and scan settings have to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, options.forceBaseline ? TRUE : FALSE);
    // Grey pictures have a single component, so hSamp and vSamp are ignored for them.
    if (options.components == 3) {
        info.comp_info[0].h_samp_factor = options.hSamp;
        info.comp_info[0].v_samp_factor = options.vSamp;
        for (int c = 1; c < 3; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    }
    info.restart_interval = static_cast<unsigned>(options.restartInterval);
    info.optimize_coding = options.optimize ? TRUE : FALSE;
    if (options.progressive) jpeg_simple_progression(&info);
    if (!options.scans.empty()) {
        for (const ScanSpec& spec : options.scans) {
            jpeg_scan_info scan{};
            scan.comps_in_scan = static_cast<int>(spec.components.size());
            for (size_t i = 0; i < spec.components.size(); ++i)
                scan.component_index[i] = spec.components[i];
            scan.Ss = spec.ss;
            scan.Se = spec.se;
            scan.Ah = spec.ah;
            scan.Al = spec.al;
            script.push_back(scan);
        }
        // A custom script replaces the one set by jpeg_simple_progression. libjpeg keeps the
        // pointer, so script lives at function scope and must not grow after this.
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(options.width) * options.components;
    while (info.next_scanline < info.image_height) {
        // JSAMPROW is not const, but the compressor only reads the row. next_scanline is advanced
        // by the write call and drives the loop.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // buffer and size are final only after jpeg_finish_compress. The memory belongs to the caller,
    // so it is copied and then freed.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Picture ReferenceDecode(const Bytes& jpeg, J_DCT_METHOD method) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    Picture picture;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        picture.error = -1;
        return picture;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // These settings go between jpeg_read_header, which fills in defaults, and
    // jpeg_start_decompress, which fixes them and computes the output size used below.
    info.dct_method = method;
    // Chroma samples are then repeated instead of interpolated.
    info.do_fancy_upsampling = FALSE;
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.components = info.output_components;
    const size_t stride = static_cast<size_t>(picture.width) * picture.components;
    picture.pixels.resize(stride * picture.height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

Picture OurDecode(const Bytes& jpeg, bool useMmx) {
    CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    CJpegDecoder decoder(&stream, useMmx);
    Picture picture;
    // The constructor can already have failed, so its error is checked before Begin is called.
    if (decoder.GetError() != 0 || decoder.Begin() != 0) {
        picture.error = decoder.GetError();
        return picture;
    }
    picture.width = decoder.GetWidth();
    picture.height = decoder.GetHeight();
    const int bytesPerPixel = decoder.GetBytesPerPixel();
    picture.components = bytesPerPixel == 1 ? 1 : 3;
    unsigned char* line = nullptr;
    int length = 0;
    int result = 0;
    while ((result = decoder.DecodeLine(&line, &length)) == 0) {
        // Steps by the decoder's pixel size but copies only the colour bytes: with 4 bytes per
        // pixel, x = 2 and c = 1 reads byte 9, and byte 11 is dropped.
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < picture.components; ++c)
                picture.pixels.push_back(line[x * bytesPerPixel + c]);
    }
    // After a failure part way through, pixels keeps the lines decoded so far, so callers need to
    // look at error first.
    if (result != 1) picture.error = decoder.GetError();
    return picture;
}

// Works on quantised coefficients, with no IDCT or requantising, so the rewritten stream describes
// exactly the same picture.
Bytes Transcode(const Bytes& jpeg, bool progressive, int restartInterval, bool optimize) {
    jpeg_decompress_struct in{};
    jpeg_compress_struct out{};
    ErrorManager errors{};
    in.err = jpeg_std_error(&errors.base);
    // Both structs share one error manager, so a failure on either side reaches the same cleanup.
    out.err = in.err;
    errors.base.error_exit = OnError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&in);
        jpeg_destroy_compress(&out);
        std::free(buffer);
        throw std::runtime_error("libjpeg refused to transcode");
    }
    jpeg_create_decompress(&in);
    jpeg_create_compress(&out);
    jpeg_mem_src(&in, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&in, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
    // Copies the size, sampling and quantisation tables, and also resets out to defaults, so the
    // progression, restart and table choices come after it.
    jpeg_copy_critical_parameters(&in, &out);
    jpeg_mem_dest(&out, &buffer, &size);
    if (progressive) jpeg_simple_progression(&out);
    out.restart_interval = static_cast<unsigned>(restartInterval);
    out.optimize_coding = optimize ? TRUE : FALSE;
    jpeg_write_coefficients(&out, coefficients);
    // The coefficient arrays belong to in, so the output has to be finished before in is finished
    // and destroyed.
    jpeg_finish_compress(&out);
    jpeg_destroy_compress(&out);
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);
    Bytes result(buffer, buffer + size);
    std::free(buffer);
    return result;
}

Difference Compare(const Picture& a, const Picture& b) {
    Difference d;
    // 256 is more than two bytes can differ by, so it fails any tolerance. Empty pictures count as
    // a mismatch too, which keeps two failed decodes from passing as equal and avoids dividing by
    // zero.
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) {
        d.maxAbs = 256;
        return d;
    }
    size_t same = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const int diff = std::abs(int{a.pixels[i]} - int{b.pixels[i]});
        d.maxAbs = std::max(d.maxAbs, diff);
        if (diff == 0) ++same;
    }
    d.identical = static_cast<double>(same) / static_cast<double>(a.pixels.size());
    return d;
}

// Takes ints so that callers can write sums such as 0x90 + m without casts; the low 8 bits are
// kept.
void Append(Bytes& out, std::initializer_list<int> bytes) {
    for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
}

void AppendSegment(Bytes& out, int marker, const Bytes& payload) {
    // A segment's length counts its own two bytes but not the marker: a payload of 65 bytes gives
    // 67, written as 0x00 0x43. The field holds 16 bits, so a payload can be at most 65,533 bytes.
    const size_t length = payload.size() + 2;
    Append(out, {0xFF, marker, static_cast<int>(length >> 8), static_cast<int>(length & 0xFF)});
    out.insert(out.end(), payload.begin(), payload.end());
}

} // namespace jpegtest

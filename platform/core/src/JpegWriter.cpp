/*
 * Compresses a 24-bit BGR picture, stored top-down or bottom-up, into a JPEG held in memory.
 * encode checks the geometry against the buffer, fills an EncodeJob and hands it to runEncode,
 * which drives libjpeg. The library writes through the destination callbacks, which find the job
 * again through client_data. A library error jumps back into runEncode, so what must outlive it
 * sits in the job and not in locals. encode then copies the bytes out or keeps the message in
 * lastError_, and frees the buffer either way.
 */
#include "platform/JpegWriter.h"

#include "JpegErrorManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <jerror.h>

namespace platform {
namespace {

// A growing malloc'd output buffer that survives a longjmp: the job owns it and frees it
// afterwards whatever happened (the library's own memory destination can leak on errors).
struct EncodeJob {
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    jpeg_destination_mgr destination;
    uint8_t* output;
    size_t capacity;
    const uint8_t* pixels;
    size_t stride;
    bool bottomUp;
    int width;
    int height;
    int quality;
};

constexpr size_t kFirstOutputSize = 64 * 1024;

EncodeJob& jobOf(j_compress_ptr cinfo) { return *reinterpret_cast<EncodeJob*>(cinfo->client_data); }

void initDestination(j_compress_ptr cinfo) {
    EncodeJob& job = jobOf(cinfo);
    job.output = static_cast<uint8_t*>(std::malloc(kFirstOutputSize));
    if (!job.output) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    job.capacity = kFirstOutputSize;
    job.destination.next_output_byte = job.output;
    job.destination.free_in_buffer = job.capacity;
}

boolean growDestination(j_compress_ptr cinfo) {
    EncodeJob& job = jobOf(cinfo);
    const size_t used = job.capacity; // the library calls this only with the buffer full
    // The result is kept apart from job.output until it is known to be good: a failed realloc
    // leaves the old block allocated, and encode still has to free it.
    auto* grown = static_cast<uint8_t*>(std::realloc(job.output, job.capacity * 2));
    if (!grown) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    job.output = grown;
    job.capacity *= 2;
    // After the first 65536 bytes the buffer is 131072 long, and writing goes on at offset 65536
    // with 65536 bytes free.
    job.destination.next_output_byte = job.output + used;
    job.destination.free_in_buffer = job.capacity - used;
    return TRUE;
}

void termDestination(j_compress_ptr) {}

bool runEncode(EncodeJob& job) {
    installJpegErrorManager(reinterpret_cast<j_common_ptr>(&job.cinfo), job.errors);
    job.errors.stopAtPrematureEnd = false;
    // Set before jpeg_create_compress, as that call can already raise an error.
    if (setjmp(job.errors.jump)) {
        jpeg_destroy_compress(&job.cinfo);
        return false;
    }
    jpeg_create_compress(&job.cinfo);
    // Must be in place before jpeg_start_compress, which calls initDestination.
    job.cinfo.client_data = &job;
    job.destination.init_destination = initDestination;
    job.destination.empty_output_buffer = growDestination;
    job.destination.term_destination = termDestination;
    job.cinfo.dest = &job.destination;
    job.cinfo.image_width = JDIMENSION(job.width);
    job.cinfo.image_height = JDIMENSION(job.height);
    job.cinfo.input_components = 3;
    job.cinfo.in_color_space = JCS_EXT_BGR;
    // Reads in_color_space, so the input format is set before it; the quality comes after, or the
    // defaults would replace it.
    jpeg_set_defaults(&job.cinfo);
    jpeg_set_quality(&job.cinfo, job.quality, TRUE);
    jpeg_start_compress(&job.cinfo, TRUE);
    while (job.cinfo.next_scanline < job.cinfo.image_height) {
        const size_t line = job.cinfo.next_scanline;
        const size_t source = job.bottomUp ? size_t(job.height) - 1 - line : line;
        JSAMPROW row = const_cast<JSAMPROW>(job.pixels + source * job.stride);
        jpeg_write_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_compress(&job.cinfo);
    jpeg_destroy_compress(&job.cinfo);
    return true;
}

} // namespace

std::optional<std::vector<uint8_t>> JpegWriter::encode(std::span<const uint8_t> pixels, int width,
                                                       int height, size_t stride, RowOrder order,
                                                       int quality) {
    // The last row needs only its pixels, not a whole stride: width 2, height 3 and stride 8 take
    // 2 * 8 + 6 = 22 bytes.
    if (width <= 0 || height <= 0 || stride < size_t(width) * 3 ||
        (size_t(height) - 1) * stride + size_t(width) * 3 > pixels.size()) {
        lastError_ = "picture does not fit its buffer";
        return std::nullopt;
    }
    EncodeJob job;
    // Leaves output null, so the free below also works when the encoder fails before it has a
    // buffer.
    std::memset(&job, 0, sizeof job);
    job.pixels = pixels.data();
    job.stride = stride;
    job.bottomUp = order == RowOrder::BottomUp;
    job.width = width;
    job.height = height;
    job.quality = std::clamp(quality, 1, 100);
    const bool ok = runEncode(job);
    std::optional<std::vector<uint8_t>> result;
    if (ok) {
        const size_t length = job.capacity - job.destination.free_in_buffer;
        result.emplace(job.output, job.output + length);
        lastError_.clear();
    } else {
        lastError_ = job.errors.message;
    }
    std::free(job.output);
    return result;
}

std::optional<std::vector<uint8_t>> JpegWriter::encode(const BgrImage& image, int quality) {
    return encode(image.pixels, image.width, image.height, image.stride(), RowOrder::TopDown,
                  quality);
}

} // namespace platform

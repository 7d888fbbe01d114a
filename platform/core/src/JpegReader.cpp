/*
 * Decodes JPEG data into rows of 3-byte BGR pixels. Each request becomes a DecodeJob that
 * runDecode() carries out, either stopping after the header or writing rows into the caller's
 * buffer. decode() joins both: it reads the size, allocates, then decodes the same bytes from the
 * start. Each run leaves its size and error text in lastSize_ and lastError_.
 */
#include "platform/JpegReader.h"

#include "JpegErrorManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// Everything the decoding touches between setjmp and a possible longjmp. It lives in the
// caller's frame and holds plain data only.
struct DecodeJob {
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    jpeg_progress_mgr progress;
    const uint8_t* data;
    size_t size;
    uint64_t maxPixels;
    bool headerOnly;
    // Stays null in a header-only job, which ends before any row is copied.
    uint8_t* target;
    size_t targetSize;
    size_t stride;
    bool bottomUp;
    unsigned width;
    unsigned height;
};

void copyRow(DecodeJob& job, unsigned row, const uint8_t* pixels) {
    // Whole rows only: 1000 bytes with a stride of 300 hold 3.
    const size_t targetRows = job.targetSize / job.stride;
    // Bottom-up with height 4, row 0 goes to index 3 and row 3 to index 0.
    const size_t destination = job.bottomUp ? size_t(job.height) - 1 - row : row;
    // Rows beyond the buffer are dropped and the decoding still succeeds. Top-down that loses the
    // bottom of the picture, bottom-up the top.
    if (destination >= targetRows) return;
    // A stride shorter than the row cuts it at the right; with a longer one the padding bytes are
    // left untouched.
    const size_t bytes = std::min(job.stride, size_t(job.width) * 3);
    std::memcpy(job.target + destination * job.stride, pixels, bytes);
}

bool runDecode(DecodeJob& job) {
    installJpegErrorManager(reinterpret_cast<j_common_ptr>(&job.cinfo), job.errors);
    job.errors.stopAtPrematureEnd = true;
    // The error handlers land here with a nonzero value. It precedes jpeg_create_decompress()
    // because that call can already fail, and this frame must still be active whenever a handler
    // jumps.
    if (setjmp(job.errors.jump)) {
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    jpeg_create_decompress(&job.cinfo);
    installJpegScanLimit(&job.cinfo, job.progress);
    jpeg_mem_src(&job.cinfo, job.data, static_cast<unsigned long>(job.size));
    jpeg_read_header(&job.cinfo, TRUE);
    // Stored before the limit test, so lastSize_ tells the size of a refused picture too.
    job.width = job.cinfo.image_width;
    job.height = job.cinfo.image_height;
    // The limit is tested before jpeg_start_decompress(), where libjpeg sets up its working memory
    // for the picture.
    if (uint64_t(job.width) * job.height > job.maxPixels) {
        std::snprintf(job.errors.message, sizeof job.errors.message,
                      "picture of %u x %u pixels is over the limit", job.width, job.height);
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    if (job.headerOnly) {
        jpeg_destroy_decompress(&job.cinfo);
        return true;
    }
    job.cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&job.cinfo);
    // The row comes from libjpeg's own image pool, so destroying the decompressor frees it, also
    // after a longjmp.
    JSAMPARRAY row = (*job.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&job.cinfo),
                                                    JPOOL_IMAGE, job.width * 3, 1);
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        // Taken first because reading the row advances output_scanline.
        const unsigned line = job.cinfo.output_scanline;
        if (jpeg_read_scanlines(&job.cinfo, row, 1) != 1) break;
        copyRow(job, line, row[0]);
    }
    // Every row arrived; a missing end marker after them costs nothing.
    job.errors.stopAtPrematureEnd = false;
    jpeg_finish_decompress(&job.cinfo);
    jpeg_destroy_decompress(&job.cinfo);
    return true;
}

DecodeJob makeJob(std::span<const uint8_t> jpeg, uint64_t maxPixels) {
    DecodeJob job;
    // The zeroes leave cinfo.mem null, so jpeg_destroy_decompress() copes even when creation
    // failed. They also make headerOnly and bottomUp false by default.
    std::memset(&job, 0, sizeof job);
    job.data = jpeg.data();
    job.size = jpeg.size();
    job.maxPixels = maxPixels;
    // The job may be copied here because nothing points into it yet; once runDecode() has set
    // cinfo.err to the job's own errors, it must stay in place.
    return job;
}

} // namespace

std::optional<JpegSize> JpegReader::readSize(std::span<const uint8_t> jpeg) {
    DecodeJob job = makeJob(jpeg, maxPixels_);
    job.headerOnly = true;
    const bool ok = runDecode(job);
    // When the header could not be read this is 0 x 0, not the size from an earlier run.
    lastSize_ = JpegSize{int(job.width), int(job.height)};
    lastError_ = ok ? std::string() : std::string(job.errors.message);
    if (!ok) return std::nullopt;
    return lastSize_;
}

bool JpegReader::decodeInto(std::span<const uint8_t> jpeg, std::span<uint8_t> target, size_t stride,
                            RowOrder order) {
    // copyRow() divides by the stride. lastSize_ keeps its earlier value on this path.
    if (stride == 0) {
        lastError_ = "no row stride";
        return false;
    }
    DecodeJob job = makeJob(jpeg, maxPixels_);
    job.target = target.data();
    job.targetSize = target.size();
    job.stride = stride;
    job.bottomUp = order == RowOrder::BottomUp;
    const bool ok = runDecode(job);
    lastSize_ = JpegSize{int(job.width), int(job.height)};
    lastError_ = ok ? std::string() : std::string(job.errors.message);
    return ok;
}

std::optional<BgrImage> JpegReader::decode(std::span<const uint8_t> jpeg) {
    // The size read also applies the pixel limit, so an oversized picture is refused before its
    // buffer is allocated.
    const std::optional<JpegSize> size = readSize(jpeg);
    if (!size) return std::nullopt;
    BgrImage image;
    image.width = size->width;
    image.height = size->height;
    image.pixels.assign(image.stride() * size_t(image.height), 0);
    if (!decodeInto(jpeg, image.pixels, image.stride(), RowOrder::TopDown)) return std::nullopt;
    return image;
}

} // namespace platform

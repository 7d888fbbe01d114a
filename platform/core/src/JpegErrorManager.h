#pragma once
// libjpeg error handling without exit(): error_exit longjmps back to the caller's setjmp, and
// messages go to the diagnostics sink, never to stderr. Everything here is plain C data, so
// nothing with a destructor is skipped by the longjmp.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace platform {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // A truncated picture counts as a failure, not as a grey-filled success.
    bool stopAtPrematureEnd;
    int warnings;
};

// Points cinfo->err at manager and installs the handlers.
void installJpegErrorManager(jpeg_common_struct* cinfo, JpegErrorManager& manager);

// Refuses a progressive picture with more than this many scans, as each scan re-walks every
// coefficient: a small damaged file could otherwise cost minutes.
inline constexpr int kMaxJpegScans = 500;
void installJpegScanLimit(jpeg_decompress_struct* cinfo, jpeg_progress_mgr& progress);

} // namespace platform

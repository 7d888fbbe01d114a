/*
 * Handles libjpeg errors by a longjmp and sends its messages to the diagnostics sink. The handlers
 * find their manager through cinfo->err, so it must be installed before the other library calls,
 * and the caller's setjmp on manager.jump must be done before one can fail. The reason for a stop
 * waits in manager.message.
 */
#include "JpegErrorManager.h"

#include "platform/Diagnostics.h"

#include <cstring>

#include <jerror.h>

namespace platform {
namespace {

JpegErrorManager& managerOf(j_common_ptr cinfo) {
    // The cast holds because pub is the first member of JpegErrorManager, and it must stay first.
    return *reinterpret_cast<JpegErrorManager*>(cinfo->err);
}

[[noreturn]] void onError(j_common_ptr cinfo) {
    JpegErrorManager& manager = managerOf(cinfo);
    // Formatted before the jump, while cinfo still has the error's details.
    cinfo->err->format_message(cinfo, manager.message);
    std::longjmp(manager.jump, 1);
}

void onOutput(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    try {
        reportDiagnostic(text);
    } catch (...) {
        // A failing sink must not unwind through the library's C frames.
    }
}

void onEmit(j_common_ptr cinfo, int level) {
    // libjpeg passes -1 for a warning and 0 or more for a trace.
    if (level >= 0) return; // trace messages
    JpegErrorManager& manager = managerOf(cinfo);
    ++manager.warnings;
    // Tested on each warning, so a premature end is still caught after other warnings.
    if (manager.stopAtPrematureEnd && cinfo->err->msg_code == JWRN_JPEG_EOF) onError(cinfo);
    if (manager.warnings == 1) onOutput(cinfo); // corrupt data can warn once per segment
}

void onProgress(j_common_ptr cinfo) {
    // The hook's type is shared with compression, whose struct has no input scan number.
    if (!cinfo->is_decompressor) return;
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > kMaxJpegScans) {
        JpegErrorManager& manager = managerOf(cinfo);
        std::snprintf(manager.message, sizeof manager.message, "too many scans (over %d)",
                      kMaxJpegScans);
        std::longjmp(manager.jump, 1);
    }
}

} // namespace

void installJpegErrorManager(jpeg_common_struct* cinfo, JpegErrorManager& manager) {
    cinfo->err = jpeg_std_error(&manager.pub);
    // These follow jpeg_std_error(), which fills in the default handlers and would overwrite them.
    manager.pub.error_exit = onError;
    manager.pub.output_message = onOutput;
    manager.pub.emit_message = onEmit;
    manager.message[0] = '\0';
    // stopAtPrematureEnd is not set here; that is up to the caller.
    manager.warnings = 0;
}

// Call after jpeg_create_decompress(), which clears the progress pointer.
void installJpegScanLimit(jpeg_decompress_struct* cinfo, jpeg_progress_mgr& progress) {
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = onProgress;
    cinfo->progress = &progress;
}

} // namespace platform

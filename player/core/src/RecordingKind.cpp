/*
 * Derives a recording's kind from its file extension and gives the decode buffer size for a kind,
 * 0 meaning that no size is set for it.
 */
#include "player/FrameSourceFactory.h"

#include <platform/AsciiCase.h>

#include "player/PlayerState.h"

namespace player {

int RecordingKindOfPath(std::string_view path, int previousKind) {
    // The folder is cut off first, so that the dot in "/rec.old/clip" is not taken for an
    // extension; such a name keeps previousKind, as does an unknown extension.
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return previousKind;
    const std::string_view extension = name.substr(dot);
    if (platform::equalsIgnoringCase(extension, ".dvr")) return kKindDvr;
    if (platform::equalsIgnoringCase(extension, ".mpg")) return kKindMpg;
    if (platform::equalsIgnoringCase(extension, ".mpeg")) return kKindMpg;
    if (platform::equalsIgnoringCase(extension, ".dat")) return kKindDat;
    return previousKind;
}

size_t DecodeBufferBytes(int kind) {
    switch (kind) {
    case kKindDvr: return 643680;
    case kKindMpg: return 1036800;
    default: return 0;
    }
}

} // namespace player

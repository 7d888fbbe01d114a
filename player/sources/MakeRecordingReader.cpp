// The program's frame sources by kind; an unknown kind gets the empty source, whose
// OpenInputFile fails.
#include "player/FrameSourceFactory.h"

#include <readers/VIMAGE_JPEG.h>
#include <readers/VIMAGE_MPEG2.h>
#include <readers/VIMAGE_ZR611.h>

#include "player/PlayerState.h"

namespace player {

FrameSourceFactory MakeRecordingReader() {
    return [](int kind, ::ActiveImageData& active, const FrameSourceContext& context) {
        switch (kind) {
        case kKindDvr: {
            VIMAGE_ZR611& source = active.emplace<VIMAGE_ZR611>(context.FrameBuffers);
            source.KRMMainForm = context.MainForm;
            break;
        }
        case kKindMpg: active.emplace<VIMAGE_MPEG2>(context.FrameBuffers); break;
        case kKindDat: active.emplace<VIMAGE_JPEG>(context.FrameBuffers); break;
        default: active.emplace<CVImageData>(); break;
        }
        active->StopRequested = context.StopRequested;
    };
}

} // namespace player

#pragma once
// The choice of frame source for a recording: its kind from the file name's extension, the
// decode buffer each kind needs, and the factory that builds the source into ActiveImageData.
// The program's factory (MakeRecordingReader) builds the real readers; tests inject fakes.
#include <cstddef>
#include <functional>
#include <string_view>

#include <readers/ActiveImageData.h>

class ChannelFrameBuffers;
class PlayingHook;

namespace player {

// ".dvr" 1, ".mpg" or ".mpeg" 2, ".dat" 3, in any letter case, matched on the file name's
// extension; any other name keeps previousKind.
int RecordingKindOfPath(std::string_view path, int previousKind);

// The decode buffer a kind gets on opening; 0 keeps the buffer as it is (".dat", none).
size_t DecodeBufferBytes(int kind);

struct FrameSourceContext {
    ::ChannelFrameBuffers* FrameBuffers = nullptr;
    PlayingHook* MainForm = nullptr;          // the ".dvr" source clears Playing through it
    std::function<bool()> StopRequested = {}; // CVImageData::StopRequested of every source
};

// Replaces the source held by `active` with a new one of the kind (the old one is destroyed
// first).
using FrameSourceFactory =
    std::function<void(int kind, ::ActiveImageData& active, const FrameSourceContext& context)>;

// The readers of the program.
FrameSourceFactory MakeRecordingReader();

} // namespace player

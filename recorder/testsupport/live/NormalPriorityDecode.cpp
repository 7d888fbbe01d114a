// Linked into the test programs that wait for decoded pictures: their decode threads run at
// normal priority, since an idle-priority thread may get no CPU at all beside busy processes.
#include "recorder/ChannelWindowModel.h"

namespace {

const bool normalPriorityDecode = [] {
    recorder::ChannelWindowModel::SetDecodeThreadPriority(platform::ThreadPriority::Normal);
    return true;
}();

} // namespace

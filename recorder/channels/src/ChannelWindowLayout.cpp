/*
 * Computes the rectangles of a channel window from its client size, cutting the two fixed text
 * boxes at the inset client edge.
 */
#include "recorder/ChannelWindowLayout.h"

#include <algorithm>

namespace recorder {
namespace {

// Without overlap the result has right <= left or bottom <= top, which isEmpty reports: at client
// width 60 the time box becomes 102 to 58.
ChannelRect intersect(const ChannelRect& a, const ChannelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

} // namespace

ChannelWindowLayout ChannelWindowLayout::forClient(int width, int height) {
    const ChannelRect inner{kInset, kInset, width - kInset, height - kInset};
    ChannelWindowLayout layout;
    layout.titleBar = {0, 0, width, kTitleHeight};
    layout.nameText = intersect(kNameRect, inner);
    layout.timeText = intersect(kTimeRect, inner);
    layout.imageArea = {kInset, kTitleHeight, width - kInset, height - kInset};
    layout.border = {1, 1, width - 1, height - 1};
    return layout;
}

} // namespace recorder

/*
 * Rearranges channel settings by copying control values between pages; the page models themselves
 * keep their places in the span. Moving and swapping carry the size limit and file path along,
 * whereas copying and resetting leave those of the changed page. Indexes outside the span, and a
 * source equal to the target, make the call do nothing.
 */
#include "recorder/ChannelTabOperations.h"

namespace recorder::tabs {
namespace {

bool isPage(std::span<ChannelPageModel* const> pages, int index) {
    return index >= 0 && size_t(index) < pages.size();
}

bool isPair(std::span<ChannelPageModel* const> pages, int source, int target) {
    return isPage(pages, source) && isPage(pages, target) && source != target;
}

PageControls& controlsOf(std::span<ChannelPageModel* const> pages, int index) {
    return pages[size_t(index)]->Controls();
}

} // namespace

void MoveTab(std::span<ChannelPageModel* const> pages, int source, int target) {
    if (!isPair(pages, source, target)) return;
    // step leads from the target back to the source. Moving 3 to 1 gives step 1: page 2 is copied
    // to 3, then 1 to 2, and the saved page 3 goes to 1.
    const int step = source > target ? 1 : -1;
    // The first pass of the loop overwrites the source, so its values are saved beforehand.
    const PageControls scratch = controlsOf(pages, source);
    for (int i = source - step;; i -= step) {
        ChannelPageModel::CopyFields(controlsOf(pages, i), controlsOf(pages, i + step), true);
        if (i == target) break;
    }
    ChannelPageModel::CopyFields(scratch, controlsOf(pages, target), true);
}

void CopyTab(std::span<ChannelPageModel* const> pages, int source, int target) {
    if (!isPair(pages, source, target)) return;
    ChannelPageModel::CopyFields(controlsOf(pages, source), controlsOf(pages, target), false);
}

void SwapTab(std::span<ChannelPageModel* const> pages, int source, int target) {
    if (!isPair(pages, source, target)) return;
    const PageControls scratch = controlsOf(pages, target);
    ChannelPageModel::CopyFields(controlsOf(pages, source), controlsOf(pages, target), true);
    ChannelPageModel::CopyFields(scratch, controlsOf(pages, source), true);
}

void ResetTab(std::span<ChannelPageModel* const> pages, int source) {
    if (!isPage(pages, source)) return;
    pages[size_t(source)]->SetDefaults(false);
}

} // namespace recorder::tabs

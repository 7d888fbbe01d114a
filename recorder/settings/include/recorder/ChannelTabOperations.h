#pragma once
// What the channel tabs' drag commands do to the pages (CChannelTabCtrl's hooks). They change
// only the pages' controls: a record's index and place in the table never change, and records
// change when the pages are stored. An index outside the pages, or a source equal to its
// target, changes nothing.
#include "recorder/ChannelPageModel.h"

#include <span>

namespace recorder::tabs {

// The source page's settings go to the target; the pages from the target up to the one next to
// the source shift one place towards the source. "Max size" and "File Path" move along.
void MoveTab(std::span<ChannelPageModel* const> pages, int source, int target);
// The source page's settings into the target, without "Max size" and "File Path".
void CopyTab(std::span<ChannelPageModel* const> pages, int source, int target);
// The two pages exchange all their settings.
void SwapTab(std::span<ChannelPageModel* const> pages, int source, int target);
// The source page gets the defaults, keeping "Max size" and "File Path".
void ResetTab(std::span<ChannelPageModel* const> pages, int source);

} // namespace recorder::tabs

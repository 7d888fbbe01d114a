#pragma once
// Status of one channel as the play thread last reported it.
#include <cstdint>
#include <string>

struct CHANNEL_DATA {
    uint8_t Selected = 0; // marked by a click in the video grid
    // The frame's four status flags: [0] red outline, [2] no video.
    uint8_t Status[4] = {0, 0, 1, 0};
    std::string Title; // camera title, shown as the cell's hint
};

#pragma once
// Generated pictures for fixtures: gradients, a moving disc and the channel number drawn large.
#include "YuvPicture.h"

#include <cstdint>

namespace zunder::enc {

struct TestPictureSpec {
    int32_t height = 288;
    int32_t channel = 0;    // drawn as channel + 1
    int32_t frameIndex = 0; // moves the disc
    int32_t noise = 0;      // amplitude of a fixed pseudo-random luma texture (camera grain)
};

YuvPicture makeTestPicture(const TestPictureSpec& spec);

} // namespace zunder::enc

#pragma once
// Every decoder test starts from the process-wide state as it is at load time.
#include "zunder/Zunder.h"
#include "zunder/ZunderTesting.h"

#include <gtest/gtest.h>

#include <cstring>

class DecoderTest : public ::testing::Test {
protected:
    void SetUp() override { zunder::resetDecoderForTests(); }
    void TearDown() override { zunder::resetDecoderForTests(); }
};

// A valid first-of-run NTSC header: 30 fps, quality 18000, 40 data blocks, block 100.
inline Hdr611 defaultHeader() {
    Hdr611 h;
    std::memset(&h, 0, sizeof h);
    const uint8_t sync[4] = {0x34, 0x12, 0x78, 0x56};
    std::memcpy(h.Sync, sync, 4);
    h.RateCode = 1;
    h.QualityCode = 0;
    h.PrevBlock = -1;
    h.AuxBlock = -1;
    h.BlockCount = 41;
    h.LinkBlockA = h.LinkBlockB = h.LinkBlockC = -1;
    const uint8_t time[6] = {0x05, 0x04, 0x03, 0x02, 0x01, 0x24};
    std::memcpy(h.FrameTime, time, 6);
    std::memset(h.AltTime, 0xFF, sizeof h.AltTime);
    h.BlockNo = 100;
    return h;
}

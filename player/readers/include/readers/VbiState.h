#pragma once
// What the VBI decoders keep between calls, for the life of the program and across frame
// sources: the Robot status tables (one flag per channel; table n feeds StatusFlags[n]) and the
// protocol the ".dvr" picture decoder last applied its crop margins for.
#include <cstdint>

struct VbiState {
    uint8_t RobotStatusTables[4][16] = {};
    bool ProtocolRemembered = false;
    int32_t RememberedProtocol = 0;
};

// The program's one instance; tests build their own.
VbiState& SharedVbiState();

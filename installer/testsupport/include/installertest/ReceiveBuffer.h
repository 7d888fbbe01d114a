#pragma once
// How many device replies a real socket's receive buffer surely holds at once, for the tests
// that let a burst of replies wait in one.
#include <cstddef>

namespace installer::test {

// A 236-byte reply takes about 1.3 KiB of the buffer with the system's bookkeeping (measured
// on loopback); 4 KiB each leaves room.
inline constexpr size_t kReceiveBufferPerReply = 4096;

inline size_t RepliesTheBufferHolds(int grantedBytes) {
    return grantedBytes > 0 ? size_t(grantedBytes) / kReceiveBufferPerReply : 0;
}

} // namespace installer::test

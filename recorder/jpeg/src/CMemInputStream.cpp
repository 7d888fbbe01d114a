/*
 * Serves reads by copying from memory and advancing Current.
 */
#include "recorder/jpeg/CMemInputStream.h"

#include <algorithm>
#include <cstring>

int CMemInputStream::Read(unsigned char* buffer, int maxBytes, bool* endOfData) {
    const long long available = End - Current;
    // Negative maxBytes counts as 0; asking 16 with 10 left gives 10.
    const int n = static_cast<int>(std::min<long long>(std::max(maxBytes, 0), available));
    if (n > 0) std::memcpy(buffer, Current, static_cast<size_t>(n));
    Current += n;
    // Set along with the last bytes, not one read later.
    if (Current == End) *endOfData = true;
    return n;
}

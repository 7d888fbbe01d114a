#include "PatternSearch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "RecordingFile.h"

namespace {
constexpr int64_t kWindow = 64 * 1024;

bool matchesAt(const uint8_t* at, std::span<const uint8_t> pattern) {
    return std::memcmp(at, pattern.data(), pattern.size()) == 0;
}
} // namespace

int64_t FindPatternForward(RecordingFile& file, std::span<const uint8_t> pattern, int64_t from,
                           int64_t last) {
    const int64_t n = int64_t(pattern.size());
    from = std::max<int64_t>(from, 0);
    last = std::min(last, file.size() - n);
    std::vector<uint8_t> window;
    while (from <= last) {
        const int64_t starts = std::min(kWindow, last - from + 1);
        window.resize(size_t(starts + n - 1));
        const size_t got = file.readAt(from, window.data(), window.size());
        if (got < size_t(n)) return -1;
        const int64_t usable = std::min<int64_t>(starts, int64_t(got) - n + 1);
        for (int64_t i = 0; i < usable; ++i)
            if (matchesAt(window.data() + i, pattern)) return from + i;
        if (usable < starts) return -1;
        from += starts;
    }
    return -1;
}

int64_t FindPatternBackward(RecordingFile& file, std::span<const uint8_t> pattern, int64_t from,
                            int64_t first) {
    const int64_t n = int64_t(pattern.size());
    first = std::max<int64_t>(first, 0);
    from = std::min(from, file.size() - n);
    std::vector<uint8_t> window;
    while (from >= first) {
        const int64_t starts = std::min(kWindow, from - first + 1);
        const int64_t base = from - starts + 1;
        window.resize(size_t(starts + n - 1));
        const size_t got = file.readAt(base, window.data(), window.size());
        if (got < window.size()) return -1;
        for (int64_t i = starts - 1; i >= 0; --i)
            if (matchesAt(window.data() + i, pattern)) return base + i;
        from = base - 1;
    }
    return -1;
}

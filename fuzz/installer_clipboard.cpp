// Fuzzes the reader of the installer's clipboard block.
#include "installer/ClipboardBlock.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const auto props = installer::DecodeClipboardBlock({data, size});
    if (size >= 4 && props.size() > (size - 4) / installer::kServerPropRecordSize) std::abort();
    return 0;
}

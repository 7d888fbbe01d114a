// Fuzzes the address control's reading of pasted or dropped text and of a field's digits.
#include "installer/DialogRules.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto octets = installer::PastedIpAddress(text)) {
        for (int octet : *octets)
            if (octet < 0 || octet > 255) std::abort();
    }
    if (installer::IsDigitsOnly(text) && size <= 3) {
        const std::string shown = installer::SettledIpField(text, 200);
        if (shown.empty() || std::stoi(shown) > 200 || (shown.size() > 1 && shown.front() == '0'))
            std::abort();
    }
    return 0;
}

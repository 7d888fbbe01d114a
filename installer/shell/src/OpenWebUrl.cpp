#include "installer/OpenWebUrl.h"

#include "installer/InstallerTexts.h"

namespace installer {

// Fills the two "%s" of the format in order; the texts are inserted, never read as a format.
std::string FormatOpenWebUrl(std::string_view address, std::string_view port) {
    const std::string_view format = texts::kOpenWebFormat;
    std::string url;
    const std::string_view values[] = {address, port};
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < 2) {
            url += values[next++];
            ++i;
        } else {
            url += format[i];
        }
    }
    return url;
}

} // namespace installer

/*
 * Turns each row of skinEntries into one section of text, in table order. The line helper ends
 * every key with CR LF, and a blank line closes each section.
 */
#include "ButtonMapWriter.h"

#include "SkinLayout.h"

namespace skingen {
namespace {

void line(std::string& out, std::string_view key, std::string_view value) {
    out.append(key).append("=").append(value).append("\r\n");
}

} // namespace

std::string buttonMapText() {
    std::string out;
    for (const SkinEntry& entry : skinEntries()) {
        out.append("[Shape").append(entry.section).append("]\r\n");
        line(out, "Top", std::to_string(entry.top));
        line(out, "Left", std::to_string(entry.left));
        line(out, "Width", std::to_string(entry.width));
        line(out, "Height", std::to_string(entry.height));
        // "Retangle" is the map's own spelling; anything else means a circle.
        line(out, "Shape", entry.circle ? "Circle" : "Retangle");
        line(out, "Type", std::to_string(entry.type));
        // An entry without a hint gets neither key, so HintEnable appears only together with a
        // Hint text.
        if (!entry.hint.empty()) {
            line(out, "Hint", entry.hint);
            line(out, "HintEnable", "1");
        }
        out.append("\r\n");
    }
    return out;
}

} // namespace skingen

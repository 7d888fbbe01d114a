#include "skin/ButtonMapParser.h"

#include <platform/File.h>
#include <platform/Paths.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <optional>
#include <utility>

namespace skin {
namespace {

bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlankOrControl(text.back())) text.remove_suffix(1);
    return text;
}

// The map's lines, trimmed; one line can be given back to be read again.
class MapLines {
public:
    explicit MapLines(std::string_view text) : text_(text) {}

    std::optional<std::string_view> next() {
        if (givenBack_) return std::exchange(givenBack_, std::nullopt);
        if (ended_ || position_ >= text_.size()) return std::nullopt;
        const size_t end = std::min(text_.find('\n', position_), text_.size());
        std::string_view raw = text_.substr(position_, end - position_);
        position_ = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw.size() > kMaxMapLine) { // ends the reading; what was read stays
            ended_ = true;
            return std::nullopt;
        }
        return trim(raw);
    }
    void giveBack(std::string_view line) { givenBack_ = line; }

private:
    std::string_view text_;
    size_t position_ = 0;
    bool ended_ = false;
    std::optional<std::string_view> givenBack_;
};

// StrToIntDef: optional leading blanks and sign, decimal digits to the end, within 32 bits.
int32_t toIntDefault(std::string_view text, int32_t fallback) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return fallback;
    return value;
}

// Text after the key and one more character ("Top=12" gives "12").
std::string_view valueAfter(std::string_view line, std::string_view key) {
    return line.size() > key.size() ? line.substr(key.size() + 1) : std::string_view{};
}

// Characters from..to-1 (0-based) of the header, clipped; empty when the range is.
std::string_view headerPart(std::string_view header, ptrdiff_t from, ptrdiff_t count) {
    if (count <= 0 || from >= ptrdiff_t(header.size())) return {};
    return header.substr(size_t(from), size_t(count));
}

constexpr std::string_view kHeader = "[Shape";

// The entry a header line names, or none when it names no entry.
std::optional<int> entryOfHeader(std::string_view header, const ButtonTable& buttons, bool& memo) {
    const std::string_view kind = headerPart(header, 6, 5);
    const ptrdiff_t length = ptrdiff_t(header.size());
    std::string_view name;
    if (kind == "Image") {
        name = headerPart(header, 11, length - 12);
    } else if (kind == "Paint") {
        name = headerPart(header, 6, 13);
    } else if (kind == "Stati" || kind == "Progr" || kind == "MemoI") {
        name = headerPart(header, 6, length - 7);
    } else {
        return 0;
    }
    for (int i = 0; i < kButtonCount; ++i) {
        if (buttons[size_t(i)].Name == name) {
            memo = kind == "MemoI";
            return i;
        }
    }
    return std::nullopt;
}

int32_t saturatedSum(int32_t a, int32_t b) {
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

void applyLine(BUTTON_MAP& button, size_t index, std::string_view value) {
    switch (index) {
    case 0: button.Top = toIntDefault(value, 1); break;
    case 1: button.Left = toIntDefault(value, 1); break;
    case 2: button.Width = toIntDefault(value, 1); break;
    case 3: button.Height = toIntDefault(value, 1); break;
    case 4:
        if (value == "Retangle") {
            button.Circular = 0;
        } else {
            button.Circular = 1;
            button.Width = button.Height = std::min(button.Width, button.Height);
        }
        break;
    default: button.Type = toIntDefault(value, 1); break;
    }
}

// Lines 1 to 6 are always consumed; Hint and HintEnable only when they are there.
void readSection(MapLines& lines, BUTTON_MAP& button) {
    static constexpr std::array<std::string_view, 6> kKeys{"Top",    "Left",  "Width",
                                                           "Height", "Shape", "Type"};
    for (size_t i = 0; i < kKeys.size(); ++i) {
        const auto line = lines.next();
        if (!line) return;
        if (line->starts_with(kKeys[i])) applyLine(button, i, valueAfter(*line, kKeys[i]));
    }
    auto line = lines.next();
    if (!line) return;
    if (line->starts_with("Hint")) {
        // "HintEnable=1" also begins with "Hint": it then gives the hint "nable=1".
        button.Hint = std::string(valueAfter(*line, "Hint"));
        line = lines.next();
        if (!line) return;
    }
    if (line->starts_with("HintEnable"))
        button.HintEnable = toIntDefault(valueAfter(*line, "HintEnable"), 0) != 0;
    else
        lines.giveBack(*line);
}

// A section's derived fields. Width and Height are kept at 1 or more so that no later
// area, cut or hit test works on a negative or empty rectangle.
void finishSection(BUTTON_MAP& button) {
    button.Width = std::max(button.Width, 1);
    button.Height = std::max(button.Height, 1);
    button.Bottom = saturatedSum(button.Top, button.Height);
    button.Right = saturatedSum(button.Left, button.Width);
    button.Diameter = std::min(button.Width, button.Height);
    button.RowWidth = RowWidthOf(button.Width);
}

} // namespace

int32_t RowWidthOf(int32_t width) {
    int64_t k = (int64_t(width) + 5) / 6;
    if (k % 2 != 0) ++k;
    return int32_t(std::clamp<int64_t>(6 * k, INT32_MIN, INT32_MAX));
}

ButtonMapResult ParseButtonMap(std::string_view text, ButtonTable& buttons) {
    ButtonMapResult result{true, false};
    MapLines lines(text);
    while (const auto line = lines.next()) {
        if (!line->starts_with(kHeader)) continue;
        bool memo = false;
        const std::optional<int> entry = entryOfHeader(*line, buttons, memo);
        if (!entry) continue; // its lines are then ordinary lines, which are ignored
        readSection(lines, buttons[size_t(*entry)]);
        finishSection(buttons[size_t(*entry)]);
        result.MemoVisible = result.MemoVisible || memo;
    }
    return result;
}

ButtonMapResult LoadButtonMap(const std::string& exeFolder, ButtonTable& buttons) {
    const std::optional<std::string> path =
        platform::findCaseInsensitive(exeFolder, "Icon\\button.map");
    if (!path) return {};
    // Through File: a FIFO or device in its place is refused at once, never waited on.
    platform::File file;
    if (!file.open(*path, {platform::FileAccess::Read, platform::FileCreation::OpenExisting,
                           platform::FileShare::Read}))
        return {};
    std::string text(kMaxMapBytes, '\0');
    uint32_t done = 0;
    if (!file.read(text.data(), uint32_t(text.size()), &done)) return {};
    text.resize(done);
    return ParseButtonMap(text, buttons);
}

} // namespace skin

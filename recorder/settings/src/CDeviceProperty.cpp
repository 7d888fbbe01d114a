/*
 * Reads one block of key:value lines from the front of a text into string fields. FromText empties
 * the fields, then passes each line that ReadLine cuts off to ParseLine, which splits it and lets
 * SetField pick the field. Consumed lines are erased from the caller's text, so the next call goes
 * on with the next block.
 */
#include "recorder/CDeviceProperty.h"

#include "recorder/SettingTexts.h"

namespace recorder {

bool CDeviceProperty::FromText(std::string& text) {
    Clear();
    std::string line;
    // Every pass takes a line off the text or ends, so the loop is bounded by the text.
    for (;;) {
        // The result needs no check: with no CR LF left the line comes back empty, and SetField
        // refuses its empty key, which ends the loop.
        ReadLine(line, text);
        if (line == texts::kDevicePropertyBlockEnd) return true;
        if (!ParseLine(line)) return false;
    }
}

void CDeviceProperty::Clear() {
    for (std::string* field :
         {&Model, &MacAddress, &IPAddress, &SubnetMask, &Gateway, &DNS1, &DNS2, &DNS3, &Port})
        field->clear();
}

bool CDeviceProperty::ReadLine(std::string& line, std::string& text) {
    size_t end = text.find("\r\n");
    if (end == std::string::npos) {
        line.clear();
        return false;
    }
    line.assign(text, 0, end);
    text.erase(0, end + 2);
    return true;
}

bool CDeviceProperty::ParseLine(std::string_view line) {
    // Later colons belong to the value: "MacAddress:00:11" gives the key "MacAddress" and the
    // value "00:11".
    size_t colon = line.find(':');
    std::string_view key =
        colon == std::string_view::npos ? std::string_view() : line.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? line : line.substr(colon + 1);
    return SetField(key, value);
}

bool CDeviceProperty::SetField(std::string_view key, std::string_view value) {
    const struct {
        const char* key;
        std::string CDeviceProperty::*field;
    } fields[] = {
        {"Model", &CDeviceProperty::Model},         {"MacAddress", &CDeviceProperty::MacAddress},
        {"IPAddress", &CDeviceProperty::IPAddress}, {"SubnetMask", &CDeviceProperty::SubnetMask},
        {"Gateway", &CDeviceProperty::Gateway},     {"DNS1", &CDeviceProperty::DNS1},
        {"DNS2", &CDeviceProperty::DNS2},           {"DNS3", &CDeviceProperty::DNS3},
        {"Port", &CDeviceProperty::Port},
    };
    for (const auto& entry : fields) {
        if (key == entry.key) {
            (this->*entry.field).assign(value);
            return true;
        }
    }
    return false;
}

} // namespace recorder

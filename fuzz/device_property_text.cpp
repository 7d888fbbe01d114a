// Pastes any bytes as the clipboard's device-property text into the sixteen channel pages.
#include "recorder/ChannelSettingModel.h"

#include "platform/ScriptedMessageBox.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static const recorder::ChannelTable table("kiwi");
    recorder::ChannelSettingModel model(table, "kiwi");
    platform::ScriptedMessageBox messages;
    int shown = 0;
    if (size == 0) return 0;
    // The first byte picks the selected tab, 16 meaning none; the rest is the text.
    const int first = data[0] % 17 == 16 ? -1 : data[0] % 17;
    model.PasteDeviceText(
        std::string(reinterpret_cast<const char*>(data) + 1, size - 1), first,
        [&](int page) {
            if (page < 0 || page > 15) __builtin_trap();
            ++shown;
        },
        messages);
    if (shown > 16 || messages.shown.size() > 1) __builtin_trap();
    (void)model.StoreAllPages();
    return 0;
}

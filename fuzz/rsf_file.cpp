// Loads any bytes as an ".rsf" setting file and puts every record through the channel pages:
// loaded, shown, stored again, as "Load..." followed by OK does.
#include "recorder/ChannelSettingModel.h"
#include "recorder/SettingFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    recorder::ChannelTable table("kiwi");
    (void)recorder::loadSettingImage(table, std::span<const uint8_t>(data, size));
    // Inputs of any size are tried; a short one is padded so the records are still exercised.
    std::vector<uint8_t> image(data, data + size);
    image.resize(recorder::kChannelTableSize);
    if (!recorder::loadSettingImage(table, image)) __builtin_trap();
    for (uint32_t channel = 0; channel < table.size(); ++channel)
        if (table[channel].Index != channel || table[channel].Camera > 3 ||
            table[channel].ImageSize > 2 || table[channel].FrameRate > 9)
            __builtin_trap();
    recorder::ChannelSettingModel model(table, "kiwi");
    for (auto* page : model.Pages()) {
        const recorder::PageControls& controls = page->Controls();
        if (controls.camera.selection < 0 || controls.size.selection < 0 ||
            controls.rate.selection < 0)
            __builtin_trap(); // normalised rows are always inside their lists
        if (controls.host.size() > 259 || controls.filePath.size() > 259) __builtin_trap();
    }
    (void)model.StoreAllPages();
    return 0;
}

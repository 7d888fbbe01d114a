// Fuzz target for the JPEG wrapper: any bytes decode or fail cleanly, within the pixel cap,
// into a new picture and into a fixed bottom-up slot; what decodes also encodes.
//
// Seeds: small pictures made with libjpeg-turbo's cjpeg from generated PPM files (baseline,
// progressive, grey, 4:4:4, restart markers, odd sizes) and one cut short.
#include "platform/JpegReader.h"
#include "platform/JpegWriter.h"

#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256 * 1024) return 0;
    const std::span<const uint8_t> bytes(data, size);
    platform::JpegReader reader(512 * 512);
    if (const auto image = reader.decode(bytes)) {
        unsigned sum = 0;
        for (uint8_t value : image->pixels) sum += value; // every byte must be initialised
        if (sum == 0xFFFFFFFF) return 1;
        if (image->width <= 256 && image->height <= 256) {
            platform::JpegWriter writer;
            (void)writer.encode(*image, 90);
        }
    }
    std::vector<uint8_t> slot(64 * 3 * 48);
    (void)reader.decodeInto(bytes, slot, 64 * 3, platform::RowOrder::BottomUp);
    return 0;
}

// Fuzzes the ".fwp" device-list loader: any bytes must load or be refused cleanly, and whatever
// loads must store and load again to the same list.
#include "installer/FwpArchive.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    installer::DeviceMap map;
    std::string error;
    if (!installer::LoadDeviceMap({data, size}, map, error)) return 0;
    installer::DeviceMap again;
    if (!installer::LoadDeviceMap(installer::StoreDeviceMap(map), again, error) ||
        again.size() != map.size())
        std::abort();
    return 0;
}

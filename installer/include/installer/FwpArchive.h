#pragma once
// The ".fwp" device list: the archive stream of a `CMapStringToOb` whose values are
// `CServerProp` objects, with no header or trailer.
//
//   FF FF, schema 0 (u16), 14 (u16), "CMapStringToOb"   class description of the map (item 1)
//   count (u16; 0xFFFF then a u32 when 65535 or more)      the map itself is item 2
//   per entry: key (length byte 17 + MAC text), then the object:
//     first: FF FF, schema 1, 11, "CServerProp" (item 3), then the 34-byte payload
//     later: 03 80 (a reference to item 3), then the 34-byte payload
// Objects take the following item numbers (4, 5, ...). All integers little-endian.
#include "installer/DeviceMap.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace installer {

inline constexpr size_t kEmptyFwpSize = 22;

std::vector<uint8_t> StoreDeviceMap(const DeviceMap& map);

// Reads a device list into map (emptied first). Refuses, with a reason in error: truncation,
// counts or string lengths larger than the bytes left, a class other than the map at the top or
// "CServerProp" below it, another schema, null values and object references, a nested map. Keys are
// re-derived from each payload's MAC; a later duplicate wins. On failure map is empty.
bool LoadDeviceMap(std::span<const uint8_t> bytes, DeviceMap& map, std::string& error);

} // namespace installer

#pragma once
// The block the installer places on the clipboard: a 32-bit little-endian count n, then n
// 34-byte `ServerPropRecord`s (4 + 34 x n bytes), under `CServerProp::GetClipboardFormat`.
#include "installer/CServerProp.h"

#include <cstdint>
#include <span>
#include <vector>

namespace installer {

std::vector<uint8_t> EncodeClipboardBlock(std::span<const CServerProp> props);
// Reads min(count, (size - 4) / 34) records: a count larger than the block (only another
// program could place one) stops at the block's end. A block under 4 bytes holds nothing.
std::vector<CServerProp> DecodeClipboardBlock(std::span<const uint8_t> block);

} // namespace installer

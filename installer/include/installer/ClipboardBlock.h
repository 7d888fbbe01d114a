#pragma once
// The block the installer places on the clipboard: a 32-bit little-endian count n, then n
// 34-byte `ServerPropRecord`s (4 + 34 x n bytes), under a private MIME type named after the
// registered format name.
#include "installer/CServerProp.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace installer {

// The private MIME type standing in for `CServerProp::GetClipboardFormat`.
std::string GetClipboardFormat();

std::vector<uint8_t> EncodeClipboardBlock(std::span<const CServerProp> props);
// Reads min(count, (size - 4) / 34) records: a count larger than the block (only another
// program could place one) stops at the block's end. A block under 4 bytes holds nothing.
std::vector<CServerProp> DecodeClipboardBlock(std::span<const uint8_t> block);

} // namespace installer

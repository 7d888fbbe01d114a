#pragma once
// One symbol at a time at the reader's position: the plain form the band loops' use of
// HuffmanTable::Lookup is compared with. On an error symbol is left alone.
#include "HuffmanTable.h"

#include <cstdint>

namespace zunder {

template <typename Reader>
DecodeError DecodeHuffmanSymbol(const HuffmanTable& table, Reader& reader, uint32_t& symbol) {
    const uint64_t e = table.Lookup(uint64_t(reader.peek32()) << 32);
    const DecodeError error = reader.SkipBits(HuffmanEntry::length(e));
    if (error == DecodeError::None) symbol = HuffmanEntry::symbol(e);
    return error;
}

} // namespace zunder

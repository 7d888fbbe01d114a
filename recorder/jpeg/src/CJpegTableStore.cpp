/*
 * Allocates each Huffman table when its slot is first requested and frees it with the store.
 */
#include "recorder/jpeg/CJpegTableStore.h"

#include <cstdlib>

#include "JpegInternal.h"

CJpegTableStore::CJpegTableStore() = default;
CJpegTableStore::~CJpegTableStore() = default;

void CJpegTableStore::Deleter::operator()(JpegHuffTable* table) const { std::free(table); }

JpegHuffTable* CJpegTableStore::Slot(int slot) {
    if (slot < 0 || slot >= Slots) return nullptr;
    // Zeroed: not Built, so the first picture builds it.
    if (!Tables[slot])
        Tables[slot].reset(static_cast<JpegHuffTable*>(std::calloc(1, sizeof(JpegHuffTable))));
    // Still null after a failed calloc, so the next call tries again.
    return Tables[slot].get();
}

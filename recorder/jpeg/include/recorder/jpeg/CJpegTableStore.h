#pragma once
// Built Huffman tables kept from one picture to the next by a caller that decodes many: a
// camera's pictures all carry the same tables, which are then built once instead of for every
// picture. A decoder rebuilds a slot whose tables differ. One thread at a time.
#include <memory>

struct JpegHuffTable;

class CJpegTableStore {
public:
    CJpegTableStore();
    ~CJpegTableStore();
    CJpegTableStore(const CJpegTableStore&) = delete;
    CJpegTableStore& operator=(const CJpegTableStore&) = delete;

    static constexpr int Slots = 8;
    // The table of a slot (0-3 DC, 4-7 AC), made empty on first use; nullptr outside 0-7 or
    // when memory runs out.
    JpegHuffTable* Slot(int slot);

private:
    struct Deleter {
        void operator()(JpegHuffTable* table) const;
    };
    std::unique_ptr<JpegHuffTable, Deleter> Tables[Slots];
};

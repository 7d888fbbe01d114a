#pragma once
// A CInputStream over bytes in memory that it does not own.
#include <cstdint>

#include "recorder/jpeg/CInputStream.h"

class CMemInputStream : public CInputStream {
public:
    CMemInputStream(const unsigned char* data, uint32_t length)
        : Current(data), End(data + length) {}
    int Read(unsigned char* buffer, int maxBytes, bool* endOfData) override;

private:
    const unsigned char* Current;
    const unsigned char* End;
};

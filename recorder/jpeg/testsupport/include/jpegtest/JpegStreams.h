#pragma once
// Hand-made JPEG streams and test streams for the decoder tests.
#include <array>
#include <cstdint>
#include <vector>

#include <jpegtest/JpegFixtures.h>
#include "recorder/jpeg/CInputStream.h"

namespace jpegtest {

// A stream whose Read results are scripted; counts the calls to the hooks.
class ScriptedStream : public CInputStream {
public:
    explicit ScriptedStream(Bytes data, int chunk = 1 << 30)
        : data_(std::move(data)), chunk_(chunk) {}
    int Read(unsigned char* buffer, int maxBytes, bool* endOfData) override;
    void OnAttach() override { ++attaches; }
    void OnDetach() override { ++detaches; }
    int failAtCall = -1;    // this Read returns -1
    int resultOverride = 0; // nonzero: every Read returns it
    bool zeroWithoutEnd = false;
    int attaches = 0;
    int detaches = 0;
    int reads = 0;
    size_t position = 0;

private:
    Bytes data_;
    int chunk_;
};

// A grey 8-bit frame whose Huffman codes are all 8 bits long, so entropy data can be written
// byte by byte: DC symbol i and AC symbol list[i] are coded as the byte i.
struct GreyStream {
    int width = 8;
    int height = 8;
    int restartInterval = 0;
    int quant0 = 1; // DQT entry 0 (16-bit table when above 255)
    int frameMarker = 0xC0;
    std::vector<int> dcSymbols = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    // EOB, ZRL, run 5 with size 0, then every run with size 8 (its value is the next byte).
    std::vector<int> acSymbols = DefaultAc();
    static std::vector<int> DefaultAc();
    Bytes Build(const Bytes& entropy) const;
    int Ac(int run, int size) const; // byte coding that AC symbol
};

Bytes HeaderWith(int frameMarker, const Bytes& sofPayload, const Bytes& extraBefore = {});
Bytes SofPayload(int height, int width, const std::vector<std::array<int, 3>>& components,
                 int precision = 8);
Bytes StandardDht();
Bytes FlatDqt(int number, int value = 16);
size_t FindMarker(const Bytes& jpeg, int code, size_t from = 0);
int ConstructError(const Bytes& jpeg);
int BeginError(const Bytes& jpeg, bool useMmx = true);

} // namespace jpegtest

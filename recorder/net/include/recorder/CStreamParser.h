#pragma once
// Cuts a video server's HTTP answer into JPEG pictures: fed with whatever each receive
// delivered, it keeps its protocol state between feeds, collects the current picture in a pool
// frame and hands each finished frame to its owner. Single picture ("image/jpeg") and
// multipart ("multipart/x-mixed-replace;boundary=--myboundary" with "Stamp:" lines) answers.
#include "recorder/CFrame.h"

#include <cstdint>
#include <span>

namespace recorder {

class CStreamParser {
public:
    // Takes the finished frame; must give the parser its next one with SetBuffer before it returns.
    using DeliveryFunction = void (*)(void* context, CFramePtr frame);

    CStreamParser() = default;
    virtual ~CStreamParser() = default;
    CStreamParser(const CStreamParser&) = delete;
    CStreamParser& operator=(const CStreamParser&) = delete;

    // Always true.
    bool Start(CFramePtr frame, DeliveryFunction callback, void* context);
    void SetBuffer(CFramePtr frame);
    // Consumes every byte; returns data + length.
    const uint8_t* Feed(const uint8_t* data, uint32_t length);

    // The matching step shared by all states, kept as it always cut streams: on a mismatch the
    // position restarts at 1 when the byte equals the pattern's first byte, else at 0, so a
    // pattern that overlaps itself is not always found. Returns the address after a full match
    // (found set, position back at 0), or end with the partial match kept in position.
    static const uint8_t* MatchPattern(const uint8_t* begin, const uint8_t* end,
                                       std::span<const uint8_t> pattern, uint32_t& position,
                                       bool& found);

    bool IsIgnoring() const { return Handler == &CStreamParser::Ignore; }

private:
    using StateHandler = const uint8_t* (CStreamParser::*)(const uint8_t* begin,
                                                           const uint8_t* end);

    void Deliver();
    void Append(const uint8_t* begin, const uint8_t* end);
    void ClearFrame();
    void SetState(StateHandler handler, std::span<const uint8_t> pattern);
    const uint8_t* Search(const uint8_t* begin, const uint8_t* end, bool& found);
    bool FrameIsWhole() const { return Frame && !overflow_; }

    const uint8_t* WaitContentType(const uint8_t* begin, const uint8_t* end);
    const uint8_t* ReadContentType(const uint8_t* begin, const uint8_t* end);
    const uint8_t* WaitJpegStart(const uint8_t* begin, const uint8_t* end);
    const uint8_t* ReadJpeg(const uint8_t* begin, const uint8_t* end);
    const uint8_t* WaitStamp(const uint8_t* begin, const uint8_t* end);
    const uint8_t* ReadStamp(const uint8_t* begin, const uint8_t* end);
    const uint8_t* ReadPart(const uint8_t* begin, const uint8_t* end);
    const uint8_t* Ignore(const uint8_t* begin, const uint8_t* end);

    CFramePtr Frame;
    DeliveryFunction Callback = nullptr;
    void* Context = nullptr;
    StateHandler Handler = &CStreamParser::Ignore;
    uint32_t PatternPos = 0;
    std::span<const uint8_t> Pattern;
    // Set when bytes of the current item did not fit the frame; such an item is never delivered.
    bool overflow_ = false;
};

} // namespace recorder

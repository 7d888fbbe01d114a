/*
 * Parses the server's answer as a state machine: Handler is the current state, Pattern the bytes
 * that end it, PatternPos how many of them have matched. Feed runs the current state until the
 * input is used up, and a state that finds its pattern sets up the next one. The content type
 * decides the path: a single picture goes through WaitJpegStart and ReadJpeg to Ignore, while a
 * multipart answer cycles through WaitStamp, ReadStamp and ReadPart. The same frame holds header
 * text first and picture bytes later, so it is cleared in between.
 */
#include "recorder/CStreamParser.h"

#include "recorder/StampLine.h"

#include <array>
#include <cstring>
#include <string_view>

namespace recorder {
namespace {

// Drops the literal's closing NUL, which would otherwise have to appear in the stream for a match.
template <size_t N>
constexpr std::array<uint8_t, N - 1> bytesOf(const char (&text)[N]) {
    std::array<uint8_t, N - 1> bytes{};
    for (size_t i = 0; i + 1 < N; ++i) bytes[i] = uint8_t(text[i]);
    return bytes;
}

constexpr auto kContentType = bytesOf("Content-Type: ");
constexpr auto kLineEnd = bytesOf("\r\n");
constexpr std::array<uint8_t, 2> kJpegStart{0xFF, 0xD8};
constexpr std::array<uint8_t, 2> kJpegEnd{0xFF, 0xD9};
constexpr auto kStamp = bytesOf("Stamp:");
constexpr auto kStampEnd = bytesOf("\n\n");
constexpr auto kBoundary = bytesOf("--myboundary");
static_assert(kContentType.size() == 14 && kStamp.size() == 6 && kBoundary.size() == 12);

constexpr std::string_view kSinglePicture = "image/jpeg";
constexpr std::string_view kMultipart = "multipart/x-mixed-replace;boundary=--myboundary";
static_assert(kMultipart.size() == 47);

// The boundary and the CR LF before it, taken off the end of a part.
constexpr uint32_t kPartTrailer = kBoundary.size() + 2;

bool startsWith(const CFrame& frame, std::string_view text) {
    return frame.GetLength() >= text.size() &&
           std::memcmp(frame.GetData(), text.data(), text.size()) == 0;
}

} // namespace

bool CStreamParser::Start(CFramePtr frame, DeliveryFunction callback, void* context) {
    Frame = std::move(frame);
    Callback = callback;
    Context = context;
    overflow_ = false;
    SetState(&CStreamParser::WaitContentType, kContentType);
    return true;
}

void CStreamParser::SetBuffer(CFramePtr frame) { Frame = std::move(frame); }

// Each handler returns where it stopped, past at least one byte, so the loop ends; a change of
// state takes effect on the very next byte.
const uint8_t* CStreamParser::Feed(const uint8_t* data, uint32_t length) {
    const uint8_t* position = data;
    const uint8_t* end = data + length;
    while (position != end) position = (this->*Handler)(position, end);
    return position;
}

const uint8_t* CStreamParser::MatchPattern(const uint8_t* begin, const uint8_t* end,
                                           std::span<const uint8_t> pattern, uint32_t& position,
                                           bool& found) {
    for (const uint8_t* at = begin; at != end; ++at) {
        // Outside a partial match only the pattern's first byte matters: a picture's bytes are
        // skipped with memchr, not one by one.
        if (position == 0) {
            at = static_cast<const uint8_t*>(std::memchr(at, pattern[0], size_t(end - at)));
            if (!at) return end;
        }
        if (*at == pattern[position]) {
            if (++position == pattern.size()) {
                found = true;
                position = 0;
                return at + 1;
            }
        } else {
            // With the pattern CR LF and the input CR CR LF, the second CR fails against LF but
            // counts as a new start, so position stays 1 and the LF completes the match.
            position = *at == pattern[0] ? 1 : 0;
        }
    }
    return end;
}

const uint8_t* CStreamParser::Search(const uint8_t* begin, const uint8_t* end, bool& found) {
    found = false;
    return MatchPattern(begin, end, Pattern, PatternPos, found);
}

void CStreamParser::Deliver() {
    // A frame that lost bytes at the capacity bound is dropped whole and filled again.
    if (!FrameIsWhole()) {
        ClearFrame();
        return;
    }
    // The frame is moved out before the call, so the one the callback hands to SetBuffer is what
    // remains afterwards.
    CFramePtr frame = std::move(Frame);
    if (Callback) Callback(Context, std::move(frame));
}

void CStreamParser::Append(const uint8_t* begin, const uint8_t* end) {
    if (!Frame) return;
    size_t count = size_t(end - begin);
    size_t room = Frame->GetCapacity() - Frame->GetLength();
    if (count > room) {
        // What fits is still copied; the flag makes Deliver drop the item, and ClearFrame lifts it
        // for the next one.
        overflow_ = true;
        count = room;
    }
    std::memcpy(Frame->GetData() + Frame->GetLength(), begin, count);
    Frame->SetLength(Frame->GetLength() + uint32_t(count));
}

void CStreamParser::ClearFrame() {
    overflow_ = false;
    if (Frame) Frame->SetLength(0);
}

void CStreamParser::SetState(StateHandler handler, std::span<const uint8_t> pattern) {
    Handler = handler;
    Pattern = pattern;
    // A partial match belongs to the old pattern and must not count towards the new one.
    PatternPos = 0;
}

const uint8_t* CStreamParser::WaitContentType(const uint8_t* begin, const uint8_t* end) {
    bool found;
    const uint8_t* m = Search(begin, end, found);
    if (found) {
        ClearFrame();
        SetState(&CStreamParser::ReadContentType, kLineEnd);
    }
    return m;
}

const uint8_t* CStreamParser::ReadContentType(const uint8_t* begin, const uint8_t* end) {
    bool found;
    const uint8_t* m = Search(begin, end, found);
    // The text may arrive over several feeds, so it is gathered in the frame and judged only once
    // its line end is in.
    Append(begin, m);
    if (!found) return m;
    // Prefix comparisons, and only over bytes that were really read.
    if (Frame && startsWith(*Frame, kSinglePicture))
        SetState(&CStreamParser::WaitJpegStart, kJpegStart);
    else if (Frame && startsWith(*Frame, kMultipart))
        SetState(&CStreamParser::WaitStamp, kStamp);
    else
        SetState(&CStreamParser::Ignore, {});
    return m;
}

const uint8_t* CStreamParser::WaitJpegStart(const uint8_t* begin, const uint8_t* end) {
    bool found;
    const uint8_t* m = Search(begin, end, found);
    if (found) {
        ClearFrame();
        // The marker may have begun in an earlier feed, so both bytes are written from the
        // constant, not copied from the input.
        Append(kJpegStart.data(), kJpegStart.data() + kJpegStart.size());
        SetState(&CStreamParser::ReadJpeg, kJpegEnd);
    }
    return m;
}

const uint8_t* CStreamParser::ReadJpeg(const uint8_t* begin, const uint8_t* end) {
    bool found;
    const uint8_t* m = Search(begin, end, found);
    Append(begin, m);
    if (found) {
        Deliver();
        SetState(&CStreamParser::Ignore, {});
    }
    return m;
}

const uint8_t* CStreamParser::WaitStamp(const uint8_t* begin, const uint8_t* end) {
    bool found;
    const uint8_t* m = Search(begin, end, found);
    if (found) {
        ClearFrame();
        SetState(&CStreamParser::ReadStamp, kStampEnd);
    }
    return m;
}

const uint8_t* CStreamParser::ReadStamp(const uint8_t* begin, const uint8_t* end) {
    bool found;
    const uint8_t* m = Search(begin, end, found);
    Append(begin, m);
    if (!found) return m;
    if (Frame) {
        // Read from a bounded, NUL-ended copy, so a line at the capacity bound is still a text.
        StampValues values =
            parseStampLine(std::span<const uint8_t>(Frame->GetData(), Frame->GetLength()));
        Frame->SetStamp(&values.stamp);
        Frame->SetStampWord(values.word);
    }
    // Removes the stamp text and lifts any overflow it caused, so an overlong line does not cost
    // the picture.
    ClearFrame();
    SetState(&CStreamParser::ReadPart, kBoundary);
    return m;
}

const uint8_t* CStreamParser::ReadPart(const uint8_t* begin, const uint8_t* end) {
    bool found;
    const uint8_t* m = Search(begin, end, found);
    Append(begin, m);
    if (!found) return m;
    SetState(&CStreamParser::WaitStamp, kStamp);
    // A part too short to hold its trailer has no picture; it is dropped, never wrapped.
    if (Frame && Frame->GetLength() < kPartTrailer) {
        ClearFrame();
        return m;
    }
    // The boundary was appended with the picture, since its first bytes may have come in an
    // earlier feed: 1000 picture bytes, CR LF and the 12 boundary bytes make 1014, cut back to
    // 1000.
    if (Frame) Frame->SetLength(Frame->GetLength() - kPartTrailer);
    Deliver();
    return m;
}

// Takes the rest of the answer unread; only Start leads out of this state.
const uint8_t* CStreamParser::Ignore(const uint8_t*, const uint8_t* end) { return end; }

} // namespace recorder

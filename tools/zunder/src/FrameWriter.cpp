/*
 * Builds a frame's data as 32-bit words: the stream header, then the bands in BandOrder with
 * delimiter words between them, then optional padding. For each band encodeBand picks a coding,
 * writes it and searches the words for the delimiter pattern. On a hit it alters one coefficient
 * in the caller's band and codes the band again.
 */
#include "FrameWriter.h"

#include "BandCoder.h"
#include "BitWriter.h"

#include <algorithm>

namespace zunder::enc {
namespace {

constexpr uint32_t DelimiterWord = 0xFFFFFFFFu;
constexpr int MaxRepairs = 256;

struct CodedBand {
    int32_t codingClass = ClassEmpty;
    std::vector<Token> tokens;
};

// Tries the permitted classes and keeps the one with fewer bits; the strict comparison leaves a
// tie to class 0. If class 1 is forced but a value exceeds its range, the result stays ClassEmpty.
CodedBand chooseCoding(const BandData& band, int plane) {
    const bool allZero = std::all_of(band.coefficients.begin(), band.coefficients.end(),
                                     [](int16_t v) { return v == 0; });
    if (band.codingClass == ClassEmpty || (band.codingClass == ClassAuto && allZero)) return {};
    CodedBand best;
    for (int32_t cls : {0, 1}) {
        if (band.codingClass != ClassAuto && band.codingClass != cls) continue;
        std::optional<std::vector<Token>> tokens = tokenizeBand(band.coefficients, cls);
        if (!tokens) continue;
        const bool better = best.codingClass == ClassEmpty ||
                            tokenBits(encoderFor(cls, plane), *tokens) <
                                tokenBits(encoderFor(best.codingClass, plane), best.tokens);
        if (better) best = {cls, std::move(*tokens)};
    }
    return best;
}

// Header, tokens and padding of one band; startBits as from writeTokens.
std::vector<uint32_t> bandWords(int16_t quantiser, const CodedBand& coded, int plane,
                                std::vector<uint64_t>& startBits) {
    BitWriter out;
    // Type and quantiser take 24 bits, so the first token starts at bit 24 of the band's first
    // word.
    out.put(bandType(coded.codingClass), 8);
    out.put(uint16_t(quantiser), 16);
    if (coded.codingClass != ClassEmpty)
        writeTokens(out, encoderFor(coded.codingClass, plane), coded.tokens, &startBits);
    out.alignToWord();
    return out.words();
}

// The value token to change when word w is all ones: the last one starting inside or before it.
int32_t coefficientToChange(const CodedBand& coded, const std::vector<uint64_t>& startBits,
                            size_t w) {
    const uint64_t end = uint64_t(w + 1) * 32;
    int32_t found = -1;
    for (size_t t = 0; t < coded.tokens.size() && startBits[t] < end; ++t)
        if (coded.tokens[t].coefficient >= 0) found = coded.tokens[t].coefficient;
    return found;
}

std::vector<uint32_t> encodeBand(BandData& band, int plane) {
    for (int attempt = 0; attempt < MaxRepairs; ++attempt) {
        // Coding restarts from scratch because one changed value can alter the tokens around it: a
        // 1 that becomes 0 joins the neighbouring runs and may change the cheaper class.
        CodedBand coded = chooseCoding(band, plane);
        std::vector<uint64_t> startBits;
        std::vector<uint32_t> words = bandWords(band.quantiser, coded, plane, startBits);
        const auto bad = std::find(words.begin(), words.end(), DelimiterWord);
        if (bad == words.end()) return words;
        const int32_t index = coefficientToChange(coded, startBits, size_t(bad - words.begin()));
        if (index < 0) break;
        int16_t& v = band.coefficients[size_t(index)];
        v = int16_t(v > 0 ? v - 1 : v + 1);
    }
    // Clears the caller's coefficients to match the empty band being sent.
    std::fill(band.coefficients.begin(), band.coefficients.end(), int16_t(0));
    std::vector<uint64_t> unused;
    return bandWords(band.quantiser, CodedBand{}, plane, unused);
}

} // namespace

uint8_t bandType(int32_t codingClass) {
    if (codingClass == 0) return 129;
    if (codingClass == 1) return 131;
    return 143;
}

std::vector<uint8_t> writeFrameData(FrameBands& bands, const FrameWriteOptions& options) {
    std::vector<uint32_t> words;
    BitWriter header;
    header.putWord(DelimiterWord);
    header.put(options.streamMark, 8);
    header.put(0, 8);
    for (int i = 0; i < 14; ++i) header.put(0, 8);
    words = header.words();
    for (size_t i = 0; i < BandOrder.size(); ++i) {
        const int b = BandOrder[i];
        if (i > 0) words.push_back(DelimiterWord);
        // The band number modulo 3 serves as the plane, which selects the class 1 table.
        const std::vector<uint32_t> band = encodeBand(bands[size_t(b)], b % 3);
        words.insert(words.end(), band.begin(), band.end());
    }
    // 128 words are 512 bytes, so 300 words grow to 384.
    if (options.padToBlock) words.resize((words.size() + 127) / 128 * 128, 0);
    return wordsToBytes(words);
}

} // namespace zunder::enc

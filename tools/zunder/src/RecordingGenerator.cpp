/*
 * Writes a recording frame by frame: each frame takes the next channel in turn, gets a header time
 * and VBI text derived from its index, and is appended with its encoded picture. Pictures come
 * from a source that either encodes each one anew or keeps those of a repeating motion cycle.
 * Channel number, time and picture all follow from the frame index, so equal specs give equal
 * input to the writer.
 */
#include "RecordingGenerator.h"

#include "DvrWriter.h"
#include "TestPicture.h"
#include "ZunderTables.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <utility>

namespace zunder::enc {

FrameTime addSeconds(const FrameTime& start, int64_t seconds) {
    std::tm tm{};
    tm.tm_year = start.year - 1900;
    tm.tm_mon = start.month - 1;
    tm.tm_mday = start.day;
    tm.tm_hour = start.hour;
    tm.tm_min = start.minute;
    tm.tm_sec = start.second;
    // timegm reads the fields as UTC and carries overflow into minutes, days and years, so no
    // daylight-saving jump can occur.
    const std::time_t t = timegm(&tm) + std::time_t(seconds);
    std::tm out{};
    gmtime_r(&t, &out);
    return {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec};
}

namespace {

// Encoded pictures of a recording, reused across the motion period when there is one.
class PictureSource {
public:
    PictureSource(const RecordingSpec& spec, int32_t height) : spec_(spec), height_(height) {}

    // Without a motion period the reference lasts only until the next call, which overwrites
    // last_; cached entries stay put, since map nodes do not move.
    const std::vector<uint8_t>& data(int32_t channel, int32_t frame) {
        if (spec_.motionPeriod <= 0) {
            last_ = encodePicture(makeTestPicture({height_, channel, frame}), spec_.encode);
            return last_;
        }
        // The disc moves 7 pixels per index and wraps after about 74 indexes.
        const int32_t channelsInTurn = int32_t(std::max<size_t>(1, spec_.channels.size()));
        // Counts full turns so that all channels share a phase: with 3 channels and period 10,
        // frame 35 is turn 11, phase 1, index 7.
        const int32_t phase = (frame / channelsInTurn) % spec_.motionPeriod;
        const int32_t index = phase * std::max(1, 74 / spec_.motionPeriod);
        auto [it, added] = cache_.try_emplace({channel, index});
        if (added)
            it->second = encodePicture(makeTestPicture({height_, channel, index}), spec_.encode);
        return it->second;
    }

private:
    const RecordingSpec& spec_;
    int32_t height_;
    std::vector<uint8_t> last_;
    std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> cache_;
};

} // namespace

bool writeTestRecording(std::ostream& out, const RecordingSpec& spec) {
    DvrWriter writer(out);
    const int32_t fps = spec.rateCode < RateTable.size() ? RateTable[spec.rateCode] : 30;
    const int32_t height = spec.pal ? ZUNDER_PAL_HEIGHT : ZUNDER_NTSC_HEIGHT;
    PictureSource pictures(spec, height);
    for (int32_t i = 0; i < spec.frames; ++i) {
        const int32_t channel =
            spec.channels.empty() ? 0 : spec.channels[size_t(i) % spec.channels.size()];
        FrameHeaderFields fields;
        fields.rateCode = spec.rateCode;
        fields.pal = spec.pal;
        // Integer division: at 30 fps frames 0 to 29 share the start second and frame 30 gets the
        // next.
        fields.time = addSeconds(spec.start, i / fps);
        fields.vbi =
            makeVbiBlock(defaultVbiLines(channel, {false, false, false, false},
                                         "CAM " + std::to_string(channel + 1), fields.time));
        writer.append(fields, pictures.data(channel, i));
    }
    return bool(out);
}

} // namespace zunder::enc

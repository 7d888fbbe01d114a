#include "RecordingGenerator.h"

#include "DvrWriter.h"
#include "TestPicture.h"
#include "ZunderTables.h"

#include <ctime>
#include <string>

namespace zunder::enc {

FrameTime addSeconds(const FrameTime& start, int64_t seconds) {
    std::tm tm{};
    tm.tm_year = start.year - 1900;
    tm.tm_mon = start.month - 1;
    tm.tm_mday = start.day;
    tm.tm_hour = start.hour;
    tm.tm_min = start.minute;
    tm.tm_sec = start.second;
    const std::time_t t = timegm(&tm) + std::time_t(seconds);
    std::tm out{};
    gmtime_r(&t, &out);
    return {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec};
}

bool writeTestRecording(std::ostream& out, const RecordingSpec& spec) {
    DvrWriter writer(out);
    const int32_t fps = spec.rateCode < RateTable.size() ? RateTable[spec.rateCode] : 30;
    const int32_t height = spec.pal ? ZUNDER_PAL_HEIGHT : ZUNDER_NTSC_HEIGHT;
    for (int32_t i = 0; i < spec.frames; ++i) {
        const int32_t channel = spec.channels.empty() ? 0 : spec.channels[size_t(i) % spec.channels.size()];
        FrameHeaderFields fields;
        fields.rateCode = spec.rateCode;
        fields.pal = spec.pal;
        fields.time = addSeconds(spec.start, i / fps);
        fields.vbi = makeVbiBlock(
            defaultVbiLines(channel, {false, false, false, false}, "CAM " + std::to_string(channel + 1), fields.time));
        const std::vector<uint8_t> data = encodePicture(makeTestPicture({height, channel, i}), spec.encode);
        writer.append(fields, data);
    }
    return bool(out);
}

} // namespace zunder::enc

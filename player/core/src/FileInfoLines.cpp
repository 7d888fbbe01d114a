/*
 * Builds the text lines that describe an open recording: its name, then its start and end, each as
 * a heading, a date and a time.
 */
#include "player/FileInfoLines.h"

#include <platform/FileTime.h>
#include <platform/TimeText.h>
#include <readers/CVImageData.h>

#include "player/player_texts.h"

namespace player {
namespace {
void addTime(std::vector<std::string>& lines, const char* heading,
             const platform::SYSTEMTIME& time) {
    platform::FILETIME converted;
    // Conversion serves as the validity check; a time that fails it adds no heading either.
    if (!platform::SystemTimeToFileTime(time, converted)) return;
    lines.emplace_back(heading);
    lines.push_back(platform::formatSystemTime(time, texts::kDateFormat));
    lines.push_back(platform::formatSystemTime(time, texts::kTimeFormat));
}
} // namespace

std::vector<std::string> FileInfoLines(const CVImageData& source) {
    std::vector<std::string> lines;
    // The name depends on the start time having a month or a day, not on StartTimeFound, so it can
    // appear without the start time lines.
    if (source.StartTime.wMonth != 0 || source.StartTime.wDay != 0) {
        lines.emplace_back(texts::kInfoFileName);
        lines.push_back(source.FileName);
    }
    if (source.StartTimeFound) addTime(lines, texts::kInfoStartTime, source.StartTime);
    if (source.EndTimeFound) addTime(lines, texts::kInfoEndTime, source.EndTime);
    return lines;
}

} // namespace player

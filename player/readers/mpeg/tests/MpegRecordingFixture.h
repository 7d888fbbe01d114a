#pragma once
// ".mpg" recordings with VBI time stamps: raw frames with the stamp painted into both fields of
// the luma plane, encoded by ffmpeg as intra pictures (after a skip or a jump the frame source
// decodes from the next picture on, and only an intra picture shows its stamp at once); and
// ".gix" index files.
#include <cstdint>
#include <string>
#include <vector>

namespace mpeg_test {

struct RecordingSpec {
    int frames = 60;
    int framesPerSecond = 5;       // stamps advance one second every framesPerSecond frames
    int startSecond = 0;           // of 10:00 on 2024-03-15
    int yearByte = 24;             // year - 2000 in the stamp
    int year2000FromFrame = -1;    // from this frame on the stamp says 2000
    int channel = 2;
    bool programStream = false;
    bool interlaced = true;
};

// Writes the recording; false when ffmpeg failed.
bool MakeRecording(const std::string& path, const RecordingSpec& spec);

// 24-byte little-endian records with the given offsets.
void WriteIndex(const std::string& path, const std::vector<std::uint64_t>& offsets);

}  // namespace mpeg_test

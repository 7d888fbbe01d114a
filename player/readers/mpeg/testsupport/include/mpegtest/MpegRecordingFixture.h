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
    int framesPerSecond = 5;    // stamps advance one second every framesPerSecond frames
    int startSecond = 0;        // of 10:00 on 2024-03-15
    int yearByte = 24;          // year - 2000 in the stamp
    int year2000FromFrame = -1; // from this frame on the stamp says 2000
    int channel = 2;
    bool programStream = false;
    bool interlaced = true;
    // Groups of pictures: I picture every `gop` pictures, `bFrames` B pictures between the
    // references; closed groups or open ones (leading B pictures predicted from the group
    // before).
    int gop = 1;
    int bFrames = 0;
    bool closedGop = false;
    bool mpeg1System = false; // MPEG-1 video in an MPEG-1 system stream
    int height = 480;
    // The stamp's title says "F<n>", n the picture's number in display order.
    bool frameTitles = false;
    // When set, the second field carries this channel's stamp (two cameras in one frame).
    int bottomFieldChannel = -1;
};

// The painted frame number of a title "F<n>"; -1 for another title.
int FrameOfTitle(const std::string& title);

// Writes the recording; false when ffmpeg failed.
bool MakeRecording(const std::string& path, const RecordingSpec& spec);

// 24-byte little-endian records with the given offsets.
void WriteIndex(const std::string& path, const std::vector<std::uint64_t>& offsets);

} // namespace mpeg_test

// Whole streams made by ffmpeg, decoded by our decoder and compared in YUV with ffmpeg's own
// decoder (simple IDCT, bit-exact, one thread) and with libmpeg2's mpeg2dec.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "MpegBlockDecoder.h"
#include "mpeg/MpegSimd.h"
#include "mpegtest/MpegTestSupport.h"

namespace {

using mpeg_test::DecodedStream;

// Filled by position in kCases, so the field order matters; cases that leave out the last two take
// the single test pattern and no stream mapping.
struct ReferenceCase {
    const char* name;
    const char* encode; // ffmpeg output options (codec, structure, muxer)
    const char* file;
    const char* pixFmt;
    bool withMpeg2dec; // libmpeg2's pgm output covers 4:2:0 only
    const char* inputs = "-f lavfi -i testsrc2=size=176x144:rate=25";
    // Extra ffmpeg options for the reference decode, needed where the stream holds more than one
    // video.
    const char* referenceMap = "";
};

// Each encode string must end with its muxer option, because the test looks at that ending to tell
// whether mpeg2dec has to demultiplex. The last case muxes two videos and maps the reference to
// the first, so pictures of the second one in our output would show up as extra or differing
// frames.
const ReferenceCase kCases[] = {
    {"mpeg1_elementary", "-c:v mpeg1video -g 12 -bf 2 -q:v 4 -f mpeg1video", "a.m1v", "yuv420p",
     true},
    {"mpeg1_system", "-c:v mpeg1video -g 12 -bf 2 -q:v 4 -f mpeg", "a.mpg", "yuv420p", true},
    {"mpeg1_loaded_matrix",
     "-c:v mpeg1video -g 12 -bf 2 -q:v 3 -inter_matrix "
     "16,17,18,19,20,21,22,23,16,17,18,19,20,21,22,23,16,17,18,19,20,21,22,23,16,17,18,19,20,21,22,23,"
     "16,17,18,19,20,21,22,23,16,17,18,19,20,21,22,23,16,17,18,19,20,21,22,23,16,17,18,19,20,21,22,23 -f mpeg1video",
     "m.m1v", "yuv420p", true},
    {"mpeg2_progressive_ip", "-c:v mpeg2video -g 6 -bf 0 -q:v 4 -f mpeg2video", "p.m2v", "yuv420p",
     true},
    {"mpeg2_b_frames", "-c:v mpeg2video -g 12 -bf 2 -q:v 4 -f mpeg2video", "b.m2v", "yuv420p",
     true},
    {"mpeg2_interlaced_tff",
     "-c:v mpeg2video -g 12 -bf 2 -q:v 4 -flags +ildct+ilme -top 1 -f mpeg2video", "t.m2v",
     "yuv420p", true},
    {"mpeg2_interlaced_bff",
     "-c:v mpeg2video -g 12 -bf 2 -q:v 4 -flags +ildct+ilme -top 0 -f mpeg2video", "f.m2v",
     "yuv420p", true},
    {"mpeg2_422", "-c:v mpeg2video -g 12 -bf 2 -q:v 4 -flags +ildct+ilme -f mpeg2video", "c.m2v",
     "yuv422p", false},
    {"mpeg2_intra_vlc_alternate_scan_nonlinear_dc10",
     "-c:v mpeg2video -g 12 -bf 2 -q:v 3 -qmax 28 -intra_vlc 1 -alternate_scan 1 -non_linear_quant 1 -dc 10 "
     "-f mpeg2video",
     "v.m2v", "yuv420p", true},
    {"mpeg2_dc9_interlaced",
     "-c:v mpeg2video -g 12 -bf 2 -q:v 3 -dc 9 -flags +ildct+ilme -f mpeg2video", "d.m2v",
     "yuv420p", true},
    {"mpeg2_loaded_matrices",
     "-c:v mpeg2video -g 12 -bf 2 -q:v 3 -intra_matrix "
     "8,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,"
     "16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,20 -inter_matrix "
     "16,17,18,19,20,21,22,23,16,17,18,19,20,21,22,23,16,17,18,19,20,21,22,23,16,17,18,19,20,21,22,23,"
     "16,17,18,19,20,21,22,23,16,17,18,19,20,21,22,23,16,17,18,19,20,21,22,23,16,17,18,19,20,21,22,23 -f mpeg2video",
     "q.m2v", "yuv420p", true},
    {"mpeg2_program_stream", "-c:v mpeg2video -g 12 -bf 2 -q:v 4 -flags +ildct+ilme -f vob",
     "s.mpg", "yuv420p", true},
    {"mpeg2_program_stream_second_video",
     "-map 0:v -map 1:v -c:v mpeg2video -g 12 -bf 2 -q:v 4 -f vob", "e1.mpg", "yuv420p", false,
     "-f lavfi -i testsrc2=size=176x144:rate=25 -f lavfi -i mandelbrot=size=176x144:rate=25",
     "-map 0:v:0"},
};

// Identical frames keep the 99 dB default, since the formula would divide by zero for them.
struct Difference {
    int maxAbs = 0;
    double psnr = 99.0;
};

// Reads a.size() bytes from b, so the caller must make sure that a whole frame is left there.
Difference Compare(const std::vector<std::uint8_t>& a, const std::uint8_t* b) {
    Difference d;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int e = std::abs(int(a[i]) - int(b[i]));
        d.maxAbs = std::max(d.maxAbs, e);
        sum += double(e) * e;
    }
    // An error of 1 in every sample gives 10 log10(65025), about 48.1 dB. The 50 dB limit in
    // ExpectClose therefore fails a frame that is off by one everywhere, although its largest
    // error would pass.
    if (sum > 0) d.psnr = 10.0 * std::log10(255.0 * 255.0 * a.size() / sum);
    return d;
}

// Compares the frames both sides have, in output order. The reference must be tightly packed
// frames of the same size as ours: a 176x144 4:2:0 frame takes 38016 bytes, so frame 2 starts at
// byte 76032. A failed ASSERT leaves only this helper, not the calling test.
void ExpectClose(const DecodedStream& ours, const std::vector<std::uint8_t>& reference,
                 std::size_t referenceFrames, const char* who) {
    ASSERT_FALSE(ours.frames.empty());
    const std::size_t frameBytes = ours.frames[0].size();
    const std::size_t n = std::min(ours.frames.size(), referenceFrames);
    // At most two reference frames may be missing from ours; with 12 in the reference, 10 are
    // enough. Extra frames of ours are not compared here.
    ASSERT_GE(n + 2, referenceFrames) << who;
    for (std::size_t i = 0; i < n; ++i) {
        // Later pictures get a wider limit because small differences in the inverse transform add
        // up through prediction.
        const Difference d = Compare(ours.frames[i], reference.data() + i * frameBytes);
        // The first frame shown is the I picture; the others are predicted.
        EXPECT_LE(d.maxAbs, i == 0 ? 2 : 6) << who << " frame " << i;
        EXPECT_GE(d.psnr, 50.0) << who << " frame " << i;
    }
}

class MpegReference : public ::testing::TestWithParam<ReferenceCase> {};

// One encoded stream goes through ffmpeg's decoder, ours and, where the case allows it, mpeg2dec.
// The encoder's input never serves as the reference, since lossy coding has already changed it.
TEST_P(MpegReference, MatchesFfmpegAndLibmpeg2) {
    if (!mpeg_test::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
    const ReferenceCase& c = GetParam();
    mpeg_test::TempDir dir;
    const std::string stream = dir.File(c.file);
    const std::string yuv = dir.File("ref.yuv");
    ASSERT_EQ(0,
              mpeg_test::Run(std::string("ffmpeg -v error -y ") + c.inputs +
                             " -frames:v 12 -pix_fmt " + c.pixFmt + " " + c.encode + " " + stream));
    // Passthrough keeps ffmpeg from repeating or dropping frames to hold a constant rate, which
    // would upset the frame count check and the pairing of frames.
    ASSERT_EQ(0,
              mpeg_test::Run(
                  std::string("ffmpeg -v error -y -threads 1 -flags +bitexact -idct simple -i ") +
                  stream + " " + c.referenceMap + " -fps_mode passthrough -f rawvideo -pix_fmt " +
                  c.pixFmt + " " + yuv));
    const DecodedStream ours = mpeg_test::DecodeAll(mpeg_test::ReadBytes(stream));
    const auto reference = mpeg_test::ReadBytes(yuv);
    ASSERT_FALSE(ours.frames.empty());
    const std::size_t frameBytes = ours.frames[0].size();
    // Every picture, the last reference one too (output at the end of the stream).
    EXPECT_EQ(ours.frames.size(), reference.size() / frameBytes);
    ExpectClose(ours, reference, reference.size() / frameBytes, "ffmpeg");

    if (c.withMpeg2dec && mpeg_test::HaveTool("mpeg2dec")) {
        const std::string pgm = dir.File("ref.pgm");
        const std::string encode = c.encode;
        // Only the end of the string is tested: "-f mpeg1video" contains "-f mpeg" too, but is an
        // elementary stream and must be read without -s.
        const bool system = encode.ends_with("-f mpeg") || encode.ends_with("-f vob");
        ASSERT_EQ(0, mpeg_test::Run(std::string("mpeg2dec ") + (system ? "-s " : "") +
                                    "-o pgmpipe " + stream + " > " + pgm + " 2>/dev/null"));
        std::size_t frames = 0;
        // PgmToPlanar takes our picture size and sets frames, which has to happen before
        // ExpectClose uses it.
        const auto planar =
            mpeg_test::PgmToPlanar(mpeg_test::ReadBytes(pgm), ours.width, ours.height, frames);
        ExpectClose(ours, planar, frames, "mpeg2dec");
    }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Streams, MpegReference, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The SSE2 routines change no byte of whole streams: interlaced frame and field prediction with
// half-sample vectors and B pictures, in 4:2:0 and 4:2:2.
TEST(MpegSimd, Sse2DecodesStreamsAsScalar) {
    if (!mpeg_test::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
    mpeg_test::TempDir dir;
    for (const char* pixFmt : {"yuv420p", "yuv422p"}) {
        const std::string stream = dir.File(std::string(pixFmt) + ".m2v");
        ASSERT_EQ(0,
                  mpeg_test::Run(
                      std::string("ffmpeg -v error -y -f lavfi -i testsrc2=size=176x144:rate=25 ") +
                      "-frames:v 12 -pix_fmt " + pixFmt +
                      " -c:v mpeg2video -g 12 -bf 2 -q:v 2 -flags +ildct+ilme -f mpeg2video " +
                      stream));
        const auto bytes = mpeg_test::ReadBytes(stream);
        // The switch outlasts the call, so it is set back before the second decode and ahead of
        // the assertions; a failure then cannot leave later tests on the scalar routines.
        mpeg::Simd().ForceScalar(true);
        const DecodedStream scalar = mpeg_test::DecodeAll(bytes);
        mpeg::Simd().ForceScalar(false);
        const DecodedStream sse2 = mpeg_test::DecodeAll(bytes);
        ASSERT_EQ(scalar.frames.size(), 12u) << pixFmt;
        // Exact equality, with no tolerance: both runs use our own decoder on the same bytes.
        EXPECT_TRUE(scalar.frames == sse2.frames) << pixFmt;
    }
}

// The register cursor over whole macroblocks decodes whole streams, intact and damaged, exactly as
// the stream reader: MPEG-1 and MPEG-2, elementary and pack streams (packet ends inside macroblocks).
TEST(MpegBitCursor, MacroblocksDecodeAsThroughTheStreamReader) {
    if (!mpeg_test::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
    mpeg_test::TempDir dir;
    const char* const kEncodes[] = {
        "-c:v mpeg1video -g 12 -bf 2 -q:v 3 -f mpeg1video",
        "-c:v mpeg2video -g 12 -bf 2 -q:v 2 -flags +ildct+ilme -f vob",
        "-c:v mpeg2video -g 12 -bf 2 -q:v 3 -pix_fmt yuv422p -f mpeg2video"};
    for (const char* encode : kEncodes) {
        const std::string stream = dir.File("s.bin");
        ASSERT_EQ(0,
                  mpeg_test::Run(
                      std::string("ffmpeg -v error -y -f lavfi -i testsrc2=size=176x144:rate=25 ") +
                      "-frames:v 12 " + encode + " " + stream));
        auto bytes = mpeg_test::ReadBytes(stream);
        // The first round decodes the stream intact, the second after damage, so the order of the
        // rounds matters.
        for (int damaged = 0; damaged < 2; ++damaged) {
            if (damaged == 1)
                for (std::size_t at = 300; at < bytes.size(); at += 701)
                    bytes[at] ^= static_cast<std::uint8_t>(at);
            // Selects the path for the decode that follows; the second call restores the cursor
            // for whatever runs next.
            mpeg::UseStreamReaderForBlocks(true);
            const DecodedStream direct = mpeg_test::DecodeAll(bytes);
            mpeg::UseStreamReaderForBlocks(false);
            const DecodedStream viaCursor = mpeg_test::DecodeAll(bytes);
            // Damage may cost pictures, so one is enough there, while the intact stream must give
            // all 12. Without this check, two empty results would count as equal.
            EXPECT_GE(direct.frames.size(), damaged == 1 ? 1u : 12u) << encode;
            EXPECT_TRUE(direct.frames == viaCursor.frames) << encode << " damaged " << damaged;
        }
    }
}

} // namespace

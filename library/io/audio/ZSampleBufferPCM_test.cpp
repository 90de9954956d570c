/*
 * Checks how raw PCM bytes become float channels, mostly by exact comparison. Single values are
 * decoded at each supported depth, then frames with skipped channels, cut-off ends and a frame
 * offset are tried. The remaining tests decode the same values from packed and from wider frames
 * and require equal results, so a separate path for a packed layout cannot drift from the general
 * one. Unknown depths and writes past the sized buffer must throw.
 */
#include "library/io/audio/ZSampleBuffer.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/audio/testing/ZAudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The value decoded as the first and as the last of two frames (the last frame of a
// block may be read differently from the others).
float DecodeOne(const std::string& bytes, int32_t bits, bool isFloat) {
  ZSampleBuffer b;
  // Doubling the bytes gives two mono frames with the same content, so a difference between the
  // two results comes from the frame's position alone.
  const std::string twice = bytes + bytes;
  b.DecodePCM(reinterpret_cast<const uint8_t*>(twice.data()), int32_t(twice.size()), bits, 1, isFloat, 0, 0);
  EXPECT_EQ(b.GetLength(), 2);
  EXPECT_EQ(b.GetChannel(0)[0], b.GetChannel(0)[1]);
  return b.GetChannel(0)[0];
}

// Low word first, as little-endian order needs: 1 << 62 becomes Le32(0) followed by
// Le32(0x40000000).
std::string Le64(int64_t v) { return Le32(v) + Le32(v >> 32); }
std::string DoubleBytes(double d) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &d, 8);
  return s;
}

} // namespace

TEST(ZSampleBufferPCM, ConvertsEachDepth) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t bits;
    bool isFloat;
    float expected;
  };
  // Values holding zero bytes are built with an explicit length, because a plain literal would end
  // at the first zero. The 8-bit rows fix the mapping (v - 127) / 127: 0 gives -1, 127 gives 0 and
  // 255 gives 128 / 127 = 1.00787. Doubles are clipped to the range -100 to 100, while the integer
  // rows may pass 1 slightly.
  const Case cases[] = {
      {"8-bit centre", "\x7f", 8, false, 0.0f},
      {"8-bit lowest", std::string(1, '\0'), 8, false, -1.0f},
      {"8-bit highest, not clamped", "\xff", 8, false, 1.0078740119934082f},
      {"16-bit lowest", Le16(-32768), 16, false, -1.000030517578125f},
      {"16-bit flag ignored", Le16(32767), 16, true, 32767 * 3.0518509447574615e-05f},
      {"24-bit negative", std::string("\x00\x00\x80", 3), 24, false, -8388608 * 1.1920930376163597e-07f},
      {"24-bit positive", std::string("\xff\xff\x7f", 3), 24, false, 8388607 * 1.1920930376163597e-07f},
      {"32-bit integer", Le32(INT32_MAX), 32, false, 1.0f},
      {"32-bit float", FloatBytes(-0.25f), 32, true, -0.25f},
      {"64-bit integer", Le64(int64_t(1) << 62), 64, false, 0.5f},
      {"64-bit float clipped high", DoubleBytes(500.0), 64, true, 100.0f},
      {"64-bit float clipped low", DoubleBytes(-1e300), 64, true, -100.0f},
      {"64-bit float in range", DoubleBytes(0.125), 64, true, 0.125f},
  };
  // The comparison is exact, so a changed factor or a different rounding order in the decoder
  // shows up here.
  for (const Case& c : cases) EXPECT_EQ(DecodeOne(c.bytes, c.bits, c.isFloat), c.expected) << c.name;
}

TEST(ZSampleBufferPCM, UnknownDepthsFail) {
  for (int32_t bits : {0, 4, 12, 20, 48}) {
    ZSampleBuffer b;
    const uint8_t bytes[8] = {};
    // The failure must be a ZException with this text and code 0. Returning normally is reported
    // with the depth that was accepted.
    try {
      b.DecodePCM(bytes, 8, bits, 1, false, 0, 0);
      ADD_FAILURE() << bits;
    } catch (const ZException& e) {
      EXPECT_EQ(Utf8Of(e.GetMessage()), "Invalid source bitrate.");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

TEST(ZSampleBufferPCM, DropsSkippedChannelsAndTheTrailingPartialFrame) {
  // Three 16-bit values a frame, two kept; 2.5 frames of bytes.
  std::string bytes;
  // Frame 1 holds 101, 102 and 103. The third value belongs to the skipped channel and must not
  // appear in the result.
  for (int f = 0; f < 2; ++f) bytes += Le16(100 * f + 1) + Le16(100 * f + 2) + Le16(100 * f + 3);
  bytes += Le16(7) + Le16(8);
  ZSampleBuffer b;
  // Sixteen bytes at 3 * 2 = 6 bytes a frame make two whole frames, and the last four bytes are
  // ignored.
  b.DecodePCM(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), 16, 2, false, 1, 0);
  ASSERT_EQ(b.GetChannelCount(), 2);
  ASSERT_EQ(b.GetLength(), 2);
  const float k = 3.0518509447574615e-05f;
  EXPECT_EQ(b.GetChannel(0)[1], 101 * k);
  EXPECT_EQ(b.GetChannel(1)[1], 102 * k);
}

TEST(ZSampleBufferPCM, StereoFloatMatchesTheGeneralPath) {
  // 3 frames of 2 floats; decoded once as plain stereo and once as 2 of 3 channels.
  std::string stereo, three;
  for (int f = 0; f < 3; ++f) {
    stereo += FloatBytes(float(f) + 0.5f) + FloatBytes(-float(f));
    three += FloatBytes(float(f) + 0.5f) + FloatBytes(-float(f)) + FloatBytes(9.0f);
  }
  ZSampleBuffer a, b;
  a.DecodePCM(reinterpret_cast<const uint8_t*>(stereo.data()), int32_t(stereo.size()), 32, 2, true, 0, 0);
  // One skipped channel widens the frame to 12 bytes. If a 9.0 turned up in b, the stride would be
  // wrong.
  b.DecodePCM(reinterpret_cast<const uint8_t*>(three.data()), int32_t(three.size()), 32, 2, true, 1, 0);
  for (int c = 0; c < 2; ++c) {
    for (int f = 0; f < 3; ++f) EXPECT_EQ(a.GetChannel(c)[f], b.GetChannel(c)[f]);
  }
  EXPECT_EQ(a.GetChannel(0)[2], 2.5f);
  EXPECT_EQ(a.GetChannel(1)[2], -2.0f);
}

TEST(ZSampleBufferPCM, AFrameOffsetWritesIntoTheSizedBuffer) {
  ZSampleBuffer b;
  b.SetFormat(1, 48000.0, 4, true);
  const std::string bytes = Le16(32767) + Le16(-32767);
  // Two frames at offset 2 end exactly at the length of 4. With offset 3, as below, they would
  // need 5.
  b.DecodePCM(reinterpret_cast<const uint8_t*>(bytes.data()), 4, 16, 1, false, 0, 2);
  EXPECT_EQ(b.GetLength(), 4);
  EXPECT_EQ(b.GetChannel(0)[1], 0.0f);
  EXPECT_EQ(b.GetChannel(0)[2], 32767 * 3.0518509447574615e-05f);
  // Frames that would not fit are refused rather than written past the end.
  EXPECT_THROW(b.DecodePCM(reinterpret_cast<const uint8_t*>(bytes.data()), 4, 16, 1, false, 0, 3), ZException);
}

// Packed mono and stereo take their own paths; they must agree value for value with the
// general path that reads the same values out of wider frames.
TEST(ZSampleBufferPCM, PackedLayoutsMatchTheGeneralPath) {
  // The float flag stays false because random bits read as floats can form NaN, which is unequal
  // even to itself and would fail the comparison.
  const std::pair<int32_t, bool> depths[] = {{8, false}, {16, false}, {24, false}, {32, false}, {64, false}};
  for (const auto& depth : depths) {
    const int32_t bits = depth.first;
    const bool isFloat = depth.second;
    SCOPED_TRACE(bits);
    const int32_t width = bits / 8;
    // 37 is no multiple of 2, 4, 8 or 16, so code working in groups of those sizes has frames left
    // over to handle.
    const int32_t frames = 37;
    std::string wide, stereo, mono;
    uint32_t seed = 12345;
    for (int32_t f = 0; f < frames; ++f) {
      for (int32_t c = 0; c < 3; ++c) {
        std::string value;
        for (int32_t b = 0; b < width; ++b) {
          // Unsigned arithmetic wraps by definition, so the sequence is the same on each platform.
          // The top byte is used because the low bits of such a generator repeat quickly.
          seed = seed * 1103515245u + 12345u;
          value += char(seed >> 24);
        }
        wide += value;
        // The packed strings take the leading values of each wide frame, so channel c means the
        // same samples in the three layouts.
        if (c < 2) stereo += value;
        if (c == 0) mono += value;
      }
    }
    auto decode = [&](ZSampleBuffer& b, const std::string& bytes, int32_t channels, int32_t skip) {
      b.DecodePCM(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), bits, channels, isFloat, skip, 0);
      // A failed ASSERT here leaves only the lambda, not the test body.
      ASSERT_EQ(b.GetLength(), frames);
    };
    ZSampleBuffer general, packedStereo, packedMono;
    decode(general, wide, 2, 1);
    decode(packedStereo, stereo, 2, 0);
    decode(packedMono, mono, 1, 0);
    for (int32_t f = 0; f < frames; ++f) {
      ASSERT_EQ(packedStereo.GetChannel(0)[f], general.GetChannel(0)[f]) << f;
      ASSERT_EQ(packedStereo.GetChannel(1)[f], general.GetChannel(1)[f]) << f;
      ASSERT_EQ(packedMono.GetChannel(0)[f], general.GetChannel(0)[f]) << f;
    }
  }
}

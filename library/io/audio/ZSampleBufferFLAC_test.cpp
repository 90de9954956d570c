/*
 * Checks reading and writing of FLAC in ZSampleBuffer against streams made and decoded by separate
 * helpers, so that an error in one direction cannot hide behind the same error in the other. Small
 * helpers move bytes between strings and memory streams and turn an expected exception into its
 * message. The encoder's block call is routed through a wrapper that logs block sizes into a
 * global pointer, which is null except while one test is watching.
 */
#include "library/io/audio/ZSampleBuffer.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/audio/testing/ZAudioFixtures.h"
#include "library/io/audio/testing/ZFlacTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The test binary is linked with the encoder's block call wrapped, so the writer's
// blocks can be watched.
namespace {
// Points at a local vector of the watching test, so it must be null again before that vector goes
// away.
std::vector<uint32_t>* g_blockLog = nullptr;
}

extern "C" {
// With the linker's wrap option, calls to the encoder function land in the __wrap_ version, and
// the __real_ name reaches the library's own function.
FLAC__bool __real_FLAC__stream_encoder_process_interleaved(FLAC__StreamEncoder* encoder, const FLAC__int32 buffer[],
                                                           uint32_t samples);
FLAC__bool __wrap_FLAC__stream_encoder_process_interleaved(FLAC__StreamEncoder* encoder, const FLAC__int32 buffer[],
                                                           uint32_t samples) {
  if (g_blockLog) g_blockLog->push_back(samples);
  return __real_FLAC__stream_encoder_process_interleaved(encoder, buffer, samples);
}
}

namespace {

// The default maximum is the largest int32_t, which in practice means no frame limit.
void ReadFlac(ZSampleBuffer& b, const std::string& bytes, int32_t maximum = INT32_MAX) {
  ZMemoryStream m;
  FillStream(m, bytes);
  b.ReadFLAC(m, maximum);
}

std::string WriteFlac(ZSampleBuffer& b) {
  ZMemoryStream m;
  b.WriteFLAC(m);
  // The bytes are copied out because the stream owning them ends with this function.
  return std::string(reinterpret_cast<const char*>(m.GetData()), size_t(m.GetLength()));
}

// Returns the message so that a test can compare it, and checks on the way that the exception
// carries code 0. Exceptions of other types pass through and fail the test.
std::string ThrownBy(const std::function<void()>& f) {
  try {
    f();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetCode(), 0);
    return Utf8Of(e.GetMessage());
  }
  return "<nothing thrown>";
}

} // namespace

// Every depth is lifted to the top of the 32-bit range, so a half-scale value reads 0.5.
TEST(ZSampleBufferFLAC, HalfScaleReadsAsOneHalfAtEveryDepth) {
  // Half scale is 2^(bits - 2). For 16 bits, 16384 shifted up by 16 is 2^30, and 2^30 / 2147483647
  // rounds to exactly 0.5 as a float, so the comparisons can be exact.
  const std::pair<uint32_t, int32_t> cases[] = {{8, 64}, {12, 1024}, {16, 16384}, {20, 262144}, {24, 4194304}};
  for (const auto& [bits, half] : cases) {
    SCOPED_TRACE(bits);
    ZSampleBuffer b;
    ReadFlac(b, EncodeFlacValues(1, bits, 44100, {half, -half, 0}));
    ASSERT_EQ(b.GetLength(), 3);
    EXPECT_EQ(b.GetChannel(0)[0], 0.5f);
    EXPECT_EQ(b.GetChannel(0)[1], -0.5f);
    EXPECT_EQ(b.GetBitsPerSample(), int32_t(bits));
    EXPECT_EQ(b.GetSampleRate(), 44100.0);
  }
}

TEST(ZSampleBufferFLAC, ReadsEveryChannel) {
  std::vector<int32_t> values;
  for (int f = 0; f < 10000; ++f) {
    // Values are interleaved, left then right. The two channels have different periods and ranges,
    // so swapped or shifted channels would show.
    values.push_back(f % 200 - 100);
    values.push_back(-(f % 50));
  }
  ZSampleBuffer b;
  ReadFlac(b, EncodeFlacValues(2, 16, 96000, values));
  ASSERT_EQ(b.GetChannelCount(), 2);
  ASSERT_EQ(b.GetLength(), 10000);
  // The first and last frames, and the pair on both sides of a 4096-frame boundary.
  for (int f : {0, 4095, 4096, 9999}) {
    // A 16-bit value is lifted by 65536 and divided in double before it is narrowed. Frame 4095
    // holds 95 - 100 = -5, so it must read as -327680 / 2147483647.
    EXPECT_EQ(b.GetChannel(0)[f], float(double((f % 200 - 100) * 65536) / 2147483647.0)) << f;
    EXPECT_EQ(b.GetChannel(1)[f], float(double(-(f % 50) * 65536) / 2147483647.0)) << f;
  }
}

TEST(ZSampleBufferFLAC, AFrameLimitKeepsTheFirstFrames) {
  std::vector<int32_t> values(20000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = int32_t(i % 1000);
  ZSampleBuffer b;
  ReadFlac(b, EncodeFlacValues(1, 16, 44100, values), 5000);
  ASSERT_EQ(b.GetLength(), 5000);
  // Frame 4999 holds 4999 % 1000 = 999, which shows that the frames kept are the leading ones.
  EXPECT_EQ(b.GetChannel(0)[4999], float(double(999 * 65536) / 2147483647.0));
}

TEST(ZSampleBufferFLAC, StreamsOutsideTheLimitsFail) {
  // A well-formed stream whose 8000 Hz rate is refused. It must give the same message as a bare
  // signature and as empty input.
  const std::string lowRate = EncodeFlacValues(1, 16, 8000, {1, 2, 3});
  ZSampleBuffer b;
  EXPECT_EQ(ThrownBy([&] { ReadFlac(b, lowRate); }), "Could not load FLAC file.");
  EXPECT_EQ(ThrownBy([&] { ReadFlac(b, "fLaC but nothing else"); }), "Could not load FLAC file.");
  EXPECT_EQ(ThrownBy([&] { ReadFlac(b, ""); }), "Could not load FLAC file.");
}

// 1.0 is stored as 32765 (and 8388605); values past the range saturate instead of
// wrapping, and NaN is stored as 0.
TEST(ZSampleBufferFLAC, WritesScaledSaturatedIntegers) {
  // For 16 bits the scale is 32765: 1.1 gives about 36041 and saturates at 32767, while 0.5 gives
  // 16382.5 and is stored as 16382.
  const float samples[] = {1.0f, -1.0f, 1.1f, -1.1f, 0.5f, std::numeric_limits<float>::quiet_NaN(), 1e30f};
  struct Case {
    int32_t bits;
    uint32_t storedBits;
    std::vector<int32_t> expected;
  };
  // Depths of 8 and 32 are not stored as such: 8-bit buffers are written as 16-bit and 32-bit
  // buffers as 24-bit.
  const Case cases[] = {
      {16, 16, {32765, -32765, 32767, -32768, 16382, 0, 32767}},
      {8, 16, {32765, -32765, 32767, -32768, 16382, 0, 32767}},
      {24, 24, {8388605, -8388605, 8388607, -8388608, 4194302, 0, 8388607}},
      {32, 24, {8388605, -8388605, 8388607, -8388608, 4194302, 0, 8388607}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    ZSampleBuffer b;
    // Seven frames match the sample array copied in below. The fractional rate must arrive in the
    // stream as 44100.
    b.SetFormat(1, 44100.4, 7, false);
    b.SetBitsPerSample(c.bits);
    std::memcpy(b.GetChannel(0), samples, sizeof(samples));
    const ZFlacValues stored = DecodeFlacValues(WriteFlac(b));
    EXPECT_EQ(stored.bits, c.storedBits);
    EXPECT_EQ(stored.rate, 44100u);
    ASSERT_EQ(stored.channels.size(), 1u);
    EXPECT_EQ(stored.channels[0], c.expected);
  }
}

// 1365 frames of three channels are 4095 values, the most whole frames that fit in 4096. 3000
// frames therefore split into 1365, 1365 and a rest of 270.
TEST(ZSampleBufferFLAC, ThreeChannelsGoToTheEncoderIn1365FrameBlocks) {
  ZSampleBuffer b;
  b.SetFormat(3, 48000.0, 3000, true);
  b.SetBitsPerSample(16);
  b.GetChannel(2)[2999] = 0.25f;
  std::vector<uint32_t> blocks;
  g_blockLog = &blocks;
  const std::string bytes = WriteFlac(b);
  g_blockLog = nullptr;
  EXPECT_EQ(blocks, (std::vector<uint32_t>{1365, 1365, 270}));
  const ZFlacValues raw = DecodeFlacValues(bytes);
  ASSERT_EQ(raw.channels.size(), 3u);
  // 0.25 * 32765 is 8191.25, stored as 8191. The sample is the last one of the last channel, so a
  // short final block would lose it.
  EXPECT_EQ(raw.channels[2][2999], 8191);
  ZSampleBuffer back;
  ReadFlac(back, bytes);
  ASSERT_EQ(back.GetChannelCount(), 3);
  ASSERT_EQ(back.GetLength(), 3000);
  EXPECT_EQ(back.GetChannel(2)[2999], float(double(8191 * 65536) / 2147483647.0));
}

TEST(ZSampleBufferFLAC, ChannelCountsTheEncoderRefusesFailAtInitialisation) {
  // FLAC allows 1 to 8 channels, so these are the nearest counts outside on either side. The
  // message is the fixed text with libFLAC's status name joined directly to it.
  for (int32_t channels : {0, 9}) {
    ZSampleBuffer b;
    b.SetFormat(channels, 44100.0, 10, true);
    EXPECT_EQ(ThrownBy([&] { WriteFlac(b); }),
              "Error initializing FLAC encoder.FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_NUMBER_OF_CHANNELS");
  }
}

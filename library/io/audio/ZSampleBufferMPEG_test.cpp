#include "library/io/audio/ZSampleBuffer.h"

#include "library/io/audio/testing/ZAudioFixtures.h"
#include "library/io/file/testing/ZFileTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// 0.25 s of a 1 kHz sine at 44.1 kHz, mono, 64 kbit/s layer III without bit reservoir or
// info frame: 11 frames of 1152 samples.
constexpr int32_t kFrames = 11;
constexpr int32_t kFrameSamples = 1152;

std::string Tone() { return ReadFileBytes(AudioFixturePath("tone-1khz-mono-64k.mp3")); }

void ReadMpeg(ZSampleBuffer& b, const std::string& bytes) {
  ZMemoryStream m;
  FillStream(m, bytes);
  b.ReadMPEG(m);
}

// Offsets of the frames: 64 kbit/s at 44.1 kHz makes 208 bytes a frame, plus the
// padding byte its header announces.
std::vector<size_t> FrameStarts(const std::string& bytes) {
  std::vector<size_t> starts;
  for (size_t at = 0; at + 4 <= bytes.size(); at += 208 + ((uint8_t(bytes[at + 2]) >> 1) & 1)) starts.push_back(at);
  return starts;
}

double Peak(const ZSampleBuffer& b, int32_t from, int32_t to) {
  double peak = 0;
  for (int32_t i = from; i < to; ++i) peak = std::max(peak, double(std::fabs(b.GetChannel(0)[i])));
  return peak;
}

} // namespace

TEST(ZSampleBufferMPEG, DecodesEveryFrameIncludingTheLast) {
  const std::string tone = Tone();
  ASSERT_FALSE(tone.empty());
  ZSampleBuffer b;
  b.SetBitsPerSample(24);
  ReadMpeg(b, tone);
  ASSERT_EQ(b.GetChannelCount(), 1);
  EXPECT_EQ(b.GetLength(), kFrames * kFrameSamples);
  EXPECT_EQ(b.GetSampleRate(), 44100.0);
  EXPECT_EQ(b.GetBitsPerSample(), 24) << "the bit depth is left alone";
  // The tone was written at about half scale.
  EXPECT_NEAR(Peak(b, 3000, 9000), 0.49, 0.03);
}

TEST(ZSampleBufferMPEG, ADamagedFrameIsSkipped) {
  std::string tone = Tone();
  const std::vector<size_t> starts = FrameStarts(tone);
  ASSERT_EQ(starts.size(), size_t(kFrames));
  // The header of the sixth frame is destroyed.
  for (size_t i = 0; i < 4; ++i) tone[starts[5] + i] = '\0';
  ZSampleBuffer b;
  ReadMpeg(b, tone);
  EXPECT_EQ(b.GetLength(), (kFrames - 1) * kFrameSamples);
  // The frames on both sides of the gap still carry the tone.
  EXPECT_GT(Peak(b, 4 * kFrameSamples, 5 * kFrameSamples), 0.4);
  EXPECT_GT(Peak(b, 5 * kFrameSamples, 6 * kFrameSamples), 0.4);
}

TEST(ZSampleBufferMPEG, NothingDecodableLeavesTheBufferEmpty) {
  for (const std::string& bytes : {std::string(), std::string("not audio at all, just text"), std::string(5000, '\0')}) {
    ZSampleBuffer b;
    b.SetSize(2, 100);
    ReadMpeg(b, bytes);
    EXPECT_EQ(b.GetLength(), 0);
  }
}

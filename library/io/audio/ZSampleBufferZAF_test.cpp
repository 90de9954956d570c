/*
 * Builds ZAF files in memory and checks how they are read. Small helpers write a 60-byte header
 * followed by one channel's integers after another, and the tests read the result back through a
 * memory stream or a sequential one. Good files must give exact sample values and format fields.
 * Damaged ones must throw the expected error, including headers that promise far more data than
 * follows.
 */
#include "library/io/audio/ZSampleBuffer.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/audio/testing/ZAudioFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 4 magic bytes and 32 filler bytes put the rate at offset 36, and the 8 bytes at the end bring
// the header to 60. The filler is non-zero to show that its content does not matter.
std::string ZafHeader(int32_t rate, int32_t channels, int32_t frames, float scale, const char* magic = "ZAF1") {
  return std::string(magic, 4) + std::string(32, '\x5a') + Le32(rate) + Le32(channels) + Le32(frames) +
         FloatBytes(scale) + std::string(8, '\xa5');
}

// The frame count comes from the first channel, so there must be at least one and the others must
// have the same length.
std::string Zaf(int32_t rate, float scale, const std::vector<std::vector<int32_t>>& channels) {
  std::string s = ZafHeader(rate, int32_t(channels.size()), int32_t(channels[0].size()), scale);
  for (const auto& c : channels) {
    for (int32_t v : c) s += Le32(v);
  }
  return s;
}

void ReadZaf(ZSampleBuffer& b, const std::string& bytes) {
  ZMemoryStream m;
  FillStream(m, bytes);
  b.ReadZAF(m);
}

} // namespace

TEST(ZSampleBufferZAF, ReadsChannelAfterChannelWithTheScale) {
  ZSampleBuffer b;
  // Another depth is set first, so the 32 checked below must come from the read.
  b.SetBitsPerSample(16);
  ReadZaf(b, Zaf(44100, 1.0f, {{INT32_MAX, INT32_MIN, 0}, {1073741824, -5, 7}}));
  ASSERT_EQ(b.GetChannelCount(), 2);
  ASSERT_EQ(b.GetLength(), 3);
  EXPECT_EQ(b.GetSampleRate(), 44100.0);
  EXPECT_EQ(b.GetBitsPerSample(), 32);
  EXPECT_EQ(b.GetScale(), 1.0f);
  EXPECT_EQ(b.GetChannel(0)[0], 1.0f);
  // INT32_MIN scales to a hair below -1, which rounds to exactly -1 as a float.
  EXPECT_EQ(b.GetChannel(0)[1], -1.0f);
  EXPECT_EQ(b.GetChannel(1)[0], float(1073741824.0 / 2147483647.0));

  // Reading again into the same buffer must replace the earlier two channels, and the scale now
  // halves each value.
  ReadZaf(b, Zaf(8000, 0.5f, {{INT32_MAX, 1073741824}}));
  EXPECT_EQ(b.GetScale(), 0.5f);
  EXPECT_EQ(b.GetChannel(0)[0], 0.5f);
  EXPECT_EQ(b.GetChannel(0)[1], float(0.5 * 1073741824.0 / 2147483647.0));
}

TEST(ZSampleBufferZAF, DamagedFilesFail) {
  const std::string one = Le32(1);
  // The first case is one byte short of a header. The one with two frames needs 8 sample bytes and
  // gets 7.
  const std::pair<std::string, const char*> cases[] = {
      {ZafHeader(44100, 1, 1, 1.0f).substr(0, 59), "Invalid file contents. No ZAF header found."},
      {ZafHeader(44100, 1, 1, 1.0f, "ZAF2") + one, "Invalid file contents. Invalid ZAF header."},
      {ZafHeader(0, 1, 1, 1.0f) + one, "Invalid file contents. Invalid ZAF header."},
      {ZafHeader(44100, 0, 1, 1.0f) + one, "Invalid file contents. Invalid ZAF header."},
      {ZafHeader(44100, -3, 1, 1.0f) + one, "Invalid file contents. Invalid ZAF header."},
      {ZafHeader(44100, 1, 0, 1.0f) + one, "Invalid file contents. Invalid ZAF header."},
      {ZafHeader(44100, 1, 2, 1.0f) + one + "\x01\x02\x03", "Invalid file contents. Could not load samples."},
      // Sizes that would need gigabytes are refused before anything is allocated.
      {ZafHeader(44100, INT32_MAX, INT32_MAX, 1.0f) + one, "Invalid file contents. Could not load samples."},
      {ZafHeader(44100, 1, INT32_MAX, 1.0f) + one, "Invalid file contents. Could not load samples."},
  };
  for (const auto& [bytes, message] : cases) {
    ZSampleBuffer b;
    try {
      ReadZaf(b, bytes);
      ADD_FAILURE() << message;
    } catch (const ZException& e) {
      EXPECT_EQ(Utf8Of(e.GetMessage()), message);
      EXPECT_EQ(e.GetCode(), 256);
    }
    // The size check comes before SetSize, so a refused file leaves no frames behind.
    EXPECT_EQ(b.GetLength(), 0) << message;
  }
}

TEST(ZSampleBufferZAF, StreamsThatCannotTellTheirSizeAreCheckedToo) {
  ZSampleBuffer b;
  ZSequentialStream whole(Zaf(48000, 1.0f, {{0, INT32_MAX}}));
  b.ReadZAF(whole);
  EXPECT_EQ(b.GetChannel(0)[1], 1.0f);
  // The header promises 2 * 2^30 * 4 bytes, which is 8 GiB, but only 4 bytes follow.
  ZSequentialStream huge(ZafHeader(44100, 2, 1 << 30, 1.0f) + Le32(1));
  EXPECT_THROW(b.ReadZAF(huge), ZException);
}

/*
 * Builds small AIFF and AIFC files in memory and compares what ReadAIFF makes of them with exact
 * sample values, rates and error messages. ReadAiff feeds a byte string to a buffer, and
 * AiffFailure turns a failed read into its message text. The first tests cover byte order, rate
 * rounding, padding and sample types; the last two cover damaged headers, sizes and rates. Samples
 * are compared without tolerance, so a change in how the decoder scales or rounds shows up here.
 */
#include "library/io/audio/ZSampleBuffer.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/audio/testing/ZAudioFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

void ReadAiff(ZSampleBuffer& b, const std::string& bytes) {
  ZMemoryStream m;
  FillStream(m, bytes);
  b.ReadAIFF(m);
}

// Gives back the error text, or a marker when nothing was thrown, so a missing exception shows up
// as a plain mismatch of strings.
std::string AiffFailure(const std::string& bytes) {
  try {
    ZSampleBuffer b;
    ReadAiff(b, bytes);
  } catch (const ZException& e) {
    // The unsupported bit depth is thrown as a plain ZException with code 0; the other failures
    // tested here carry code 256.
    EXPECT_EQ(e.GetCode(), Utf8Of(e.GetMessage()) == "Invalid source bitrate." ? 0 : 256);
    return Utf8Of(e.GetMessage());
  }
  return "<nothing thrown>";
}

// Three interleaved stereo frames: channel 0 gets 0, -1000, -32768 and channel 1 gets 1000, 32767,
// 12345. Both 16-bit extremes are included.
const int16_t kValues[] = {0, 1000, -1000, 32767, -32768, 12345};

std::string Samples16(bool bigEndian) {
  std::string s;
  for (int16_t v : kValues) s += bigEndian ? Be16(v) : Le16(v);
  return s;
}

} // namespace

TEST(ZSampleBufferAIFF, BigEndianAiffAndSowtAifcGiveTheSameSamples) {
  ZSampleBuffer aiff, aifc;
  ReadAiff(aiff, Form("AIFF", ChunkBE("COMM", CommPayload(2, 3, 16, 44100.0)) +
                                  ChunkBE("SSND", SsndPayload(Samples16(true)))));
  // FVER is a chunk the reader does not know and must step over. The text after "sowt" must be
  // skipped too, or the SSND header would be read from the wrong place.
  ReadAiff(aifc, Form("AIFC", ChunkBE("FVER", Be32(0xA2805140)) +
                                  ChunkBE("COMM", CommPayload(2, 3, 16, 44100.0, "sowt") + "\x0anot swapped") +
                                  ChunkBE("SSND", SsndPayload(Samples16(false)))));
  for (const ZSampleBuffer* b : {&aiff, &aifc}) {
    ASSERT_EQ(b->GetChannelCount(), 2);
    ASSERT_EQ(b->GetLength(), 3);
    EXPECT_EQ(b->GetSampleRate(), 44100.0);
    EXPECT_EQ(b->GetBitsPerSample(), 16);
    EXPECT_FALSE(b->IsFloatSource());
  }
  for (int c = 0; c < 2; ++c) {
    for (int f = 0; f < 3; ++f) {
      EXPECT_EQ(aiff.GetChannel(c)[f], aifc.GetChannel(c)[f]);
      // The factor is 1 / 32767, so 32767 gives 1 and -32768 falls slightly below -1.
      EXPECT_EQ(aiff.GetChannel(c)[f], float(kValues[f * 2 + c]) * 3.0518509447574615e-05f);
    }
  }
}

TEST(ZSampleBufferAIFF, RoundsTheRateHalfToEven) {
  // The two .5 rates tell rounding to even from rounding up: 22050.5 goes down to 22050, while
  // 22051.5 goes up to 22052.
  const std::pair<double, double> rates[] = {{44100.0, 44100.0}, {22050.5, 22050.0}, {22051.5, 22052.0}, {8000.25, 8000.0}};
  for (const auto& [stored, expected] : rates) {
    ZSampleBuffer b;
    ReadAiff(b, Form("AIFF", ChunkBE("COMM", CommPayload(1, 1, 16, stored)) + ChunkBE("SSND", SsndPayload(Be16(1)))));
    EXPECT_EQ(b.GetSampleRate(), expected) << stored;
  }
}

TEST(ZSampleBufferAIFF, StepsOverOddChunksAndTheSoundOffset) {
  // The offset of 3 makes the reader drop "xyz" before the first sample. The three-byte NAME chunk
  // below checks the pad byte that follows an odd size.
  const std::string ssnd = Be32(3) + Be32(0) + "xyz" + Be16(-32768) + Be16(16384);
  ZSampleBuffer b;
  ReadAiff(b, Form("AIFF", ChunkBE("NAME", "odd") + ChunkBE("COMM", CommPayload(1, 2, 16, 48000.0)) + ChunkBE("SSND", ssnd)));
  ASSERT_EQ(b.GetLength(), 2);
  EXPECT_EQ(b.GetChannel(0)[0], -1.000030517578125f);
  EXPECT_EQ(b.GetChannel(0)[1], 16384 * 3.0518509447574615e-05f);
}

// 8-bit AIFF samples are signed, 32-bit ones integers unless the compression type says
// float, and 64-bit ones big-endian like the rest.
TEST(ZSampleBufferAIFF, ReadsSignedBytesIntegersAndDeclaredFloats) {
  // One step of an 8-bit sample, 1 / 127.
  const float k8 = 0.007874015718698502f;
  ZSampleBuffer b;
  // The explicit length of 4 is needed because the string starts with a zero byte. The last two
  // bytes are -127 and -128, which must give the same sample.
  ReadAiff(b, Form("AIFF", ChunkBE("COMM", CommPayload(1, 4, 8, 8000.0)) + ChunkBE("SSND", SsndPayload(std::string("\x00\x7f\x81\x80", 4)))));
  ASSERT_EQ(b.GetLength(), 4);
  EXPECT_EQ(b.GetChannel(0)[0], 0.0f);
  EXPECT_EQ(b.GetChannel(0)[1], 127 * k8);
  EXPECT_EQ(b.GetChannel(0)[2], -127 * k8);
  EXPECT_EQ(b.GetChannel(0)[3], -127 * k8);

  // Without a compression type 32 bits mean an integer, so INT32_MAX must give 1. Reusing the
  // buffer also checks that a new read replaces the earlier result.
  ReadAiff(b, Form("AIFF", ChunkBE("COMM", CommPayload(1, 1, 32, 8000.0)) + ChunkBE("SSND", SsndPayload(Be32(INT32_MAX)))));
  EXPECT_EQ(b.GetChannel(0)[0], 1.0f);

  // Reversed into the big-endian order that "fl32" data has in the file.
  std::string be = FloatBytes(-0.5f);
  std::reverse(be.begin(), be.end());
  ReadAiff(b, Form("AIFC", ChunkBE("COMM", CommPayload(1, 1, 32, 8000.0, "fl32")) + ChunkBE("SSND", SsndPayload(be))));
  EXPECT_EQ(b.GetChannel(0)[0], -0.5f);

  double d = 250.0;
  std::string be64(8, '\0');
  std::memcpy(be64.data(), &d, 8);
  std::reverse(be64.begin(), be64.end());
  ReadAiff(b, Form("AIFC", ChunkBE("COMM", CommPayload(1, 1, 64, 8000.0, "fl64")) + ChunkBE("SSND", SsndPayload(be64))));
  // The stored 250 is expected back as 100: the decoder does not pass on a 64-bit float of that
  // size unchanged.
  EXPECT_EQ(b.GetChannel(0)[0], 100.0f);
}

// The cases follow the reader's checks: wrong ids, a stream that ends early, SSND before COMM, no
// channels, a 12-bit depth, then false sizes. An SSND size of 8 with offset 9 gives a length of
// -9, and 0xFFFFFFF0 exceeds INT32_MAX. A COMM size of 10 is refused before its fields are read.
TEST(ZSampleBufferAIFF, DamagedFilesFail) {
  const std::string comm = ChunkBE("COMM", CommPayload(1, 2, 16, 44100.0));
  const std::string ssnd = ChunkBE("SSND", SsndPayload(Be16(1) + Be16(2)));
  const std::string notAiff = "Invalid file contents. The stream is not an AIFF standard file.";
  const std::string streamRead = "Could not read the required data from stream.";
  const std::pair<std::string, std::string> cases[] = {
      {"RIFF" + Be32(4) + "AIFF", notAiff},
      {"FORM" + Be32(4) + "WAVE" + comm + ssnd, notAiff},
      {"FO", streamRead},
      {Form("AIFF", comm), streamRead},
      {Form("AIFF", ssnd + comm), "Invalid file contents. No usable format chunk found."},
      {Form("AIFF", ChunkBE("COMM", CommPayload(0, 2, 16, 44100.0)) + ssnd),
       "Invalid file contents. No usable format chunk found."},
      {Form("AIFF", ChunkBE("COMM", CommPayload(1, 2, 12, 44100.0)) + ssnd), "Invalid source bitrate."},
      {Form("AIFF", comm + "SSND" + Be32(100) + Be32(0) + Be32(0) + "ab"),
       "Invalid file contents. Could not load AIFF samples."},
      {Form("AIFF", comm + "SSND" + Be32(8) + Be32(9) + Be32(0)), "Invalid file contents. Could not load AIFF samples."},
      {Form("AIFF", comm + "SSND" + Be32(0xFFFFFFF0) + Be32(0) + Be32(0) + "ab"),
       "Invalid file contents. Could not load AIFF samples."},
      {Form("AIFF", "COMM" + Be32(10) + std::string(10, '\0') + ssnd), streamRead},
      {Form("AIFF", "JUNK" + Be32(0xFFFFFFF0) + comm + ssnd), streamRead},
  };
  for (const auto& [bytes, message] : cases) EXPECT_EQ(AiffFailure(bytes), message);
}

TEST(ZSampleBufferAIFF, AnInfiniteRateIsRefused) {
  // Written by hand to set the largest exponent, 0x7FFF, with a nonzero mantissa. The conversion
  // then overflows to infinity.
  std::string comm = Be16(1) + Be32(1) + Be16(16) + "\x7f\xff" + std::string(8, '\x80');
  EXPECT_EQ(AiffFailure(Form("AIFF", ChunkBE("COMM", comm) + ChunkBE("SSND", SsndPayload(Be16(1))))),
            "Invalid file contents. Invalid sample rate.");
}

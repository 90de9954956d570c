/*
 * Tests reading WAV data and collecting extra chunks, using files assembled in memory from
 * byte-string helpers. ReadWav passes such a file through a memory stream to
 * ZSampleBuffer::ReadWAV, and good files are compared by shape and sample values. Damaged ones
 * must throw with an exact message and code, so rewording an error breaks these tests. The chunk
 * list tests call Read on a new list and look at the kept blocks, the parsed records and the final
 * stream position.
 */
#include "library/io/audio/ZWAVReader.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/audio/ZWAVChunkList.h"
#include "library/io/audio/testing/ZAudioFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Factor from a 16-bit sample to the expected float: 1000 becomes about 0.0305. EXPECT_EQ compares
// exactly, so the decoder must arrive at the same float.
constexpr float k16 = 3.0518509447574615e-05f;

// 16-bit stereo frames (f, -f) for f = 1 .. frames.
std::string Pcm16Stereo(int frames) {
  std::string s;
  // The stored values are multiplied by 1000: two frames give 1000, -1000, 2000, -2000. Beyond 32
  // frames f * 1000 no longer fits 16 bits.
  for (int f = 1; f <= frames; ++f) s += Le16(f * 1000) + Le16(-f * 1000);
  return s;
}

void ReadWav(ZSampleBuffer& b, const std::string& bytes) {
  ZMemoryStream m;
  FillStream(m, bytes);
  b.ReadWAV(m);
}

// Hands the exception back so the caller can compare code and text. When nothing is thrown, the
// failure is recorded and a placeholder keeps the caller running.
ZException WavFailure(const std::string& bytes) {
  try {
    ZSampleBuffer b;
    ReadWav(b, bytes);
  } catch (const ZException& e) {
    return e;
  }
  ADD_FAILURE() << "no exception";
  return ZException("none");
}

void ExpectStereo16(const ZSampleBuffer& b, int frames) {
  // ASSERT leaves only this helper, before the loop could index channels or frames that do not
  // exist; the calling test goes on.
  ASSERT_EQ(b.GetChannelCount(), 2);
  ASSERT_EQ(b.GetLength(), frames);
  EXPECT_EQ(b.GetSampleRate(), 44100.0);
  EXPECT_EQ(b.GetBitsPerSample(), 16);
  EXPECT_FALSE(b.IsFloatSource());
  for (int f = 0; f < frames; ++f) {
    EXPECT_EQ(b.GetChannel(0)[f], float((f + 1) * 1000) * k16);
    EXPECT_EQ(b.GetChannel(1)[f], float(-(f + 1) * 1000) * k16);
  }
}

} // namespace

// Longer format chunks and odd chunks before the data are stepped over with their pad.
TEST(ZWAVReader, SkipsTheRestOfLongFormatChunksAndPaddedChunks) {
  const std::string fmt16 = Chunk("fmt ", FmtPayload(1, 2, 44100, 16));
  const std::string fmt18 = Chunk("fmt ", FmtPayload(1, 2, 44100, 16, Le16(0)));
  // The sub-format starts with 0x01 0x01, which is not the float tag, so the samples are still
  // read as integers.
  const std::string fmt40 = Chunk("fmt ", FmtPayload(0xFFFE, 2, 44100, 16, Le16(22) + std::string(22, '\x01')));
  // Three extra bytes and a pad byte must be skipped, or the next identifier would be read one
  // byte early.
  const std::string fmt19 = Chunk("fmt ", FmtPayload(1, 2, 44100, 16, "abc"));
  const std::string list = Chunk("LIST", "INFOabcde"); // 9 bytes and a pad byte
  const std::string data = Chunk("data", Pcm16Stereo(5));
  const std::pair<const char*, std::string> files[] = {
      {"fmt 16", RiffWave(fmt16 + data)},
      {"fmt 18", RiffWave(fmt18 + data)},
      {"fmt 40", RiffWave(fmt40 + data)},
      {"fmt 19 (odd)", RiffWave(fmt19 + data)},
      {"odd LIST before data", RiffWave(fmt16 + list + data)},
      {"LIST before fmt", RiffWave(list + fmt18 + list + data)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    ZSampleBuffer b;
    ReadWav(b, bytes);
    ExpectStereo16(b, 5);
  }
}

TEST(ZWAVReader, ReadsIntegerAndFloatFormats) {
  // Extensible 32-bit with the integer sub-format, and with the float one.
  const char* guidTail = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";
  // These 24 bytes follow the fixed 16. The sub-format starts at offset 8, after 2 + 2 + 4 bytes,
  // and its first two bytes choose integer (1) or float (3). The tail contains zero bytes, so its
  // length is given explicitly.
  const std::string extensibleInt = Le16(22) + Le16(32) + Le32(4) + Le16(1) + std::string(guidTail, 14);
  const std::string extensibleFloat = Le16(22) + Le16(32) + Le32(4) + Le16(3) + std::string(guidTail, 14);
  ZSampleBuffer b;
  ReadWav(b, RiffWave(Chunk("fmt ", FmtPayload(0xFFFE, 1, 48000, 32, extensibleInt)) +
                      Chunk("data", Le32(INT32_MAX) + Le32(-1073741824))));
  ASSERT_EQ(b.GetLength(), 2);
  EXPECT_EQ(b.GetChannel(0)[0], 1.0f);
  EXPECT_EQ(b.GetChannel(0)[1], float(-1073741824.0 / 2147483647.0));
  EXPECT_FALSE(b.IsFloatSource());

  ReadWav(b, RiffWave(Chunk("fmt ", FmtPayload(0xFFFE, 1, 48000, 32, extensibleFloat)) +
                      Chunk("data", FloatBytes(0.75f) + FloatBytes(-2.0f))));
  ASSERT_EQ(b.GetLength(), 2);
  EXPECT_EQ(b.GetChannel(0)[0], 0.75f);
  EXPECT_EQ(b.GetChannel(0)[1], -2.0f);
  EXPECT_TRUE(b.IsFloatSource());

  // Stereo float is split through the de-interleaving path, across several blocks.
  std::string stereo;
  // 1300 frames exceed two blocks of 512, so frame 1299 comes from the third, shorter one. Halves
  // of these values are exact in float.
  for (int f = 0; f < 1300; ++f) stereo += FloatBytes(float(f)) + FloatBytes(-float(f) * 0.5f);
  ReadWav(b, RiffWave(Chunk("fmt ", FmtPayload(3, 2, 96000, 32)) + Chunk("data", stereo)));
  ASSERT_EQ(b.GetLength(), 1300);
  EXPECT_EQ(b.GetSampleRate(), 96000.0);
  EXPECT_EQ(b.GetChannel(0)[1299], 1299.0f);
  EXPECT_EQ(b.GetChannel(1)[1299], -649.5f);
}

TEST(ZWAVReader, ReadsWholeFramesOnly) {
  ZSampleBuffer b;
  // 12 bytes of whole frames plus 3 make 15, and 15 / 4 gives 3 frames.
  ReadWav(b, RiffWave(Chunk("fmt ", FmtPayload(1, 2, 44100, 16)) + Chunk("data", Pcm16Stereo(3) + "\x01\x02\x03")));
  ExpectStereo16(b, 3);
}

TEST(ZWAVReader, AStreamEndingBeforeTheDataLeavesTheBufferEmpty) {
  ZSampleBuffer b;
  // These 10 frames must be gone afterwards although the file brings no data chunk.
  b.SetSize(1, 10);
  ReadWav(b, RiffWave(Chunk("fmt ", FmtPayload(1, 2, 44100, 16)) + Chunk("LIST", "abcd")));
  EXPECT_EQ(b.GetLength(), 0);
  ReadWav(b, RiffWave(""));
  EXPECT_EQ(b.GetLength(), 0);
}

TEST(ZWAVReader, ReadsFromStreamsThatCannotTellTheirSize) {
  const std::string wav = RiffWave(Chunk("fmt ", FmtPayload(1, 2, 44100, 16)) + Chunk("data", Pcm16Stereo(4)));
  ZSequentialStream whole(wav);
  ZSampleBuffer b;
  b.ReadWAV(whole);
  ExpectStereo16(b, 4);

  // The data chunk promises 16 bytes and only 13 remain.
  ZSequentialStream cut(wav.substr(0, wav.size() - 3));
  EXPECT_THROW(b.ReadWAV(cut), ZException);
}

TEST(ZWAVReader, DamagedFilesFailWithTheirReason) {
  const std::string fmt = Chunk("fmt ", FmtPayload(1, 2, 44100, 16));
  const std::string data = Chunk("data", Pcm16Stereo(2));
  struct Case {
    const char* name;
    std::string bytes;
    int32_t code;
    const char* message;
  };
  // Code 256 goes with the "Invalid file contents." prefix; unsupported depths are thrown as a
  // plain ZException and carry code 0. A chunk length of -3 is the first negative one refused, as
  // -1 and -2 skip nothing. With data before fmt, the walk stops at the data chunk while the
  // channel count is still 0.
  const Case cases[] = {
      {"short header", "RIFF\x04\0\0\0WAV", 256, "Invalid file contents. No WAVe header found."},
      {"no RIFF", "RIFX" + Le32(4) + "WAVE", 256, "Invalid file contents. The stream is not a RIFF standard file."},
      {"no WAVE", "RIFF" + Le32(4) + "AVI " + fmt, 256, "Invalid file contents. Note a WAVe file."},
      {"cut identifier", RiffWave(fmt + "da"), 256, "Invalid file contents. No chunk identifier found."},
      {"cut format", RiffWave("fmt " + Le32(16) + "\x01\x00"), 256, "Invalid file contents. No format chunk found."},
      {"tag 2", RiffWave(Chunk("fmt ", FmtPayload(2, 2, 44100, 16)) + data), 256,
       "Invalid file contents. Invalid WAVe file format tag contents."},
      {"cut data length", RiffWave(fmt + "data\x10"), 256, "Invalid file contents. No data chunk length found."},
      {"zero data length", RiffWave(fmt + "data" + Le32(0)), 256, "Invalid file contents. Invalid data chunk length."},
      {"cut chunk length", RiffWave(fmt + "LIST\x01"), 256, "Invalid file contents. No unknown chunk length found."},
      {"chunk length -3", RiffWave(fmt + "LIST" + Le32(-3) + data), 256,
       "Invalid file contents. Invalid unknown chunk length."},
      {"truncated data", RiffWave(fmt + "data" + Le32(16) + Pcm16Stereo(3)), 256,
       "Invalid file contents. Could not load WAV samples."},
      {"huge data length", RiffWave(fmt + "data" + Le32(INT32_MAX) + Pcm16Stereo(3)), 256,
       "Invalid file contents. Could not load WAV samples."},
      {"12 bits", RiffWave(Chunk("fmt ", FmtPayload(1, 1, 44100, 12)) + data), 0, "Invalid source bitrate."},
      {"4 bits", RiffWave(Chunk("fmt ", FmtPayload(1, 1, 44100, 4)) + data), 0, "Invalid source bitrate."},
      {"no channels", RiffWave(Chunk("fmt ", FmtPayload(1, 0, 44100, 16)) + data), 256,
       "Invalid file contents. No usable format chunk found."},
      {"data before fmt", RiffWave(data + fmt), 256, "Invalid file contents. No usable format chunk found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZException e = WavFailure(c.bytes);
    EXPECT_EQ(Utf8Of(e.GetMessage()), c.message);
    EXPECT_EQ(e.GetCode(), c.code);
  }
}

TEST(ZWAVChunkList, KeepsTheExtraChunksAndParsesSamplerAndInstrument) {
  // Nine header fields of 4 bytes, the eighth being the loop count of 1, then one loop record that
  // starts at byte 36.
  std::string smpl = Le32(1) + Le32(2) + Le32(22675) + Le32(60) + Le32(0) + Le32(0) + Le32(0) + Le32(1) + Le32(0);
  smpl += Le32(7) + Le32(0) + Le32(100) + Le32(900) + Le32(0) + Le32(0);
  // The third byte, 0xfd, is -3 when read as the signed gain.
  const std::string inst = "\x3c\x02\xfd\x00\x7f\x01\x7f";
  const std::string fmt = Chunk("fmt ", FmtPayload(1, 2, 44100, 16));
  const std::string data = Chunk("data", Pcm16Stereo(2));
  // LIST lies before the samples, smpl and inst after them, so Read must go on past the data chunk
  // to find all three.
  const std::string wav = RiffWave(fmt + Chunk("LIST", "odd") + data + Chunk("smpl", smpl) + Chunk("inst", inst));
  ZMemoryStream m;
  FillStream(m, wav);
  ZWAVChunkList list;
  list.Read(m);
  ASSERT_EQ(list.GetCount(), 3);
  const ZBuffer& first = list.GetChunk(0);
  // 4 identifier bytes, 4 length bytes, and "odd" with its pad byte; the stored length is
  // therefore 4, not 3.
  ASSERT_EQ(first.GetSize(), 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.GetData()), 12), "LIST" + Le32(4) + std::string("odd\0", 4));
  EXPECT_TRUE(list.HasSampler());
  EXPECT_TRUE(list.HasLoop());
  EXPECT_EQ(list.GetSamplerInfo().samplePeriod, 22675u);
  EXPECT_EQ(list.GetFirstLoop().cuePointId, 7u);
  EXPECT_EQ(list.GetFirstLoop().end, 900u);
  EXPECT_TRUE(list.HasInstrument());
  EXPECT_EQ(list.GetInstrumentInfo().unshiftedNote, 0x3c);
  EXPECT_EQ(list.GetInstrumentInfo().gain, -3);
  // The stream stands just after the data chunk's identifier.
  EXPECT_EQ(m.GetPosition(), int64_t(12 + fmt.size() + 12 + 4));
}

TEST(ZWAVChunkList, ASamplerWithoutLoopsDeclaresNoLoop) {
  // The loop count stands at byte 28 and is 0; the last field completes the 36 bytes.
  const std::string smpl = std::string(28, '\0') + Le32(0) + Le32(0);
  const std::string wav = RiffWave(Chunk("smpl", smpl));
  ZMemoryStream m;
  FillStream(m, wav);
  ZWAVChunkList list;
  list.Read(m);
  EXPECT_TRUE(list.HasSampler());
  EXPECT_FALSE(list.HasLoop());
}

TEST(ZWAVChunkList, AnOversizedChunkEndsTheList) {
  // The limit is odd, so this length rounds up to 0x100002 and exceeds it. Reading ends there
  // without an exception, and the chunk after it is not listed.
  const std::string big = "junk" + Le32(ZWAVChunkList::kMaximumChunk) + std::string(ZWAVChunkList::kMaximumChunk + 1, 'x');
  const std::string wav = RiffWave(Chunk("one ", "12") + big + Chunk("two ", "34"));
  ZMemoryStream m;
  FillStream(m, wav);
  ZWAVChunkList list;
  list.Read(m);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.GetChunk(0).GetData()), 4), "one ");
}

TEST(ZWAVChunkList, BrokenLayoutsFail) {
  // A length of -2 fails here although ReadHeader steps over it as an empty chunk: the list
  // refuses negative lengths altogether.
  const std::pair<std::string, const char*> cases[] = {
      {RiffWave("LIST" + Le32(-2)), "Invalid file contents. The file format seems to be broken."},
      {RiffWave("LI"), "Invalid file contents. No chunk identifier found."},
      {RiffWave("LIST\x02"), "Invalid file contents. No unknown chunk length found."},
      {"RIFF" + Le32(4) + "WAVF", "Invalid file contents. Note a WAVe file."},
  };
  for (const auto& [bytes, message] : cases) {
    ZMemoryStream m;
    FillStream(m, bytes);
    ZWAVChunkList list;
    try {
      list.Read(m);
      ADD_FAILURE() << message;
    } catch (const ZException& e) {
      EXPECT_EQ(Utf8Of(e.GetMessage()), message);
      EXPECT_EQ(e.GetCode(), 256);
    }
  }
}

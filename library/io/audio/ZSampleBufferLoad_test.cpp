/*
 * Checks how LoadFromFile picks a reader, using tiny WAV, AIFF, ZAF and FLAC files built in memory
 * and an MP3 fixture. Each test writes its bytes under a chosen name into a temporary folder and
 * loads them from there, so name and contents can be made to agree or disagree. The formats differ
 * in sample rate, which shows which reader did the work. Further tests cover failures, empty
 * results and the extra WAV chunks.
 */
#include "library/io/audio/ZSampleBuffer.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/audio/ZWAVChunkList.h"
#include "library/io/audio/testing/ZAudioFixtures.h"
#include "library/io/audio/testing/ZFlacTesting.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Mono 16-bit at 44100 Hz with two frames, half scale up and down.
const std::string kWav = RiffWave(Chunk("fmt ", FmtPayload(1, 1, 44100, 16)) + Chunk("data", Le16(16384) + Le16(-16384)));
const std::string kAiff =
    Form("AIFF", ChunkBE("COMM", CommPayload(1, 2, 16, 22050.0)) + ChunkBE("SSND", SsndPayload(Be16(16384) + Be16(1))));
const std::string kZaf = "ZAF1" + std::string(32, '\0') + Le32(32000) + Le32(1) + Le32(1) + FloatBytes(1.0f) +
                         std::string(8, '\0') + Le32(INT32_MAX);

// GoogleTest builds a new fixture object for each test, so every test has its own folder member.
class ZSampleBufferLoad : public ::testing::Test {
protected:
  // Writes the bytes to a file of that name in the temporary folder; its path.
  ZString Put(const std::string& name, const std::string& bytes) {
    const std::string path = folder_.Path() + "/" + name;
    // A name may contain a folder, as "dir.wav/zaf" does, and that folder has to exist before the
    // file is written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileBytes(path, bytes);
    return ZStringOfUtf8(path);
  }

  ZTempFolder folder_;
};

// Gives the message of a failed load, or a marker text no real message would match if the load
// succeeds.
std::string LoadFailure(ZSampleBuffer& b, const ZString& path) {
  try {
    b.LoadFromFile(path);
  } catch (const ZException& e) {
    return Utf8Of(e.GetMessage());
  }
  return "<nothing thrown>";
}

} // namespace

TEST_F(ZSampleBufferLoad, PicksTheReaderByExtension) {
  const std::string mp3 = ReadFileBytes(AudioFixturePath("tone-1khz-mono-64k.mp3"));
  // Four interleaved values over two channels make two frames, the length expected for this file
  // below.
  const std::string flac = EncodeFlacValues(2, 16, 48000, {1, 2, 3, 4});
  // The names fall in two groups. Known extensions in mixed case go straight to their reader;
  // "wave", "bin", "mpg", "mpeg" and names without an extension go through the trial of readers.
  // "dir.wav/zaf" checks that a dot in the folder is not taken for the file's extension.
  const struct {
    const char* name;
    const std::string& bytes;
    double rate;
    int32_t length;
  } cases[] = {
      {"Sound.WAV", kWav, 44100.0, 2},   {"Sound.AiFf", kAiff, 22050.0, 2},   {"x.aifc", kAiff, 22050.0, 2},
      {"x.aif", kAiff, 22050.0, 2},      {"take.ZAF", kZaf, 32000.0, 1},      {"take.flac", flac, 48000.0, 2},
      {"song.Mp3", mp3, 44100.0, 12672}, {"Sound.wave", kWav, 44100.0, 2},    {"no extension", kAiff, 22050.0, 2},
      {"dir.wav/zaf", kZaf, 32000.0, 1}, {"song.mpg", mp3, 44100.0, 12672}, {"song.mpeg", mp3, 44100.0, 12672},
      {"take.bin", flac, 48000.0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ZString path = Put(c.name, c.bytes);
    ZSampleBuffer b;
    b.LoadFromFile(path);
    EXPECT_EQ(b.GetSampleRate(), c.rate);
    EXPECT_EQ(b.GetLength(), c.length);
    // The name is the whole path, not just the file's own name.
    EXPECT_EQ(b.GetName(), path);
  }
}

// The extension decides: a reader chosen by it is the only one tried.
TEST_F(ZSampleBufferLoad, AChosenReadersFailureReachesTheCaller) {
  ZSampleBuffer b;
  // The AIFF reader would accept these bytes, so getting the WAV reader's message proves that no
  // second reader was tried.
  EXPECT_EQ(LoadFailure(b, Put("really-aiff.wav", kAiff)), "Invalid file contents. The stream is not a RIFF standard file.");
  EXPECT_EQ(LoadFailure(b, Put("really-wav.aiff", kWav)), "Invalid file contents. The stream is not an AIFF standard file.");
}

TEST_F(ZSampleBufferLoad, MpegDataIsTriedOnlyForMpegNames) {
  const std::string mp3 = ReadFileBytes(AudioFixturePath("tone-1khz-mono-64k.mp3"));
  const ZString path = Put("song.dat", mp3);
  ZSampleBuffer b;
  // The same bytes load as "song.mpg" in the test above; only the name makes the difference.
  EXPECT_EQ(LoadFailure(b, path), "Unknown audio format " + Utf8Of(path) + ".");
  // Loads again because LoadFailure hands back the text alone and the code needs checking too.
  EXPECT_EQ(CatchZException([&] { b.LoadFromFile(path); }).GetCode(), 0);
  // This file is never created. The failure to open it is swallowed by each attempt, so it ends in
  // the same message as an unknown format.
  const ZString missing = ZStringOfUtf8(folder_.Path() + "/missing.dat");
  EXPECT_EQ(LoadFailure(b, missing), "Unknown audio format " + Utf8Of(missing) + ".");
}

TEST_F(ZSampleBufferLoad, AnEmptyResultIsAcceptedOnlyByExtension) {
  // A format chunk without a data chunk: valid for the WAV reader, but with no frames.
  const std::string noData = RiffWave(Chunk("fmt ", FmtPayload(1, 1, 44100, 16)));
  ZSampleBuffer b;
  b.LoadFromFile(Put("silence.wav", noData));
  EXPECT_EQ(b.GetLength(), 0);
  const ZString bin = Put("silence.bin", noData);
  // The WAV reader succeeds in the trial as well; it is the length check after it that refuses the
  // file.
  EXPECT_EQ(LoadFailure(b, bin), "Empty audio file.");
  EXPECT_EQ(CatchZException([&] { b.LoadFromFile(bin); }).GetCode(), 0);
}

TEST_F(ZSampleBufferLoad, DamagedExtraChunksLeaveTheSamplesLoaded) {
  // The appended chunk claims a size of -5, which the chunk list cannot read, while the samples in
  // front of it are intact.
  const std::string wav = kWav + "LIST" + Le32(-5) + "abc";
  ZSampleBuffer b;
  b.LoadFromFile(Put("damaged.wav", wav));
  EXPECT_EQ(b.GetLength(), 2);
  EXPECT_EQ(b.GetChannel(0)[0], 16384 * 3.0518509447574615e-05f);
  // The list is assigned before it is read, so it exists even though reading it failed.
  ASSERT_NE(b.GetChunkList(), nullptr);
  EXPECT_EQ(b.GetChunkList()->GetCount(), 0);

  // Only the cue and inst chunks count as extra. The inst payload is given with its length of 7
  // because it contains zero bytes, which would end a plain C string.
  const std::string withChunks = RiffWave(Chunk("fmt ", FmtPayload(1, 1, 44100, 16)) + Chunk("data", Le16(1)) +
                                          Chunk("cue ", "abcd") + Chunk("inst", std::string("\x3c\x00\x00\x00\x7f\x00\x7f", 7)));
  // Loading into the same buffer must replace the empty list left by the damaged file.
  b.LoadFromFile(Put("chunks.wav", withChunks));
  ASSERT_NE(b.GetChunkList(), nullptr);
  EXPECT_EQ(b.GetChunkList()->GetCount(), 2);
  EXPECT_TRUE(b.GetChunkList()->HasInstrument());
}

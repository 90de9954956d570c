// The generated impulse-response libraries, read with the framework's own readers.
#include "modules/rotary/ZRotaryIRData.h"

#include "library/core/string/ZException.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/resource/ZLargeResourceLibrary.h"
#include "library/io/resource/ZResourceIndex.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/stream/ZBZIP2Stream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "modules/rotary/ZRotaryCabinet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Narrows each character to char, which is enough for the ASCII names and messages compared here.
std::string Text(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += char(s[i]);
  return out;
}

// Reads the whole stream in one go. A short read is recorded as a failure, but the string is still
// returned at full size, padded with zeros.
std::string Bytes(ZStream& stream) {
  std::string out(size_t(stream.GetSize()), '\0');
  EXPECT_EQ(ReadFully(stream, out.data(), int32_t(out.size())), int32_t(out.size()));
  return out;
}

// Copies the bytes because the offset need not be aligned for an int32_t; the value is read in the
// machine's byte order.
int32_t Int32At(const std::string& bytes, size_t at) {
  int32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// Returns the exception's text, or an empty string when the library opens. The stream is declared
// before the library so that it outlives it.
std::string OpenMessage(const std::string& bytes) {
  ZMemoryStream in;
  in.Attach(bytes.data(), int32_t(bytes.size()));
  ZLargeResourceLibrary library;
  try {
    library.Open(in);
  } catch (const ZException& e) {
    return Text(e.GetMessage());
  }
  return "";
}

// Mean absolute first difference over the RMS: larger for brighter sound.
double Brightness(const ZSampleBuffer& b) {
  // Dividing d by sqrt(e x n) equals (d/n) over sqrt(e/n), so a change of gain cancels out. For
  // 101 samples alternating between +1 and -1, d is 200 and e is 100, giving about 1.99; a
  // constant signal gives 0. A silent buffer would divide zero by zero.
  double d = 0.0, e = 0.0;
  const float* x = b.GetChannel(0);
  for (int32_t i = 1; i < b.GetLength(); ++i) d += std::fabs(x[i] - x[i - 1]), e += double(x[i]) * x[i];
  return d / std::sqrt(e * b.GetLength());
}

} // namespace

TEST(ZRotaryIRData, AngleLibraryHoldsFourSetsAndTheGains) {
  const std::string block(reinterpret_cast<const char*>(ZRotaryIRData::kAngleLibrary),
                          size_t(ZRotaryIRData::kAngleLibrarySize));
  ZMemoryStream in;
  in.Attach(block.data(), int32_t(block.size()));
  ZLargeResourceLibrary library;
  library.Open(in);
  EXPECT_EQ(library.GetFlags(), 7);
  ZResourceIndex index;
  index.Build(library);
  // The four response sets and "irGain".
  EXPECT_EQ(index.Count(), 5);
  struct Set {
    const char* id;
    int32_t rate, length;
  };
  // The lengths scale with the rate and are cut to whole samples: 512 x 48000 / 44100 = 557.3
  // gives 557, and 96000 gives 1114.
  for (const Set s : {Set{"ir44100", 44100, 512}, Set{"ir48000", 48000, 557}, Set{"ir88200", 88200, 1024},
                      Set{"ir96000", 96000, 1114}}) {
    SCOPED_TRACE(s.id);
    // Must stop the test on failure, since the next line dereferences the result.
    ASSERT_NE(index.Find(s.id), nullptr);
    EXPECT_EQ(Text(index.Find(s.id)->GetRequiredAttribute("type").ToString()), "Rotary1");
    const std::string bytes = Bytes(*index.Open(s.id));
    // Five int32 header fields take 20 bytes, then come 256 responses of float samples, one after
    // another. For "ir44100" that is 20 + 4 x 256 x 512 = 524308 bytes.
    ASSERT_EQ(bytes.size(), size_t(20 + 4 * 256 * s.length));
    EXPECT_EQ(Int32At(bytes, 0), s.rate);
    EXPECT_EQ(Int32At(bytes, 4), s.length);
    EXPECT_EQ(Int32At(bytes, 8), 256);
    EXPECT_EQ(Int32At(bytes, 12), 0);
    EXPECT_EQ(Int32At(bytes, 16), 256 * s.length);
    // Every response lasts about 11.6 ms and fades to silence before its end.
    EXPECT_NEAR(double(s.length) / s.rate, 0.0116, 0.0001);
    std::vector<float> samples(size_t(256 * s.length));
    std::memcpy(samples.data(), bytes.data() + 20, samples.size() * 4);
    // Response k ends at index (k + 1) x length - 1, so with length 512 the first one ends at 511.
    for (int32_t k = 0; k < 256; ++k) EXPECT_EQ(samples[size_t((k + 1) * s.length - 1)], 0.0f);
    // Facing the microphone (angle 0) is louder than facing away (angle 128).
    double facing = 0.0, away = 0.0;
    for (int32_t i = 0; i < s.length; ++i) {
      facing += std::fabs(samples[size_t(i)]);
      away += std::fabs(samples[size_t(128 * s.length + i)]);
    }
    EXPECT_GT(facing, 1.5 * away);
  }
  const std::string gains = Bytes(*index.Open("irGain"));
  // An int32 count followed by 256 floats, 1028 bytes.
  ASSERT_EQ(gains.size(), size_t(4 + 4 * 256));
  EXPECT_EQ(Int32At(gains, 0), 256);
  // Starting values beyond the expected range, so the first gain replaces both.
  float low = 1e9f, high = 0.0f;
  for (int32_t k = 0; k < 256; ++k) {
    float g;
    std::memcpy(&g, gains.data() + 4 + 4 * k, 4);
    low = std::min(low, g), high = std::max(high, g);
  }
  EXPECT_NEAR(low, 1.46f, 1e-5f);
  EXPECT_NEAR(high, 3.13f, 1e-5f);
}

TEST(ZRotaryIRData, AngleLibraryRefusesDamagedCopies) {
  const std::string good(reinterpret_cast<const char*>(ZRotaryIRData::kAngleLibrary),
                         size_t(ZRotaryIRData::kAngleLibrarySize));
  int64_t stored;
  // The block ends in a 28-byte trailer: 16 bytes of digest, the packed definition's size as 8
  // bytes, then 4 closing bytes. The size therefore sits 12 bytes before the end, and the packed
  // definition lies directly ahead of the trailer.
  std::memcpy(&stored, good.data() + good.size() - 12, 8);
  const size_t definitionStart = good.size() - 28 - size_t(stored);
  // One byte of the unpacked definition changed, packed again under the old digest.
  ZMemoryStream packed;
  packed.Attach(good.data() + definitionStart, int32_t(stored));
  ZBZIP2Stream unpacker;
  unpacker.Open(&packed, false, 100);
  ZMemoryStream unpackedStream;
  CopyStreamFully(unpacker, unpackedStream, INT32_MAX);
  std::string definition(reinterpret_cast<const char*>(unpackedStream.GetData()), size_t(unpackedStream.GetLength()));
  // Guards the index below against an empty or truncated unpacking.
  ASSERT_GT(definition.size(), 100u);
  definition[definition.size() / 2] ^= 0x10;
  ZMemoryStream repacked;
  {
    // The packer is finished, closed and destroyed before the repacked bytes are measured, so none
    // of its output is still held back.
    ZBZIP2Stream packer;
    packer.Open(&repacked, true, 100);
    packer.Write(definition.data(), int32_t(definition.size()));
    packer.FinishCompress();
    packer.Close();
  }
  const int64_t size = repacked.GetLength();
  // The repacked definition may differ in length, so its new size goes into the trailer while the
  // digest and the closing bytes stay as they were. The refusal then comes from the content and
  // not from a wrong size.
  std::string changed = good.substr(0, definitionStart) +
                        std::string(reinterpret_cast<const char*>(repacked.GetData()), size_t(size)) +
                        good.substr(good.size() - 28, 16);
  changed.append(reinterpret_cast<const char*>(&size), 8);
  changed.append(good.substr(good.size() - 4));
  // The untouched block has to open, otherwise the refusals below would prove nothing.
  EXPECT_EQ(OpenMessage(good), "");
  EXPECT_EQ(OpenMessage(changed), "Resource library file is corrupt.");

  std::string large = good;
  // 0x200001 is 2097153, one byte above 2 MiB and the number quoted in the message. Only the size
  // field is altered.
  const int64_t tooLarge = 0x200001;
  std::memcpy(large.data() + large.size() - 12, &tooLarge, 8);
  EXPECT_EQ(OpenMessage(large), "Invalid large resource library format (incorrect definition size 2097153).");
}

TEST(ZRotaryIRData, CabinetLibraryHoldsEveryRecordingAsMonoWAV) {
  ZMemoryStream in;
  in.Attach(ZRotaryIRData::kCabinetLibrary, ZRotaryIRData::kCabinetLibrarySize);
  ZResourceLibrary library;
  library.LoadFromMemoryStream(in);
  EXPECT_EQ(Text(library.GetName()), "resources");
  ZXMLNode* list = library.GetRequiredSubItem("resources");
  for (ZXMLNode* entry = list->GetFirstChild(); entry; entry = entry->GetNext()) {
    EXPECT_EQ(Text(entry->GetName()), "resourceRotaryIR");
  }
  std::vector<std::string> names;
  // Stops before kMorph, which has no recordings of its own. Each material brings three names and
  // the ambiences four, so 64 names mean 20 materials: 20 x 3 + 4.
  for (int32_t m = 0; m < ZRotaryCabinet::kMorph; ++m) {
    const std::string base = std::string("RotaryIR") + ZRotaryCabinet::MaterialName(m);
    names.insert(names.end(), {base, base + "A", base + "B"});
  }
  for (const char* ambience : {"AmbWood1", "AmbWood2", "AmbWood3", "AmbWood4"}) names.push_back(std::string("RotaryIR") + ambience);
  // With the lookup of every name below, equal counts also rule out entries nobody expects.
  EXPECT_EQ(library.GetEntryCount(), int32_t(names.size()));
  EXPECT_EQ(names.size(), 64u);
  int32_t shortest = INT32_MAX, longest = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ZString id;
    id.Append(ZString(name.c_str()));
    ZResourceEntry& entry = library.GetResource(id);
    // Looks at the raw stored bytes, before the WAV reader takes the entry's stream.
    EXPECT_EQ(std::memcmp(entry.GetMemoryStream().GetData(), "RIFF", 4), 0);
    ZSampleBuffer b;
    b.ReadWAV(entry.GetStream());
    EXPECT_EQ(b.GetChannelCount(), 1);
    EXPECT_EQ(b.GetSampleRate(), 44100.0);
    EXPECT_EQ(b.GetBitsPerSample(), 24);
    shortest = std::min(shortest, b.GetLength());
    longest = std::max(longest, b.GetLength());
  }
  EXPECT_EQ(shortest, 2504);
  EXPECT_EQ(longest, 8672);
  // Every material's facing response is brighter than its away response.
  for (int32_t m = 0; m < ZRotaryCabinet::kMorph; ++m) {
    const std::string base = std::string("RotaryIR") + ZRotaryCabinet::MaterialName(m);
    ZSampleBuffer a, b;
    // Goes through the cabinet's own loader, so that path is covered as well as the direct library
    // access above; "A" is the facing response and "B" the away one.
    ZRotaryCabinet::LoadRecording(ZString((base + "A").c_str()), a);
    ZRotaryCabinet::LoadRecording(ZString((base + "B").c_str()), b);
    EXPECT_GT(Brightness(a), Brightness(b)) << base;
  }
}

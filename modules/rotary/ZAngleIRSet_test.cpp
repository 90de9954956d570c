/*
 * Checks loading, resampling, gain normalisation and error handling of the set. Two tests run on
 * the real angle library; the others assemble entries byte by byte with SetEntry and GainEntry,
 * damage them where needed, and pass them either through the Library helper, for Load, or through
 * a memory stream, for Read and ReadGains directly. The expected numbers follow from the fill
 * pattern and the entry layout, so a change to either must be carried into the byte offsets used
 * here.
 */
#include "modules/rotary/ZAngleIRSet.h"

#include "library/core/string/ZException.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/resource/ZLargeResourceLibrary.h"
#include "library/io/resource/ZResourceLibraryWriter.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "modules/rotary/ZRotaryAngleLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Copies the value in the host's byte order, which is also how ReadInt32 takes it back.
std::string Int32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

std::string Floats(const std::vector<float>& v) {
  return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(float));
}

// A response-set entry: n responses of l samples, response k filled with k + i / 1000.
std::string SetEntry(int32_t rate, int32_t l, int32_t n) {
  std::vector<float> samples;
  for (int32_t k = 0; k < n; ++k)
    for (int32_t i = 0; i < l; ++i) samples.push_back(float(k) + float(i) / 1000.0f);
  // Five int32 fields come first, so the total sits at byte 16 and the samples start at byte 20;
  // the damaged entries below rely on these offsets.
  return Int32(rate) + Int32(l) + Int32(n) + Int32(0) + Int32(l * n) + Floats(samples);
}

std::string GainEntry(const std::vector<float>& gains) { return Int32(int32_t(gains.size())) + Floats(gains); }

// Returns an empty string when nothing is thrown, so comparing with a message also proves that the
// call failed. Other exception types pass through.
std::string ThrownMessage(const std::function<void()>& body) {
  try {
    body();
  } catch (const ZException& e) {
    std::string s;
    for (int32_t i = 0; i < e.GetMessage().Length(); ++i) s += char(e.GetMessage()[i]);
    return s;
  }
  return "";
}

void Fill(ZMemoryStream& stream, const std::string& bytes) {
  stream.Write(bytes.data(), int32_t(bytes.size()));
  // Writing leaves the position at the end, so the stream is rewound for the reader.
  stream.Seek(0, ZStream::kBegin);
}

// A plain large library of the given entries, as the rotary module opens it.
class Library {
public:
  // Builds a tree with one resource node per entry, lets the writer fetch each entry's bytes
  // through the opener, and opens the result from memory. The map is needed only during
  // construction.
  explicit Library(const std::map<std::string, std::string>& entries) {
    struct Opener : ZResourceSourceOpener {
      const std::map<std::string, std::string>* entries;
      ZStream* OpenSource(const ZString&, ZXMLNode& node) override {
        // Only resource nodes have content; for other nodes the null result says there is no
        // source.
        if (!ZXMLNode::SameName(node.GetName(), "resource")) return nullptr;
        std::string id;
        const ZString text = node.GetRequiredAttribute("id").ToString();
        for (int32_t i = 0; i < text.Length(); ++i) id += char(text[i]);
        auto stream = std::make_unique<ZMemoryStream>();
        Fill(*stream, entries->at(id));
        // Releasing the pointer lets the stream outlive this function.
        return stream.release();
      }
    } opener;
    opener.entries = &entries;
    ZXMLNode root("library");
    ZXMLNode* resources = root.GetOrAddSubItem("resources");
    for (const auto& [id, bytes] : entries) {
      ZXMLNode* node = ZXMLNode::NewPooled("resource");
      resources->AppendChild(node);
      ZString name;
      name.Append(ZString(id.c_str()));
      node->SetAttribute("id", ZVariant::FromString(name));
    }
    ZMemoryStream out;
    WriteResourceLibrary(ZString(), root, out, opener, 0);
    bytes_.assign(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetLength()));
    library_.Open(bytes_.data(), int32_t(bytes_.size()));
  }
  ZResourceIndex& Index() { return library_.Index(); }

private:
  // Declared before library_ so that it is destroyed after it, keeping the bytes alive for as long
  // as the library opened on them.
  std::string bytes_;
  ZRotaryAngleLibrary library_;
};

} // namespace

TEST(ZAngleIRSet, EachStoredRateLoadsItsOwnSet) {
  ZRotaryAngleLibrary library;
  library.Open();
  struct Case {
    double rate;
    const char* entry;
    int32_t length;
  };
  // The last case shows that 44100.4 finds the entry of its rounded rate, while set.rate keeps the
  // unrounded value.
  for (const Case c : {Case{44100, "ir44100", 512}, Case{48000, "ir48000", 557}, Case{88200, "ir88200", 1024},
                       Case{96000, "ir96000", 1114}, Case{44100.4, "ir44100", 512}}) {
    SCOPED_TRACE(c.rate);
    ZAngleIRSet set;
    set.Load(library.Index(), "ir", c.rate);
    EXPECT_EQ(set.count, 256);
    EXPECT_EQ(set.length, c.length);
    EXPECT_EQ(set.rate, c.rate);
    // The stored samples as they are: no resampling.
    ZStream& entry = *library.Index().Open(c.entry);
    std::vector<uint8_t> bytes(size_t(entry.GetSize()));
    ASSERT_EQ(ReadFully(entry, bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
    library.Index().Close();
    // 20 bytes of header fields, then 256 responses of four-byte samples.
    ASSERT_EQ(int32_t(bytes.size()), 20 + 4 * 256 * c.length);
    ASSERT_EQ(set.samples.Count(), 256 * c.length);
    // A byte comparison, because a matching rate must copy the samples without any arithmetic.
    EXPECT_EQ(std::memcmp(set.samples.Items(), bytes.data() + 20, bytes.size() - 20), 0);
    // Normalised gains: the middle of their range is 1.
    ASSERT_EQ(set.gains.Count(), 256);
    const auto [low, high] = std::minmax_element(set.gains.begin(), set.gains.end());
    EXPECT_NEAR((*low + *high) / 2.0f, 1.0f, 1e-6f);
    EXPECT_NEAR(*low, 0.64f, 0.01f);
    EXPECT_NEAR(*high, 1.36f, 0.01f);
  }
}

TEST(ZAngleIRSet, OtherRatesResampleTheFortyFourKilohertzSet) {
  ZRotaryAngleLibrary library;
  library.Open();
  ZAngleIRSet set;
  set.Load(library.Index(), "ir", 192000.0);
  EXPECT_EQ(set.count, 256);
  // 512 x 192000 / 44100 is 2229.1, and the fraction is dropped.
  EXPECT_EQ(set.length, 2229);
  EXPECT_EQ(set.rate, 192000.0);
  // Response 7 is response 7 of "ir44100" through the high-quality resampler.
  ZAngleIRSet stored;
  stored.Load(library.Index(), "ir", 44100.0);
  ZSampleBuffer one;
  one.SetFormat(1, 44100.0, 512, false);
  std::memcpy(one.GetChannel(0), stored.Response(7), 512 * sizeof(float));
  // Repeats the steps of Read with the same arguments on one response, so the results can be
  // compared bit for bit.
  one.Resample(2229, true, false);
  EXPECT_EQ(std::memcmp(set.Response(7), one.GetChannel(0), 2229 * sizeof(float)), 0);
}

TEST(ZAngleIRSet, GainsAreNormalisedAndDefaultToOne) {
  Library withGains({{"ir48000", SetEntry(48000, 4, 3)}, {"irGain", GainEntry({1.0f, 3.0f, 2.0f})}});
  ZAngleIRSet set;
  set.Load(withGains.Index(), "ir", 48000.0);
  // The lowest and highest gains add up to 4, so each gain is multiplied by 2 / 4.
  EXPECT_EQ(std::vector<float>(set.gains.begin(), set.gains.end()), (std::vector<float>{0.5f, 1.5f, 1.0f}));
  // Sample 3 of response 2 is 2 + 3 / 1000 in the fill pattern, which shows that responses are
  // found at k x length.
  EXPECT_EQ(set.Response(2)[3], 2.003f);

  // No gains, or gains that do not fit the set: every gain 1.
  Library without({{"ir48000", SetEntry(48000, 4, 3)}});
  // Two gains for three responses make ReadGains throw, and Load replaces them.
  Library tooFew({{"ir48000", SetEntry(48000, 4, 3)}, {"irGain", GainEntry({1.0f, 3.0f})}});
  for (Library* library : {&without, &tooFew}) {
    ZAngleIRSet other;
    other.Load(library->Index(), "ir", 48000.0);
    EXPECT_EQ(other.count, 3);
    EXPECT_EQ(std::vector<float>(other.gains.begin(), other.gains.end()), (std::vector<float>(3, 1.0f)));
  }
  // Without a set of its own rate nor a 44.1 kHz set, Load fails.
  ZAngleIRSet none;
  // At 44100 the first choice and the fallback share a name. The first failure is caught inside
  // Load, and the second one reaches the caller.
  EXPECT_EQ(ThrownMessage([&] { none.Load(without.Index(), "ir", 44100.0); }), "Resource \"ir44100\" does not exist.");
}

TEST(ZAngleIRSet, DamagedEntriesThrowAndKeepTheSet) {
  const std::string good = SetEntry(48000, 4, 3);
  struct Case {
    std::string bytes;
    double rate;
    const char* message;
  };
  const char* shortRead = "Could not read the required data from stream.";
  const char* invalid = "Invalid impulse response set.";
  std::string wrongTotal = good;
  // The header still promises 3 x 4 = 12 samples, so a total of 11 contradicts it.
  wrongTotal.replace(16, 4, Int32(11));
  std::string negative = good;
  // Byte 4 holds the response length.
  negative.replace(4, 4, Int32(-4));
  std::string notFinite = good;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Byte 24 is the second sample of the first response.
  notFinite.replace(24, 4, std::string(reinterpret_cast<const char*>(&nan), 4));
  // The whole entry has 68 bytes, so cutting it to 60 leaves ten of twelve samples; when
  // resampling, two responses succeed and the third fails. The entry with 1 << 20 for length and
  // count is refused by the limits before its missing total is read. The last entry is consistent,
  // but promises 2097152 samples and holds none, so it ends as a short read in the first step of
  // ReadFloats.
  const Case cases[] = {
      {good.substr(0, 10), 48000, shortRead},      // inside the header
      {good.substr(0, 18), 48000, shortRead},      // inside the total
      {good.substr(0, 60), 48000, shortRead},      // inside the samples
      {good.substr(0, 60), 96000, shortRead},      // the same while resampling
      {wrongTotal, 48000, invalid},
      {wrongTotal, 96000, invalid},
      {negative, 48000, invalid},
      {notFinite, 48000, invalid},
      {Int32(48000) + Int32(1 << 20) + Int32(1 << 20) + Int32(0), 48000, invalid},
      {Int32(48000) + Int32(64) + Int32(1 << 15) + Int32(0) + Int32(64 << 15), 48000, shortRead},
  };
  ZAngleIRSet set;
  ZMemoryStream valid;
  Fill(valid, good);
  // One good read gives the set contents that each failing read must leave alone; the same set is
  // used for every case.
  set.Read(valid, 48000, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    ZMemoryStream in;
    Fill(in, c.bytes);
    EXPECT_EQ(ThrownMessage([&] { set.Read(in, c.rate, 1); }), c.message);
    EXPECT_EQ(set.count, 3);
    EXPECT_EQ(set.length, 4);
    EXPECT_EQ(set.samples.Count(), 12);
  }
  // Truncated gains fail the same way; Load turns that into gains of 1.
  ZMemoryStream gains;
  // Nine bytes hold the count, one whole gain and a single byte of the second.
  Fill(gains, GainEntry({1.0f, 2.0f, 3.0f}).substr(0, 9));
  EXPECT_EQ(ThrownMessage([&] { set.ReadGains(gains); }), shortRead);
}

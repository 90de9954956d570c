/*
 * Synthesises two libraries of impulse responses in memory and returns their bytes. For the angle
 * library, sums of pulses are packed as binary entries, held in an EntryOpener by id and fetched
 * back by the library writer through the matching XML elements, so the map has to be filled before
 * the writer runs. For the cabinet library, shaped noise becomes WAV data appended to one block,
 * while an XML list records offsets and sizes. The noise is seeded with the entry's name, so a
 * response depends on its name but not on the order in which responses are made.
 */
#include "tools/productdata/ZRotaryIRGenerator.h"

#include "library/io/audio/testing/ZAudioFixtures.h"
#include "library/io/resource/ZLargeResourceLibrary.h"
#include "library/io/resource/ZResourceLibraryWriter.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/thread/ZTaskPool.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int32_t kAngles = 256;

// Reproducible noise in -1 .. 1.
class Noise {
public:
  // Hashes the seed into the start state, one character at a time. The cast to uint8_t gives the
  // same state whether char is signed or not, and the unsigned product wraps modulo 2^64 by
  // definition.
  explicit Noise(const std::string& seed) {
    for (char c : seed) state_ = (state_ ^ uint8_t(c)) * 1099511628211ull;
  }
  // Steps a 64-bit linear congruential generator and keeps the upper 53 bits, which a double holds
  // exactly. Subtracting 2^52 and dividing by it maps 0 to -1 and the largest value to just below
  // 1.
  double Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return double(int64_t(state_ >> 11) - (int64_t(1) << 52)) / double(int64_t(1) << 52);
  }

private:
  uint64_t state_ = 1469598103934665603ull;
};

void AppendInt32(std::string& bytes, int32_t value) { bytes += Le32(value); }

void AppendFloat(std::string& bytes, float value) { bytes += FloatBytes(value); }

// Angle library.

// A Hann-windowed sinc pulse at `delay` seconds, low-passed at `cutoff`, sampled at `rate`
// and added to `out` times `level`; scaled for the energy of 44.1 kHz.
void AddPulse(std::vector<double>& out, double rate, double delay, double level, double cutoff) {
  constexpr double kHalfWidth = 0.0006;
  const double scale = level * 2.0 * cutoff / 44100.0;
  // At k = 0 and 44.1 kHz the direct pulse is centred at about 0.275 ms, so its window would begin
  // at sample -14. The clamp starts it at 0, and the loop ends at sample 38.
  const int32_t first = std::max(0, int32_t(std::ceil((delay - kHalfWidth) * rate)));
  const int32_t last = std::min(int32_t(out.size()) - 1, int32_t(std::floor((delay + kHalfWidth) * rate)));
  for (int32_t n = first; n <= last; ++n) {
    const double t = double(n) / rate - delay;
    const double x = 2.0 * cutoff * t;
    // A sample exactly on the pulse's centre would divide 0 by 0, so the limit value 1 stands in.
    const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(kPi * x) / (kPi * x);
    const double window = 0.5 + 0.5 * std::cos(kPi * t / kHalfWidth);
    out[size_t(n)] += scale * sinc * window;
  }
}

std::vector<double> AngleResponse(int32_t k, double rate, int32_t length) {
  constexpr double kTravel = 0.18 / 343.0;  // radius over the speed of sound
  const double a = 2.0 * kPi * k / kAngles;
  // This is 1 at k = 0, 0.5 at 64 and 0 at 128, which takes the direct pulse's low-pass from 14400
  // Hz through about 4157 Hz down to 1200 Hz.
  const double facing = 0.5 * (1.0 + std::cos(a));
  std::vector<double> h(size_t(length), 0.0);
  AddPulse(h, rate, 0.0008 - kTravel * std::cos(a), 0.3 + 0.7 * facing, 1200.0 * std::pow(12.0, facing));
  AddPulse(h, rate, 0.0026 + kTravel * std::cos(a), 0.08 + 0.35 * (1.0 - facing), 3000.0);
  AddPulse(h, rate, 0.0041 - kTravel * std::sin(a), 0.05 + 0.075 * (1.0 + std::sin(a)), 5000.0);
  return h;
}

// Five int32 values come before the samples. The responses follow angle by angle, so sample n of
// angle k is float k * length + n; with 512 samples per angle the total is 131072.
std::string AngleEntry(int32_t rate, int32_t length) {
  std::string bytes;
  AppendInt32(bytes, rate);
  AppendInt32(bytes, length);
  AppendInt32(bytes, kAngles);
  AppendInt32(bytes, 0);
  AppendInt32(bytes, kAngles * length);
  for (int32_t k = 0; k < kAngles; ++k) {
    for (double v : AngleResponse(k, rate, length)) AppendFloat(bytes, float(v));
  }
  return bytes;
}

std::string GainEntry() {
  std::string bytes;
  AppendInt32(bytes, kAngles);
  for (int32_t k = 0; k < kAngles; ++k) AppendFloat(bytes, float(2.295 + 0.835 * std::cos(2.0 * kPi * k / kAngles)));
  return bytes;
}

// Hands the writer the bytes of each "resource" element by its id.
class EntryOpener : public ZResourceSourceOpener {
public:
  std::map<std::string, std::string> entries;

  // Returns null for elements other than "resource"; an id that is not in the map makes at()
  // throw. The stream is rewound because writing leaves its position at the end, and the caller
  // takes over the released pointer.
  ZStream* OpenSource(const ZString&, ZXMLNode& node) override {
    if (!ZXMLNode::SameName(node.GetName(), "resource")) return nullptr;
    const std::string& bytes = entries.at(Ascii(node.GetRequiredAttribute("id").ToString()));
    auto stream = std::make_unique<ZMemoryStream>();
    stream->Write(bytes.data(), int32_t(bytes.size()));
    stream->Seek(0, ZStream::kBegin);
    return stream.release();
  }

  static std::string Ascii(const ZString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += char(text[i]);
    return s;
  }
};

std::vector<uint8_t> Bytes(ZMemoryStream& stream) {
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetLength());
}

// Cabinet library.

struct Material {
  const char* name;
  int32_t length;     // samples at 44.1 kHz
  double decay;       // seconds of the envelope's time constant
  double brightness;  // Hz, the facing response's low-pass
  double modes[3];    // Hz; 0 = none
};

// Ordered as the cabinet's material table, then the ambiences.
const Material kMaterials[] = {
    {"Wood1", 4410, 0.018, 7000, {180, 410, 820}},    {"Wood2", 3969, 0.015, 6500, {200, 450, 900}},
    {"Wood3", 5292, 0.022, 6000, {160, 380, 760}},    {"Wood4", 4851, 0.020, 7500, {220, 520, 1040}},
    {"Wood5", 3528, 0.013, 8000, {240, 560, 1150}},   {"Wood6", 6174, 0.026, 5500, {150, 350, 700}},
    {"Wood7", 5733, 0.024, 6200, {170, 395, 830}},    {"Bamboo1", 3087, 0.011, 9000, {310, 690, 1420}},
    {"Bamboo2", 3307, 0.012, 8500, {290, 650, 1330}}, {"Steel1", 8672, 0.055, 12000, {620, 1470, 3110}},
    {"Steel2", 7938, 0.048, 11000, {540, 1290, 2760}}, {"Glass1", 6615, 0.040, 14000, {880, 2050, 4300}},
    {"Glass2", 7056, 0.044, 13000, {790, 1870, 3950}}, {"Paper1", 2504, 0.006, 4000, {120, 260, 0}},
    {"Paper2", 2646, 0.007, 4500, {135, 290, 0}},     {"Plastic1", 3749, 0.014, 7000, {330, 760, 1600}},
    {"Plastic2", 4190, 0.016, 6500, {300, 700, 1480}}, {"Textile1", 2756, 0.008, 3000, {110, 0, 0}},
    {"Textile2", 2866, 0.009, 3300, {125, 0, 0}},     {"Leather1", 3308, 0.010, 3600, {140, 310, 0}},
};
const Material kAmbiences[] = {
    {"AmbWood1", 8000, 0.070, 5000, {95, 230, 510}},  {"AmbWood2", 7497, 0.062, 5500, {105, 250, 560}},
    {"AmbWood3", 8379, 0.078, 4800, {90, 215, 480}},  {"AmbWood4", 6836, 0.056, 5200, {100, 240, 530}},
};

enum class Variant { Reflection, Facing, Away, Ambience };

std::vector<double> CabinetResponse(const Material& m, Variant variant, const std::string& name) {
  constexpr double kRate = 44100.0;
  const int32_t n = m.length;
  double cutoff = m.brightness, spike = 0.0, onset = 0.0, decay = m.decay;
  switch (variant) {
  case Variant::Facing: spike = 1.0; break;
  case Variant::Away: cutoff *= 0.3, spike = 0.35; break;
  case Variant::Reflection: cutoff *= 0.55, onset = 0.0012, decay *= 1.2; break;
  case Variant::Ambience: onset = 0.002; break;
  }
  const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);
  Noise noise(name);
  std::vector<double> h(size_t(n), 0.0);
  double y1 = 0.0, y2 = 0.0;
  // The braces fix the order of the three draws. They happen even for a mode of 0, so the noise
  // that follows starts at the fourth draw in every response.
  const double phases[3] = {noise.Next() * kPi, noise.Next() * kPi, noise.Next() * kPi};
  for (int32_t i = 0; i < n; ++i) {
    const double t = i / kRate;
    y1 += a * (noise.Next() - y1);
    y2 += a * (y1 - y2);
    // Low-passing removes noise power roughly in proportion to a, so the division by its root
    // keeps dull and bright materials at a similar level.
    double v = 0.5 * y2 / std::sqrt(a);
    for (int32_t j = 0; j < 3; ++j) {
      if (m.modes[j] <= 0.0) continue;
      // The common envelope below is applied to the modes as well, so they die away faster than
      // the noise: for a decay of 18 ms their effective time constant is 8 ms.
      v += (0.3 - 0.09 * j) * std::sin(2.0 * kPi * m.modes[j] * t + phases[j]) * std::exp(-t / (0.8 * decay));
    }
    v *= std::exp(-t / decay);
    // The 1 ms ramp also runs when onset is 0, so sample 0 is 0 in each variant. With the
    // reflection's onset of 1.2 ms, samples 0 to 52 are silent.
    if (t < onset) v = 0.0;
    else if (t < onset + 0.001) v *= (t - onset) / 0.001;
    const int32_t fade = n / 10;
    if (i >= n - fade) v *= double(n - 1 - i) / fade;
    h[size_t(i)] = v;
  }
  // Sample 0 is still 0 here because of the ramp, so it becomes exactly the spike. It has to be
  // added before the peak is measured, or the result could exceed 0.9.
  h[0] += spike;
  double peak = 0.0;
  for (double v : h) peak = std::max(peak, std::fabs(v));
  if (peak > 0.0) {
    for (double& v : h) v *= 0.9 / peak;
  }
  return h;
}

std::string Wave24(const std::vector<double>& samples) {
  std::string pcm;
  pcm.reserve(samples.size() * 3);
  for (double v : samples) {
    // Scaling by 8388607 on both sides keeps the range symmetric. A peak of 0.9 becomes 7549746,
    // or 0x733332, stored low byte first as 32 33 73.
    const int32_t s = int32_t(std::lrint(std::clamp(v, -1.0, 1.0) * 8388607.0));
    pcm += char(s & 0xFF);
    pcm += char((s >> 8) & 0xFF);
    pcm += char((s >> 16) & 0xFF);
  }
  return RiffWave(Chunk("fmt ", FmtPayload(1, 1, 44100, 24)) + Chunk("data", pcm));
}

// A text of its own (a ZString made from a char pointer only borrows it).
ZString Own(const std::string& text) {
  ZString s;
  s.Append(ZString(text.c_str()));
  return s;
}

void SetInt(ZXMLNode& node, const char* name, int64_t value) {
  ZVariant v;
  v.SetInt64(value);
  node.SetAttribute(name, v);
}

} // namespace

std::vector<uint8_t> MakeRotaryAngleLibrary() {
  struct Set {
    const char* id;
    int32_t rate, length;
  };
  // The lengths grow with the rate so that each set covers about 11.6 ms: 512 / 44100 and 1114 /
  // 96000 come to nearly the same time.
  const Set sets[] = {{"ir44100", 44100, 512}, {"ir48000", 48000, 557}, {"ir88200", 88200, 1024}, {"ir96000", 96000, 1114}};
  EntryOpener opener;
  ZXMLNode root("library");
  ZXMLNode* resources = root.GetOrAddSubItem("resources");
  auto add = [&](const char* id, std::string bytes) {
    ZXMLNode* entry = ZXMLNode::NewPooled("resource");
    resources->AppendChild(entry);
    // The ids passed in are string literals, so a ZString that merely borrows them stays valid;
    // the cabinet library builds its ids at run time and needs Own.
    entry->SetAttribute("id", ZVariant::FromString(ZString(id)));
    entry->SetAttribute("type", ZVariant::FromString(ZString("Rotary1")));
    opener.entries[id] = std::move(bytes);
  };
  for (const Set& s : sets) add(s.id, AngleEntry(s.rate, s.length));
  add("irGain", GainEntry());
  // One worker compresses the entries in their order, so every build writes the same bytes.
  ZTaskPool pool;
  pool.SetThreadCount(1);
  ZMemoryStream out;
  WriteResourceLibrary(ZString(), root, out, opener,
                       ZLargeResourceLibrary::kCompressedEntries | ZLargeResourceLibrary::kCompressedDefinition |
                           ZLargeResourceLibrary::kBZip2,
                       &pool);
  return Bytes(out);
}

std::vector<uint8_t> MakeRotaryCabinetLibrary() {
  ZXMLNode definition("resources");
  ZXMLNode* list = definition.GetOrAddSubItem("resources");
  std::string data;
  auto add = [&](const std::string& id, const std::string& wave) {
    ZXMLNode* entry = ZXMLNode::NewPooled("resourceRotaryIR");
    list->AppendChild(entry);
    entry->SetAttribute("id", ZVariant::FromString(Own(id)));
    // Taken before the wave is appended, so offsets count from the start of the data block: the
    // first is 0 and the second equals the first size.
    SetInt(*entry, "offset", int64_t(data.size()));
    SetInt(*entry, "size", int64_t(wave.size()));
    data += wave;
  };
  for (const Material& m : kMaterials) {
    const std::string base = std::string("RotaryIR") + m.name;
    add(base, Wave24(CabinetResponse(m, Variant::Reflection, base)));
    add(base + "A", Wave24(CabinetResponse(m, Variant::Facing, base + "A")));
    add(base + "B", Wave24(CabinetResponse(m, Variant::Away, base + "B")));
  }
  for (const Material& m : kAmbiences) {
    const std::string name = std::string("RotaryIR") + m.name;
    add(name, Wave24(CabinetResponse(m, Variant::Ambience, name)));
  }
  // The in-memory library form: int32 0, definition size, data size, the definition as
  // zlib-compressed binary XML, the data.
  ZMemoryStream packed;
  // Packed first because the header in front of it needs its length.
  definition.WriteZBX(packed, true);
  ZMemoryStream out;
  const int32_t header[3] = {0, packed.GetLength(), int32_t(data.size())};
  out.Write(header, sizeof(header));
  out.Write(packed.GetData(), packed.GetLength());
  out.Write(data.data(), int32_t(data.size()));
  return Bytes(out);
}

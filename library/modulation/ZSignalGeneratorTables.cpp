// The 53 built-in shapes, their names and texts, and the shared FFT.
#include "library/modulation/ZSignalGenerator.h"

#include "library/core/containers/ZTempBuffer.h"
#include "library/core/string/ZFormatter.h"
#include "library/dsp/ZFFT.h"
#include "library/modulation/ZSignalGeneratorShared.h"
#include "library/platform/ZRealFFT.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Builds the sample tables of the built-in shapes once, on first use, and hands out pointers into
// them along with their names. A global index runs first over the periodic rows of N samples and
// then over the one-shot rows of S samples, so the name list and the tables must keep the same
// order. Apart from that, one FFT of size N is created on first use and serves the forward,
// inverse and work-size functions.
constexpr int32_t N = ZSignalGenerator::kTableSize;
constexpr int32_t S = ZSignalGenerator::kOneShotSize;
constexpr double kPi = 3.141592653589793;

// Some texts occur twice, such as Saw at 13 and 33, so a shape is identified by its index and not
// by its name.
const char* const kNames[ZSignalGenerator::kBuiltInCount] = {
    "Exponential",     "Triangle",        "Sine power 8",    "Sine power 4",    "Sine square",
    "Sine",            "Harmonics",       "More harmonics",  "Disharmonics",    "Sine square root",
    "Sine 4-root",     "Rectangle",       "Rect-saw",        "Saw",             "Noise",
    "Mess",            "Default",         "Linear up",       "Linear down",     "Sqr up",
    "Sqr down",        "4th up",          "4th down",        "SqrRoot up",      "SqrRoot down",
    "1/4th up",        "1/4th down",      "Sine up",         "Sine down",       "Step left smooth",
    "Step right smooth", "Step left",     "Step right",      "Saw",             "Saw down",
    "Sine saw",        "Sine saw down",   "Wobble 1",        "Wobble 2",        "Wobble 3",
    "Wobble 4",        "Wobble 1",        "Wobble 2",        "Wobble 3",        "Wobble 4",
    "Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror", "Wobble 4 mirror", "Wobble 1 mirror",
    "Wobble 2 mirror", "Wobble 3 mirror", "Wobble 4 mirror"};

struct BuiltInTables {
  float periodic[ZSignalGenerator::kShapeCount][N];
  float oneShot[ZSignalGenerator::kStepShapeCount][S];
  BuiltInTables();
};

// An odd-symmetric period from its rising quarter f(u), u = k / 2048 (a = k pi / 4096).
template <class F>
void QuarterWave(float* t, F f) {
  t[0] = t[N / 2] = 0.0f;
  // Starts at 1 because k = 0 would write t[N], one past the row; the zero crossings are set
  // above. k = 1 fills samples 1, 4095, 4097 and 8191, and k = 2048 sets the extremes at 2048 and
  // 6144.
  for (int32_t k = 1; k <= N / 4; ++k) {
    const double u = double(k) / 2048.0;
    const double a = double(k) * kPi / 4096.0;
    const float v = float(f(u, a));
    t[k] = t[N / 2 - k] = v;
    t[N / 2 + k] = t[N - k] = -v;
  }
}

BuiltInTables::BuiltInTables() {
  float(*p)[N] = periodic;
  QuarterWave(p[0], [](double u, double) { return u * u * u * u; });
  QuarterWave(p[1], [](double u, double) { return u; });
  QuarterWave(p[2], [](double, double a) { return std::pow(std::sin(a), 8.0); });
  QuarterWave(p[3], [](double, double a) { return std::pow(std::sin(a), 4.0); });
  QuarterWave(p[4], [](double, double a) { return std::pow(std::sin(a), 2.0); });
  QuarterWave(p[5], [](double, double a) { return std::sin(a); });
  for (int32_t i = 0; i < N; ++i) {
    const double x = 2.0 * kPi * double(i) / double(N);
    p[6][i] = float(0.5 * std::sin(x) + 0.3 * std::sin(2.0 * x) + 0.1 * std::sin(4.0 * x));
    // Builds on the stored float of p[6], so it must follow that line and carries its rounding.
    p[7][i] = float(double(p[6][i]) + 0.05 * std::sin(8.0 * x) + 0.02 * std::sin(16.0 * x));
    p[8][i] = float(0.3 * std::sin(x) + 0.2 * (std::sin(1.1 * x) + std::sin(1.2 * x) + std::sin(1.3 * x)) +
                    0.1 * std::sin(1.4 * x));
  }
  // The factors 1.1 to 1.4 do not complete whole cycles in N samples, so the ends would jump at
  // the wrap. The linear fade brings samples 0 and 8191 to zero.
  for (int32_t j = 0; j < 1024; ++j) {
    const double g = double(j) / 1023.0;
    p[8][j] = float(double(p[8][j]) * g);
    p[8][N - 1 - j] = float(double(p[8][N - 1 - j]) * g);
  }
  QuarterWave(p[9], [](double, double a) { return std::sqrt(std::sin(a)); });
  QuarterWave(p[10], [](double, double a) { return std::pow(std::sin(a), 0.2); });
  float* r = p[11];
  for (int32_t i = 0; i < N; ++i) r[i] = i < N / 2 ? 1.0f : -1.0f;
  // Turns the edges into 16-sample ramps: samples 0 to 15 rise from 0 to 1 and 4080 to 4095 fall
  // back to 0, then the same with negative sign. The literals assume N = 8192.
  for (int32_t m = 0; m < 16; ++m) {
    r[m] = float(double(m) / 15.0);
    r[4080 + m] = float(double(15 - m) / 15.0);
    r[4096 + m] = float(-double(m) / 15.0);
    r[8176 + m] = float(-double(15 - m) / 15.0);
  }
  for (int32_t i = 0; i < N; ++i) {
    p[12][i] = float(std::clamp(2.0 - double(i) / 2048.0, -1.0, 1.0));
    p[13][i] = float(1.0 - double(i) / 4096.0);
  }
  uint32_t s = 0;
  for (int32_t i = 0; i < N; ++i) {
    s = s * 214013u + 2531011u;
    uint32_t v = (s >> 16) & 0x7FFFu;
    // Folding 32767 to 0 keeps the result below 1. The first sample has s = 2531011, v = 38 and a
    // value near -0.9977.
    if (v == 32767u) v = 0;
    p[14][i] = float(double(v) * 2.0 / 32767.0 - 1.0);
    // Depends on i alone, with the product wrapping at 32 bits. For i = 0 the remainder is 39906
    // and the sample about -0.9202.
    const uint32_t d = (uint32_t(i) * 1111917978u) ^ 0xCCDD1122u;
    p[15][i] = float(double(d % 1000000u) * 2e-6 - 1.0);
  }

  float(*o)[S] = oneShot;
  // A pair: the first from f, the second its mirror (f evaluated once per j).
  const auto pair = [o](int32_t first, auto f) {
    for (int32_t j = 0; j < S; ++j) {
      const float v = float(f(j, double(j) / 1023.0));
      o[first][j] = v;
      o[first + 1][S - 1 - j] = v;
    }
  };
  for (int32_t j = 0; j < S; ++j) o[0][j] = 1.0f;
  pair(1, [](int32_t, double u) { return u; });
  pair(3, [](int32_t, double u) { return u * u; });
  pair(5, [](int32_t, double u) { return u * u * u * u; });
  pair(7, [](int32_t, double u) { return std::sqrt(u); });
  pair(9, [](int32_t, double u) { return std::sqrt(std::sqrt(u)); });
  pair(11, [](int32_t, double u) { return 0.5 * std::sin(kPi * u - kPi / 2.0) + 0.5; });
  // A symmetric bump: evaluated on the nearer half so that both tables hold the same bits.
  pair(13, [](int32_t j, double) {
    const double u = double(std::min(j, S - 1 - j)) / 1023.0;
    return std::pow(0.5 * std::cos(kPi * u - kPi / 2.0) + 0.5, 8.0);
  });
  pair(15, [](int32_t j, double) { return j < 512 ? 0.0 : 1.0; });
  for (int32_t j = 0; j < S; ++j) {
    o[17][j] = float(1.0 - std::fabs(2.0 * double(j) / 1023.0 - 1.0));
    // Mirroring this symmetric shape would only repeat it, so its partner is the complement, taken
    // from the stored float.
    o[18][j] = 1.0f - o[17][j];
    o[19][j] = float(0.5 * std::sin(2.0 * kPi * double(j) / 1023.0 - kPi / 2.0) + 0.5);
    o[20][j] = 1.0f - o[19][j];
  }
  for (int32_t n = 1; n <= 4; ++n) {
    for (int32_t k = 0; k < 2; ++k) {
      const double e = k == 0 ? 1.6 : 0.625;
      // Rows 21 to 28 hold the shapes and 29 to 36 their mirrors. n = 3 and k = 1 give rows 27 and
      // 35, which are global indexes 43 and 51.
      const int32_t first = 21 + 4 * k + (n - 1);
      for (int32_t j = 0; j < S; ++j) {
        const double u = double(j) / 1023.0;
        double v;
        // At u = 1 the fractional part of n * u is 0, so the other branch ends on 0; the single
        // ramp is computed directly and ends on 1.
        if (n == 1) {
          v = std::pow(u, e);
        } else {
          const double x = double(n) * u;
          v = (0.8 + 0.2 * u) * std::pow(x - std::floor(x), e);
        }
        o[first][j] = float(v);
        o[first + 8][S - 1 - j] = float(v);
      }
    }
  }
}

const BuiltInTables& Tables() {
  static const BuiltInTables tables;
  return tables;
}

ZFFT& SharedFFT() {
  static ZFFT* fft = [] {
    static ZFFT instance;
    instance.SetSize(N);
    return &instance;
  }();
  return *fft;
}

} // namespace

const char* ZSignalGenerator::ShapeName(int32_t index) {
  if (index < 0 || index >= kBuiltInCount) return "";
  return kNames[index];
}

const char* const* ZSignalGenerator::StepShapeNames() { return kNames + kShapeCount; }

// The row length depends on the index: N floats below kShapeCount, S floats from there on. An
// index out of range gives null.
const float* ZSignalGenerator::BuiltInTable(int32_t index) {
  if (index < 0 || index >= kBuiltInCount) return nullptr;
  const BuiltInTables& t = Tables();
  return index < kShapeCount ? t.periodic[index] : t.oneShot[index - kShapeCount];
}

ZString ZSignalGenerator::DescribeShapePosition(double position) {
  // Not-a-number reads as the last shape, as the shape value's limit takes it.
  const double x = !(position <= 15.0) ? 15.0 : (position >= 0.0 ? position : 0.0);
  // Position 15 counts as 100% of the step from 14, so n + 1 stays a periodic shape. 5.3 gives n =
  // 5 and r = 30, hence 70% Sine, 30% Harmonics.
  const int32_t n = x < 15.0 ? int32_t(x) : 14;
  const double p = x < 15.0 ? 100.0 * (x - double(n)) : 100.0;
  const int32_t r = int32_t(std::nearbyint(p));
  // Rounding can reach either end: 14.999 is 99.9% and reads Mess, 5.004 is 0.4% and reads Sine.
  if (r >= 100) return ZString(ShapeName(n + 1));
  if (r <= 0) return ZString(ShapeName(n));
  return Format(ZString("{0}% {1}, {2}% {3}"))
      .Arg(100 - r)
      .Arg(ShapeName(n))
      .Arg(r)
      .Arg(ShapeName(n + 1))
      .GetResult();
}

namespace ZSignalGeneratorShared {

// Works in place on N floats. A caller's work block must hold FFTWorkBytes() bytes; for null one
// is acquired, and pooled sits outside the if so that it lives until the transform is done.
void ForwardFFT(float* data, float* work) {
  ZFFT& fft = SharedFFT();
  ZTempBuffer pooled;
  if (!work) work = static_cast<float*>(pooled.Acquire(fft.Plan->WorkBufferBytes())->data);
  fft.Plan->Forward(data, work);
}

void InverseFFT(float* data, float* work) {
  ZFFT& fft = SharedFFT();
  ZTempBuffer pooled;
  if (!work) work = static_cast<float*>(pooled.Acquire(fft.Plan->WorkBufferBytes())->data);
  fft.Plan->Inverse(data, work, 1.0f / float(N));
  // The 1 / N factor has gone into the transform already; Scale comes on top, and the loop is
  // skipped when it is practically 1.
  if (std::fabs(double(fft.Scale) - 1.0) >= kZero) {
    for (int32_t i = 0; i < N; ++i) data[i] *= fft.Scale;
  }
}

int32_t FFTWorkBytes() { return SharedFFT().Plan->WorkBufferBytes(); }

} // namespace ZSignalGeneratorShared

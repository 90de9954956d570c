// The AVX-512 body of the wavetable kernels (ZSimd.h's emulated kit), and the AVX copies
// against their level models (testing/ZWaveTableModels.h): bit for bit on both kinds of
// guard points, at every count's split between lanes and one-at-a-time elements.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC target("avx2,fma")
#endif
// Has to be defined before ZSimd.h is included, since a header can react only to macros that are
// already set.
#define ZSIMD_AVX512_EMULATED 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZWaveTableKernels.h"
// The separate suffix gives the body built here its own symbols, so it can sit in one program
// beside the Avx512 copy that the tests also call.
ZVECTOR_GAIN_RAMP_COPIES(Avx512Emulated)
ZWAVETABLE_COPIES(Avx512Emulated)
#include "library/kernels/ZWaveTableKernelsSimd.h"

#include "library/kernels/testing/ZWaveTableModels.h"
#include "library/platform/ZProcessorFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace M = zwavetable_models;
using Floats = std::vector<float>;
using Doubles = std::vector<double>;

// The entry points of one instruction level, so that each test can loop over levels with the same
// code. The types are taken from the AVX2 copies, whose signatures the other levels share.
struct Copy {
  const char* level;
  // Elements the direct oscillators take per vector step; the last count % oscillatorGroup
  // elements are read one at a time. The models need it to put the split in the same place.
  int oscillatorGroup;
  decltype(&WaveTableLookupLinearAvx2) linear;
  decltype(&WaveTableLookupLinearToDoubleAvx2) linearToDouble;
  decltype(&WaveTableLookupCubicAvx2) cubic;
  decltype(&FillPhaseRampAvx2) ramp;
  decltype(&WaveTableOscillatorLinearAvx2) oscillatorLinear;
  decltype(&WaveTableOscillatorCubicAvx2) oscillatorCubic;
  decltype(&WaveTableOscillatorLinearToDoubleAvx2) oscillatorToDouble;
};

// Fills Copy by position, so this order must follow the member order. The linear and cubic lookups
// share a type, as do the two direct oscillators, so exchanging them would compile silently.
#define ZWAVE_COPY(name, S, group)                                                                                   \
  Copy {                                                                                                             \
    name, group, WaveTableLookupLinear##S, WaveTableLookupLinearToDouble##S, WaveTableLookupCubic##S,                \
        FillPhaseRamp##S, WaveTableOscillatorLinear##S, WaveTableOscillatorCubic##S,                                 \
        WaveTableOscillatorLinearToDouble##S                                                                         \
  }

// AVX2 and the AVX-512 body on halves where the processor has AVX2, the AVX-512 copy
// itself only where it has AVX-512; the levels that ran are printed.
std::vector<Copy> AvxCopies() {
  std::vector<Copy> copies;
  const int32_t machine = DetectInstructionSet();
  if (machine >= kInstructionSetAvx2) {
    // Both entries need no more than AVX2: the second runs the 16-wide body as pairs of 8-wide
    // halves, which covers its logic on processors without AVX-512.
    copies.push_back(ZWAVE_COPY("avx2", Avx2, 8));
    copies.push_back(ZWAVE_COPY("avx512 on halves", Avx512Emulated, 16));
  }
  if (machine >= kInstructionSetAvx512) copies.push_back(ZWAVE_COPY("avx512", Avx512, 16));
  std::string ran;
  for (const Copy& c : copies) ran += std::string(" ") + c.level;
  std::printf("wavetable copies run at:%s%s\n", ran.empty() ? " none" : ran.c_str(),
              machine >= kInstructionSetAvx512 ? "" : " (no AVX-512 on this processor)");
  const char* ci = std::getenv("SORVELIN_CI");
  // With an empty list the loops over copies would pass without checking anything, so CI treats
  // that as a failure. EXPECT is used because the ASSERT macros cannot return from a function with
  // a result.
  if (ci && std::strcmp(ci, "1") == 0) {
    EXPECT_FALSE(copies.empty()) << "CI runs the AVX2 copies";
  }
  return copies;
}

// An uneven period, with wrapped or repeated end guards.
WaveTable& Table(bool wrapped) {
  // One table per guard kind, built on first request and kept until the process ends, so the data
  // pointers the tests take stay valid.
  static WaveTable* tables[2] = {};
  WaveTable*& t = tables[wrapped];
  if (!t) {
    t = new WaveTable;
    // The cosine term runs five cycles and makes T[0] about 0.3 and T[8191] about 0.2992. The
    // tests that tell edge guards from wrapped reads rely on these two being different.
    for (int k = 0; k < kWaveTablePoints; ++k)
      t->data[k] = float(std::sin(2 * M_PI * k / kWaveTablePoints) + 0.3 * std::cos(10 * M_PI * k / kWaveTablePoints));
    // Guards are copies of the end points, so they can be written only after the loop has filled
    // the table.
    if (wrapped) t->WriteWrappedGuards();
    else t->WriteEdgeGuards();
  }
  return *t;
}

// Phases at the edges that matter: the ends of the table, points, the last segment, wraps,
// a denormal, NaN, a negative phase, phases too large for the index.
Floats EdgePhases(int count, int shift) {
  // The 17 values share no factor with groups of 4, 8 or 16, so in the longest arrays each one
  // visits every lane. Scaled by 8192, 262145 becomes 2^31 + 8192, just past the range of a 32-bit
  // index, and -0.25 / 8192 truncates to index 0 with a negative fraction.
  const float kEdges[] = {0.0f,          1.0f,          2.5f,           1234.0f / 8192,  8191.25f / 8192,
                          0.5f / 8192,   8190.5f / 8192, 0.999999f,     1e-40f,          0.3333f,
                          std::numeric_limits<float>::quiet_NaN(),      -0.25f / 8192,   262145.0f,
                          0.71f,         7.0f / 8192,   0.123456f,      1e30f};
  constexpr int n = int(sizeof(kEdges) / sizeof(kEdges[0]));
  Floats x(static_cast<size_t>(count));
  // The shift lets short arrays start elsewhere in the list: a count of 1 reads 0 with shift 0,
  // and 0.5 / 8192 with shift 5.
  for (int i = 0; i < count; ++i) x[size_t(i)] = kEdges[(i + shift) % n];
  return x;
}

// Bit for bit, any NaN equal to any NaN.
template <class T>
void ExpectSame(const std::vector<T>& got, const std::vector<T>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    if (std::isnan(got[i]) && std::isnan(want[i])) continue;
    // Comparing bytes also tells 0.0 from -0.0, which == would accept. A failure leaves this
    // helper only, so the calling test goes on to its next combination.
    ASSERT_EQ(std::memcmp(&got[i], &want[i], sizeof(T)), 0) << what << " element " << i << ": " << got[i] << " vs " << want[i];
  }
}

std::vector<int> Counts() {
  std::vector<int> counts;
  // Counts 0 to 40 give each possible remainder for groups of 4, 8 and 16, with and without whole
  // groups before it.
  for (int n = 0; n <= 40; ++n) counts.push_back(n);
  // The larger counts straddle the 256-sample chunks of the double-output oscillator; 600 splits
  // into 256, 256 and 88.
  for (int n : {47, 100, 255, 256, 257, 600}) counts.push_back(n);
  return counts;
}

TEST(ZWaveTableAvxCopies, LookupsEqualTheirLevelModels) {
  for (const Copy& c : AvxCopies()) {
    for (bool wrapped : {true, false}) {
      const float* T = Table(wrapped).data;
      for (int count : Counts()) {
        for (int shift : {0, 5}) {
          const Floats x = EdgePhases(count, shift);
          const std::string what = std::string(c.level) + (wrapped ? " wrapped" : " edge") + " count " +
                                   std::to_string(count) + " shift " + std::to_string(shift);
          Floats got(x.size()), want(x.size());
          c.linear(T, got.data(), x.data(), count);
          M::LookupLinearModel(T, want.data(), x.data(), count);
          ExpectSame(got, want, "linear " + what);
          // Output over input is permitted, so a copy must load a step's positions before storing
          // its results, and must not load any position it has already overwritten.
          Floats inPlace = x;
          c.linear(T, inPlace.data(), inPlace.data(), count);
          ExpectSame(inPlace, want, "linear in place " + what);

          Doubles wide(x.size()), wideWant(x.size());
          c.linearToDouble(T, wide.data(), x.data(), count);
          M::LookupLinearModel(T, wideWant.data(), x.data(), count);
          ExpectSame(wide, wideWant, "linear to double " + what);

          c.cubic(T, got.data(), x.data(), count);
          M::LookupCubicModel(T, want.data(), x.data(), count);
          ExpectSame(got, want, "cubic " + what);
          // The linear call above replaced the positions with samples, so they are restored before
          // the cubic call.
          inPlace = x;
          c.cubic(T, inPlace.data(), inPlace.data(), count);
          ExpectSame(inPlace, want, "cubic in place " + what);
        }
      }
    }
  }
}

TEST(ZWaveTableAvxCopies, OscillatorsEqualTheirLevelModels) {
  struct Run {
    double phase, increment;
  };
  // In order: a slow sweep, a wrap at the first step, a phase parked in the last segment, one
  // parked in the first segment where the cubic read needs T[-1], a negative phase with an
  // increment above one period, and a step with no exact binary form. The fourth digit of care is
  // the zero increments, which keep each sample on the same guard-dependent read.
  const Run runs[] = {{0.3, 0.00123}, {0.9999, 0.37}, {(8191 + 0.375) / 8192, 0.0}, {0.5 / 8192, 0.0},
                      {-2.25, 3.61},  {0.0, 1.0 / 3}};
  for (const Copy& c : AvxCopies()) {
    for (bool wrapped : {true, false}) {
      const float* T = Table(wrapped).data;
      for (int count : Counts()) {
        for (const Run& r : runs) {
          const std::string what = std::string(c.level) + (wrapped ? " wrapped" : " edge") + " count " +
                                   std::to_string(count) + " phase " + std::to_string(r.phase);
          const size_t n = size_t(count);
          for (bool cubic : {false, true}) {
            Floats got(n), want(n);
            const double next = (cubic ? c.oscillatorCubic : c.oscillatorLinear)(T, got.data(), r.phase, r.increment, count);
            // The model call also fills want, so this check has to run before the samples are
            // compared. The returned phase must match exactly, as any difference would carry into
            // the next block.
            EXPECT_EQ(next, M::OscillatorModel(cubic, T, want.data(), r.phase, r.increment, count, c.oscillatorGroup)) << what;
            ExpectSame(got, want, (cubic ? "cubic oscillator " : "linear oscillator ") + what);
          }
          Floats ramp(n), rampWant(n);
          // The ramp reads no table, so guards cannot make lanes and remainder differ, and the
          // scalar reference serves as the expected value at each level.
          EXPECT_EQ(c.ramp(ramp.data(), r.phase, r.increment, count),
                    FillPhaseRampScalar(rampWant.data(), r.phase, r.increment, count)) << what;
          ExpectSame(ramp, rampWant, "phase ramp " + what);
          Doubles wide(n), wideWant(n);
          EXPECT_EQ(c.oscillatorToDouble(T, wide.data(), r.phase, r.increment, count),
                    M::OscillatorToDoubleModel(T, wideWant.data(), r.phase, r.increment, count)) << what;
          ExpectSame(wide, wideWant, "double oscillator " + what);
        }
      }
    }
  }
}

// The models themselves: with wrapped guards every element stays within the interpolation's
// rounding of the written-out reference, wherever it falls.
TEST(ZWaveTableAvxCopies, ModelsStayCloseToTheReference) {
  // Wrapped guards are required: the models and the references split a count at different places,
  // and only with these guards do masked and guard reads agree.
  const float* T = Table(true).data;
  for (int count : {1, 4, 7, 16, 37}) {
    Floats x(static_cast<size_t>(count));
    // 7919 is odd, so the multiples modulo 8192 hit distinct points: 0, 7919, 7646 and so on, each
    // read 0.37 of the way into its segment.
    for (int i = 0; i < count; ++i) x[size_t(i)] = float((i * 7919) % 8192) / 8192.0f + 0.37f / 8192;
    Floats model(x.size()), reference(x.size());
    M::LookupLinearModel(T, model.data(), x.data(), count);
    WaveTableLookupLinearScalar(T, reference.data(), x.data(), count);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(model[i], reference[i], 4e-7f) << count << " " << i;
    M::LookupCubicModel(T, model.data(), x.data(), count);
    WaveTableLookupCubicScalar(T, reference.data(), x.data(), count);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(model[i], reference[i], 2e-6f) << count << " " << i;
    for (int group : {8, 16}) {
      for (bool cubic : {false, true}) {
        // At 0.0137 per sample from 0.61, the 37-sample run passes the end of the table at sample
        // 29; the shorter runs stay inside it.
        M::OscillatorModel(cubic, T, model.data(), 0.61, 0.0137, count, group);
        (cubic ? WaveTableOscillatorCubicScalar : WaveTableOscillatorLinearScalar)(T, reference.data(), 0.61, 0.0137, count);
        for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(model[i], reference[i], 2e-6f) << count << " " << i;
      }
    }
  }
}

// The AVX lanes form a position in single precision; it must be the float nearest P K
// (the references' double product rounded) for every accumulator value: around the
// powers of two where the float spacing changes, at its rounding midpoints, at the top,
// and over 2^20 others.
TEST(ZWaveTableAvxCopies, LanePositionsAreTheNearestFloats) {
  std::vector<uint32_t> ps;
  // Base 0 minus 2000 wraps, so that run covers the top of the range as well as the bottom.
  for (uint32_t base : {0u, 1u << 23, 1u << 24, 1u << 25, 1u << 26, 1u << 31, 0xFFFFFFFFu - 2000u})
    for (uint32_t d = 0; d < 4000; ++d) ps.push_back(base - 2000u + d);
  // A fixed seed makes a failure repeatable, and the generator's full 2^32 period means these
  // values do not repeat among themselves.
  uint32_t state = 12345;
  for (int k = 0; k < (1 << 20); ++k) {
    state = state * 1664525u + 1013904223u;
    ps.push_back(state);
  }
  // With m = 1 the sum lies halfway between two floats: e = 24 gives 16777217, between 16777216
  // and 16777218. Larger m may overflow the shift, which simply wraps.
  for (int e = 24; e < 32; ++e)
    for (uint32_t m = 0; m < 64; ++m) ps.push_back((m << e) + (1u << (e - 24))); // midpoints
  ps.push_back(0xFFFFFFFFu);
  while (ps.size() % 8 != 0) ps.push_back(0);
  // The list was padded with zeros to a multiple of 8, so the last load stays inside it.
  for (size_t k = 0; k < ps.size(); k += 8) {
    // _mm256_store_ps requires 32-byte alignment; the vector's storage is read with the unaligned
    // load instead.
    alignas(32) float got[8];
    _mm256_store_ps(got, IV::Positions(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ps.data() + k))));
    for (size_t j = 0; j < 8; ++j)
      ASSERT_EQ(got[j], zkernels_detail::PhasePosition(ps[k + j])) << ps[k + j];
  }
}

// Edge guards show which path took an element: in the last segment a lane interpolates
// towards T[0], a one-at-a-time element towards the guard T[8192] = T[8191].
TEST(ZWaveTableAvxCopies, OscillatorGroupsLeaveCountModGroupToTheRemainder) {
  const float* T = Table(false).data;
  // With a zero increment, each sample reads a quarter of the way into the last segment, so only
  // the path taken can change its value.
  const double phase = (8191 + 0.25) / 8192;
  for (const Copy& c : AvxCopies()) {
    for (int count : {7, 8, 15, 16, 17, 31, 33}) {
      Floats out(static_cast<size_t>(count));
      c.oscillatorLinear(T, out.data(), phase, 0.0, count);
      // Counts 8, 15 and 31 tell the group sizes apart: 15 leaves 8 lane elements for groups of 8
      // and none for groups of 16.
      const int lanes = count - count % c.oscillatorGroup;
      for (int i = 0; i < count; ++i) {
        if (i < lanes) EXPECT_NE(out[size_t(i)], T[8191]) << c.level << " " << count << " " << i;
        else EXPECT_EQ(out[size_t(i)], T[8191]) << c.level << " " << count << " " << i;
      }
    }
  }
}

} // namespace

#if defined(__clang__)
#pragma clang attribute pop
#endif

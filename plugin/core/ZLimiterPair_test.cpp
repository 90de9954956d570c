#include "plugin/core/ZLimiterPair.h"

#include "library/kernels/testing/ZKernelLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Signal {
  const char* name;
  double (*sample)(int channel, int i);
};

// Limiting all along, bursts around the ceiling with quiet stretches, and a quiet signal
// with one loud sample in the right channel at frame 21.
const Signal kSignals[] = {
    {"loud", [](int c, int i) { return (1.2 - 0.3 * c) * std::sin(0.05 * i + c); }},
    {"bursts", [](int c, int i) { return ((i / 40) % 3 == 1 ? 1.6 : 0.4) * std::sin((0.031 + 0.02 * c) * i); }},
    {"one peak", [](int c, int i) { return c == 1 && i == 21 ? -1.3 : 0.9 * std::sin(0.07 * i + c); }},
};

const int32_t kLengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 23, 64, 511, 512};

const double kReleases[] = {0.0, 0.5, 0.99792, 0.99995};

std::vector<float> Channel(const Signal& s, int c, int32_t n) {
  std::vector<float> v(size_t(n) + 1);
  for (int32_t i = 0; i < n; ++i) v[size_t(i)] = float(s.sample(c, i));
  return v;
}

// Limits the first `length` frames of the pair from envelopes of 1 with the copy of the
// forced level and with the scalar reference: both stop at `stop`, the samples before it
// agree within 1e-6, those from there are left as they came, and the envelopes agree.
void ExpectLimitStopsAt(std::vector<float> l, std::vector<float> r, int32_t length, double release, int32_t stop,
                        const std::string& where) {
  const std::vector<float> inL = l, inR = r;
  std::vector<float> el = l, er = r;
  double env[2] = {1.0, 1.0}, expected[2] = {1.0, 1.0};
  ASSERT_EQ(LimiterPairLimit(l.data(), r.data(), length, release, env), stop) << where;
  ASSERT_EQ(LimiterPairLimitScalar(el.data(), er.data(), length, release, expected), stop) << where;
  for (int32_t i = 0; i < length; ++i) {
    const size_t n = size_t(i);
    if (i < stop) {
      ASSERT_NEAR(l[n], el[n], 1e-6) << where << " at " << i;
      ASSERT_NEAR(r[n], er[n], 1e-6) << where << " at " << i;
    } else {
      ASSERT_EQ(std::memcmp(&l[n], &inL[n], 4), 0) << where << " at " << i;
      ASSERT_EQ(std::memcmp(&r[n], &inR[n], 4), 0) << where << " at " << i;
    }
  }
  EXPECT_NEAR(env[0], expected[0], 1e-6 * expected[0]) << where;
  EXPECT_NEAR(env[1], expected[1], 1e-6 * expected[1]) << where;
}

TEST(ZLimiterPair, LimitCopiesFollowTheRecurrence) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (const Signal& s : kSignals)
      for (const int32_t n : kLengths)
        for (const double release : kReleases)
          for (const double start : {0.0, 0.5, 1.5}) {
            const std::string at = std::to_string(level) + " " + s.name + " " + std::to_string(n) + " " +
                                   std::to_string(release) + " " + std::to_string(start);
            std::vector<float> l = Channel(s, 0, n), r = Channel(s, 1, n), el = l, er = r;
            double env[2] = {start, start}, expected[2] = {start, start};
            LimiterPairLimit(l.data(), r.data(), n, release, env);
            LimiterPairLimitScalar(el.data(), er.data(), n, release, expected);
            for (int32_t i = 0; i < n; ++i) {
              ASSERT_NEAR(l[size_t(i)], el[size_t(i)], 1e-6) << at << " at " << i;
              ASSERT_NEAR(r[size_t(i)], er[size_t(i)], 1e-6) << at << " at " << i;
              ASSERT_LE(std::fabs(l[size_t(i)]), kLimiterPairCeiling * (1 + 1e-6)) << at << " at " << i;
              ASSERT_LE(std::fabs(r[size_t(i)]), kLimiterPairCeiling * (1 + 1e-6)) << at << " at " << i;
            }
            EXPECT_EQ(l[size_t(n)], 0.0f) << at;  // nothing past the end
            EXPECT_EQ(r[size_t(n)], 0.0f) << at;
            EXPECT_NEAR(env[0], expected[0], 1e-6 * expected[0]) << at;
            EXPECT_NEAR(env[1], expected[1], 1e-6 * expected[1]) << at;
          }
  }
}

// An infinity or NaN stops the limiting before its group of eight (or the tail), with
// everything before it limited and nothing from there written.
TEST(ZLimiterPair, LimitCopiesStopBeforeABrokenGroup) {
  constexpr int32_t kLength = 21;  // two groups of eight and a tail of five
  const float broken[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (const float value : broken)
      for (const int32_t at : {0, 5, 7, 8, 15, 16, 20})
        for (const int channel : {0, 1}) {
          const std::string where = std::to_string(level) + " " + std::to_string(value) + " " + std::to_string(at) +
                                    " " + std::to_string(channel);
          std::vector<float> l = Channel(kSignals[0], 0, kLength), r = Channel(kSignals[0], 1, kLength);
          (channel ? r : l)[size_t(at)] = value;
          ASSERT_NO_FATAL_FAILURE(ExpectLimitStopsAt(l, r, kLength, 0.99792, at / 8 * 8, where));
        }
  }
}

// The quiet follow stops at the group of eight (or the tail) that holds the loud sample,
// with the envelopes up to there, and reads the whole block when nothing is loud.
TEST(ZLimiterPair, FollowQuietCopiesStopAtTheLoudGroup) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (const int32_t n : kLengths)
      for (const double release : kReleases)
        for (const bool peak : {false, true}) {
          const std::string at = std::to_string(level) + " " + std::to_string(n) + " " + std::to_string(release);
          const Signal& s = kSignals[2];
          std::vector<float> l = Channel(s, 0, n), r = Channel(s, 1, n);
          if (!peak && n > 21) r[21] = 0.5f;
          double env[2] = {0.25, 0.75}, expected[2] = {0.25, 0.75};
          const int32_t stop = LimiterPairFollowQuiet(l.data(), r.data(), n, release, env);
          EXPECT_EQ(stop, LimiterPairFollowQuietScalar(l.data(), r.data(), n, release, expected)) << at;
          EXPECT_EQ(stop, peak && n > 21 ? 16 : n) << at;
          EXPECT_NEAR(env[0], expected[0], 1e-6 * expected[0]) << at;
          EXPECT_NEAR(env[1], expected[1], 1e-6 * expected[1]) << at;
        }
  }
}


// Long release chains across blocks: the copies split a block into segments whose maps
// they form in float, so rounding and the float form of R must not pile up along a
// chain. Signals: a loud sine whose level swells and fades, noise with rare peaks far
// above the ceiling, and a peak followed by a long fade held just below the envelope.
TEST(ZLimiterPair, LimitCopiesStayCloseOverLongChains) {
  constexpr int32_t kBlock = 512, kBlocks = 12;
  const double releases[] = {1e-4, 0.3, 0.5, 0.9, 0.97, 0.99792, 0.99948, 0.99995, 0.9999995};
  uint32_t seed = 1;
  const auto noise = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1 << 24) * 2.0 - 1.0;
  };
  std::vector<float> signals[3][2];
  for (int c = 0; c < 2; ++c)
    for (int32_t i = 0; i < kBlock * kBlocks; ++i) {
      signals[0][c].push_back(float((1.1 + std::sin(0.0013 * i + c)) * std::sin(0.09 * i)));
      signals[1][c].push_back(float(i % 997 == 5 * c ? 40.0 * noise() : 1.3 * noise()));
      signals[2][c].push_back(float((i % 2 ? -1 : 1) * 3.0 * std::pow(0.99991 + 1e-5 * c, i % 3000)));
    }
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (const double release : releases)
      for (int s = 0; s < 3; ++s) {
        const std::string at = std::to_string(level) + " " + std::to_string(release) + " signal " + std::to_string(s);
        std::vector<float> l = signals[s][0], r = signals[s][1], el = l, er = r;
        double env[2] = {0.0, 0.0}, expected[2] = {0.0, 0.0};
        for (int32_t b = 0; b < kBlocks; ++b) {
          const size_t o = size_t(b) * kBlock;
          ASSERT_EQ(LimiterPairLimit(l.data() + o, r.data() + o, kBlock, release, env), kBlock) << at;
          LimiterPairLimitScalar(el.data() + o, er.data() + o, kBlock, release, expected);
          ASSERT_NEAR(env[0], expected[0], 1e-6 * expected[0]) << at << " block " << b;
          ASSERT_NEAR(env[1], expected[1], 1e-6 * expected[1]) << at << " block " << b;
        }
        for (size_t i = 0; i < l.size(); ++i) {
          ASSERT_NEAR(l[i], el[i], 1e-6) << at << " at " << i;
          ASSERT_NEAR(r[i], er[i], 1e-6) << at << " at " << i;
        }
      }
  }
}


// In blocks long enough for the copies' whole-chunk loop: an infinity or NaN anywhere in
// a chunk stops the limiting at its group of eight as in short blocks, and finite samples
// near the largest float (whose chunk sums overflow) are limited, not stopped.
TEST(ZLimiterPair, LimitCopiesStopAtTheBrokenGroupOfALongBlock) {
  constexpr int32_t kLength = 300;  // two chunks of 128 frames, five groups of eight, a tail
  constexpr float kHuge = 3e38f;
  struct Case {
    float value;
    int32_t at;  // -1: every sample
    double release = 0.99792;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {{nan, 0},    {nan, 37},  {inf, 127},  {-inf, 128}, {nan, 200},
                        {inf, 255},  {nan, 256}, {-inf, 290}, {nan, 299},  {kHuge, -1}, {kHuge, -1, 0.5}};
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (const Case& k : cases)
      for (const int channel : {0, 1}) {
        const std::string where =
            std::to_string(level) + " " + std::to_string(k.value) + " " + std::to_string(k.at) + " " + std::to_string(channel) +
            " " + std::to_string(k.release);
        std::vector<float> l = Channel(kSignals[0], 0, kLength), r = Channel(kSignals[0], 1, kLength);
        std::vector<float>& broken = channel ? r : l;
        if (k.at >= 0) broken[size_t(k.at)] = k.value;
        else
          for (int32_t i = 0; i < kLength; ++i) broken[size_t(i)] = i % 2 ? -k.value : k.value;
        ASSERT_NO_FATAL_FAILURE(ExpectLimitStopsAt(l, r, kLength, k.release, k.at >= 0 ? k.at / 8 * 8 : kLength, where));
      }
  }
}

// Lengths around whole chunks of 128 frames (one to several, with and without groups and
// a tail after them): limiting and the quiet follow against the references.
TEST(ZLimiterPair, CopiesFollowTheRecurrenceAroundWholeChunks) {
  const int32_t lengths[] = {120, 127, 128, 129, 136, 255, 256, 257, 383, 384, 385, 511, 513, 640, 1000};
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (const Signal& s : kSignals)
      for (const int32_t n : lengths)
        for (const double release : {0.3, 0.99792, 0.9999995}) {
          const std::string at = std::to_string(level) + " " + s.name + " " + std::to_string(n) + " " +
                                 std::to_string(release);
          std::vector<float> l = Channel(s, 0, n), r = Channel(s, 1, n), el = l, er = r;
          double env[2] = {0.0, 1.5}, expected[2] = {0.0, 1.5};
          ASSERT_EQ(LimiterPairLimit(l.data(), r.data(), n, release, env), n) << at;
          LimiterPairLimitScalar(el.data(), er.data(), n, release, expected);
          for (int32_t i = 0; i <= n; ++i) {
            ASSERT_NEAR(l[size_t(i)], el[size_t(i)], 1e-6) << at << " at " << i;
            ASSERT_NEAR(r[size_t(i)], er[size_t(i)], 1e-6) << at << " at " << i;
          }
          EXPECT_NEAR(env[0], expected[0], 1e-6 * expected[0]) << at;
          EXPECT_NEAR(env[1], expected[1], 1e-6 * expected[1]) << at;
          // The same signal scaled below the quiet level, and as it is (loud from some group on).
          for (const double scale : {0.7, 1.0}) {
            std::vector<float> ql = Channel(s, 0, n), qr = Channel(s, 1, n);
            for (int32_t i = 0; i < n; ++i) ql[size_t(i)] *= float(scale), qr[size_t(i)] *= float(scale);
            double quiet[2] = {0.25, 0.75}, reference[2] = {0.25, 0.75};
            const int32_t stop = LimiterPairFollowQuiet(ql.data(), qr.data(), n, release, quiet);
            ASSERT_EQ(stop, LimiterPairFollowQuietScalar(ql.data(), qr.data(), n, release, reference))
                << at << " scale " << scale;
            EXPECT_NEAR(quiet[0], reference[0], 1e-6 * reference[0]) << at << " scale " << scale;
            EXPECT_NEAR(quiet[1], reference[1], 1e-6 * reference[1]) << at << " scale " << scale;
          }
        }
  }
}

// The quiet follow over whole chunks: a loud sample, an infinity or a NaN anywhere (in
// the first or second chunk of a pair, the single chunk after the pairs, the tail)
// stops it at its group of eight with the envelopes up to there; long release chains
// across blocks stay close to the reference.
TEST(ZLimiterPair, FollowQuietCopiesStopAtTheLoudGroupOfALongBlock) {
  constexpr int32_t kLength = 700;  // a pair of chunks, a pair, a single chunk, groups, a tail
  const float values[] = {1.2f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::infinity()};
  const int32_t places[] = {0, 100, 127, 128, 255, 256, 300, 383, 384, 511, 512, 600, 699};
  const auto quietSignal = [](int c, int i) { return 0.9 * std::sin(0.07 * i + c) * (i % 200 < 100 ? 1.0 : 0.2); };
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (const float value : values)
      for (const int32_t place : places)
        for (const int channel : {0, 1}) {
          const std::string at = std::to_string(level) + " " + std::to_string(value) + " " + std::to_string(place) +
                                 " " + std::to_string(channel);
          std::vector<float> l(kLength), r(kLength);
          for (int32_t i = 0; i < kLength; ++i) l[size_t(i)] = float(quietSignal(0, i)), r[size_t(i)] = float(quietSignal(1, i));
          (channel ? r : l)[size_t(place)] = value;
          double env[2] = {0.5, 0.1}, expected[2] = {0.5, 0.1};
          const int32_t stop = LimiterPairFollowQuiet(l.data(), r.data(), kLength, 0.99792, env);
          ASSERT_EQ(stop, place < 696 ? place / 8 * 8 : 696) << at;
          ASSERT_EQ(LimiterPairFollowQuietScalar(l.data(), r.data(), kLength, 0.99792, expected), stop) << at;
          EXPECT_NEAR(env[0], expected[0], 1e-6 * expected[0]) << at;
          EXPECT_NEAR(env[1], expected[1], 1e-6 * expected[1]) << at;
        }
    for (const double release : {0.25, 0.5, 0.99792, 0.99995, 0.9999995}) {
      const std::string at = std::to_string(level) + " " + std::to_string(release);
      double env[2] = {0.0, 0.9}, expected[2] = {0.0, 0.9};
      for (int32_t b = 0; b < 12; ++b) {
        std::vector<float> l(512), r(512);
        for (int32_t i = 0; i < 512; ++i)
          l[size_t(i)] = float(quietSignal(0, 512 * b + i)), r[size_t(i)] = float(quietSignal(1, 512 * b + i));
        ASSERT_EQ(LimiterPairFollowQuiet(l.data(), r.data(), 512, release, env), 512) << at;
        LimiterPairFollowQuietScalar(l.data(), r.data(), 512, release, expected);
        ASSERT_NEAR(env[0], expected[0], 1e-6 * expected[0]) << at << " block " << b;
        ASSERT_NEAR(env[1], expected[1], 1e-6 * expected[1]) << at << " block " << b;
      }
    }
  }
}

// Blocks of five chunks and a tail, which keep three chunks in flight: an infinity or NaN
// in any chunk (found as the first two are formed together, as a chunk two ahead is
// formed beside the limiting, or in the last) or in the tail stops the limiting at its
// group, everything before it limited and nothing from there written.
TEST(ZLimiterPair, LimitCopiesStopAtTheBrokenGroupOfFiveChunks) {
  constexpr int32_t kLength = 700;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const int32_t places[] = {5, 130, 260, 390, 450, 520, 640, 699};
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (const float value : {nan, -inf})
      for (const int32_t place : places)
        for (const int channel : {0, 1}) {
          const std::string where = std::to_string(level) + " " + std::to_string(value) + " " +
                                    std::to_string(place) + " " + std::to_string(channel);
          std::vector<float> l = Channel(kSignals[1], 0, kLength), r = Channel(kSignals[1], 1, kLength);
          (channel ? r : l)[size_t(place)] = value;
          ASSERT_NO_FATAL_FAILURE(ExpectLimitStopsAt(l, r, kLength, 0.99948, place < 696 ? place / 8 * 8 : 696, where));
        }
  }
}

} // namespace

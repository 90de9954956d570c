#include "modules/delay/ZDelayTapKernels.h"

#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/delay/ZDelay.h"
#include "modules/delay/testing/ZDelayTapFixture.h"
#include "modules/delay/testing/ZDelayTapPaths.h"
#include "modules/delay/testing/ZDelayTapReference.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ZDelayTapFixture;
using State = ZDelay::ZProcessState;
namespace K = ZDelayTapKernels;

// ---- The table -------------------------------------------------------------------------------

// The names written out from the axes, slowest first, independently of the table's code.
std::vector<std::string> ExpectedNames() {
  std::vector<std::string> names;
  for (const char* motion : {"Steady", "Smoothed"})
    for (const char* mode : {"Default", "Classic", "PingPong"})
      for (const char* offsets : {"A0B0", "A0B1", "A1B0", "A1B1"})
        for (const char* filter : {"NoFilter", "Lowpass", "Highpass", "Bandpass"})
          for (const char* saturation : {"NoSaturation", "Saturation"})
            for (const char* variant : {"", "_Modern", "_Silence", "_Silence_Modern", "_Freeze", "_Freeze_Modern"}) {
              std::string m = mode;
              // The Classic Silence Modern member without filter and saturation is the Default one.
              if (m == "Classic" && std::string(filter) == "NoFilter" && std::string(saturation) == "NoSaturation" &&
                  std::string(variant) == "_Silence_Modern")
                m = "Default";
              names.push_back(std::string("ZDelay::ProcessTap_") + motion + "_" + m + "_" + offsets + "_" + filter +
                              "_" + saturation + variant);
            }
  return names;
}

TEST(ZDelayTapKernelTable, EveryTupleNamesItsMemberAndRunsIt) {
  const std::vector<std::string> expected = ExpectedNames();
  ASSERT_EQ(int32_t(expected.size()), K::kTupleCount);
  std::set<ZDelayTapKernel> members;
  std::vector<int32_t> missing;
  for (int32_t i = 0; i < K::kTupleCount; ++i) {
    EXPECT_EQ(K::Name(i), expected[size_t(i)]) << i;
    EXPECT_EQ(K::Index(K::Options(i)), i);
    if (K::Get(i)) members.insert(K::Get(i));
    else missing.push_back(i);
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " tuples without a member, first " << K::Name(missing[0]);
  EXPECT_EQ(members.size(), 1144u);
}

TEST(ZDelayTapKernelTable, ClassicSilenceModernWithoutStagesSharesTheDefaultMember) {
  for (bool smoothed : {false, true})
    for (int32_t offsets = 0; offsets < 4; ++offsets) {
      O o;
      o.smoothed = smoothed;
      o.offsetA = offsets & 2;
      o.offsetB = offsets & 1;
      o.variant = O::kSilence;
      o.modern = true;
      o.mode = O::kClassic;
      const ZDelayTapKernel classic = K::Select(o);
      o.mode = O::kDefault;
      EXPECT_EQ(classic, K::Select(o));
      o.mode = O::kClassic;
      o.saturation = true;  // any stage gives the Classic member its own routine
      const ZDelayTapKernel withStage = K::Select(o);
      o.mode = O::kDefault;
      EXPECT_NE(withStage, K::Select(o));
    }
}

// The member lists of single groups, spelled out row by row: every Classic group lacks
// its NoFilter NoSaturation Silence Modern member (the Default one runs), PingPong has all 48.
TEST(ZDelayTapKernelTable, GroupsHaveTheirListedMembers) {
  struct Case {
    const char* group;  // motion, mode and offsets as the names spell them
    bool smoothed;
    int32_t mode;
    bool offsetA, offsetB;
    size_t members;
  };
  const Case cases[] = {
      {"Steady_Classic_A1B0", false, O::kClassic, true, false, 47},
      {"Steady_PingPong_A0B1", false, O::kPingPong, false, true, 48},
      {"Smoothed_Classic_A1B1", true, O::kClassic, true, true, 47},
      {"Smoothed_PingPong_A1B1", true, O::kPingPong, true, true, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    std::set<std::string> expected;
    for (const char* filter : {"NoFilter", "Lowpass", "Highpass", "Bandpass"})
      for (const char* saturation : {"NoSaturation", "Saturation"})
        for (const char* variant : {"", "_Modern", "_Silence", "_Silence_Modern", "_Freeze", "_Freeze_Modern"}) {
          const std::string tail = std::string(filter) + "_" + saturation + variant;
          if (c.mode == O::kClassic && tail == "NoFilter_NoSaturation_Silence_Modern") continue;
          expected.insert(std::string("ZDelay::ProcessTap_") + c.group + "_" + tail);
        }
    ASSERT_EQ(expected.size(), c.members);
    std::set<std::string> generated;
    for (int32_t i = 0; i < K::kTupleCount; ++i) {
      const O o = K::Options(i);
      const std::string name = K::Name(i);
      if (o.smoothed == c.smoothed && o.mode == c.mode && o.offsetA == c.offsetA && o.offsetB == c.offsetB &&
          name.find(c.group) != std::string::npos)
        generated.insert(name);
    }
    EXPECT_EQ(generated, expected);
  }
}

TEST(ZDelayTapKernelTable, OptionsOutsideTheAxesSelectNothing) {
  for (int32_t mode : {-1, 3, 100}) {
    O o;
    o.mode = mode;
    EXPECT_EQ(K::Index(o), -1);
    EXPECT_EQ(K::Select(o), nullptr);
  }
  O o;
  o.filter = 4;
  EXPECT_EQ(K::Select(o), nullptr);
  EXPECT_STREQ(K::Name(-1), "");
  EXPECT_STREQ(K::Name(K::kTupleCount), "");
}

// ---- Bit-exact against the reference -----------------------------------------------------------

// Noise in -1 .. 1 (xorshift), cheap enough to fill every ring of every call.
uint32_t NoiseSeed(uint32_t seed) { return seed * 2654435761u | 1u; }
float Noise(uint32_t& x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return float(int32_t(x)) * 0x1p-31f;
}

// Two delays brought into the same state by the same random steps: one runs the kernel, the
// other the reference. Right after the reserve every line's storage holds a NaN in the
// first and 0 in the second, so that a read of a slot nothing wrote shows in the outputs.
class Twin {
public:
  explicit Twin(int32_t channels) {
    for (auto& rig : rigs_) rig = std::make_unique<ZDelayTestRig>(8000.0, channels);
    for (int32_t i = 0; i < 2; ++i) MarkUnwritten((*this)[i].ProcessState, channels, i == 0);
  }

  // Random lines, filter and saturator histories, offset lines, freeze level and step of
  // one tap; the same on both. Every line is emptied before its length is drawn, and what
  // its new ring can reach marked as unwritten again. Steady lines neither glide nor
  // crossfade; moving ones may glide (main and offset lines), crossfade, hold a pending
  // length or, taken from a grown Tape ring to Modern, fade in from the slots it added.
  void Prepare(const O& o, int32_t tap, bool shuffle, bool moving, uint32_t seed) {
    for (int32_t twin = 0; twin < 2; ++twin) {
      std::mt19937 random(seed);
      uint32_t noise = NoiseSeed(seed);
      auto sample = [&noise] { return Noise(noise); };
      auto length = [&random] { return int32_t(random() % 898) + 3; };
      ZDelay& d = (*this)[twin];
      State& s = d.ProcessState;
      s.InputHighPass.Setup(ZBiquadFilter::kHighPass, 300.0, 8000.0, 0.9, 0.0);
      s.InputLowPass.Setup(ZBiquadFilter::kLowPass, 1500.0, 8000.0, 0.7, 0.0);
      s.ShuffleActive[tap] = shuffle ? 1 : 0;
      auto empty = [twin](ZVariableDelayLine& line) {
        line.SetLengthTape(0);
        // Rings up to 1024 slots here, and a growth's unrolling behind them.
        std::fill_n(line.Buffer, std::min(line.Capacity, 2048), twin == 0 ? std::bit_cast<float>(kUnwrittenBits) : 0.0f);
      };
      auto fill = [&](ZVariableDelayLine& line) {
        for (int32_t i = 0; i < line.Size; ++i) line.Buffer[i] = sample();
      };
      for (int32_t c = 0; c < d.GetChannelCount(); ++c) {
        for (ZVariableDelayLine* line : {&s.Lines[tap][c], &s.ShuffleLines[tap][c]}) {
          empty(*line);
          if (o.modern) {
            // Short crossfades end inside the call; a pending length then starts the next.
            line->TransitionLength = random() % 2 ? int32_t(random() % 120) + 1 : 400;
            const int32_t kind = moving ? int32_t(random() % 4) : 0;
            if (kind == 3) {
              line->SetLengthTape(int32_t(random() % 60) + 3);
              fill(*line);
              line->SetLengthTape(int32_t(random() % 300) + 100);  // a larger ring
              while (line->Counter > 0) {
                line->ReadTape();
                line->Write(sample());
              }
              line->SetLengthModern(line->Size - 1 - int32_t(random() % 8));
            } else {
              line->SetLengthModern(length());
              fill(*line);
              if (kind >= 1) line->SetLengthModern(length());  // a crossfade
              if (kind == 2) line->SetLengthModern(length());  // and a pending length
            }
          } else {
            line->SetLengthTape(length());
            fill(*line);
            if (moving && random() % 2) line->SetLengthTape(length());  // a glide
          }
        }
        for (auto* states : {&s.FeedbackHighPassStates[tap], &s.FeedbackLowPassStates[tap],
                             &s.ShuffleHighPassStates[tap], &s.ShuffleLowPassStates[tap]})
          (*states)[c] = {sample() * 0.1, sample() * 0.1, sample() * 0.1, sample() * 0.1};
        for (auto* states : {&s.SaturatorStates[tap], &s.ShuffleSaturatorStates[tap]})
          (*states)[c] = {sample() * 0.1, sample() * 0.1, sample() * 0.1};
      }
      for (ZVariableDelayLine& line : s.OffsetLines[tap]) {
        empty(line);
        line.SetLengthTape(int32_t(random() % 40) + 1);
        fill(line);
        if (moving && random() % 2) line.SetLengthTape(int32_t(random() % 40) + 1);  // a glide, jump or growth
      }
      s.FreezeFade[tap] = std::fabs(sample());
      s.FreezeFadeStep[tap] = (random() % 2 ? 1.0f : -1.0f) * float(100.0 / 8000.0);
    }
  }

  ZDelay& operator[](int32_t i) { return **rigs_[i]; }

  // Lines (in every slot either twin wrote), histories and freeze level equal bit for bit.
  static void ExpectSameState(ZDelay& a, ZDelay& b) {
    const State& x = a.ProcessState;
    const State& y = b.ProcessState;
    for (int32_t t = 0; t < 2; ++t) {
      for (int32_t c = 0; c < a.GetChannelCount(); ++c) {
        ExpectSameLine(x.Lines[t][c], y.Lines[t][c]);
        ExpectSameLine(x.ShuffleLines[t][c], y.ShuffleLines[t][c]);
        for (auto m : {&State::FeedbackHighPassStates, &State::FeedbackLowPassStates, &State::ShuffleHighPassStates,
                       &State::ShuffleLowPassStates})
          EXPECT_EQ(std::memcmp(&(x.*m)[t][c], &(y.*m)[t][c], sizeof(ZDelayFilterState)), 0);
        for (auto m : {&State::SaturatorStates, &State::ShuffleSaturatorStates})
          EXPECT_EQ(std::memcmp(&(x.*m)[t][c], &(y.*m)[t][c], sizeof(ZSaturatorState)), 0);
      }
      ExpectSameLine(x.OffsetLines[t][0], y.OffsetLines[t][0]);
      ExpectSameLine(x.OffsetLines[t][1], y.OffsetLines[t][1]);
      EXPECT_EQ(std::memcmp(&x.FreezeFade[t], &y.FreezeFade[t], sizeof(float)), 0);
    }
  }

private:
  std::unique_ptr<ZDelayTestRig> rigs_[2];
};

struct Buffers {
  Buffers(int32_t channels, int32_t frames, uint32_t seed) {
    uint32_t noise = NoiseSeed(seed);
    for (int32_t c = 0; c < channels; ++c) {
      in.emplace_back(size_t(frames));
      out.emplace_back(size_t(frames));
      for (float& v : in.back()) v = Noise(noise);
      for (float& v : out.back()) v = Noise(noise);
    }
    for (auto& v : in) inPointers.push_back(v.data());
    for (auto& v : out) outPointers.push_back(v.data());
  }
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inPointers, outPointers;
};

// The member's own loop is for a stereo tap without Shuffle whose lines in use stay put for
// the call; every other call goes to the shared routine.
bool OwnLoopExpected(ZDelay& d, const O& o, int32_t tap) {
  const State& s = d.ProcessState;
  auto steady = [](const ZVariableDelayLine& line) { return line.Counter <= 0; };
  return d.GetChannelCount() == 2 && !s.ShuffleActive[tap] && steady(s.Lines[tap][0]) && steady(s.Lines[tap][1]) &&
         (!o.offsetA || steady(s.OffsetLines[tap][0])) && (!o.offsetB || steady(s.OffsetLines[tap][1]));
}

// Kernel calls that ran the member's own loop, per group (tuple / 48), split by whether the
// lines were steady; and the tuples and routines reached so.
struct OwnLoops {
  static constexpr int32_t kGroupSize = K::kTupleCount / K::kGroupCount;
  void Add(int32_t tuple, bool moving) {
    (moving ? movingCalls : steadyCalls)[tuple / kGroupSize] += 1;
    tuples[tuple / kGroupSize].insert(tuple);
    routines.insert(K::Get(tuple));
  }
  // Every member of the groups of one motion (0 steady, 1 smoothed, -1 both) reached its own
  // loop, each group `steadyCallsPerGroup` times on steady lines; the counts are recorded per
  // group (steady + moving).
  void Expect(const char* what, int32_t motion, int32_t steadyCallsPerGroup) const {
    int32_t groups = 0, offsetTuples = 0;
    for (int32_t g = 0; g < K::kGroupCount; ++g) {
      const O first = K::Options(g * kGroupSize);
      if (motion >= 0 && first.smoothed != (motion == 1)) continue;
      const std::string name = K::Name(g * kGroupSize);
      const size_t from = std::strlen("ZDelay::ProcessTap_");
      const std::string group = name.substr(from, name.find("_NoFilter") - from);
      testing::Test::RecordProperty(std::string(what) + "_" + group,
                                    std::to_string(steadyCalls[g]) + "+" + std::to_string(movingCalls[g]));
      EXPECT_EQ(steadyCalls[g], steadyCallsPerGroup) << group;
      EXPECT_EQ(int32_t(tuples[g].size()), kGroupSize) << group;
      for (int32_t t : tuples[g]) offsetTuples += K::Options(t).offsetA || K::Options(t).offsetB;
      ++groups;
    }
    // Three groups in four have an offset line; each Classic group (a third of them) has one
    // tuple that runs the Default member's routine.
    EXPECT_EQ(offsetTuples, groups / 4 * 3 * kGroupSize);
    EXPECT_EQ(int32_t(routines.size()), groups * kGroupSize - groups / 3);
  }
  int32_t steadyCalls[K::kGroupCount] = {}, movingCalls[K::kGroupCount] = {};
  std::set<int32_t> tuples[K::kGroupCount];
  std::set<ZDelayTapKernel> routines;
};

TEST(ZDelayTapKernels, EveryMemberMatchesTheReferenceBitForBit) {
  constexpr int32_t kStart = 5, kCount = 200;
  // Where the kernel reads and writes: separate inputs and outputs, in place, and the echo
  // written over the inputs into separate outputs (the inputs as bases: dry plus echo),
  // which the reference gets as outputs that hold the inputs.
  enum Placement : int32_t { kSeparate, kInPlace, kOverInputs };
  OwnLoops own;
  for (int32_t channels : {1, 2, 3}) {
    Twin twin(channels);
    for (bool moving : {false, true})
      for (bool shuffle : {false, true})
        for (int32_t placement : {kSeparate, kInPlace, kOverInputs})
          for (int32_t i = 0; i < K::kTupleCount; ++i) {
            const O o = K::Options(i);
            SCOPED_TRACE(testing::Message() << K::Name(i) << " channels " << channels << " moving " << moving
                                            << " shuffle " << shuffle << " placement " << placement);
            const uint32_t seed = uint32_t(i * 7 + channels * 13 + shuffle * 3 + placement + moving * 101);
            const int32_t tap = i & 1;
            twin.Prepare(o, tap, shuffle, moving, seed);
            Buffers a(channels, kStart + kCount, seed), b(channels, kStart + kCount, seed);
            float* const* ain = placement == kInPlace ? a.outPointers.data() : a.inPointers.data();
            float* const* bin = placement == kInPlace ? b.outPointers.data() : b.inPointers.data();
            const float* const* bases = placement == kOverInputs ? a.inPointers.data() : a.outPointers.data();
            if (placement == kOverInputs)
              for (int32_t c = 0; c < channels; ++c)
                std::copy(b.in[size_t(c)].begin() + kStart, b.in[size_t(c)].end(), b.out[size_t(c)].begin() + kStart);
            // Smoothed members get real steps; steady members are called with zero steps.
            const double ps = o.smoothed ? -0.003 : 0.0, gs = o.smoothed ? 0.001 : 0.0, fs = o.smoothed ? -0.002 : 0.0;
            const bool ownLoop = OwnLoopExpected(twin[0], o, tap);
            ASSERT_TRUE(ownLoop || moving || shuffle || channels != 2);
            const ZDelayTapPaths::Watch watch;
            K::Get(i)(twin[0], twin[0].ProcessState, 0.3, ps, 0.6, gs, 0.2, 0.003, 0.7, fs, tap, ain,
                      a.outPointers.data(), bases, kStart, kCount);
            ASSERT_EQ(watch.RanOwnLoop(), ownLoop);
            if (ownLoop) own.Add(i, moving);
            ZDelayTapReference::Run(o, twin[1], twin[1].ProcessState, 0.3, ps, 0.6, gs, 0.2, 0.003, 0.7, fs, tap, bin,
                                    b.outPointers.data(), kStart, kCount);
            for (int32_t c = 0; c < channels; ++c)
              ASSERT_EQ(
                  std::memcmp(a.out[size_t(c)].data(), b.out[size_t(c)].data(), sizeof(float) * (kStart + kCount)), 0)
                  << "channel " << c;
            Twin::ExpectSameState(twin[0], twin[1]);
            if (HasFailure()) return;
          }
  }
  // Steady stereo lines without Shuffle: each of a group's 48 members once per placement.
  own.Expect("own_loop_calls", -1, 48 * 3);
}

// The steady members without per-sample state run four samples at a time: lines shortened
// to every short length (a read one to four samples behind its write), and indexes that
// wrap inside the call, give the reference's samples and lines.
TEST(ZDelayTapKernels, SteadyMembersOverShortLinesAndWrapsMatchTheReference) {
  constexpr int32_t kCount = 77;
  Twin twin(2);
  int32_t checked = 0;
  for (int32_t i = 0; i < K::kTupleCount; ++i) {
    const O o = K::Options(i);
    if (o.smoothed || o.offsetA || o.offsetB || o.filter != O::kNoFilter || o.saturation || o.variant == O::kFreeze)
      continue;
    for (const int32_t length : {1, 2, 3, 4, 5, 7, 64, 100}) {
      for (const int32_t advance : {0, 50, 121}) {
        SCOPED_TRACE(testing::Message() << K::Name(i) << " length " << length << " advance " << advance);
        const uint32_t seed = uint32_t(i * 31 + length * 7 + advance);
        twin.Prepare(o, 0, false, false, seed);
        for (int32_t t = 0; t < 2; ++t) {
          uint32_t noise = NoiseSeed(seed);
          for (ZVariableDelayLine& line : twin[t].ProcessState.Lines[0]) {
            // A ring for 64 samples shortened to the length, as a user's change leaves it:
            // the read then sits a few slots behind the write in a larger ring.
            line.SetLengthTape(0);
            if (o.modern) line.SetLengthModern(64);
            else line.SetLengthTape(64);
            for (int32_t k = 0; k < line.Size; ++k) line.Buffer[k] = Noise(noise);
            if (o.modern) line.SetLengthModern(length);
            else line.SetLengthTape(length);
            for (int32_t k = 0; k < advance || line.Counter > 0; ++k) {
              if (o.modern) line.ReadModern();
              else line.ReadTape();
              line.Write(Noise(noise));
              if (o.modern) line.EndModernSample();
            }
          }
        }
        Buffers a(2, kCount, seed), b(2, kCount, seed);
        K::Get(i)(twin[0], twin[0].ProcessState, -0.4, 0.0, 0.6, 0.0, 0.0, 0.0, 0.7, 0.0, 0, a.inPointers.data(),
                  a.outPointers.data(), a.outPointers.data(), 0, kCount);
        ZDelayTapReference::Run(o, twin[1], twin[1].ProcessState, -0.4, 0.0, 0.6, 0.0, 0.0, 0.0, 0.7, 0.0, 0,
                                b.inPointers.data(), b.outPointers.data(), 0, kCount);
        for (int32_t c = 0; c < 2; ++c)
          ASSERT_EQ(std::memcmp(a.out[size_t(c)].data(), b.out[size_t(c)].data(), sizeof(float) * kCount), 0)
              << "channel " << c;
        Twin::ExpectSameState(twin[0], twin[1]);
        if (HasFailure()) return;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 3 * 4 * 8 * 3);  // three modes, four variants with algorithm
}

// With every step 0 a smoothed member computes exactly what its steady twin computes, in
// every path: their own loops on steady stereo lines, the shared routine with lines gliding,
// crossfading and re-targeting, shuffled, and for other channel counts.
TEST(ZDelayTapKernels, SmoothedMembersWithoutStepsEqualTheirSteadyTwins) {
  constexpr int32_t kStart = 3, kCount = 150;
  OwnLoops own[2];  // the smoothed members, their steady twins
  for (int32_t channels : {1, 2, 3}) {
    Twin twin(channels);
    for (bool moving : {false, true})
      for (bool shuffle : {false, true})
        for (int32_t i = 0; i < K::kTupleCount; ++i) {
          O o = K::Options(i);
          if (!o.smoothed) continue;
          SCOPED_TRACE(testing::Message() << K::Name(i) << " channels " << channels << " moving " << moving
                                          << " shuffle " << shuffle);
          const uint32_t seed = uint32_t(i * 5 + channels * 11 + shuffle + moving * 97);
          twin.Prepare(o, 0, shuffle, moving, seed);
          Buffers a(channels, kStart + kCount, seed), b(channels, kStart + kCount, seed);
          O steady = o;
          steady.smoothed = false;
          const int32_t j = K::Index(steady);
          const bool ownLoop = OwnLoopExpected(twin[0], o, 0);
          ASSERT_TRUE(ownLoop || moving || shuffle || channels != 2);
          const ZDelayTapPaths::Watch watch;
          K::Get(i)(twin[0], twin[0].ProcessState, -0.35, 0.0, 0.45, 0.0, 0.6, 0.0, 0.8, 0.0, 0, a.inPointers.data(),
                    a.outPointers.data(), a.outPointers.data(), kStart, kCount);
          ASSERT_EQ(watch.RanOwnLoop(), ownLoop);
          const ZDelayTapPaths::Watch twinWatch;
          K::Get(j)(twin[1], twin[1].ProcessState, -0.35, 0.0, 0.45, 0.0, 0.6, 0.0, 0.8, 0.0, 0, b.inPointers.data(),
                    b.outPointers.data(), b.outPointers.data(), kStart, kCount);
          ASSERT_EQ(twinWatch.RanOwnLoop(), ownLoop);
          if (ownLoop) {
            own[0].Add(i, moving);
            own[1].Add(j, moving);
          }
          for (int32_t c = 0; c < channels; ++c)
            ASSERT_EQ(std::memcmp(a.out[size_t(c)].data(), b.out[size_t(c)].data(), sizeof(float) * (kStart + kCount)),
                      0)
                << "channel " << c;
          Twin::ExpectSameState(twin[0], twin[1]);
          if (HasFailure()) return;
        }
  }
  // Steady stereo lines without Shuffle: each of a group's 48 members once.
  own[0].Expect("own_loop_calls_smoothed", 1, 48);
  own[1].Expect("own_loop_calls_steady_twin", 0, 48);
}

// The switches in every member: at freeze level 1 each main and shuffle line rewrites the
// echo it gives; under Silence each takes 0.0 and the freeze level stays; in both the offset
// lines in use go on taking the raw input.
TEST(ZDelayTapKernels, SwitchesHoldOrEmptyTheLinesWhileTheOffsetLinesFill) {
  constexpr int32_t kCount = 60, kOffset = 5;
  for (int32_t channels : {1, 2, 3}) {
    ZDelayTestRig rig(8000.0, channels);
    State& s = rig->ProcessState;
    s.InputHighPass.Setup(ZBiquadFilter::kHighPass, 200.0, 8000.0, 0.9, 0.0);
    s.InputLowPass.Setup(ZBiquadFilter::kLowPass, 2000.0, 8000.0, 0.9, 0.0);
    for (bool shuffle : {false, true})
      for (int32_t i = 0; i < K::kTupleCount; ++i) {
        const O o = K::Options(i);
        if (o.variant == O::kPlain) continue;
        SCOPED_TRACE(testing::Message() << K::Name(i) << " channels " << channels << " shuffle " << shuffle);
        s.ShuffleActive[0] = shuffle;
        std::mt19937 random(uint32_t(i * 3 + channels));
        std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
        std::vector<std::vector<float>> ahead;
        for (int32_t c = 0; c < channels; ++c)
          for (ZVariableDelayLine* line : {&s.Lines[0][c], &s.ShuffleLines[0][c]}) {
            const int32_t length = 70 + 3 * c + (line == &s.ShuffleLines[0][c] ? 20 : 0);
            line->SetLengthTape(0);
            if (o.modern) line->SetLengthModern(length);
            else line->SetLengthTape(length);
            for (int32_t k = 0; k < line->Size; ++k) line->Buffer[k] = sample(random);
            ahead.push_back(Ahead(*line, kCount));
          }
        for (ZVariableDelayLine& line : s.OffsetLines[0]) {
          line.SetLengthTape(0);
          line.SetLengthTape(kOffset);
        }
        const float level = o.variant == O::kFreeze ? 1.0f : 0.375f;
        s.FreezeFade[0] = level;
        s.FreezeFadeStep[0] = 0.01f;
        Frames in(channels, kCount), out(channels, kCount);
        for (int32_t c = 0; c < channels; ++c)
          for (float& x : in[c]) x = sample(random);
        const ZDelayTapKernel kernel = K::Get(i);
        const double step = o.smoothed ? 0.001 : 0.0;
        for (int32_t done = 0; done < kCount; done += 25) {
          float** outs = out.At(done);
          kernel(*rig, s, 0.2, step, 0.5, step, 1.0, 0.0, 0.9, -step, 0, in.At(done), outs, outs, 0,
                 std::min(25, kCount - done));
        }
        size_t n = 0;
        for (int32_t c = 0; c < channels; ++c) {
          const std::vector<float> held[2] = {ahead[n], ahead[n + 1]};
          const std::vector<float> zeros(kCount, 0.0f);
          EXPECT_EQ(Stored(s.Lines[0][c], kCount), o.variant == O::kFreeze ? held[0] : zeros) << "main " << c;
          if (shuffle) {
            EXPECT_EQ(Stored(s.ShuffleLines[0][c], kCount), o.variant == O::kFreeze ? held[1] : zeros)
                << "shuffle " << c;
          }
          n += 2;
        }
        if (channels == 2)
          for (int32_t side = 0; side < 2; ++side)
            if (side == 0 ? o.offsetA : o.offsetB) {
              EXPECT_EQ(Stored(s.OffsetLines[0][side], kOffset),
                        std::vector<float>(in[side].end() - kOffset, in[side].end()))
                  << "offset " << side;
            }
        EXPECT_EQ(s.FreezeFade[0], level);
        if (HasFailure()) return;
      }
  }
}

// A line's ring moved for one call into a test block between guard zones, the slots past the
// ring poisoned too: the capacity the line sees ends at the block's end (lengths stay below
// it), so a write outside the ring shows as a changed guard. Puts the ring back at the end.
class GuardedRing {
public:
  static constexpr int32_t kGuard = 256, kCapacity = 2048;
  static constexpr uint32_t kPoison = 0x7fc0beefu;

  explicit GuardedRing(ZVariableDelayLine& line)
      : line_(line), buffer_(line.Buffer), capacity_(line.Capacity),
        block_(size_t(kGuard + kCapacity + kGuard), std::bit_cast<float>(kPoison)) {
    if (!buffer_) return;
    std::copy(line.Buffer, line.Buffer + line.Size, block_.begin() + kGuard);
    line.Buffer = block_.data() + kGuard;
    line.Capacity = kCapacity;
  }
  ~GuardedRing() {
    if (!buffer_) return;
    std::copy(line_.Buffer, line_.Buffer + line_.Size, buffer_);
    line_.Buffer = buffer_;
    line_.Capacity = capacity_;
  }
  // Guard slots changed: before the ring, and from the ring's end (it may have grown in
  // the call) past the capacity.
  int32_t Trampled() const {
    int32_t n = 0;
    for (size_t i = 0; i < block_.size(); ++i)
      if ((i < size_t(kGuard) || i >= size_t(kGuard + line_.Size)) && std::bit_cast<uint32_t>(block_[i]) != kPoison)
        ++n;
    return n;
  }

private:
  ZVariableDelayLine& line_;
  float* buffer_;
  int32_t capacity_;
  std::vector<float> block_;
};

// Starts and steps that are not finite (the block processor never forms them from finite
// parameters) reach a member straight, on its own loop and on the shared routine: it ends,
// writes nothing outside its rings and keeps the freeze level within 0 .. 1. (What it reads
// stays inside the rings by the comparison with the reference: an unwritten slot read there
// shows as a NaN.)
TEST(ZDelayTapKernels, NonFiniteLevelsNeitherCrashNorLeaveTheRings) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Levels6 {
    double pan, panStep, gain, gainStep, saturation, saturationStep, feedback, feedbackStep;
  };
  const Levels6 cases[] = {
      {nan, nan, nan, nan, nan, nan, nan, nan},
      {0.2, inf, 0.5, -inf, 0.3, inf, 0.5, inf},
      {inf, 0.0, inf, 0.0, -inf, 0.0, inf, 0.0},
  };
  int32_t steadyOwnLoops = 0;
  for (int32_t channels : {1, 2, 3}) {
    Twin twin(channels);
    State& s = twin[0].ProcessState;
    for (bool moving : {false, true})
      for (bool shuffle : {false, true})
        for (int32_t i = 0; i < K::kTupleCount; ++i) {
          const O o = K::Options(i);
          if (!o.smoothed || (o.filter != O::kBandpass && o.filter != O::kNoFilter)) continue;
          SCOPED_TRACE(testing::Message() << K::Name(i) << " channels " << channels << " moving " << moving
                                          << " shuffle " << shuffle);
          for (const Levels6& l : cases) {
            twin.Prepare(o, 0, shuffle, moving, uint32_t(i + channels));
            std::vector<std::unique_ptr<GuardedRing>> rings;
            for (int32_t c = 0; c < channels; ++c) {
              rings.push_back(std::make_unique<GuardedRing>(s.Lines[0][c]));
              rings.push_back(std::make_unique<GuardedRing>(s.ShuffleLines[0][c]));
            }
            for (ZVariableDelayLine& line : s.OffsetLines[0]) rings.push_back(std::make_unique<GuardedRing>(line));
            const bool ownLoop = OwnLoopExpected(twin[0], o, 0);
            Buffers a(channels, 40, 1);
            const ZDelayTapPaths::Watch watch;
            K::Get(i)(twin[0], s, l.pan, l.panStep, l.gain, l.gainStep, l.saturation, l.saturationStep, l.feedback,
                      l.feedbackStep, 0, a.inPointers.data(), a.outPointers.data(), a.outPointers.data(), 0, 40);
            ASSERT_EQ(watch.RanOwnLoop(), ownLoop);
            steadyOwnLoops += ownLoop && !moving;
            for (size_t r = 0; r < rings.size(); ++r) ASSERT_EQ(rings[r]->Trampled(), 0) << "line " << r;
            const float level = s.FreezeFade[0];
            ASSERT_TRUE(level >= 0.0f && level <= 1.0f) << level;
          }
        }
  }
  // Steady stereo lines without Shuffle: the 288 members here, in each of the three cases.
  EXPECT_EQ(steadyOwnLoops, 288 * 3);
}

TEST(ZDelayTapKernels, NothingHappensWithoutSamplesOrChannels) {
  struct Case {
    int32_t channels, count;
  };
  // (A plug-in's channel count is at least 1: the kernels' own test for fewer stays unreached.)
  for (const Case& c : {Case{2, 0}, Case{2, -3}, Case{1, 0}, Case{3, -1}}) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, count " << c.count);
    ZDelayTestRig rig(8000.0, 3);
    State& s = rig->ProcessState;
    s.SetTapLength(*rig, ZDelay::kTape, 0, 10);
    for (ZVariableDelayLine& line : s.OffsetLines[0]) line.SetLengthTape(4);
    rig->SetChannelCount(c.channels);
    s.FreezeFade[0] = 0.25f;
    s.FreezeFadeStep[0] = 0.5f;
    const int32_t writes[3] = {s.Lines[0][0].WriteIndex, s.OffsetLines[0][0].WriteIndex,
                               s.OffsetLines[0][1].WriteIndex};
    float l[4] = {1, 2, 3, 4}, r[4] = {1, 2, 3, 4}, m[4] = {1, 2, 3, 4};
    float* io[3] = {l, r, m};
    for (int32_t i = 0; i < K::kTupleCount; ++i)
      K::Get(i)(*rig, s, 0, 0.01, 1, 0.01, 0.5, 0.01, 0.5, 0.01, 0, io, io, io, 0, c.count);
    EXPECT_EQ(s.Lines[0][0].WriteIndex, writes[0]);
    EXPECT_EQ(s.OffsetLines[0][0].WriteIndex, writes[1]);
    EXPECT_EQ(s.OffsetLines[0][1].WriteIndex, writes[2]);
    EXPECT_EQ(s.FreezeFade[0], 0.25f);
    EXPECT_EQ(l[0], 1.0f);
    EXPECT_EQ(r[3], 4.0f);
  }
}

// Values that are not finite, in the inputs and in the section records, reach no main or
// shuffle line, no record and no output of a filtered member. (The offset lines take the
// raw input by design; what they give goes through the sections.)
TEST(ZDelayTapKernels, BrokenValuesStayOutOfTheLoopOfFilteredMembers) {
  constexpr int32_t kCount = 48;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  auto finite = [](const ZDelayFilterState& r) {
    return std::isfinite(r.y1) && std::isfinite(r.x1) && std::isfinite(r.y2) && std::isfinite(r.x2);
  };
  for (int32_t channels : {1, 2, 3}) {
    ZDelayTestRig rig(8000.0, channels);
    State& s = rig->ProcessState;
    s.InputHighPass.Setup(ZBiquadFilter::kHighPass, 200.0, 8000.0, 0.9, 0.0);
    s.InputLowPass.Setup(ZBiquadFilter::kLowPass, 2000.0, 8000.0, 0.9, 0.0);
    Frames in(channels, kCount), out(channels, kCount);
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t n = 0; n < kCount; ++n)
        in[c][size_t(n)] = n % 5 == 0 ? nan : n % 7 == 0 ? (n % 2 ? inf : -inf) : 0.25f * float(c + 1);
    for (bool shuffle : {false, true})
      for (int32_t i = 0; i < K::kTupleCount; ++i) {
        const O o = K::Options(i);
        if (o.filter == O::kNoFilter) continue;
        SCOPED_TRACE(testing::Message() << K::Name(i) << " channels " << channels << " shuffle " << shuffle);
        s.ShuffleActive[0] = shuffle;
        for (int32_t c = 0; c < channels; ++c) {
          for (ZVariableDelayLine* line : {&s.Lines[0][c], &s.ShuffleLines[0][c]}) {
            line->SetLengthTape(0);
            if (o.modern) line->SetLengthModern(7 + c);
            else line->SetLengthTape(7 + c);
          }
          s.FeedbackHighPassStates[0][c] = {nan, 1.0, inf, 0.5};
          s.FeedbackLowPassStates[0][c] = {0.5, -inf, 0.25, nan};
          s.ShuffleHighPassStates[0][c] = {inf, nan, 0.0, 0.0};
          s.ShuffleLowPassStates[0][c] = {0.0, 0.0, nan, 0.0};
        }
        for (ZVariableDelayLine& line : s.OffsetLines[0]) {
          line.SetLengthTape(0);
          line.SetLengthTape(3);
        }
        s.FreezeFade[0] = 0.5f;
        s.FreezeFadeStep[0] = 0.01f;
        for (auto& v : out.data) std::fill(v.begin(), v.end(), 0.0f);
        const ZDelayTapKernel kernel = K::Get(i);
        for (int32_t done = 0; done < kCount; done += 16) {
          float** outs = out.At(done);
          kernel(*rig, s, 0.3, o.smoothed ? 0.001 : 0.0, 0.5, 0.0, 0.5, 0.001, 0.9, 0.0, 0, in.At(done), outs, outs, 0,
                 16);
        }
        for (int32_t c = 0; c < channels; ++c) {
          for (const ZVariableDelayLine* line : {&s.Lines[0][c], &s.ShuffleLines[0][c]})
            for (int32_t k = 0; k < line->Size; ++k) ASSERT_TRUE(std::isfinite(line->Buffer[k])) << k;
          for (float y : out[c]) ASSERT_TRUE(std::isfinite(y));
          const bool high = o.filter != O::kLowpass, low = o.filter != O::kHighpass;
          EXPECT_TRUE(!high || finite(s.FeedbackHighPassStates[0][c]));
          EXPECT_TRUE(!low || finite(s.FeedbackLowPassStates[0][c]));
          if (shuffle) {
            EXPECT_TRUE(!high || finite(s.ShuffleHighPassStates[0][c]));
            EXPECT_TRUE(!low || finite(s.ShuffleLowPassStates[0][c]));
          }
        }
        if (HasFailure()) return;
      }
  }
}

// Inside the lines' reserve nothing allocates: steady lines, crossfades that end inside the
// call with a pending length that grows the ring, glides of the offset lines, shuffled and
// per-channel paths.
TEST(ZDelayTapKernels, MembersAllocateNothingInsideTheReserve) {
  for (int32_t channels : {1, 2, 3})
    for (bool shuffle : {false, true})
      for (int32_t i = 0; i < K::kTupleCount; ++i) {
        const O o = K::Options(i);
        // Every member of the stages' and switches' extremes, in every group.
        if (!(o.filter == O::kBandpass && o.saturation) && !(o.filter == O::kNoFilter && !o.saturation)) continue;
        SCOPED_TRACE(testing::Message() << K::Name(i) << " channels " << channels << " shuffle " << shuffle);
        ZDelayTestRig rig(8000.0, channels);
        State& s = rig->ProcessState;
        ZDelayTestRig::Set(rig->Taps[0].Shuffle, shuffle ? 0.5 : 0.0);
        s.SetTapLength(*rig, o.modern ? ZDelay::kModern : ZDelay::kTape, 0, 300);
        for (ZVariableDelayLine& line : s.OffsetLines[0]) line.SetLengthTape(10);
        Frames in(channels, 128), out(channels, 128);
        RunMember(o, *rig, Levels(), in, out, 128);
        for (int32_t c = 0; c < channels; ++c)
          for (ZVariableDelayLine* line : {&s.Lines[0][c], &s.ShuffleLines[0][c]}) {
            line->TransitionLength = 20;
            if (o.modern) {
              line->SetLengthModern(2000);  // a crossfade ...
              line->SetLengthModern(5000);  // ... and a length that waits for its end
            } else {
              line->SetLengthTape(2000);
            }
          }
        for (ZVariableDelayLine& line : s.OffsetLines[0]) line.SetLengthTape(13);
        ZAllocationCounter counter;
        RunMember(o, *rig, Levels(), in, out, 128);
        EXPECT_EQ(counter.Count(), 0);
        if (o.modern) {
          EXPECT_EQ(s.Lines[0][0].Length, 5000);
        }
        if (HasFailure()) return;
      }
}

// ---- Output matrix, feedback filter ------------------------------------------------------------

// A stereo tap whose lines are one sample long and hold known echoes.
struct OneSampleTap {
  explicit OneSampleTap(int32_t channels = 2) : rig(8000.0, channels) {
    for (int32_t c = 0; c < channels; ++c) rig->ProcessState.Lines[0][c].SetLengthTape(1);
  }
  void SetEcho(int32_t c, float v) {
    ZVariableDelayLine& line = rig->ProcessState.Lines[0][c];
    line.Buffer[line.ReadIndex] = v;
  }
  ZDelayTestRig rig;
};

TEST(ZDelayTapKernels, StereoPanoramaMatrixAndMonoGain) {
  OneSampleTap stereo;
  stereo.SetEcho(0, 0.5f);   // L
  stereo.SetEcho(1, -0.25f);  // R
  float in[2] = {0, 0}, out[2] = {0, 0};
  float* ins[2] = {&in[0], &in[1]};
  float* outs[2] = {&out[0], &out[1]};
  O o;
  o.mode = O::kClassic;
  // pan -0.25, squared gain 0.5: left gets L + 0.25 R, right 0.75 R.
  K::Select(o)(*stereo.rig, stereo.rig->ProcessState, -0.25, 0, 0.5, 0, 0, 0, 0.3, 0, 0, ins, outs, outs, 0, 1);
  EXPECT_FLOAT_EQ(out[0], 0.5f + 0.25f * -0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.75f * -0.25f);

  OneSampleTap mono(1);
  mono.SetEcho(0, 0.5f);
  float* monoIn[1] = {&in[0]};
  float* monoOut[1] = {&out[0]};
  out[0] = 0.0f;
  K::Select(o)(*mono.rig, mono.rig->ProcessState, -0.25, 0, 0.5, 0, 0, 0, 0.3, 0, 0, monoIn, monoOut, monoOut, 0, 1);
  EXPECT_FLOAT_EQ(out[0], 0.25f);  // echo x gain, no doubling
}

TEST(ZDelayTapKernels, DefaultWithoutFeedbackHasNoEcho) {
  OneSampleTap tap;
  float in[2] = {1, 1}, out[2] = {0, 0};
  float* ins[2] = {&in[0], &in[1]};
  float* outs[2] = {&out[0], &out[1]};
  O o;  // Default
  for (int32_t i = 0; i < 3; ++i)
    K::Select(o)(*tap.rig, tap.rig->ProcessState, 0, 0, 0.5, 0, 0, 0, 0.0, 0, 0, ins, outs, outs, 0, 1);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
}

TEST(ZDelayTapKernels, FeedbackFilterClampsAndDropsBrokenValues) {
  struct Case {
    int32_t filter;
    double b0;
    float input;
    float stored;
    double highY1, highX1, lowY1;
  };
  // A pass-through design scaled by b0 (the other weights 0).
  const Case cases[] = {
      {O::kHighpass, 1.0, 30.0f, 10.0f, 10.0, 30.0, 0.0},   // above 10: stored 10, x1 unclamped
      {O::kHighpass, 1.0, -30.0f, -10.0f, -10.0, -30.0, 0.0},
      {O::kBandpass, 4.0, 2.0f, 10.0f, 8.0, 2.0, 10.0},     // 8 passes the high-pass, 32 clamps in the low-pass
      {O::kLowpass, 1.0, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0, 0.0, 0.0},  // NaN: 0, record cleared
      {O::kLowpass, 1e300, 1e10f, 0.0f, 0.0, 0.0, 0.0},     // infinite: 0, record cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    SCOPED_TRACE(c.input);
    OneSampleTap tap(1);
    State& s = tap.rig->ProcessState;
    for (ZBiquadFilter* f : {&s.InputHighPass, &s.InputLowPass}) {
      f->B0 = c.b0;
      f->B1 = f->B2 = f->C1 = f->C2 = 0.0;
    }
    s.FeedbackLowPassStates[0][0] = {3.0, 3.0, 3.0, 3.0};  // a history the NaN must clear
    float in = c.input, out = 0.0f;
    float* ins[1] = {&in};
    float* outs[1] = {&out};
    O o;
    o.mode = O::kClassic;
    o.filter = c.filter;
    K::Select(o)(*tap.rig, s, 0, 0, 1, 0, 0, 0, 0.0, 0, 0, ins, outs, outs, 0, 1);
    const ZVariableDelayLine& line = s.Lines[0][0];
    EXPECT_EQ(line.Buffer[(line.WriteIndex - 1) & (line.Size - 1)], c.stored);
    if (c.filter != O::kLowpass) {
      EXPECT_EQ(s.FeedbackHighPassStates[0][0].y1, c.highY1);
      EXPECT_EQ(s.FeedbackHighPassStates[0][0].x1, c.highX1);
    }
    if (c.filter != O::kHighpass) {
      EXPECT_EQ(s.FeedbackLowPassStates[0][0].y1, c.lowY1);
    }
    if (c.filter == O::kLowpass) {
      EXPECT_EQ(s.FeedbackLowPassStates[0][0].y2, 0.0);
    }
  }
}

TEST(ZDelayTapKernels, StereoShuffleBandpassUpdatesEightRecordsPerSample) {
  ZDelayTestRig rig(8000.0, 2);
  State& s = rig->ProcessState;
  ZDelayTestRig::Set(rig->Taps[0].Shuffle, 1.0);
  s.SetTapLength(*rig, ZDelay::kTape, 0, 4);
  s.InputHighPass.Setup(ZBiquadFilter::kHighPass, 100.0, 8000.0, 0.7, 0.0);
  s.InputLowPass.Setup(ZBiquadFilter::kLowPass, 2000.0, 8000.0, 0.7, 0.0);
  for (auto* a : {&s.FeedbackHighPassStates[0], &s.FeedbackLowPassStates[0], &s.ShuffleHighPassStates[0],
                  &s.ShuffleLowPassStates[0]})
    for (ZDelayFilterState& r : *a) r.x1 = 0.125;  // a mark every record must replace
  float l = 0.5f, r = -0.5f, out[2] = {};
  float* ins[2] = {&l, &r};
  float* outs[2] = {&out[0], &out[1]};
  O o;
  o.filter = O::kBandpass;
  K::Select(o)(*rig, s, 0, 0, 0.5, 0, 0, 0, 0.5, 0, 0, ins, outs, outs, 0, 1);
  int32_t updated = 0;
  for (auto* a : {&s.FeedbackHighPassStates[0], &s.FeedbackLowPassStates[0], &s.ShuffleHighPassStates[0],
                  &s.ShuffleLowPassStates[0]})
    for (const ZDelayFilterState& record : *a) updated += record.x1 != 0.125 && record.x2 == 0.125;
  EXPECT_EQ(updated, 8);
}

// ---- Named cases of the family ------------------------------------------------------------------

// Runs a steady member over `frames` frames in calls of at most `block`.
void RunSteady(const O& o, ZDelay& d, double pan, double gain, double feedback, Frames& in, Frames& out,
               int32_t frames, int32_t block = 64, double saturation = 0.0) {
  for (int32_t done = 0; done < frames; done += block) {
    float** outs = out.At(done);
    K::Select(o)(d, d.ProcessState, pan, 0.0, gain, 0.0, saturation, 0.0, feedback, 0.0, 0, in.At(done), outs, outs,
                 0, std::min(block, frames - done));
  }
}

TEST(ZDelayTapFamily, ClassicImpulseEchoes) {
  constexpr int32_t kFrames = 400;
  {  // Feedback 0: one echo at the input's level, nothing after it.
    ZDelayTestRig rig(8000.0, 2);
    for (int32_t c = 0; c < 2; ++c) rig->ProcessState.Lines[0][c].SetLengthTape(40);
    Frames in(2, kFrames), out(2, kFrames);
    in[0][0] = 0.75f;
    RunSteady(Options(O::kClassic), *rig, 0.0, 0.5, 0.0, in, out, kFrames);
    EXPECT_EQ(Echoes(out[0]), std::vector<int32_t>{40});
    EXPECT_EQ(out[0][40], 0.75f);
    EXPECT_TRUE(Echoes(out[1]).empty());
  }
  {  // Shuffle D1 30, D2 50, f 0.5: D1, D1 + D2, 2 D1 + D2 at 1, f, f^2.
    ZDelayTestRig rig(8000.0, 2);
    State& s = rig->ProcessState;
    s.ShuffleActive[0] = 1;
    for (int32_t c = 0; c < 2; ++c) {
      s.Lines[0][c].SetLengthTape(30);
      s.ShuffleLines[0][c].SetLengthTape(50);
    }
    Frames in(2, 160), out(2, 160);
    in[0][0] = 1.0f;
    RunSteady(Options(O::kClassic), *rig, 0.0, 0.5, 0.5, in, out, 160);
    EXPECT_EQ(Echoes(out[0]), (std::vector<int32_t>{30, 80, 110}));
    EXPECT_EQ(out[0][30], 1.0f);
    EXPECT_EQ(out[0][80], 0.5f);
    EXPECT_EQ(out[0][110], 0.25f);
    EXPECT_TRUE(Echoes(out[1]).empty());
  }
  {  // Pan +1: 2 x gain x (L + R) on the right only.
    ZDelayTestRig rig(8000.0, 2);
    for (int32_t c = 0; c < 2; ++c) rig->ProcessState.Lines[0][c].SetLengthTape(40);
    Frames in(2, kFrames), out(2, kFrames);
    in[0][0] = 1.0f;
    in[1][0] = 0.5f;
    RunSteady(Options(O::kClassic), *rig, 1.0, 0.25, 0.0, in, out, kFrames);
    EXPECT_TRUE(Echoes(out[0]).empty());
    EXPECT_EQ(Echoes(out[1]), std::vector<int32_t>{40});
    EXPECT_EQ(out[1][40], 2.0f * 0.25f * (1.0f + 0.5f));
  }
}

TEST(ZDelayTapFamily, FeedbackFilterDesignAndHighPassResponseAt44k) {
  ZDelayTestRig rig(44100.0, 2);
  ZDelay& d = *rig;
  State& s = d.ProcessState;
  ZDelayTestRig::Set(d.MinFrequency, 1000.0);
  ZDelayTestRig::Set(d.Resonance, 0.5);
  d.FilterMode.Value().Set(ZDelay::kFeedbackFilter);
  d.ParametersChanged();
  ASSERT_TRUE(s.HighPassActive && s.FilterInFeedback && !s.LowPassActive);
  const ZBiquadFilter& h = s.InputHighPass;
  EXPECT_NEAR(h.B0, 0.87122477, 5e-9);
  EXPECT_NEAR(h.B2, 0.87122477, 5e-9);
  EXPECT_NEAR(h.B1, -1.74244954, 5e-9);
  EXPECT_NEAR(h.C1, 1.73357688, 5e-9);
  EXPECT_NEAR(h.C2, -0.75132220, 5e-9);

  // Feedback 0, zero states: the left line stores the high-pass's impulse response.
  for (int32_t c = 0; c < 2; ++c) {
    s.Lines[0][c].SetLengthTape(0);
    s.Lines[0][c].SetLengthTape(100);
  }
  Frames in(2, 5), out(2, 5);
  in[0][0] = 1.0f;
  RunSteady(Options(O::kClassic, O::kHighpass), d, 0.0, 0.5, 0.0, in, out, 5);
  const std::vector<float> stored = Stored(s.Lines[0][0], 5);
  const float expected[] = {0.8712248f, -0.2321144f, -0.1857339f, -0.1475913f, -0.1163149f};
  for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(stored[size_t(i)], expected[i], 1e-7) << i;

  ZDelayTestRig::Set(d.MaxFrequency, 1000.0);
  d.ParametersChanged();
  ASSERT_TRUE(s.LowPassActive);
  EXPECT_NEAR(s.InputLowPass.B0, 0.00443633, 5e-9);
  EXPECT_NEAR(s.InputLowPass.B1, 0.00887266, 5e-9);
}

TEST(ZDelayTapFamily, SaturationAtFullAmountAndItsRamp) {
  {  // Amount 1: the values the lines store.
    const float values[] = {0.25f, -0.5f, 2.0f, 0.5f, 1.0f, -1.0f, -2.0f};
    const float expected[] = {0.7749146f, -0.7967604f, 1.7f, 1.0444078f, 1.0f, -1.0f, -0.3f};
    ZDelayTestRig rig(8000.0, 1);
    rig->ProcessState.Lines[0][0].SetLengthTape(16);
    Frames in(1, 7), out(1, 7);
    std::copy(std::begin(values), std::end(values), in[0].begin());
    RunSteady(Options(O::kClassic, O::kNoFilter, true), *rig, 0.0, 0.5, 0.0, in, out, 7, 64, 1.0);
    const std::vector<float> stored = Stored(rig->ProcessState.Lines[0][0], 7);
    for (int32_t i = 0; i < 7; ++i) EXPECT_NEAR(stored[size_t(i)], expected[i], 2e-6) << values[i];
  }
  {  // Through the block processor: 0 to 0.5 over 256 frames uses k / 512, the next block 0.5.
    ZDelayTestRig rig(48000.0, 2);
    ZDelay& d = *rig;
    ZDelayTestRig::Set(d.Taps[0].Delay, 0.1);
    d.ParametersChanged();
    Frames in(2, 256), out(2, 256);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> sample(-1.5f, 1.5f);
    d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 64);  // lengths set, lines empty
    ZDelayTestRig::Set(d.Saturation, 0.5);
    d.Saturation.SetPrevious(0.0);
    for (int32_t block = 0; block < 2; ++block) {
      for (int32_t c = 0; c < 2; ++c)
        for (float& v : in[c]) v = sample(random);
      d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 256);
      EXPECT_TRUE(K::Options(d.GetLastTapKernel(0)).saturation);
      ZSaturator& saturator = d.ProcessState.Saturator;
      for (int32_t c = 0; c < 2; ++c) {
        const std::vector<float> stored = Stored(d.ProcessState.Lines[0][c], 256);
        for (int32_t k = 0; k < 256; ++k) {
          ZSaturatorState state{};
          saturator.Amount = block == 0 ? float(double(k) / 512.0) : 0.5f;
          const float want = saturator.SampleFunction(&saturator, &state, in[c][size_t(k)]);
          ASSERT_EQ(stored[size_t(k)], want) << "block " << block << " channel " << c << " frame " << k;
        }
      }
    }
  }
}

TEST(ZDelayTapFamily, SaturationAtAmountZeroEqualsTheMemberWithout) {
  constexpr int32_t kCount = 150;
  Twin twin(2);
  for (bool shuffle : {false, true})
    for (int32_t filter : {O::kNoFilter, O::kLowpass})
      for (int32_t variant : {O::kPlain, O::kSilence})
        for (bool modern : {false, true}) {
          O with = Options(O::kClassic, filter, true, variant, modern);
          O without = Options(O::kClassic, filter, false, variant, modern);
          SCOPED_TRACE(K::Name(K::Index(with)));
          SCOPED_TRACE(shuffle);
          twin.Prepare(with, 0, shuffle, true, 11);
          Buffers a(2, kCount, 4), b(2, kCount, 4);
          K::Select(with)(twin[0], twin[0].ProcessState, 0.2, 0, 0.5, 0, 0.0, 0.0, 0.6, 0, 0, a.inPointers.data(),
                          a.outPointers.data(), a.outPointers.data(), 0, kCount);
          K::Select(without)(twin[1], twin[1].ProcessState, 0.2, 0, 0.5, 0, 0.0, 0.0, 0.6, 0, 0,
                             b.inPointers.data(), b.outPointers.data(), b.outPointers.data(), 0, kCount);
          for (int32_t c = 0; c < 2; ++c) {
            EXPECT_EQ(std::memcmp(a.out[size_t(c)].data(), b.out[size_t(c)].data(), sizeof(float) * kCount), 0);
            // The saturator at amount 0 gives +0 for -0: a written zero's sign may differ.
            for (auto lines : {&State::Lines, &State::ShuffleLines})
              ExpectSameLine((twin[0].ProcessState.*lines)[0][c], (twin[1].ProcessState.*lines)[0][c], true);
          }
        }
}

// Two delays with the same steady lines (lengths 37 and up, rings of 64), histories and
// offset lines; their storage beyond what this writes differs (MarkUnwritten).
void SteadyTwins(ZDelay& a, ZDelay& b, bool modern, bool shuffle, uint32_t seed) {
  MarkUnwritten(a.ProcessState, a.GetChannelCount(), true);
  MarkUnwritten(b.ProcessState, b.GetChannelCount(), false);
  for (ZDelay* d : {&a, &b}) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    State& s = d->ProcessState;
    s.InputHighPass.Setup(ZBiquadFilter::kHighPass, 300.0, 8000.0, 0.9, 0.0);
    s.InputLowPass.Setup(ZBiquadFilter::kLowPass, 1500.0, 8000.0, 0.7, 0.0);
    s.ShuffleActive[0] = shuffle ? 1 : 0;
    for (int32_t c = 0; c < d->GetChannelCount(); ++c) {
      int32_t length = 37 + 5 * c;
      for (ZVariableDelayLine* line : {&s.Lines[0][c], &s.ShuffleLines[0][c]}) {
        line->SetLengthTape(0);
        if (modern) line->SetLengthModern(length);
        else line->SetLengthTape(length);
        for (int32_t i = 0; i < line->Size; ++i) line->Buffer[i] = sample(random);
        length += 3;
      }
      for (auto* states : {&s.FeedbackHighPassStates[0], &s.FeedbackLowPassStates[0], &s.ShuffleHighPassStates[0],
                           &s.ShuffleLowPassStates[0]})
        (*states)[c] = {sample(random) * 0.1, sample(random) * 0.1, sample(random) * 0.1, sample(random) * 0.1};
    }
    for (ZVariableDelayLine& line : s.OffsetLines[0]) {
      line.SetLengthTape(7);
      for (int32_t i = 0; i < line.Size; ++i) line.Buffer[i] = sample(random);
    }
  }
}

TEST(ZDelayTapFamily, SilenceMembersPlayOutAndKeepTheStatesGoing) {
  constexpr int32_t kCount = 30;
  for (bool shuffle : {false, true})
    for (bool modern : {false, true})
      for (int32_t filter : {O::kNoFilter, O::kHighpass, O::kBandpass})
        for (int32_t member = 0; member < 3 * 3 * 2; ++member) {  // mode, offset pair, motion
          const int32_t mode = member % 3, offsets = member / 3 % 3;
          O plain = GroupMember(mode, offsets, filter, true, O::kPlain, modern, member >= 9);
          O silence = plain;
          silence.variant = O::kSilence;
          SCOPED_TRACE(K::Name(K::Index(silence)));
          SCOPED_TRACE(shuffle);
          ZDelayTestRig ra(8000.0, 2), rb(8000.0, 2);
          SteadyTwins(*ra, *rb, modern, shuffle, 21);
          Buffers a(2, kCount, 8), b(2, kCount, 8);
          K::Select(silence)(*ra, ra->ProcessState, -0.3, 0, 0.5, 0, 0.4, 0, 0.7, 0, 0, a.inPointers.data(),
                             a.outPointers.data(), a.outPointers.data(), 0, kCount);
          K::Select(plain)(*rb, rb->ProcessState, -0.3, 0, 0.5, 0, 0.4, 0, 0.7, 0, 0, b.inPointers.data(),
                           b.outPointers.data(), b.outPointers.data(), 0, kCount);
          const State& x = ra->ProcessState;
          const State& y = rb->ProcessState;
          for (int32_t c = 0; c < 2; ++c) {
            EXPECT_EQ(std::memcmp(a.out[size_t(c)].data(), b.out[size_t(c)].data(), sizeof(float) * kCount), 0);
            EXPECT_EQ(Stored(x.Lines[0][c], kCount), std::vector<float>(kCount, 0.0f));
            if (shuffle) {
              EXPECT_EQ(Stored(x.ShuffleLines[0][c], kCount), std::vector<float>(kCount, 0.0f));
            }
            for (auto m : {&State::FeedbackHighPassStates, &State::FeedbackLowPassStates,
                           &State::ShuffleHighPassStates, &State::ShuffleLowPassStates})
              EXPECT_EQ(std::memcmp(&(x.*m)[0][c], &(y.*m)[0][c], sizeof(ZDelayFilterState)), 0);
            for (auto m : {&State::SaturatorStates, &State::ShuffleSaturatorStates})
              EXPECT_EQ(std::memcmp(&(x.*m)[0][c], &(y.*m)[0][c], sizeof(ZSaturatorState)), 0);
          }
          // The offset lines in use kept taking the input.
          for (int32_t side = 0; side < 2; ++side) {
            if (!(side == 0 ? plain.offsetA : plain.offsetB)) continue;
            const ZVariableDelayLine& p = x.OffsetLines[0][side];
            ExpectSameLine(p, y.OffsetLines[0][side]);
            EXPECT_EQ(Stored(p, 7), std::vector<float>(b.in[size_t(side)].end() - 7, b.in[size_t(side)].end()));
          }
          if (HasFailure()) return;
        }
}

TEST(ZDelayTapFamily, FreezeFadeAt32k) {
  const float step = float(100.0 / 32000.0);
  {  // The level of frame n is the float sum of n steps, 1 from frame 320 on, never above.
    ZDelayTestRig rig(32000.0, 2);
    State& s = rig->ProcessState;
    for (int32_t c = 0; c < 2; ++c) s.Lines[0][c].SetLengthTape(1000);
    s.FreezeFade[0] = 0.0f;
    s.FreezeFadeStep[0] = step;
    Frames in(2, 400), out(2, 400);
    for (int32_t c = 0; c < 2; ++c) std::fill(in[c].begin(), in[c].end(), 1.0f);
    RunSteady(Options(O::kClassic, O::kNoFilter, false, O::kFreeze), *rig, 0.0, 0.5, 0.0, in, out, 400);
    const std::vector<float> stored = Stored(s.Lines[0][0], 400);
    float level = 0.0f;
    int32_t full = -1;
    for (int32_t n = 0; n < 400; ++n) {
      if (level == 1.0f && full < 0) full = n;
      ASSERT_EQ(stored[size_t(n)], 1.0f - level) << n;  // input 1, echo 0: (1 - level) x 1
      level = std::max(std::min(level + step, 1.0f), 0.0f);
    }
    EXPECT_EQ(full, 320);
    EXPECT_EQ(s.FreezeFade[0], 1.0f);
  }
  {  // Three channels x 100 frames store the level after 100 steps, not 300.
    ZDelayTestRig rig(32000.0, 3);
    State& s = rig->ProcessState;
    for (int32_t c = 0; c < 3; ++c) s.Lines[0][c].SetLengthTape(500);
    s.FreezeFade[0] = 0.0f;
    s.FreezeFadeStep[0] = step;
    Frames in(3, 100), out(3, 100);
    RunSteady(Options(O::kClassic, O::kNoFilter, false, O::kFreeze), *rig, 0.0, 0.5, 0.3, in, out, 100, 100);
    float level = 0.0f;
    for (int32_t n = 0; n < 100; ++n) level = std::min(level + step, 1.0f);
    EXPECT_EQ(s.FreezeFade[0], level);
  }
}

TEST(ZDelayTapFamily, FullyFrozenStereoRepeatsWithEachLinesPeriod) {
  constexpr int32_t kRate = 32000, kFrames = 10 * kRate;
  const int32_t period[2] = {4801, 3000};
  ZDelayTestRig rig(double(kRate), 2);
  State& s = rig->ProcessState;
  std::mt19937 random(9);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  for (int32_t c = 0; c < 2; ++c) {
    s.Lines[0][c].SetLengthTape(period[c]);
    for (int32_t i = 0; i < s.Lines[0][c].Size; ++i) s.Lines[0][c].Buffer[i] = sample(random);
  }
  s.FreezeFade[0] = 1.0f;
  s.FreezeFadeStep[0] = float(100.0 / kRate);
  Frames in(2, kFrames), out(2, kFrames);
  for (int32_t c = 0; c < 2; ++c)
    for (float& v : in[c]) v = sample(random);
  RunSteady(Options(O::kClassic, O::kNoFilter, false, O::kFreeze), *rig, 0.0, 0.5, 0.5, in, out, kFrames);
  for (int32_t c = 0; c < 2; ++c) {
    const std::vector<float>& v = out[c];
    EXPECT_EQ(std::memcmp(v.data() + period[c], v.data(), sizeof(float) * size_t(kFrames - period[c])), 0) << c;
    EXPECT_NE(v[0], 0.0f);
  }
}

TEST(ZDelayTapFamily, RightOffsetThroughTheBlockProcessor) {
  for (double feedback : {0.0, 0.7071067811865476}) {
    SCOPED_TRACE(feedback);
    ZDelayTestRig rig(48000.0, 2);
    ZDelay& d = *rig;
    ZDelayTestRig::Set(d.Taps[0].Delay, 0.01);  // 480 frames
    ZDelayTestRig::Set(d.Taps[0].LeftOffset, -0.005);
    ZDelayTestRig::Set(d.Taps[0].RightOffset, 0.002);
    ZDelayTestRig::Set(d.Taps[0].Feedback, feedback);
    d.Taps[0].Feedback.SetPrevious(feedback);
    d.ParametersChanged();
    constexpr int32_t kFrames = 2432;  // four echoes on each side with feedback
    Frames in(2, kFrames), out(2, kFrames);
    in[0][64] = in[1][64] = 1.0f;
    for (int32_t done = 0; done < kFrames; done += 64) {
      d.ProcessBasicPlugin(in.At(done), out.At(done), 64);
      EXPECT_STREQ(K::Name(d.GetLastTapKernel(0)), "ZDelay::ProcessTap_Steady_Classic_A0B1_NoFilter_NoSaturation");
    }
    const std::vector<int32_t> left = Echoes(out[0], 65), right = Echoes(out[1], 65);
    ASSERT_EQ(left.size(), feedback > 0.0 ? 4u : 1u);
    ASSERT_EQ(left.size(), right.size());
    EXPECT_EQ(left[0], 64 + 480);
    for (size_t e = 0; e < left.size(); ++e) {
      EXPECT_EQ(right[e], left[e] + 336) << e;
      EXPECT_EQ(out[1][size_t(right[e])], out[0][size_t(left[e])]) << e;
    }
  }
}

TEST(ZDelayTapFamily, ModernMembersReadTheOffsetLineAsTape) {
  constexpr int32_t kCount = 64;
  for (int32_t mode : {O::kDefault, O::kClassic, O::kPingPong})
    for (int32_t variant : {O::kPlain, O::kSilence}) {
      O tape = Options(mode, O::kNoFilter, false, variant);
      tape.offsetB = true;
      O modern = tape;
      modern.modern = true;
      SCOPED_TRACE(K::Name(K::Index(modern)));
      ZDelayTestRig ra(8000.0, 2), rb(8000.0, 2);
      SteadyTwins(*ra, *rb, false, false, 5);
      for (ZDelay* d : {&*ra, &*rb}) {
        d->ProcessState.OffsetLines[0][1].SetLengthTape(20);  // a glide from 7 to 20
        ASSERT_GT(d->ProcessState.OffsetLines[0][1].Counter, 0);
      }
      Buffers a(2, kCount, 2), b(2, kCount, 2);
      K::Select(modern)(*ra, ra->ProcessState, 0.1, 0, 0.5, 0, 0, 0, 0.3, 0, 0, a.inPointers.data(),
                        a.outPointers.data(), a.outPointers.data(), 0, kCount);
      K::Select(tape)(*rb, rb->ProcessState, 0.1, 0, 0.5, 0, 0, 0, 0.3, 0, 0, b.inPointers.data(),
                      b.outPointers.data(), b.outPointers.data(), 0, kCount);
      for (int32_t c = 0; c < 2; ++c)
        EXPECT_EQ(std::memcmp(a.out[size_t(c)].data(), b.out[size_t(c)].data(), sizeof(float) * kCount), 0);
      // The glide from a ring of 8 to one of 32 reads no slot the growth added (the NaN of
      // the first twin would show in its outputs) and leaves both lines alike.
      ExpectSameLine(ra->ProcessState.OffsetLines[0][1], rb->ProcessState.OffsetLines[0][1]);
    }
}

TEST(ZDelayTapFamily, MonoLeavesTheOffsetLineAlone) {
  constexpr int32_t kCount = 40;
  ZDelayTestRig ra(8000.0, 1), rb(8000.0, 1);
  SteadyTwins(*ra, *rb, false, false, 6);
  const ZVariableDelayLine& line = ra->ProcessState.OffsetLines[0][1];
  const std::vector<float> before(line.Buffer, line.Buffer + line.Size);
  const int32_t write = line.WriteIndex, read = line.ReadIndex;
  O with = Options(O::kClassic, O::kLowpass);
  with.offsetB = true;
  const O without = Options(O::kClassic, O::kLowpass);
  Buffers a(1, kCount, 3), b(1, kCount, 3);
  K::Select(with)(*ra, ra->ProcessState, 0, 0, 0.5, 0, 0, 0, 0.3, 0, 0, a.inPointers.data(), a.outPointers.data(),
                  a.outPointers.data(), 0, kCount);
  K::Select(without)(*rb, rb->ProcessState, 0, 0, 0.5, 0, 0, 0, 0.3, 0, 0, b.inPointers.data(),
                     b.outPointers.data(), b.outPointers.data(), 0, kCount);
  EXPECT_EQ(std::memcmp(a.out[0].data(), b.out[0].data(), sizeof(float) * kCount), 0);
  EXPECT_EQ(line.WriteIndex, write);
  EXPECT_EQ(line.ReadIndex, read);
  EXPECT_EQ(std::vector<float>(line.Buffer, line.Buffer + line.Size), before);
}

TEST(ZDelayTapFamily, SmoothedStepsRestartPerChannel) {
  constexpr int32_t kStart = 2, kCount = 6;
  ZDelayTestRig rig(8000.0, 3);
  State& s = rig->ProcessState;
  for (int32_t c = 0; c < 3; ++c) {
    s.Lines[0][c].SetLengthTape(8);
    std::fill(s.Lines[0][c].Buffer, s.Lines[0][c].Buffer + s.Lines[0][c].Size, 1.0f);  // every echo 1
  }
  O o = Options(O::kClassic);
  o.smoothed = true;
  Frames in(3, kStart + kCount), out(3, kStart + kCount);
  const double gain = 0.3, gainStep = 0.001, feedback = 0.2, feedbackStep = -0.0007;
  K::Select(o)(*rig, s, 0.0, 0.0, gain, gainStep, 0, 0, feedback, feedbackStep, 0, in.pointers.data(),
               out.pointers.data(), out.pointers.data(), kStart, kCount);
  for (int32_t c = 0; c < 3; ++c) {
    const std::vector<float> stored = Stored(s.Lines[0][c], kCount);
    double g = gain, f = feedback;
    for (int32_t k = 0; k < kCount; ++k) {
      EXPECT_EQ(out[c][size_t(kStart + k)], float(g)) << c << " " << k;  // echo 1 x gain of frame k
      EXPECT_EQ(stored[size_t(k)], float(f)) << c << " " << k;            // input 0 + echo 1 x feedback
      g += gainStep;
      f += feedbackStep;
    }
  }
}

TEST(ZDelayTapFamily, PingPongEchoesAlternateSides) {
  for (bool smoothed : {false, true}) {
    ZDelayTestRig rig(8000.0, 2);
    for (int32_t c = 0; c < 2; ++c) rig->ProcessState.Lines[0][c].SetLengthTape(40);
    O o = Options(O::kPingPong);
    o.smoothed = smoothed;
    Frames in(2, 200), out(2, 200);
    in[0][0] = 1.0f;
    for (int32_t done = 0; done < 200; done += 50) {
      float** outs = out.At(done);
      K::Select(o)(*rig, rig->ProcessState, 0.0, 0.0, 0.5, 0.0, 0, 0, 0.5, 0.0, 0, in.At(done), outs, outs, 0, 50);
    }
    EXPECT_EQ(Echoes(out[0]), (std::vector<int32_t>{40, 120}));
    EXPECT_EQ(Echoes(out[1]), (std::vector<int32_t>{80, 160}));
    EXPECT_EQ(out[0][40], 1.0f);
    EXPECT_EQ(out[1][80], 0.5f);
    EXPECT_EQ(out[0][120], 0.25f);
    EXPECT_EQ(out[1][160], 0.125f);
  }
}

} // namespace

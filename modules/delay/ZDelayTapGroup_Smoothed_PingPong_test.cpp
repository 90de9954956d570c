// The smoothed PingPong members: the input matrix of each frame with the crossed writes at
// that frame's feedback, the Freeze mix against its unfolded form, and the names the pieces'
// spellings of saturation map to.
#include "modules/delay/ZDelayTapKernels.h"

#include "modules/delay/ZDelay.h"
#include "modules/delay/testing/ZDelayTapFixture.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ZDelayTapFixture;
using State = ZDelay::ZProcessState;
namespace K = ZDelayTapKernels;

// Pan ramping from -0.5 to 0.5 over 64 frames, gain and feedback moving: main line 0 takes
// frame k's pL + f_k x eR, main line 1 pR + f_k x eL, with every echo 1 and the outputs the
// echoes unscaled.
TEST(ZDelayTapSmoothedPingPong, EveryFrameFormsItsInputMatrixAndFeedback) {
  constexpr int32_t kCount = 64;
  const double pan0 = -0.5, panStep = 1.0 / 64.0, gain0 = 0.3, gainStep = 0.002, fb0 = 0.4, fbStep = -0.003;
  for (int32_t offsets = 0; offsets < 4; ++offsets) {
    const O o = Options(O::kPingPong, O::kNoFilter, false, O::kPlain, false, offsets & 2, offsets & 1, true);
    SCOPED_TRACE(K::Name(K::Index(o)));
    ZDelayTestRig rig(8000.0, 2);
    State& s = rig->ProcessState;
    for (int32_t c = 0; c < 2; ++c) {
      ZVariableDelayLine& line = s.Lines[0][c];
      line.SetLengthTape(100);
      std::fill(line.Buffer, line.Buffer + line.Size, 1.0f);
    }
    for (ZVariableDelayLine& line : s.OffsetLines[0]) line.SetLengthTape(1);  // gives 0, then the inputs
    Frames in(2, kCount + 1), out(2, kCount + 1);
    for (int32_t n = 0; n <= kCount; ++n) {
      in[0][size_t(n)] = 0.75f;
      in[1][size_t(n)] = -0.25f;
    }
    // The offset lines hold 0 for the first frame; from then on both inputs arrive delayed
    // by one frame where a line is in use, which the expected inputs below follow.
    K::Select(o)(*rig, s, pan0, panStep, gain0, gainStep, 0.0, 0.0, fb0, fbStep, 0, in.pointers.data(),
                 out.pointers.data(), out.pointers.data(), 0, kCount);
    const std::vector<float> line0 = Stored(s.Lines[0][0], kCount), line1 = Stored(s.Lines[0][1], kCount);
    double p = pan0, g = gain0, f = fb0;
    int32_t firstPositive = -1;
    for (int32_t k = 0; k < kCount; ++k) {
      const float inL = (o.offsetA && k == 0) ? 0.0f : 0.75f, inR = (o.offsetB && k == 0) ? 0.0f : -0.25f;
      const double twice = 2.0 * g;
      if (p >= 0.0 && firstPositive < 0) firstPositive = k;
      const PanWeights w(p, twice);
      ASSERT_EQ(line0[size_t(k)], float(double(inL * w.ll + inR * w.rl) + f * 1.0)) << k;
      ASSERT_EQ(line1[size_t(k)], float(double(inL * w.lr + inR * w.rr) + f * 1.0)) << k;
      ASSERT_EQ(out[0][size_t(k)], 1.0f) << k;
      ASSERT_EQ(out[1][size_t(k)], 1.0f) << k;
      p += panStep;
      g += gainStep;
      f += fbStep;
    }
    EXPECT_EQ(firstPositive, 32);
  }
}

// The Freeze mix as the members form it, (p + f e)(1 - h) + R h for a main line and
// e x ((1 - h) f) + R h for a shuffle line, lies within one unit in the last place of the
// unfolded v (1 - h) + R h.
TEST(ZDelayTapSmoothedPingPong, FreezeMixWithinOneUlpOfItsUnfoldedForm) {
  constexpr int32_t kCount = 64;
  ZDelayTestRig rig(8000.0, 2);
  State& s = rig->ProcessState;
  s.ShuffleActive[0] = 1;
  std::vector<std::vector<float>> ahead;
  ZVariableDelayLine* lines[4] = {&s.Lines[0][0], &s.Lines[0][1], &s.ShuffleLines[0][0], &s.ShuffleLines[0][1]};
  for (int32_t i = 0; i < 4; ++i) {
    lines[i]->SetLengthTape(90 + 7 * i);
    for (int32_t k = 0; k < lines[i]->Size; ++k) lines[i]->Buffer[k] = 0.9f * std::sin(0.37f * float(k + 31 * i));
    ahead.push_back(Ahead(*lines[i], kCount));
  }
  s.FreezeFade[0] = 0.5f;
  s.FreezeFadeStep[0] = 0.0f;
  Frames in(2, kCount), out(2, kCount);
  for (int32_t n = 0; n < kCount; ++n) {
    in[0][size_t(n)] = 0.3f * std::cos(0.11f * float(n));
    in[1][size_t(n)] = -0.2f;
  }
  const double f = 0.7;
  const float h = 0.5f;
  K::Select(Options(O::kPingPong, O::kNoFilter, false, O::kFreeze, false, false, false, true))(
      *rig, s, 0.0, 0.0, 0.5, 0.0, 0.0, 0.0, f, 0.0, 0, in.pointers.data(), out.pointers.data(), out.pointers.data(), 0,
      kCount);
  auto ulps = [](float a, float b) {
    const int32_t x = std::bit_cast<int32_t>(a), y = std::bit_cast<int32_t>(b);
    return x > y ? x - y : y - x;
  };
  for (int32_t k = 0; k < kCount; ++k) {
    const float eL = ahead[0][size_t(k)], eR = ahead[1][size_t(k)], sL = ahead[2][size_t(k)], sR = ahead[3][size_t(k)];
    // Pan 0, gain 0.5: pL = inL, pR = inR; the crossed values and their unfolded mixes.
    const double values[4] = {double(in[0][size_t(k)]) + f * double(sR), double(in[1][size_t(k)]) + f * double(sL),
                              double(eR) * f, double(eL) * f};
    const float own[4] = {eL, eR, sL, sR};
    for (int32_t i = 0; i < 4; ++i) {
      const float unfolded = float(values[i] * double(1.0f - h) + double(own[i] * h));
      EXPECT_LE(ulps(Stored(*lines[i], kCount)[size_t(k)], unfolded), 1) << "line " << i << " frame " << k;
    }
  }
}

// The pieces spell saturation NoSat/Sat, SatOff/SatOn and Clean/Saturated; each spelling
// names the member of the canonical name.
TEST(ZDelayTapSmoothedPingPong, PieceSpellingsNameTheCanonicalMembers) {
  auto canonical = [](std::string name) {
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"_NoSat_", "_NoSaturation_"},
                                   {"_Sat_", "_Saturation_"}, {"_SatOff", "_NoSaturation"}, {"_SatOn", "_Saturation"},
                                   {"_Clean", "_NoSaturation"}, {"_Saturated", "_Saturation"}}) {
      const size_t at = name.find(from);
      if (at != std::string::npos) name.replace(at, std::string(from).size(), to);
    }
    return name;
  };
  const char* spelled[] = {
      "ZDelay::ProcessTap_Smoothed_Default_A1B0_Highpass_NoSat_Freeze",
      "ZDelay::ProcessTap_Smoothed_Default_A1B1_Bandpass_Sat_Silence_Modern",
      "ZDelay::ProcessTap_Smoothed_Classic_A0B1_Bandpass_SatOn",
      "ZDelay::ProcessTap_Smoothed_Classic_A1B0_Highpass_SatOff_Modern",
      "ZDelay::ProcessTap_Smoothed_PingPong_A1B1_Lowpass_Clean_Freeze_Modern",
      "ZDelay::ProcessTap_Smoothed_PingPong_A1B1_Bandpass_Saturated",
      "ZDelay::ProcessTap_Smoothed_PingPong_A0B0_NoFilter_Sat_Freeze",
  };
  std::vector<std::string> names;
  for (int32_t i = 0; i < K::kTupleCount; ++i) names.push_back(K::Name(i));
  for (const char* name : spelled) {
    const std::string wanted = canonical(name);
    EXPECT_EQ(std::count(names.begin(), names.end(), wanted), 1) << name << " as " << wanted;
  }
  // The derived names of rows no piece writes out.
  for (const char* name : {"ZDelay::ProcessTap_Smoothed_Default_A1B0_Lowpass_Saturation_Freeze_Modern",
                           "ZDelay::ProcessTap_Smoothed_PingPong_A0B1_Bandpass_Saturation_Freeze_Modern",
                           "ZDelay::ProcessTap_Smoothed_PingPong_A1B0_Bandpass_Saturation_Freeze_Modern"})
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string(name)), 1) << name;
}

} // namespace

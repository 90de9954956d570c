// The smoothed Classic members: the value x + e x fb formed in double from the float echo
// and run through the sections and the saturator, under Silence too, and the section's
// impulse response entering the line.
#include "modules/delay/ZDelayTapKernels.h"

#include "modules/delay/ZDelay.h"
#include "modules/delay/testing/ZDelayTapFixture.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace ZDelayTapFixture;
using State = ZDelay::ZProcessState;
namespace K = ZDelayTapKernels;

// One stereo frame with known echoes into a member whose sections pass their input (b0 1,
// the rest 0): the section records show the value each line's stages were given.
struct PassingSections {
  PassingSections() : rig(8000.0, 2) {
    State& s = rig->ProcessState;
    for (ZBiquadFilter* f : {&s.InputHighPass, &s.InputLowPass}) {
      f->B0 = 1.0;
      f->B1 = f->B2 = f->C1 = f->C2 = 0.0;
    }
    for (int32_t c = 0; c < 2; ++c) {
      s.Lines[0][c].SetLengthTape(1);
      s.Lines[0][c].Buffer[s.Lines[0][c].ReadIndex] = c == 0 ? 0.25f : -0.5f;
    }
    for (ZVariableDelayLine& line : s.OffsetLines[0]) line.SetLengthTape(1);
  }
  // Runs one frame of inputs 0.5, 0.125 (arriving through the offset lines a frame late).
  void Run(const O& o, double feedback, double feedbackStep) {
    State& s = rig->ProcessState;
    Frames in(2, 1), out(2, 1);
    in[0][0] = 0.5f;
    in[1][0] = 0.125f;
    s.OffsetLines[0][0].Buffer[s.OffsetLines[0][0].ReadIndex] = 0.5f;
    s.OffsetLines[0][1].Buffer[s.OffsetLines[0][1].ReadIndex] = 0.125f;
    K::Select(o)(*rig, s, 0.0, 0.01, 0.5, 0.01, 0.5, 0.01, feedback, feedbackStep, 0, in.pointers.data(),
                 out.pointers.data(), out.pointers.data(), 0, 1);
  }
  ZDelayTestRig rig;
};

// The Classic Silence member with stages is its own: the lines take 0.0 while the sections
// follow x + e x fb, where the Default member's follow (x + e) x fb.
TEST(ZDelayTapSmoothedClassic, SilenceMembersWithStagesFollowTheClassicValue) {
  for (int32_t offsets = 0; offsets < 3; ++offsets) {
    const O classic = GroupMember(O::kClassic, offsets, O::kBandpass, true, O::kSilence, true, true);
    O twin = classic;
    twin.mode = O::kDefault;
    SCOPED_TRACE(K::Name(K::Index(classic)));
    ASSERT_NE(K::Select(classic), K::Select(twin));
    PassingSections a, b;
    a.Run(classic, 0.6, 0.0);
    b.Run(twin, 0.6, 0.0);
    const float x[2] = {0.5f, 0.125f}, e[2] = {0.25f, -0.5f};
    for (int32_t c = 0; c < 2; ++c) {
      const State& s = a.rig->ProcessState;
      EXPECT_EQ(Stored(s.Lines[0][c], 1)[0], 0.0f);
      EXPECT_EQ(s.FeedbackHighPassStates[0][c].x1, double(x[c]) + double(e[c]) * 0.6) << c;
      EXPECT_EQ(s.FeedbackLowPassStates[0][c].x1, double(x[c]) + double(e[c]) * 0.6) << c;
      EXPECT_EQ(b.rig->ProcessState.FeedbackHighPassStates[0][c].x1, double(x[c] + e[c]) * 0.6) << c;
    }
  }
}

// Feedback 0, left offset, no Shuffle: the main line receives the low-pass section's impulse
// response, so the first echo is already filtered: B0, B0 C1 + B1, (B0 C1 + B1) C1 + B0 C2 + B2.
TEST(ZDelayTapSmoothedClassic, LowPassImpulseResponseEntersTheLine) {
  constexpr int32_t kP = 4, kL = 20;
  ZDelayTestRig rig(8000.0, 2);
  State& s = rig->ProcessState;
  s.InputLowPass.Setup(ZBiquadFilter::kLowPass, 1000.0, 8000.0, 0.7, 0.0);
  const ZBiquadFilter& f = s.InputLowPass;
  for (int32_t c = 0; c < 2; ++c) s.Lines[0][c].SetLengthTape(kL);
  s.OffsetLines[0][0].SetLengthTape(kP);
  Frames in(2, kP + kL + 3), out(2, kP + kL + 3);
  in[0][0] = 1.0f;
  const O o = Options(O::kClassic, O::kLowpass, false, O::kPlain, false, true, false, true);
  K::Select(o)(*rig, s, 0.0, 0.0, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0, in.pointers.data(), out.pointers.data(),
               out.pointers.data(), 0, kP + kL + 3);
  const double y0 = f.B0, y1 = f.B0 * f.C1 + f.B1, y2 = (y1 * f.C1 + f.B0 * f.C2) + f.B2;
  const double expected[3] = {y0, y1, y2};
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(out[0][size_t(kP + kL + k)], expected[k], 1e-7) << k;  // heard after P + L, filtered once
    EXPECT_EQ(out[0][size_t(kL + k)], 0.0f) << k;                     // nothing before the offset's delay
  }
}

} // namespace

/*
 * Checks the delay's modulated block processor by watching which tap kernels it calls, with what
 * values, and what ends up in the buffers. Most tests build a Modulated, change settings, call
 * Reset so the state is sized for them, then send Signal blocks through Run while a Recorder
 * collects the kernel calls. The block bookkeeping compares parameter values between blocks, so a
 * test that wants a curve prepares one block first and moves a parameter afterwards. Expected
 * values come from the delay's own curve and length functions, from hand-worked numbers or from a
 * reference filter written out in the test.
 */
#include "modules/delay/ZDelay.h"

#include "library/modulation/ZModulationSourceList.h"
#include "library/modulation/ZModulationVoice.h"
#include "library/modulation/ZParameterModulation.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/delay/ZDelayTapKernels.h"
#include "modules/delay/testing/ZDelayTestRig.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/ZModuleConstructors.h"
#include "plugin/engine/ZModulationContext.h"
#include "plugin/engine/ZVexaPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using State = ZDelay::ZProcessState;
using Call = ZDelay::ZTapKernelCall;
namespace K = ZDelayTapKernels;
// Delay settings in seconds become samples at this rate: 0.1 s is 4800 samples and 0.001 s is 48.
constexpr double kRate = 48000.0;

// Stereo (or n-channel) input noise and output buffers of `frames` samples.
struct Signal {
  // Two signals of the same shape made with the default seed hold identical input, which the
  // comparing tests depend on. The output starts at 123, far outside the noise range of -1 to 1,
  // so a sample nobody wrote stands out.
  Signal(int32_t channels, int32_t frames, uint32_t seed = 1)
      : in(size_t(channels), std::vector<float>(size_t(frames))), out(in) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (auto& channel : in)
      for (float& v : channel) v = sample(random);
    for (auto& channel : out) std::fill(channel.begin(), channel.end(), 123.0f);
    for (size_t c = 0; c < in.size(); ++c) {
      ins.push_back(in[c].data());
      outs.push_back(out[c].data());
    }
  }
  // Pointers at frame `at` of every channel.
  float** In(int32_t at) {
    // The pointer array is a member, so the result stays valid until the next call of In, which
    // overwrites it. In and Out use separate arrays because Run needs both at once.
    at_in.resize(in.size());
    for (size_t c = 0; c < in.size(); ++c) at_in[c] = in[c].data() + at;
    return at_in.data();
  }
  float** Out(int32_t at) {
    at_out.resize(out.size());
    for (size_t c = 0; c < out.size(); ++c) at_out[c] = out[c].data() + at;
    return at_out.data();
  }
  // in has to be declared before out, since the constructor copies out from it. The pointer
  // vectors point into this object's own buffers, so a copied Signal would still address the
  // original's samples.
  std::vector<std::vector<float>> in, out;
  std::vector<float*> ins, outs, at_in, at_out;
};

// Records every kernel call of the modulated processor, and what `inspect` wants to see of
// the state at that moment.
struct Recorder {
  // The hook keeps the address of this object, so a Recorder must stay where it was built and must
  // be destroyed before the delay. The destructor takes the hook off again, which lets a loop
  // create a new Recorder for the same delay.
  explicit Recorder(ZDelay& d) : delay(d) { d.SetTapKernelHook(&Recorder::Hook, this); }
  ~Recorder() { delay.SetTapKernelHook(nullptr, nullptr); }
  static void Hook(void* user, const Call& call) {
    auto* r = static_cast<Recorder*>(user);
    // The stored call is a copy, but its pointers lead to live buffers and state that later passes
    // change. What has to be seen as it was at this moment must be copied out by inspect.
    r->calls.push_back(call);
    if (r->inspect) r->inspect(call);
  }
  std::vector<Call> Of(int32_t tap) const {
    std::vector<Call> list;
    for (const Call& c : calls)
      if (c.tap == tap) list.push_back(c);
    return list;
  }
  ZDelay& delay;
  std::vector<Call> calls;
  // Runs after the tap has been set up and before its kernel writes, so a test can still read the
  // input of a tap that works in place on the output buffer.
  std::function<void(const Call&)> inspect;
};

// A delay with a state of its own set up like the delay's.
struct Modulated {
  // With the default flag the parameters have modulation blocks and can produce curves; with flags
  // of 0 they have none, and a block stays in one pass unless a test enables modulation itself.
  explicit Modulated(uint8_t flags = ZAudioPlugin::kModulationFlag, int32_t channels = 2)
      : rig(kRate, channels, flags) {}
  ZDelay& operator*() { return *rig; }
  ZDelay* operator->() { return rig.delay.get(); }
  // After the settings: the state sized and reserved for them.
  void Reset() { ASSERT_TRUE(rig->ResetProcessState(state)); }
  // One host block: the bookkeeping, then the modulated processor.
  int32_t Run(Signal& s, int32_t at, int32_t count, ZModulationVoice* voice = nullptr) {
    // This has to precede the processing call: it compares the parameters with the previous block
    // and so decides which ones are steady and which ones follow a curve.
    rig->PrepareModulatedBlock(count);
    return rig->ProcessModulated(voice, state, s.In(at), s.Out(at), count, false);
  }
  ZDelayTestRig rig;
  State state;
};

// The processing number only, as automation: the next block's bookkeeping sees a move.
template <class P>
void Automate(P& parameter, double x) {
  parameter.GetProcessingStorage().Write(x);
}

// The name spells out the choices made for a kernel, beginning with Steady or Smoothed after the
// common prefix, so tests can match a prefix or a fragment instead of listing function pointers.
std::string Name(const Call& call) { return K::Name(call.kernel); }

// Both processors run on the same delay object but on separate states, the ordinary one on the
// delay's own and the modulated one on m.state, so neither disturbs the other's lines. The cases
// mix the three modes, both filter positions, the filter off (20 Hz) and on (300 Hz), parallel and
// serial taps, and one mono layout.
TEST(ZDelayModulatedProcess, WithoutModulationBlocksItMatchesTheBlockProcessor) {
  struct Case {
    int32_t mode;
    int32_t filterMode;
    double minFrequency;
    int32_t delayMode;
    int32_t channels;
  };
  const Case cases[] = {
      {ZDelay::kDefault, ZDelay::kInputFilter, 20.0, ZDelay::kParallel, 2},
      {ZDelay::kClassic, ZDelay::kInputFilter, 300.0, ZDelay::kSerial, 2},
      {ZDelay::kPingPong, ZDelay::kFeedbackFilter, 300.0, ZDelay::kParallel, 2},
      {ZDelay::kDefault, ZDelay::kFeedbackFilter, 20.0, ZDelay::kSerial, 2},
      {ZDelay::kClassic, ZDelay::kFeedbackFilter, 300.0, ZDelay::kParallel, 1},
  };
  constexpr int32_t kBlock = 512, kBlocks = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.filterMode * 10 + c.delayMode);
    Modulated m(0, c.channels);  // no modulation flag: no parameter has a modulation block
    ZDelay& d = *m;
    d.Taps[1].Panel.SetOn(true);
    for (int32_t t = 0; t < ZDelay::kTaps; ++t) {
      d.Taps[t].Mode.Value().Set(c.mode);
      ZDelayTestRig::Set(d.Taps[t].Feedback, 0.7);
      ZDelayTestRig::Set(d.Taps[t].Gain, 0.8);
    }
    ZDelayTestRig::Set(d.Taps[0].Delay, 0.003);
    ZDelayTestRig::Set(d.Taps[1].Delay, 0.0047);
    ZDelayTestRig::Set(d.Taps[0].Panorama, 0.3);
    ZDelayTestRig::Set(d.Taps[1].Panorama, -0.6);
    ZDelayTestRig::Set(d.Dry, 0.5);
    ZDelayTestRig::Set(d.MinFrequency, c.minFrequency);
    d.FilterMode.Value().Set(c.filterMode);
    d.DelayMode.Value().Set(c.delayMode);
    // Hands the settings to the ordinary processor, which takes them from this pass; the modulated
    // one works them out again in each block.
    d.ParametersChanged();
    m.Reset();

    // Both use the default seed and so carry the same noise. Eight blocks of 512 make 4096 frames,
    // far beyond the delays of 144 and 225 samples, so feedback has gone round many times.
    Signal basic(c.channels, kBlock * kBlocks), modulated(c.channels, kBlock * kBlocks);
    Recorder recorder(d);
    for (int32_t b = 0; b < kBlocks; ++b) {
      const int32_t at = b * kBlock;
      d.ProcessBasicPlugin(basic.In(at), basic.Out(at), kBlock);
      // Cleared after the ordinary processor has run, so the count below covers the modulated
      // processor's calls for this block alone.
      recorder.calls.clear();
      EXPECT_EQ(m.Run(modulated, at, kBlock), 0);
      ASSERT_EQ(recorder.calls.size(), 2u);
      for (int32_t t = 0; t < 2; ++t) {
        EXPECT_EQ(recorder.calls[size_t(t)].tap, t);
        EXPECT_EQ(recorder.calls[size_t(t)].first, 0);
        EXPECT_EQ(recorder.calls[size_t(t)].count, kBlock);
        EXPECT_EQ(Name(recorder.calls[size_t(t)]).rfind("ZDelay::ProcessTap_Steady_", 0), 0u);
      }
    }
    // The comparison is exact, without a tolerance: any difference in coefficients, in the order
    // of the taps or in the state carried from block to block makes it fail.
    for (int32_t ch = 0; ch < c.channels; ++ch)
      for (int32_t i = 0; i < kBlock * kBlocks; ++i)
        ASSERT_EQ(modulated.out[size_t(ch)][size_t(i)], basic.out[size_t(ch)][size_t(i)]) << ch << " " << i;
  }
}

// A gain curve in a 100-frame block: passes of the sub-block size, each with the curve's
// value at its first frame, squared in float.
class ZDelayModulatedPasses : public ::testing::Test {
protected:
  // The sub-block size lives in a context that is shared beyond this delay, so it is saved here
  // and put back in TearDown, which also runs when an assertion ends the test body early.
  void SetUp() override { saved_ = m->GetSharedContext().maxLFOBlockSize; }
  void TearDown() override { m->GetSharedContext().maxLFOBlockSize = saved_; }
  Modulated m;
  int32_t saved_ = 0;
};

TEST_F(ZDelayModulatedPasses, APerSampleGainCutsTheBlockIntoSubBlocks) {
  ZDelay& d = *m;
  m.Reset();
  Signal s(2, 100);
  struct Case {
    int32_t size;
    std::vector<int32_t> firsts, counts;
  };
  // At size 32 the 100 frames split into three full passes and a rest of 4; at size 16 into six
  // full passes and a rest of 4.
  const Case cases[] = {{32, {0, 32, 64, 96}, {32, 32, 32, 4}}, {16, {0, 16, 32, 48, 64, 80, 96}, {16, 16, 16, 16, 16, 16, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    d.GetSharedContext().maxLFOBlockSize = c.size;
    ZDelayTestRig::Set(d.Taps[0].Gain, 0.25);
    // Settles the bookkeeping on a gain of 0.25, so that the write of 0.9 below is a move within
    // the next block. In the second round it also clears away the 0.9 left by the first.
    d.PrepareModulatedBlock(100);
    Automate(d.Taps[0].Gain, 0.9);
    Recorder recorder(d);
    d.PrepareModulatedBlock(100);
    // Reads the expected curve from the parameter itself, after the bookkeeping has set up the
    // move and before the processor runs.
    std::vector<float> curve(100);
    d.Taps[0].Gain.FillBlock(nullptr, 100, curve.data());
    // Without a real move the gain check on the passes would also succeed if they all used the
    // first value.
    ASSERT_NE(curve[0], curve[99]);
    EXPECT_EQ(d.ProcessModulated(nullptr, m.state, s.ins.data(), s.outs.data(), 100, false), 0);
    const std::vector<Call> calls = recorder.Of(0);
    ASSERT_EQ(calls.size(), c.firsts.size());
    EXPECT_TRUE(recorder.Of(1).empty());  // the second tap is off
    for (size_t k = 0; k < calls.size(); ++k) {
      EXPECT_EQ(calls[k].first, c.firsts[k]);
      EXPECT_EQ(calls[k].count, c.counts[k]);
      const float g = curve[size_t(c.firsts[k])];
      // The product is rounded to float before it is widened. The comparison is exact, so squaring
      // in double here could differ in the last digits.
      EXPECT_EQ(calls[k].gain, double(g * g));
      EXPECT_EQ(Name(calls[k]).rfind("ZDelay::ProcessTap_Smoothed_", 0), 0u);
    }
  }
}

// Whether a block is cut depends on a parameter having a curve, not on its tap being audible. 100
// frames at size 16 give the first tap seven calls although its own settings stand still.
TEST_F(ZDelayModulatedPasses, ACurveOfATapThatIsOffStillCutsTheBlock) {
  ZDelay& d = *m;
  m.Reset();
  d.GetSharedContext().maxLFOBlockSize = 16;
  Signal s(2, 100);
  d.PrepareModulatedBlock(100);
  Automate(d.Taps[1].Delay, 0.5);
  Recorder recorder(d);
  EXPECT_EQ(m.Run(s, 0, 100), 0);
  EXPECT_EQ(recorder.Of(0).size(), 7u);
  // Without a move the next block is one pass again.
  recorder.calls.clear();
  EXPECT_EQ(m.Run(s, 0, 100), 0);
  ASSERT_EQ(recorder.Of(0).size(), 1u);
  EXPECT_EQ(recorder.Of(0)[0].count, 100);
}

TEST_F(ZDelayModulatedPasses, FilterHalvesAndLengthsFollowCurvesFromPassToPass) {
  ZDelay& d = *m;
  d.FilterMode.Value().Set(ZDelay::kFeedbackFilter);
  m.Reset();
  d.GetSharedContext().maxLFOBlockSize = 16;
  // Fixes the starting points of both curves, 20 Hz and 0.1 s, before the two moves below.
  d.PrepareModulatedBlock(128);
  Automate(d.MinFrequency, 40.0);  // from 20 Hz: the high-pass half comes on within the block
  Automate(d.Taps[0].Delay, 0.2);  // from 0.1 s
  Recorder recorder(d);
  std::vector<int32_t> lengths;
  // The length has to be noted during the call, because the next pass writes its own length into
  // the same line of the state.
  recorder.inspect = [&](const Call& call) { lengths.push_back(call.state->Lines[0][0].Length); };
  d.PrepareModulatedBlock(128);
  std::vector<double> minimum(128);
  std::vector<float> delay(128);
  // The frequency curve is logarithmic and in double while the delay curve is filled in float, so
  // each expectation has to come from the matching fill function.
  d.MinFrequency.FillBlockLogarithmic(nullptr, 128, minimum.data());
  d.Taps[0].Delay.FillBlock(nullptr, 128, delay.data());
  Signal s(2, 128);
  EXPECT_EQ(d.ProcessModulated(nullptr, m.state, s.ins.data(), s.outs.data(), 128, false), 0);
  ASSERT_EQ(recorder.calls.size(), 8u);
  int32_t switched = 0;
  for (size_t k = 0; k < 8; ++k) {
    const int32_t first = recorder.calls[k].first;
    // At 20 Hz the high-pass half is off and from 21 Hz it is on, so the kernel name must change
    // at the first pass whose starting frequency has reached that value.
    const bool high = minimum[size_t(first)] >= 21.0;
    switched += high;
    EXPECT_EQ(Name(recorder.calls[k]).find("_Highpass_") != std::string::npos, high) << first;
    EXPECT_EQ(lengths[k], ZDelay::DelayLength(delay[size_t(first)], kRate)) << first;
  }
  // Both kinds of pass must occur, or the block would not have crossed the switching point and the
  // loop above would have shown less than intended.
  EXPECT_GT(switched, 0);
  EXPECT_LT(switched, 8);
  EXPECT_NE(lengths.front(), lengths.back());
}

// One modulator whose value is its frame position / 4096; whether it counts as active is
// switched by the test.
struct PositionSource : ZModulationSourceList {
  // Can be flipped between the bookkeeping and the processing call, so the two see different
  // answers within the same block.
  bool active = false;
  int32_t GetSourceCount() const override { return 1; }
  ZString GetSourceName(int32_t) const override { return ZString("LFO 1"); }
  bool IsSourceActive(int32_t) const override { return active; }
  bool IsDriftAllowed() const override { return false; }
  bool IsDriftSuppressed() const override { return false; }
  bool IsConstantOverBlock(int32_t, ZModulationVoice&, void*, int32_t) const override { return false; }
  // The value depends on nothing but the frame position, so the result reveals at which frame the
  // processor asked for it: position 200 gives 200 / 4096, about 0.0488.
  double GetValue(int32_t, ZModulationVoice&, void*, const ZParameterBase*, int32_t position, int32_t) const override {
    return double(position) / 4096.0;
  }
  void RenderBlock(int32_t, ZModulationVoice&, void*, const ZParameterBase*, int32_t position, float* out,
                   int32_t length) const override {
    for (int32_t j = 0; j < length; ++j) out[j] = float(position + j) / 4096.0f;
  }
};

TEST(ZDelayModulatedProcess, ASteadyModulatedValueTakesItsModulationAtTheBlockEnd) {
  Modulated m(0);
  ZDelay& d = *m;
  PositionSource source;
  ZValueParameter& gain = d.Taps[0].Gain;
  // The delay is made without the modulation flag, so this one parameter gets a modulation block
  // and no other can cut the block into passes.
  gain.EnableModulation(&source);
  ZParameterModulation& block = *gain.GetModulation();
  block.SetSlotCount(1);
  block.SetChainLength(0, 1);
  block.GetSource(0, 0).sourceIndex = 0;
  block.GetSource(0, 0).amount = 1.0;
  block.SetDepth(1.0);
  ZDelayTestRig::Set(d.Taps[0].Gain, 0.5);
  m.Reset();
  ZModulationVoice voice;
  voice.Prepare(1, 1024, 4);
  voice.BeginPass();
  voice.SetSourceRan(0);

  // The bookkeeping sees an idle source (steady), the block a modulated value.
  d.PrepareModulatedBlock(200);
  d.PrepareModulatedBlock(200);
  EXPECT_EQ(d.GetModulationStatus(5 + 1).steady, 1);
  EXPECT_EQ(d.GetModulationStatus(5 + 1).modulated, 1);
  // Switched on only after the bookkeeping has called the gain steady. The block therefore stays
  // in one pass, yet the gain that reaches the kernel must include the modulation.
  source.active = true;
  Recorder recorder(d);
  Signal s(2, 200);
  EXPECT_EQ(d.ProcessModulated(&voice, m.state, s.ins.data(), s.outs.data(), 200, false), 0);
  ASSERT_EQ(recorder.calls.size(), 1u);
  const ZValue& value = *static_cast<ZValue*>(gain.GetValue());
  // The modulation is added on the normalized scale: 0.5 is mapped there, position / 4096 is added
  // at full amount and depth, the sum is capped at 1, mapped back and squared like the plain gain.
  auto at = [&](int32_t position) {
    const double x = value.CurveFromNormalized(std::min(value.CurveToNormalized(0.5) + position / 4096.0, 1.0));
    return x * x;
  };
  // A steady value is sampled at the block's end, frame 200, unlike a curve, where a pass takes
  // the value at its first frame. The next check makes sure the two positions can be told apart.
  EXPECT_DOUBLE_EQ(recorder.calls[0].gain, at(200));
  EXPECT_NE(recorder.calls[0].gain, at(0));
  EXPECT_EQ(recorder.calls[0].count, 200);
}

// A dry of 0.5 gives a factor of 0.25. The factors are powers of two or zero, so the products need
// no rounding and can be compared exactly.
TEST(ZDelayModulatedProcess, TheDryPassScalesBySquaredDry) {
  struct Case {
    double dry;
    float factor;
  };
  for (const Case& c : {Case{1.0, 1.0f}, Case{0.5, 0.25f}, Case{0.0, 0.0f}}) {
    SCOPED_TRACE(c.dry);
    Modulated m(0);
    ZDelayTestRig::Set(m->Dry, c.dry);
    m.Reset();
    Signal s(2, 256);  // shorter than the 0.1 s first echo
    EXPECT_EQ(m.Run(s, 0, 256), 0);
    for (int32_t ch = 0; ch < 2; ++ch)
      for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(s.out[size_t(ch)][size_t(i)], s.in[size_t(ch)][size_t(i)] * c.factor);
  }
}

TEST(ZDelayModulatedProcess, NothingIsWrittenWithoutFrames) {
  Modulated m;
  m.Reset();
  Signal s(2, 16);
  Recorder recorder(*m);
  EXPECT_EQ(m.Run(s, 0, 0), 0);
  // 123 is the fill value from the Signal constructor, so the output was left untouched.
  EXPECT_EQ(s.out[0][0], 123.0f);
  EXPECT_TRUE(recorder.calls.empty());
}

TEST(ZDelayModulatedProcess, AnInPlaceHostBlockKeepsTheTapsInput) {
  // Dry 0 writes silence over the input before the taps run: they must still hear it.
  Signal apart(2, 1024), shared(2, 1024);
  // Both signals share the default seed, and a new Modulated is built in each round, so the runs
  // differ only in whether input and output share memory.
  for (Signal* s : {&apart, &shared}) {
    Modulated m(0);
    ZDelayTestRig::Set(m->Dry, 0.0);
    ZDelayTestRig::Set(m->Taps[0].Delay, 0.001);
    m.Reset();
    if (s == &shared) {
      // Puts the input into the output buffers, which are then passed as both input and output.
      for (int32_t c = 0; c < 2; ++c) s->out[size_t(c)] = s->in[size_t(c)];
      EXPECT_EQ(m->ProcessModulated(nullptr, m.state, s->Out(0), s->Out(0), 1024, false), 0);
    } else {
      EXPECT_EQ(m.Run(*s, 0, 1024), 0);
    }
  }
  // The delay is 48 samples and the dry signal is off, so a nonzero sample at frame 100 can only
  // be an echo. This rules out that the two outputs agree merely by being silent.
  EXPECT_NE(apart.out[0][100], 0.0f);
  for (int32_t i = 0; i < 1024; ++i) ASSERT_EQ(shared.out[0][size_t(i)], apart.out[0][size_t(i)]) << i;
}

TEST(ZDelayModulatedProcess, ABlockLongerThanTheBuffersRunsInPiecesWithTheSameResult) {
  Modulated whole(0), pieces(0);
  const int32_t capacity = whole->GetTapInputCapacity();
  // Two full buffers and a rest of 100 frames, so the long block has to be split into three
  // pieces, the last one short.
  const int32_t frames = 2 * capacity + 100;
  Signal a(2, frames), b(2, frames);
  for (Modulated* m : {&whole, &pieces}) {
    (*m)->Taps[1].Panel.SetOn(true);
    ZDelayTestRig::Set((*m)->Taps[0].Delay, 0.01);
    // Turns the high-pass half on, so filter state as well as the delay lines must carry over from
    // piece to piece.
    ZDelayTestRig::Set((*m)->MinFrequency, 300.0);
    m->Reset();
  }
  Recorder recorder(*whole);
  EXPECT_EQ(whole.Run(a, 0, frames), 0);
  EXPECT_EQ(recorder.calls.size(), 6u);  // three pieces, two taps
  // Feeds the second delay the same pieces as separate host blocks; the last step passes the
  // remaining 100 frames.
  for (int32_t at = 0; at < frames; at += capacity) pieces.Run(b, at, std::min(capacity, frames - at));
  for (int32_t ch = 0; ch < 2; ++ch)
    for (int32_t i = 0; i < frames; ++i) ASSERT_EQ(a.out[size_t(ch)][size_t(i)], b.out[size_t(ch)][size_t(i)]) << i;
}

TEST(ZDelayModulatedBandPass, HalvesFollowTheirLimits) {
  struct Case {
    double rate, minimum, maximum;
    uint8_t high, low;
  };
  // The high-pass half needs a minimum above 20 Hz and the low-pass half a maximum below 20000 Hz,
  // and the sample rate counts too. 19999 Hz turns the low-pass on at 44.1 kHz but not at 40 kHz,
  // where it lies right at half the rate. 22100 Hz is above half of 44.1 kHz and turns on neither
  // half, and neither does NaN.
  const Case cases[] = {
      {44100.0, 20.0, 20000.0, 0, 0}, {96000.0, 20.0, 20000.0, 0, 0}, {44100.0, 21.0, 19999.0, 1, 1},
      {40000.0, 21.0, 19999.0, 1, 0}, {44100.0, 20.0, 19000.0, 0, 1}, {44100.0, 20.0, 22100.0, 0, 0},
      {44100.0, 22100.0, 20000.0, 0, 0}, {44100.0, std::nan(""), std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate + c.minimum + c.maximum);
    State s;
    s.SetBandPass(c.minimum, c.maximum, 0.5, c.rate, ZDelay::kFeedbackFilter);
    EXPECT_EQ(s.HighPassActive, c.high);
    EXPECT_EQ(s.LowPassActive, c.low);
    // The feedback flag needs at least one active half besides the mode, so an idle filter costs
    // the kernels nothing in the feedback path.
    EXPECT_EQ(s.FilterInFeedback, (c.high || c.low) ? 1 : 0);
  }
  State s;
  s.SetBandPass(100.0, 5000.0, 1.0, 48000.0, ZDelay::kInputFilter);
  // A value of 1.0 comes back as 0.9 held in float and widened to double, hence the long literal;
  // 0.5 passes through unchanged.
  EXPECT_EQ(s.InputLowPass.Q, 0.89999997615814208984375);
  EXPECT_EQ(s.InputHighPass.Q, 0.89999997615814208984375);
  EXPECT_EQ(s.FilterInFeedback, 0);
  s.SetBandPass(100.0, 5000.0, 0.5, 48000.0, ZDelay::kInputFilter);
  EXPECT_EQ(s.InputLowPass.Q, 0.5);
}

TEST(ZDelayModulatedBandPass, DefaultsLeaveTheFeedbackFilterOff) {
  Modulated m;
  m->FilterMode.Value().Set(ZDelay::kFeedbackFilter);
  m.Reset();
  Recorder recorder(*m);
  Signal s(2, 64);
  m.Run(s, 0, 64);
  EXPECT_EQ(m.state.FilterInFeedback, 0);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_NE(Name(recorder.calls[0]).find("_NoFilter_"), std::string::npos);
  // This compares the pointer array and not the samples: s.at_in still has the address that Run
  // passed in, so the taps read the host's buffers directly.
  EXPECT_EQ(recorder.calls[0].inputs, s.at_in.data());  // the unfiltered input
}

TEST(ZDelayModulatedBandPass, TheInputFilterFeedsTheTapsTheHighPassedInput) {
  Modulated m;
  ZDelay& d = *m;
  ZDelayTestRig::Set(d.MinFrequency, 200.0);
  d.FilterMode.Value().Set(ZDelay::kInputFilter);
  m.Reset();
  constexpr int32_t kFrames = 2000;
  Signal s(2, kFrames);
  std::vector<float> seen;
  Recorder recorder(d);
  // Joins the slices from first to first + count, so the collected input is complete however many
  // passes a block takes.
  recorder.inspect = [&](const Call& call) {
    seen.insert(seen.end(), call.inputs[1] + call.first, call.inputs[1] + call.first + call.count);
  };
  // Two blocks instead of one, so the filter's state must carry over at frame 1000 to keep
  // matching the reference.
  m.Run(s, 0, 1000);
  m.Run(s, 1000, 1000);
  ASSERT_EQ(seen.size(), size_t(kFrames));
  EXPECT_EQ(m.state.LowPassActive, 0);
  EXPECT_EQ(m.state.HighPassActive, 1);
  // The cookbook high-pass at 200 Hz, Q 0.5, in double precision.
  const double w = 2.0 * M_PI * 200.0 / kRate, alpha = std::sin(w) / (2.0 * 0.5), a0 = 1.0 + alpha;
  const double b0 = (1.0 + std::cos(w)) / 2.0 / a0, b1 = -(1.0 + std::cos(w)) / a0, a1 = -2.0 * std::cos(w) / a0,
               a2 = (1.0 - alpha) / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (int32_t i = 0; i < kFrames; ++i) {
    const double x = s.in[1][size_t(i)];
    // The high-pass has equal first and last feed-forward coefficients, so b0 also serves x2.
    const double y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
    // The older sample of each pair must be moved before the newer one is overwritten.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    ASSERT_NEAR(seen[size_t(i)], y, 1e-6) << i;
  }
}

// In parallel both taps get the same input array. In serial the second tap reads the output
// buffers, which by then hold the dry signal and the first tap's echo.
TEST(ZDelayModulatedBandPass, SerialSecondTapReadsTheOutputsOfThePass) {
  for (int32_t mode : {ZDelay::kParallel, ZDelay::kSerial}) {
    Modulated m;
    ZDelay& d = *m;
    d.Taps[1].Panel.SetOn(true);
    d.DelayMode.Value().Set(mode);
    // 0.0001 s is 4.8 samples at 48 kHz, and the fraction is dropped.
    ZDelayTestRig::Set(d.Taps[0].Delay, 0.0001);  // 4 samples: echoes within the pass
    m.Reset();
    Signal s(2, 64);
    std::vector<float> second;
    Recorder recorder(d);
    // Copied during the call, because in serial the second tap adds its own echo to the very
    // buffer it reads.
    recorder.inspect = [&](const Call& call) {
      if (call.tap == 1) second.assign(call.inputs[0], call.inputs[0] + call.count);
    };
    m.Run(s, 0, 64);
    ASSERT_EQ(recorder.calls.size(), 2u);
    if (mode == ZDelay::kParallel) {
      EXPECT_EQ(recorder.calls[1].inputs, recorder.calls[0].inputs);
      continue;
    }
    EXPECT_EQ(recorder.calls[1].inputs, recorder.calls[1].outputs);
    // Dry plus the first tap's echo, which starts 4 samples late.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(second[size_t(i)], s.in[0][size_t(i)]);
    EXPECT_NE(second[10], s.in[0][10]);
  }
}

// Serial, the first tap on but without its lines (Shuffle switched on after the set-up),
// the dry signal at unity: the second tap delays the dry signal, as the block processor
// has it, not whatever the output buffers held before the block.
TEST(ZDelayModulatedBandPass, SerialSecondTapAfterAnUnreservedFirstTapDelaysTheDrySignal) {
  Modulated m;
  ZDelay& d = *m;
  d.Taps[1].Panel.SetOn(true);
  d.DelayMode.Value().Set(ZDelay::kSerial);
  ZDelayTestRig::Set(d.Taps[1].Delay, 0.0001);  // 4 samples: the echo within the block
  // Reserves lines while Shuffle is still off. The order matters: setting Shuffle before this call
  // would reserve its lines too, and the first tap would run.
  m.Reset();
  ZDelayTestRig::Set(d.Taps[0].Shuffle, 1.5);    // lines beyond those reserved
  Signal s(2, 64);                               // outputs hold 123 before the block
  std::vector<float> second;
  Recorder recorder(d);
  recorder.inspect = [&](const Call& call) {
    if (call.tap == 1) second.assign(call.inputs[0], call.inputs[0] + call.count);
  };
  m.Run(s, 0, 64);
  // The first tap is passed over without a kernel call, so the only call belongs to the second.
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].tap, 1);
  EXPECT_EQ(recorder.calls[0].inputs, recorder.calls[0].outputs);
  ASSERT_EQ(second.size(), 64u);
  for (int32_t i = 0; i < 64; ++i) ASSERT_EQ(second[size_t(i)], s.in[0][size_t(i)]) << i;
  // Dry plus the echo, four samples late.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(s.out[0][size_t(i)], s.in[0][size_t(i)]) << i;
  // The dry signal stays within 1, so a limit of 4 leaves room for echoes and still catches the
  // old 123 getting into the result.
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < 64; ++i) ASSERT_LT(std::fabs(s.out[size_t(c)][size_t(i)]), 4.0f) << c << " " << i;
}

TEST(ZDelayModulatedTapSetup, LengthsFromDelaySyncAndShuffle) {
  struct Case {
    double delay;
    double shuffle;
    bool sync;     // note factor 2
    double tempo;
    int32_t main;
    int32_t second;  // shuffle line, 0 when Shuffle is off
  };
  // 0.1 s is 4800 samples, and 0.00001 s is 0.48, raised to the minimum of 1. At tempo 240 a beat
  // is 12000 samples and factor 2 makes the cycle 24000. With Shuffle the two lines move apart
  // around L: 1000 + 336 and 1000 - 336. A strongly negative Shuffle still leaves both at 1 or
  // more.
  const Case cases[] = {
      {0.1, 0.0, false, 0.0, 4800, 0},
      {0.00001, 0.0, false, 0.0, 1, 0},
      {0.1, 0.0, true, 240.0, 12000, 0},      // 24000 samples per cycle
      {0.1, 0.0, true, 5760000.0, 4800, 0},   // 1 sample per cycle: no cycle
      {0.1, 0.0, true, 0.0, 4800, 0},         // tempo 0: no cycle
      {0.0208334, 1.0, false, 0.0, 1336, 664},  // L = 1000
      {0.00001, -2.0, false, 0.0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay + c.shuffle + c.tempo);
    Modulated m;
    ZDelay& d = *m;
    ZDelayTestRig::Set(d.Taps[0].Delay, c.delay);
    ZDelayTestRig::Set(d.Taps[0].Shuffle, c.shuffle);
    if (c.sync) {
      d.TapSync[0].Panel.SetOn(true);
      d.TapSync[0].Length.Value().Set(8);
      d.TapSync[0].Update();
      ZPlaybackInfo transport;
      transport.tempo = c.tempo;
      d.UpdateTransport(transport);
      const double tempo = d.GetHostTempo();
      // Expects 24000 for the synced case, 1 for the extreme tempo and 0 for tempo 0. A cycle of
      // one sample or less counts as none, so the line falls back to the 4800 samples set in
      // seconds.
      EXPECT_EQ(d.TapSync[0].GetSamplesPerCycle(&tempo, kRate), c.main == 12000 ? 24000 : c.tempo > 0.0 ? 1 : 0);
    }
    // Has to follow the Shuffle setting, since a tap whose shuffle lines were not reserved is
    // skipped.
    m.Reset();
    Signal s(2, 32);
    m.Run(s, 0, 32);
    for (int32_t ch = 0; ch < 2; ++ch) {
      EXPECT_EQ(m.state.Lines[0][ch].Length, c.main);
      EXPECT_EQ(m.state.ShuffleActive[0], c.second ? 1 : 0);
      if (c.second) {
        EXPECT_EQ(m.state.ShuffleLines[0][ch].Length, c.second);
      }
    }
  }
}

// Fractions are cut off, so 2.5 samples become 2 and 1.9 become 1. The result stays between 1 and
// 480000, which is 10 s at this rate: zero, negative values and NaN give 1, while 12 s and
// infinity give the maximum.
TEST(ZDelayModulatedTapSetup, DelayTimesBecomeWholeSamples) {
  struct Case {
    double seconds;
    int32_t samples;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{0.1, 4800}, {0.00001, 1}, {2.5 / kRate, 2}, {1.9 / kRate, 1}, {0.0, 1},
                        {-3.0, 1},   {nan, 1},     {inf, 480000},   {12.0, 480000}};
  for (const Case& c : cases) EXPECT_EQ(ZDelay::DelayLength(c.seconds, kRate), c.samples) << c.seconds;
}

TEST(ZDelayModulatedTapSetup, AlgorithmPicksTheLineSetter) {
  Modulated m;
  ZDelay& d = *m;
  d.Taps[0].Algorithm.Value().Set(ZDelay::kModern);
  m.Reset();
  Signal s(2, 32);
  m.Run(s, 0, 32);
  EXPECT_EQ(m.state.Lines[0][0].Mode, ZVariableDelayLine::kModern);
  // Changed after Reset on purpose: the next block must switch the line's mode without a new
  // set-up and keep its length of 4800.
  d.Taps[0].Algorithm.Value().Set(ZDelay::kTape);
  m.Run(s, 0, 32);
  EXPECT_EQ(m.state.Lines[0][0].Mode, ZVariableDelayLine::kTape);
  EXPECT_EQ(m.state.Lines[0][0].Length, 4800);
}

TEST(ZDelayModulatedTapSetup, FreezeFadesInAndOut) {
  Modulated m;
  ZDelay& d = *m;
  m.Reset();
  Signal s(2, 64);
  struct Seen {
    uint8_t active;
    float level, step;
    std::string kernel;
  } seen{};
  Recorder recorder(d);
  recorder.inspect = [&](const Call& call) {
    seen = {call.state->FreezeActive[0], call.state->FreezeFade[0], call.state->FreezeFadeStep[0], Name(call)};
  };
  d.Taps[0].Freeze.SetOn(true);
  m.Run(s, 0, 64);
  EXPECT_EQ(seen.active, 1);
  EXPECT_EQ(seen.level, 0.0f);
  // A step of 100 / 48000 per sample takes 480 samples for the full fade, which is 10 ms.
  EXPECT_EQ(seen.step, float(100.0 / kRate));
  EXPECT_NE(seen.kernel.find("_Freeze"), std::string::npos);
  // The fade needs seven and a half blocks of 64, so these 16 reach the top, and the level must
  // stop at exactly 1.
  for (int32_t b = 0; b < 16; ++b) m.Run(s, 0, 64);
  EXPECT_EQ(m.state.FreezeFade[0], 1.0f);

  d.Taps[0].Freeze.SetOn(false);
  m.Run(s, 0, 64);
  // Freeze stays active after it is switched off, because its kernel has to run the fade down with
  // the negative step.
  EXPECT_EQ(seen.active, 1);
  EXPECT_EQ(seen.step, float(-100.0 / kRate));
  // The state clears in the first pass that finds the level at most 1e-10.
  float before = m.state.FreezeFade[0];
  for (int32_t b = 0; b < 20; ++b) {
    m.Run(s, 0, 64);
    // before is the level the previous block left behind, and the set-up judges it ahead of the
    // kernel. The block that brings the level to zero is thus still a freeze block, and the one
    // after it is the first without.
    EXPECT_EQ(seen.active, double(before) - 1e-10 > 0.0 ? 1 : 0) << b;
    before = m.state.FreezeFade[0];
  }
  EXPECT_EQ(seen.active, 0);
  EXPECT_EQ(seen.kernel.find("_Freeze"), std::string::npos);
}

TEST(ZDelayModulatedTapSetup, SilenceFadesTheEchoOnItsWayAndClearsTheRest) {
  struct Case {
    int32_t block;
    int32_t fade;
  };
  // The fade is as long as the block but at most 480 samples, 10 ms at this rate, so 16 frames
  // fade over 16 and 1024 over 480.
  for (const Case& c : {Case{16, 16}, Case{1024, 480}}) {
    SCOPED_TRACE(c.block);
    Modulated m;
    ZDelay& d = *m;
    m.Reset();
    Signal s(2, c.block);
    m.Run(s, 0, c.block);
    for (int32_t ch = 0; ch < 2; ++ch) {
      ZVariableDelayLine& line = m.state.Lines[0][ch];
      // With the whole line at 1, its contents after the set-up are the fade's gain itself.
      std::fill(line.Buffer, line.Buffer + line.Size, 1.0f);
    }
    std::vector<std::vector<float>> lines;
    std::vector<int32_t> reads;
    Recorder recorder(d);
    recorder.inspect = [&](const Call& call) {
      for (int32_t ch = 0; ch < 2; ++ch) {
        const ZVariableDelayLine& line = call.state->Lines[0][ch];
        // Copies the line before the kernel writes new input into it.
        lines.emplace_back(line.Buffer, line.Buffer + line.Size);
        reads.push_back(line.ReadIndex);
      }
    };
    d.Taps[0].Silence.SetOn(true);
    m.Run(s, 0, c.block);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(Name(recorder.calls[0]).find("_Silence"), std::string::npos);
    for (int32_t ch = 0; ch < 2; ++ch) {
      const std::vector<float>& line = lines[size_t(ch)];
      // Wraps positions counted from the read index round the end of the buffer; this works
      // because the line's size is a power of two.
      const int32_t mask = int32_t(line.size()) - 1;
      for (int32_t k = 0; k < int32_t(line.size()); ++k) {
        // Counted from the next sample to be read: with a fade of 16, sample 4 has gain 0.75, and
        // from sample 16 on the line is cleared.
        const float expected = k < c.fade ? float(1.0 - double(k) / c.fade) : 0.0f;
        ASSERT_EQ(line[size_t((reads[size_t(ch)] + k) & mask)], expected) << k;
      }
    }
    // Kept on: no second fade.
    lines.clear();
    m.Run(s, 0, c.block);
    EXPECT_EQ(m.state.SilenceWasOn[0], 1);
  }
}

// The kernel tree: each case sets options and names the kernel its first call runs.
TEST(ZDelayModulatedKernels, TheTreePicksTheNamedKernel) {
  struct Case {
    const char* name;
    std::function<void(ZDelay&)> set;  // settings (before the bookkeeping's first block)
    const char* kernel;
  };
  // An offset of one sample is enough to select the A1 kernel for the left side or the B1 kernel
  // for the right.
  const double oneSample = 1.0 / kRate;
  // Some choices are not obvious from the settings. An input filter gives NoFilter, since it has
  // run before the taps. Silence wins over Freeze. Saturation counts as off at 1e-8 and on at
  // 2e-8. Classic with Silence and Modern uses the Default kernel, but keeps Classic once
  // saturation is on.
  const Case cases[] = {
      {"defaults", [](ZDelay&) {}, "Steady_Default_A0B0_NoFilter_NoSaturation"},
      {"curve", [](ZDelay&) {}, "Smoothed_Default_A0B0_NoFilter_NoSaturation"},
      {"pingpong", [](ZDelay& d) { d.Taps[0].Mode.Value().Set(ZDelay::kPingPong); }, "Steady_PingPong_A0B0_NoFilter_NoSaturation"},
      {"classic", [](ZDelay& d) { d.Taps[0].Mode.Value().Set(ZDelay::kClassic); }, "Steady_Classic_A0B0_NoFilter_NoSaturation"},
      {"left offset", [&](ZDelay& d) { ZDelayTestRig::Set(d.Taps[0].LeftOffset, oneSample); }, "Steady_Default_A1B0_NoFilter_NoSaturation"},
      {"right offset", [&](ZDelay& d) { ZDelayTestRig::Set(d.Taps[0].RightOffset, oneSample); }, "Steady_Default_A0B1_NoFilter_NoSaturation"},
      {"high-pass", [](ZDelay& d) { d.FilterMode.Value().Set(1); ZDelayTestRig::Set(d.MinFrequency, 100.0); }, "Steady_Default_A0B0_Highpass_NoSaturation"},
      {"low-pass", [](ZDelay& d) { d.FilterMode.Value().Set(1); ZDelayTestRig::Set(d.MaxFrequency, 5000.0); }, "Steady_Default_A0B0_Lowpass_NoSaturation"},
      {"band-pass", [](ZDelay& d) { d.FilterMode.Value().Set(1); ZDelayTestRig::Set(d.MinFrequency, 100.0); ZDelayTestRig::Set(d.MaxFrequency, 5000.0); }, "Steady_Default_A0B0_Bandpass_NoSaturation"},
      {"input filter", [](ZDelay& d) { d.FilterMode.Value().Set(0); ZDelayTestRig::Set(d.MinFrequency, 100.0); }, "Steady_Default_A0B0_NoFilter_NoSaturation"},
      {"saturation 1e-8", [](ZDelay& d) { ZDelayTestRig::Set(d.Saturation, 1e-8); }, "Steady_Default_A0B0_NoFilter_NoSaturation"},
      {"saturation 2e-8", [](ZDelay& d) { ZDelayTestRig::Set(d.Saturation, 2e-8); }, "Steady_Default_A0B0_NoFilter_Saturation"},
      {"saturation curve at 0", [](ZDelay&) {}, "Smoothed_Default_A0B0_NoFilter_Saturation"},
      {"freeze", [](ZDelay& d) { d.Taps[0].Freeze.SetOn(true); }, "Steady_Default_A0B0_NoFilter_NoSaturation_Freeze"},
      {"silence over freeze", [](ZDelay& d) { d.Taps[0].Freeze.SetOn(true); d.Taps[0].Silence.SetOn(true); }, "Steady_Default_A0B0_NoFilter_NoSaturation_Silence"},
      {"modern", [](ZDelay& d) { d.Taps[0].Algorithm.Value().Set(1); }, "Steady_Default_A0B0_NoFilter_NoSaturation_Modern"},
      {"classic silence modern", [](ZDelay& d) { d.Taps[0].Mode.Value().Set(1); d.Taps[0].Silence.SetOn(true); d.Taps[0].Algorithm.Value().Set(1); }, "Steady_Default_A0B0_NoFilter_NoSaturation_Silence_Modern"},
      {"classic silence modern, curve, offsets", [&](ZDelay& d) { d.Taps[0].Mode.Value().Set(1); d.Taps[0].Silence.SetOn(true); d.Taps[0].Algorithm.Value().Set(1); ZDelayTestRig::Set(d.Taps[0].LeftOffset, oneSample); ZDelayTestRig::Set(d.Taps[0].RightOffset, oneSample); }, "Smoothed_Default_A1B1_NoFilter_NoSaturation_Silence_Modern"},
      {"classic silence modern, saturated", [](ZDelay& d) { d.Taps[0].Mode.Value().Set(1); d.Taps[0].Silence.SetOn(true); d.Taps[0].Algorithm.Value().Set(1); ZDelayTestRig::Set(d.Saturation, 0.5); }, "Steady_Classic_A0B0_NoFilter_Saturation_Silence_Modern"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Modulated m;
    ZDelay& d = *m;
    d.Taps[0].Mode.Value().Set(ZDelay::kDefault);
    c.set(d);
    m.Reset();
    // Records the case's settings as the previous block, so that the writes below count as moves.
    m->PrepareModulatedBlock(64);
    // A move the next block's bookkeeping sees: a curve.
    if (std::string(c.kernel).rfind("Smoothed", 0) == 0) Automate(d.Taps[0].Feedback, 0.9);
    // 5e-10 is below the level at which a steady saturation counts as on, yet the saturating
    // kernel is expected, because a curve selects it whatever its values are.
    if (std::string(c.name).find("saturation curve") == 0) Automate(d.Saturation, 5e-10);
    Recorder recorder(d);
    Signal s(2, 64);
    m.Run(s, 0, 64);
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(Name(recorder.calls[0]), std::string("ZDelay::ProcessTap_") + c.kernel);
  }
}

// Blocks of every size, values that are not finite, a sub-block size of 0 and tempos that
// give no cycle: no crash, no line access out of range, finite output.
TEST(ZDelayModulatedProcess, BadInputGivesFiniteOutput) {
  Modulated m;
  ZDelay& d = *m;
  const int32_t saved = d.GetSharedContext().maxLFOBlockSize;
  d.GetSharedContext().maxLFOBlockSize = 0;
  d.Taps[1].Panel.SetOn(true);
  d.Taps[1].Mode.Value().Set(ZDelay::kPingPong);
  d.Taps[1].Algorithm.Value().Set(ZDelay::kModern);
  ZDelayTestRig::Set(d.Taps[1].Shuffle, 1.5);
  d.FilterMode.Value().Set(ZDelay::kFeedbackFilter);
  d.TapSync[1].Panel.SetOn(true);
  d.TapSync[1].Update();
  // Comes after Shuffle and both taps are set, so the lines they need are reserved and the second
  // tap really runs.
  m.Reset();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  Signal s(2, 65536);
  // The sizes run from a single frame to the full length of the signal. The state is kept
  // throughout, so a value that is not finite and got into a line or filter could still surface in
  // a later block.
  for (int32_t block : {1, 7, 100, 4097, 65536}) {
    for (double bad : {nan, inf, -inf, 1e300}) {
      SCOPED_TRACE(std::to_string(block) + " " + std::to_string(bad));
      for (double tempo : {0.0, -5.0, nan}) {
        ZPlaybackInfo transport;
        transport.tempo = tempo;
        d.UpdateTransport(transport);
        // Goes through the common base type so that gains, times, panorama, filter and saturation
        // receive the bad number in the same block.
        for (ZValueParameter* p : {static_cast<ZValueParameter*>(&d.Taps[0].Gain), static_cast<ZValueParameter*>(&d.Taps[1].Feedback),
                                   static_cast<ZValueParameter*>(&d.Taps[0].Delay), static_cast<ZValueParameter*>(&d.Taps[1].Panorama),
                                   static_cast<ZValueParameter*>(&d.MinFrequency), static_cast<ZValueParameter*>(&d.MaxFrequency),
                                   static_cast<ZValueParameter*>(&d.Resonance), static_cast<ZValueParameter*>(&d.Saturation)})
          Automate(*p, bad);
        EXPECT_EQ(m.Run(s, 0, block), 0);
        for (int32_t ch = 0; ch < 2; ++ch)
          for (int32_t i = 0; i < block; ++i) ASSERT_TRUE(std::isfinite(s.out[size_t(ch)][size_t(i)])) << ch << " " << i;
      }
    }
  }
  d.GetSharedContext().maxLFOBlockSize = saved;
}

TEST(ZDelayModulatedProcess, NoAllocationAfterWarmUp) {
  for (bool curves : {false, true}) {
    SCOPED_TRACE(curves);
    Modulated m;
    ZDelay& d = *m;
    d.Taps[1].Panel.SetOn(true);
    ZDelayTestRig::Set(d.MinFrequency, 100.0);
    m.Reset();
    Signal s(2, 512);
    ZModulationVoice* voice = d.GetModulationVoice();
    // The warm-up block also brings the Signal's pointer arrays to size, so Run itself adds no
    // allocation to the count below.
    m.Run(s, 0, 512, voice);
    ZAllocationCounter counter;
    for (int32_t b = 0; b < 8; ++b) {
      // Alternates between the taps and writes 0.1 up to 0.8, a new value in each block, so each
      // counted block has a curve to work out.
      if (curves) Automate(d.Taps[b & 1].Gain, 0.1 * (b + 1));
      m.Run(s, 0, 512, voice);
    }
    EXPECT_EQ(counter.Count(), 0);
  }
}

// A nested engine drives the delay through its context protocol: the voice's part is a
// delay state of its own, set up when the note triggers it, and the block runs on it.
TEST(ZDelayModulatedEngine, ANestedEngineRunsTheDelayOnItsVoiceState) {
  // While scope lives, the engine creates a module of this name through the lambda, which sets the
  // hosted and modulation flags before the engine gets the delay.
  ZModuleConstructors::Scoped scope(ZString("Delay"), [](const ZCreationContext&) -> ZAudioPlugin* {
    auto* d = new ZDelay();
    d->SetPluginFlag(ZAudioPlugin::kHostedModuleFlag | ZAudioPlugin::kModulationFlag, true);
    return d;
  });
  ZVexaPlugin engine(ZCreationContext{nullptr, ZString("Test"), ZString()}, false, 6);
  engine.SetInputCount(1);
  engine.SetOutputCount(1);
  engine.SetSampleRate(kRate);
  engine.PrepareParameters();
  engine.Setup();
  ZAudioPluginModular::ModuleRecord* record = engine.CreateModule({0, 0}, *engine.FindModuleInfo(ZString("Delay")), false);
  ASSERT_NE(record, nullptr);
  engine.RebuildGraph(true);
  auto* delay = dynamic_cast<ZDelay*>(record->GetModule());
  ASSERT_NE(delay, nullptr);
  ASSERT_TRUE(delay->HasModulationFlag());
  ZDelayTestRig::Set(delay->Taps[0].Delay, 0.001);  // 48 samples

  // With a null pointer the call only returns the size needed; the second call builds the context
  // in the memory given.
  const int32_t size = engine.BuildModulationContext(nullptr, 0);
  // The element type gives the storage the strictest standard alignment, and the extra element
  // makes up for the division rounding down.
  std::vector<std::max_align_t> storage(size_t(size) / sizeof(std::max_align_t) + 1);
  ASSERT_EQ(engine.BuildModulationContext(storage.data(), size), size);
  auto* context = static_cast<ZModulationContext*>(reinterpret_cast<ZModulationContextPart*>(storage.data()));
  ASSERT_EQ(context->count, 1);
  auto* state = dynamic_cast<State*>(&context->Part(0));
  ASSERT_NE(state, nullptr);
  ZMIDINoteEvent note;
  note.kind = ZMIDINoteEvent::kNoteOn;
  note.note = 60;
  note.value = 1.0;
  // The trigger prepares the voice's delay state for the delay's channel count, so it has to come
  // before the block is processed.
  EXPECT_TRUE(engine.TriggerModulationContext(note, context));
  EXPECT_TRUE(state->triggered);
  EXPECT_EQ(state->GetChannelCount(), delay->GetChannelCount());

  constexpr int32_t kBlock = 256;
  std::vector<std::vector<float>> in(2, std::vector<float>(kBlock, 0.0f)), out(2, std::vector<float>(kBlock, 9.0f));
  // A single impulse keeps dry and echo apart: the dry signal is at frame 0 and the first echo at
  // frame 48, with silence at 47.
  in[0][0] = in[1][0] = 1.0f;
  std::vector<float*> ins = {in[0].data(), in[1].data()}, outs = {out[0].data(), out[1].data()};
  Recorder recorder(*delay);
  engine.PrepareModulatedBlock(kBlock);
  EXPECT_EQ(engine.ProcessModulatedContext(1, context, ins.data(), outs.data(), kBlock, false), 0);
  ASSERT_EQ(recorder.calls.size(), 1u);
  // The kernel must have worked on the state inside the context; the last check confirms that this
  // is not the delay's own.
  EXPECT_EQ(recorder.calls[0].state, state);
  EXPECT_EQ(out[0][0], 1.0f);  // dry
  EXPECT_NE(out[0][48], 0.0f);  // the first echo
  EXPECT_EQ(out[0][47], 0.0f);
  EXPECT_EQ(state->Lines[0][0].Length, 48);
  EXPECT_NE(&delay->ProcessState, state);
  // The context was built inside raw storage that the vector releases without destroying what is
  // in it, so its destructor has to be called by hand.
  static_cast<ZModulationContextPart*>(context)->~ZModulationContextPart();
}

} // namespace

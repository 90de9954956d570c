// The flanger's per-sample routine, one instance per combination of its five options
// (DelayedDry, Saturate, RangeGlide, DepthRamp, Jet), indexed as the block processing
// chooses them: 16 DelayedDry + 8 Saturate + 4 RangeGlide + 2 DepthRamp + Jet. Within an
// instance the ring reader the rings were sized for is chosen once per call.
#include "modules/flanger/ZFlanger.h"

#include "library/kernels/ZVectorArithmetic.h"
#include "modules/modulation/ZDelayCursor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

struct CubicReader {
  static float Read(const ZModulatedRingCursor& ring, double p) { return ring.ReadCubic(p); }
};
struct SincReader {
  static float Read(const ZModulatedRingCursor& ring, double p) { return ring.ReadSinc(p); }
};


// Renders one channel of a block from a prepared position curve. Filter states, glide and line
// positions are worked on in local copies and cursors, and count only once they are stored back at
// the end. Each input sample is read before the output at the same index is written, so in and out
// may be the same buffer.
template <bool DelayedDry, bool Saturate, bool RangeGlide, bool DepthRamp, bool Jet, class Reader>
void ProcessChannel(ZFlanger& module, ZFlangerState& st, int32_t c, const double* curve, const ZFlanger::Ramps& ramps,
                    double q, const float* in, float* out, int32_t n) {
  double r = st.CurrentRange, s = st.RangeStep;
  const double target = st.RangeTarget;
  double depth = ramps.depth, jet = ramps.jet, jetPhase = ramps.jetPhase, feedback = ramps.feedback;
  // Depth 1 gives wet 1 and dry 1, depth 1.5 gives wet 1 and dry 0.5, and depth -2 gives the
  // inverted wet signal with no dry. Without DepthRamp these two gains hold for the whole block.
  double wetGain = std::clamp(depth, -1.0, 1.0), dryGain = std::min(2.0 - std::fabs(depth), 1.0);
  const double increment = st.Increment;

  ZModulatedRingCursor ring(st.Rings[size_t(c)]);
  ZDelayCursor pre(st.PreDelays[size_t(c)]);
  ZDelayCursor dry(st.DryLines[size_t(c)]);

  const ZBiquadFilter& lowPass = module.LowPass;
  const ZBiquadFilter& highPass = module.HighPass;
  ZFlangerState::Section low = st.LowPassStates[c], high = st.HighPassStates[c];
  ZSaturator& saturator = st.Saturator;
  ZSaturatorState* saturatorState = &st.SaturatorStates[c];
  const ZSignalGenerator& generator = module.Generator;

  // Three passes over the block, possible because the options are fixed: the flanging
  // signal into the ring does not depend on the ring, so it runs first (pre-delay,
  // filters, saturator); then the ring with its feedback; then the mix.
  float* work = module.GetScratch().work.get();
  float* wets = module.GetScratch().wets.get();
  for (int32_t i = 0; i < n; ++i) {
    const float y = pre.Exchange(in[i]);
    float v = float(high.Process(highPass, low.Process(lowPass, double(y))));
    if constexpr (Saturate) v = saturator.SampleFunction(&saturator, saturatorState, v);
    work[i] = v;
  }
  // The read comes before the write, because the wet sample is fed back into the value written in
  // the same step. The curve runs from -2 to 0, so a range of 100 samples and a curve value of
  // -1.5 give p = -150. p uses the range from before this sample's glide step.
  for (int32_t i = 0; i < n; ++i) {
    const double p = curve[i] * r;
    if constexpr (RangeGlide) ZFlangerState::Glide(r, s, target);
    const float wet = Reader::Read(ring, p);
    // The clamp bounds what the ring holds, so even full feedback can't build up past 10 in
    // magnitude.
    ring.Write(std::clamp(float(feedback * double(wet)) + work[i], -10.0f, 10.0f));
    wets[i] = wet;
    feedback += ramps.feedbackStep;
  }
  for (int32_t i = 0; i < n; ++i) {
    double jetGain = 1.0;
    if constexpr (Jet) {
      q += increment;
      const double g = generator.GetValue(q + jetPhase);
      // For g from -1 to 1 the gain only lowers the signal: jet 0.5 gives 0.5 at g = -1 and 1 at g
      // = 1, while jet -0.5 gives the reverse.
      jetGain = jet >= 0.0 ? 1.0 + jet * (0.5 * g - 0.5) : 1.0 + jet * (0.5 * g + 0.5);
      jet += ramps.jetStep;
      jetPhase += ramps.jetPhaseStep;
    }
    const float x = in[i];
    float d = x;
    if constexpr (DelayedDry) d = dry.Exchange(x);
    if constexpr (DepthRamp) {
      wetGain = std::clamp(depth, -1.0, 1.0);
      dryGain = std::min(2.0 - std::fabs(depth), 1.0);
      depth += ramps.depthStep;
    }
    if constexpr (Jet) out[i] = float(wetGain * double(wets[i]) * jetGain + double(d) * dryGain);
    else out[i] = float(wetGain * double(wets[i]) + double(d) * dryGain);
  }
  ring.Store();
  pre.Store(st.PreDelays[size_t(c)]);
  if constexpr (DelayedDry) dry.Store(st.DryLines[size_t(c)]);
  st.LowPassStates[c] = low;
  st.HighPassStates[c] = high;
  if constexpr (RangeGlide) {
    st.CurrentRange = r;
    st.RangeStep = s;
  }
}

template <bool DelayedDry, bool Saturate, bool RangeGlide, bool DepthRamp, bool Jet>
void ProcessChannels(ZFlanger& module, const ZFlanger::Ramps& ramps, float** inputs, float** outputs, int32_t n) {
  if (n <= 0) return;
  ZFlangerState& st = module.GetModuleLFOState();
  const int32_t channels = std::min<int32_t>(module.GetChannelCount(), int32_t(st.Rings.size()));
  const double W = module.PhaseDifference.GetProcessing();
  const double m = module.MinRange.GetProcessing();
  double* curve = module.GetScratch().curve.get();
  // Every channel starts from the same glide; the last one's end is the state's.
  const double r0 = st.CurrentRange, s0 = st.RangeStep;
  // For negative W the offsets start high and count down, which keeps the first nine channels at
  // or above zero: W = -0.25 gives 2.0, 1.75, 1.5 and so on.
  double offset = W < 0.0 ? -8.0 * W : 0.0;
  for (int32_t c = 0; c < channels; ++c, offset += W) {
    st.CurrentRange = r0;
    st.RangeStep = s0;
    const float* in = inputs[c];
    float* out = outputs[c];
    if (!in || !out) continue;
    module.RenderLFO(st, c, st.Phase + offset, st.Increment, curve, n);
    // Shifts the LFO down by 1 and limits it to -2 .. 0. The minimum range then squeezes the curve
    // towards -2: with m = 0.3 a 0 becomes -0.6 while -2 stays -2.
    ScaleAndOffset(curve, curve, n, 1.0, -1.0);
    ClampDouble(curve, curve, n, -2.0, 0.0);
    if (m > 1e-8) ScaleAndOffset(curve, curve, n, 1.0 - m, -2.0 * m);
    const double q = st.Phase + offset;
    if (st.RingSinc)
      ProcessChannel<DelayedDry, Saturate, RangeGlide, DepthRamp, Jet, SincReader>(module, st, c, curve, ramps, q, in,
                                                                                   out, n);
    else
      ProcessChannel<DelayedDry, Saturate, RangeGlide, DepthRamp, Jet, CubicReader>(module, st, c, curve, ramps, q, in,
                                                                                    out, n);
  }
}

// Bit 16 is the first template argument and bit 1 the last, so instance 21 = 16 + 4 + 1 has
// delayed dry, range glide and jet. The bits must agree with the option enum in ZFlanger.
template <int I>
constexpr ZFlanger::ProcessChannelsFn Instance() {
  return &ProcessChannels<(I & 16) != 0, (I & 8) != 0, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0>;
}

template <int... I>
constexpr auto Table(std::integer_sequence<int, I...>) {
  return std::array<ZFlanger::ProcessChannelsFn, sizeof...(I)>{Instance<I>()...};
}

constexpr auto kTable = Table(std::make_integer_sequence<int, ZFlanger::kInstances>());

} // namespace

// Spelled out because a C array can't be initialised from a std::array. Entry k must be kTable[k],
// as the index is made of the option bits.
const ZFlanger::ProcessChannelsFn ZFlanger::kProcessChannels[kInstances] = {
    kTable[0],  kTable[1],  kTable[2],  kTable[3],  kTable[4],  kTable[5],  kTable[6],  kTable[7],
    kTable[8],  kTable[9],  kTable[10], kTable[11], kTable[12], kTable[13], kTable[14], kTable[15],
    kTable[16], kTable[17], kTable[18], kTable[19], kTable[20], kTable[21], kTable[22], kTable[23],
    kTable[24], kTable[25], kTable[26], kTable[27], kTable[28], kTable[29], kTable[30], kTable[31]};

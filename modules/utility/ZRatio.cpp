/*
 * Sends the main input through volume, panorama and gain into the outputs, then blends the raw
 * side-chain into those outputs in place. Both processing paths follow that order and stop after
 * the gain stage when there is no separate side-chain. They differ in where the ratio comes from:
 * the block path ramps from the previous value to the current one, while the modulated path relies
 * on the bookkeeping that PrepareModulatedBlock refreshes beforehand. In both, ZRatioLaw turns
 * ratios into a side gain and a main gain, and MixConstant or MixCurves applies them.
 */
#include "modules/utility/ZRatio.h"

#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/modulation/ZParameterModulation.h"
#include "modules/modulation/ZModuleSupport.h"
#include "modules/modulation/ZModuleVoiceState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Samples per piece of a ramped block. It sizes the stack arrays: two float arrays (8 KB) in the
// block path and three (12 KB) in the modulated one.
constexpr int32_t kPiece = 1024;

const char kRatioHelp[] =
    "<name>Ratio</name> defines ratio between the 2 inputs, the main one and side-chain. It is the main feature of this "
    "plugin. It is often handy when having 2 different signals to mix them in requested ratio.";
const char kGainHelp[] =
    "<name>Input gain</name> defines the input gain applied to the input only, not the side-chain. It serves as "
    "compensation for volume differences between input and side-chain.";
const char kVolumeHelp[] =
    "<name>Volume</name> defines the input volume adjustment applied to the input only, not the side-chain. It is "
    "basically only alternative to gain with different range.";
const char kPanoramaHelp[] = "<name>Panorama</name> defines the panorama applied to the input.";
const char kModeHelp[] =
    "<name>Mode</name> defines how the 2 signals are merged. You can see the profile in the bottom of the plugin.";

} // namespace

ZRatio::ZRatio(const ZCreationContext&, const ZString& creationId) : ZAudioPlugin(creationId) {
  Panorama.Value().SetSteps(0.0005, 0.005);
  SetIdentity(ZString("ZRatio"), ZString("Tools"));
  SetInputCount(2);
  SetMultiparameterCount(2);
  SetModulatorCount(2);
}

ZRatio::~ZRatio() = default;

ZAudioPlugin* ZRatio::Create(const ZCreationContext& context) {
  auto* module = new ZRatio(context);
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

void ZRatio::ParametersChanged() { RequestEditorUpdate(1); }

void ZRatio::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  using S = ZModuleSupport;
  // Applied to the four continuous parameters after their Init. Mode is left out: it keeps the
  // notification flag that Init gave it and is not offered for modulation.
  auto quiet = [this](ZValueParameter& p) {
    p.SetFlag(ZParameterBase::kNotifyOwner, false);
    S::EnableModulationIfOffered(*this, p);
  };
  S::PrepareValue(Ratio.Value(), 0.0, 1.0, 0.5);
  Ratio.Init(this, ZString("Ratio"), ZString(), ZString(kRatioHelp));
  quiet(Ratio);
  S::PrepareValue(Gain.Value(), -24.0, 24.0, 0.0);
  Gain.Init(this, ZString("Gain"), ZString(), ZString(kGainHelp));
  Gain.SetShortName(ZString("Input"));
  quiet(Gain);
  S::PrepareValue(Volume.Value(), 0.0, 1.0, 1.0);
  Volume.Init(this, ZString("Volume"), ZString(), ZString(kVolumeHelp));
  quiet(Volume);
  S::PrepareValue(Panorama.Value(), -1.0, 1.0, 0.0);
  Panorama.Init(this, ZString("Panorama"), ZString("panorama"), ZString(kPanoramaHelp));
  Panorama.SetColour(0xFF007F7D);
  quiet(Panorama);
  Mode.Value().SetOptions(ZRatioLaw::kModeNames, ZRatioLaw::kModes);
  // The preset index 2 is "Constant power". With Ratio at 0.5 both gains are sin(pi/4), about
  // 0.7071.
  Mode.Init(this, ZString("Mode"), ZString(), ZString(kModeHelp), 2);

  // Emptied first, so that a repeated set-up does not enter the parameters twice.
  bookkeeping_.Clear();
  bookkeeping_.Add(Ratio);
  bookkeeping_.Add(Gain);
  bookkeeping_.Add(Volume);
  bookkeeping_.Add(Panorama);
}

// The buses lie one after another in a flat channel list, so with a stride of 2 the side-chain
// starts at inputs[2]. The input count is checked before that entry is read, since with one bus it
// may lie past the end of the list. The first channel decides for the whole bus.
float* const* ZRatio::SideChain(float** inputs) const {
  const int32_t c = GetChannelStride();
  if (!inputs || GetInputCount() < 2) return nullptr;
  float* const* sides = inputs + c;
  if (!sides[0] || sides[0] == inputs[0]) return nullptr;
  return sides;
}

// The outputs must already hold the processed main signal, as they are scaled in place.
void ZRatio::MixConstant(float* const* outputs, float* const* sides, int32_t count, float sideGain, float mainGain) {
  for (int32_t i = 0; i < GetChannelCount(); ++i) {
    float* out = outputs[i];
    // A bus may leave a channel unconnected.
    if (!out) continue;
    // A main gain of 0 clears the channel instead of multiplying, which also removes NaN and
    // infinite samples; a gain of 1 needs no work. With the linear law at ratio 1 the output
    // becomes a plain copy of the side-chain.
    if (mainGain == 0.0f) std::memset(out, 0, sizeof(float) * size_t(count));
    else if (mainGain != 1.0f) ScaleAndOffset(out, out, count, mainGain, 0.0f);
    if (sideGain != 0.0f && sides[i]) AddScaled(out, sides[i], count, sideGain);
  }
}

// The signals are read from sample `first` on, but the gain arrays hold just this piece and start
// at index 0.
void ZRatio::MixCurves(float* const* outputs, float* const* sides, int32_t first, int32_t n, const float* sideGains,
                       const float* mainGains) {
  for (int32_t i = 0; i < GetChannelCount(); ++i) {
    if (!outputs[i] || !sides[i]) continue;
    float* out = outputs[i] + first;
    const float* side = sides[i] + first;
    for (int32_t k = 0; k < n; ++k) out[k] = out[k] * mainGains[k] + side[k] * sideGains[k];
  }
}

void ZRatio::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0 || !inputs) return;
  ApplyPanorama(Volume, Panorama, inputs, outputs, count, 1.0, 0.0, false);
  ApplyGainInPlace(Gain, outputs, count, 1.0);
  float* const* sides = SideChain(inputs);
  if (!sides) return;
  // Taken once per block, so a new mode applies from the block's first sample without a ramp; only
  // Ratio is ramped.
  Law.Mode = Mode.Value().Get();
  const double now = Ratio.GetProcessing(), before = Ratio.GetPrevious();
  // A resting ratio needs one pair of gains for the whole block.
  if (std::fabs(now - before) < 1e-10) {
    float side = 0.0f, main = 0.0f;
    Law.GetGains(now, side, main);
    MixConstant(outputs, sides, count, side, main);
    return;
  }
  // Sample k gets before + k x step, so the last one stays a step short of the target and the next
  // block begins on it. From 0.2 to 0.6 in 4 samples the ratios are 0.2, 0.3, 0.4 and 0.5.
  const double step = (now - before) / double(count);
  Ratio.SetPrevious(now);
  float sideGains[kPiece], mainGains[kPiece];
  // 2500 samples run as 1024, 1024 and 452. Each piece computes its start from the block's start,
  // so the ramp continues across the joints.
  for (int32_t first = 0; first < count; first += kPiece) {
    const int32_t n = std::min(kPiece, count - first);
    Law.RampCurves(before + double(first) * step, step, n, sideGains, mainGains);
    MixCurves(outputs, sides, first, n, sideGains, mainGains);
  }
}

// The parameter reaction comes before the update, so the statuses that ProcessModulatedContext
// reads are taken after it.
void ZRatio::PrepareModulatedBlock(int32_t) {
  ParametersChangedIfFlagged();
  bookkeeping_.Update();
}

int32_t ZRatio::ProcessModulatedContext(int32_t, ZModulationContextPart* part, float** inputs, float** outputs,
                                        int32_t samples, bool) {
  if (samples <= 0 || !outputs || !inputs) return 0;
  ZModulationVoice* voice = ZModuleVoiceState::VoiceOf(*this, part);
  ApplyVolumePanorama(voice, Volume, Panorama, inputs, outputs, samples, false);
  ApplyGainDecibelModulated(voice, Gain, outputs, outputs, samples, 1.0f, GetChannelCount());
  float* const* sides = SideChain(inputs);
  if (!sides) return 0;
  Law.Mode = Mode.Value().Get();
  const ZBlockBookkeeping::Status* status = bookkeeping_.Find(Ratio);
  const ZParameterModulation* block = Ratio.GetModulation();
  // One ratio serves the whole block when Ratio has no modulation, no bookkeeping entry, or a
  // steady one; otherwise each sample gets its own value below.
  if (!block || !status || status->steady) {
    double r = Ratio.GetProcessing();
    if (block && status && status->active) {
      // The modulated value at the block start.
      const double min = Ratio.Value().GetMin(), max = Ratio.Value().GetMax();
      // An empty range gives 0 instead of a division by zero. The modulation then acts on the
      // curved position, not on the raw value, and the result is mapped back through the curve
      // into the range.
      const double n = max > min ? std::clamp((status->start - min) / (max - min), 0.0, 1.0) : 0.0;
      const double moved = block->ApplyToNormalized(Ratio.Value().CurveToNormalized(n), voice, 0);
      r = min + (max - min) * Ratio.Value().CurveFromNormalized(moved);
    }
    float side = 0.0f, main = 0.0f;
    Law.GetGains(r, side, main);
    MixConstant(outputs, sides, samples, side, main);
    return 0;
  }
  float ratios[kPiece], sideGains[kPiece], mainGains[kPiece];
  for (int32_t first = 0; first < samples; first += kPiece) {
    const int32_t n = std::min(kPiece, samples - first);
    // It is given the whole block length besides the piece's offset and size, and writes the
    // piece's values from ratios[0] on.
    Ratio.FillBlock(voice, first, n, samples, ratios);
    // MapCurves limits the ratios to 0..1 and takes NaN as 0, so modulation beyond either end
    // holds the gains of that end.
    Law.MapCurves(ratios, n, sideGains, mainGains);
    MixCurves(outputs, sides, first, n, sideGains, mainGains);
  }
  return 0;
}

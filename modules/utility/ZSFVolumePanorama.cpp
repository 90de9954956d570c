/*
 * Runs a chain of level, balance and width stages in which the first stage reads the inputs and
 * the later ones work in place on the outputs. SetupParameters gives the parameters their ranges
 * and fills bookkeeping_ with the five that may be modulated; PrepareModulatedBlock updates that
 * list for a modulated block. ProcessBasicPlugin handles whole blocks and copies the input when
 * PassesInputUnchanged finds nothing to do, while ProcessModulatedContext processes for one voice.
 * Both decisions about a block rest on comparing each parameter's processing value with its
 * previous one.
 */
#include "modules/utility/ZSFVolumePanorama.h"

#include "modules/modulation/ZModuleSupport.h"
#include "modules/modulation/ZModuleVoiceState.h"

#include <cmath>

ZSFVolumePanorama::ZSFVolumePanorama(const ZCreationContext&, const ZString& creationId) : ZAudioPlugin(creationId) {
  // Both pairs of steps are 1/4000 and 1/400 of the ranges given in SetupParameters, which span 1
  // for the volume and 2 for the panorama.
  Volume.Value().SetSteps(0.00025, 0.0025);
  Panorama.Value().SetSteps(0.0005, 0.005);
  SetIdentity(ZString("ZSFVolumePanorama"), ZString("Filter"));
}

ZSFVolumePanorama::~ZSFVolumePanorama() = default;

ZAudioPlugin* ZSFVolumePanorama::Create(const ZCreationContext& context) {
  auto* module = new ZSFVolumePanorama(context);
  // Only modules made here get the flag; constructing the class directly leaves it unset.
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

void ZSFVolumePanorama::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  using S = ZModuleSupport;
  // Shared last step for the parameters, run after Init. The two channel gains pass false and so
  // are never offered modulation.
  auto finish = [this](ZValueParameter& p, bool modulated) {
    p.SetFlag(ZParameterBase::kNotifyOwner, false);
    if (modulated) S::EnableModulationIfOffered(*this, p);
  };

  S::PrepareValue(Volume.Value(), 0.0, 1.0, 1.0);
  Volume.Init(this, ZString("Volume"), ZString("Volume"), ZString("<name>Volume</name> controls the output level."));
  finish(Volume, true);

  S::PrepareValue(Gain.Value(), -24.0, 24.0, 0.0);
  Gain.Init(this, ZString("Gain"), ZString("Gain"), ZString("<name>Output gain</name> defines the output gain."));
  Gain.SetShortName(ZString("Output"));
  finish(Gain, true);

  S::PrepareValue(Panorama.Value(), -1.0, 1.0, 0.0);
  Panorama.Init(this, ZString("Panorama"), ZString("Panorama"),
                ZString("<name>Panorama</name> defines the output panorama."));
  finish(Panorama, true);

  S::PrepareValue(PanoramaLaw.Value(), -12.0, 12.0, 6.0);
  PanoramaLaw.Init(this, ZString("Panorama law"), ZString("PanoramaLaw"), S::SharedText("P_PanLaw"));
  finish(PanoramaLaw, true);

  S::PrepareValue(GainLeft.Value(), -24.0, 24.0, 0.0);
  GainLeft.Init(this, ZString("Gain left"), ZString("GainLeft"),
                ZString("<name>Gain left</name> defines the output volume adjustment for the left channel."));
  finish(GainLeft, false);

  S::PrepareValue(GainRight.Value(), -24.0, 24.0, 0.0);
  GainRight.Init(this, ZString("Gain right"), ZString("GainRight"),
                 ZString("<name>Gain right</name> defines the output volume adjustment for the right channel."));
  finish(GainRight, false);

  S::PrepareValue(Widening.Value(), -1.0, 2.0, 0.0);
  // Drawn from 0 % widening (a third of the way from -1 to 2), not from "Mono".
  Widening.Value().SetOrigin(1.0 / 3.0);
  Widening.InitWideValue(this, ZString("Widening"), ZString("Widening"), S::SharedText("P_Widening"));
  finish(Widening, true);

  // Cleared first, so a second set-up does not enter the same parameters twice. The list holds
  // those finished with modulation above; keep the two in step.
  bookkeeping_.Clear();
  for (ZValueParameter* p : {static_cast<ZValueParameter*>(&Volume), static_cast<ZValueParameter*>(&Gain),
                             static_cast<ZValueParameter*>(&Panorama), static_cast<ZValueParameter*>(&PanoramaLaw),
                             static_cast<ZValueParameter*>(&Widening)})
    bookkeeping_.Add(*p);
}

namespace {
// The previous value must be neutral too. A volume going from 0.5 back to 1.0 is already neutral
// in its processing value but still has a ramp to play, and copying that block would make the
// level jump.
bool Neutral(const ZValueParameter& p, double neutral) {
  return std::fabs(p.GetProcessing() - neutral) < 1e-10 && std::fabs(p.GetPrevious() - neutral) < 1e-10;
}
} // namespace

// Looks only for movement, not for neutral values: a steady gain of 6 dB returns false here,
// although the block still has to be processed. The 1e-10 tolerance matches Neutral.
bool ZSFVolumePanorama::SubBlockLengthMatters() {
  for (const ZValueParameter* p : {static_cast<const ZValueParameter*>(&Gain), static_cast<const ZValueParameter*>(&Volume),
                                   static_cast<const ZValueParameter*>(&GainLeft), static_cast<const ZValueParameter*>(&GainRight),
                                   static_cast<const ZValueParameter*>(&Panorama), static_cast<const ZValueParameter*>(&Widening)})
    if (std::fabs(p->GetProcessing() - p->GetPrevious()) >= 1e-10) return true;
  return false;
}

// One moving or non-neutral stage is enough to refuse the copy. The pan law does not take part in
// the decision.
bool ZSFVolumePanorama::PassesInputUnchanged() const {
  return Neutral(Gain, 0.0) && Neutral(Volume, 1.0) && Neutral(GainLeft, 0.0) && Neutral(GainRight, 0.0) &&
         Neutral(Panorama, 0.0) && Neutral(Widening, 0.0);
}

void ZSFVolumePanorama::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0) return;
  // Every stage at its neutral value and not moving: the block passes.
  if (PassesInputUnchanged()) {
    CopyChannels(inputs, outputs, count);
    return;
  }
  // The only stage that reads inputs. Those after it must take outputs, or the gain applied here
  // would be lost.
  ApplyGain(Gain, inputs, outputs, count, 1.0, false);
  ApplyGain(Volume, outputs, outputs, count, 1.0, false);
  ApplyGainChannel(GainLeft, outputs[0], outputs[0], count, 1.0, false);
  // A mono plug-in ends here, because outputs[1] does not belong to it and the remaining stages
  // need two channels.
  if (GetChannelCount() < 2) return;
  ApplyGainChannel(GainRight, outputs[1], outputs[1], count, 1.0, false);
  ApplyBalanceWithGain(Panorama, PanoramaLaw, outputs[0], outputs[1], outputs[0], outputs[1], count, false);
  // The last argument asks for loudness normalisation, so full mono gives (L + R) / sqrt 2 and not
  // the plain average.
  ApplyStereoWidening(Widening, outputs, count, true);
}

void ZSFVolumePanorama::PrepareModulatedBlock(int32_t) {
  ParametersChangedIfFlagged();
  bookkeeping_.Update();
}

// The length comes from samples; the leading count and the closing flag are ignored. An empty
// block or missing outputs returns 0 before the voice is looked up.
int32_t ZSFVolumePanorama::ProcessModulatedContext(int32_t, ZModulationContextPart* part, float** inputs,
                                                   float** outputs, int32_t samples, bool) {
  if (samples <= 0 || !outputs) return 0;
  ZModulationVoice* voice = ZModuleVoiceState::VoiceOf(*this, part);
  ApplyGainDecibelModulated(voice, Gain, inputs, outputs, samples, 1.0f, GetChannelCount());
  ApplyVolume(voice, Volume, outputs, outputs, samples, false);
  ApplyBalanceWithGainModulated(voice, Panorama, PanoramaLaw, outputs, outputs, samples, false);
  // The channel gains have no modulation, so the block form without a voice serves here as well.
  ApplyGainChannel(GainLeft, outputs[0], outputs[0], samples, 1.0, false);
  if (GetChannelCount() >= 2) ApplyGainChannel(GainRight, outputs[1], outputs[1], samples, 1.0, false);
  ApplyStereoWideningModulated(voice, Widening, outputs, samples);
  return 0;
}

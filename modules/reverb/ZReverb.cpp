// The reverb module: construction, settings, reset, the parameters-changed reaction, the
// tail and the voice-state protocol. Parameters: ZReverbParameters.cpp; the network:
// ZReverbNetwork.cpp; the block: ZReverbProcess.cpp.
#include "modules/reverb/ZReverb.h"

#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/modulation/ZModuleSupport.h"

#include <algorithm>
#include <cmath>

ZReverb::ZReverb(const ZCreationContext&, const ZString& creationId) : ZAudioPlugin(creationId) {
  LevelAxis.SetLinearTicks({-24.0, 24.0, 6, ZString("dB")});
  SetIdentity(ZString("ZReverb"), ZString("Reverb"));
  SetModulatorCount(4);
  SetMultiparameterCount(64);
  SetConfiguredMultiparameterCount(64);
}

ZReverb::~ZReverb() = default;

ZAudioPlugin* ZReverb::Create(const ZCreationContext& context) { return new ZReverb(context); }

bool ZReverb::IsModulationOffered() const { return ZModuleSupport::IsModulationOffered(*this); }

int32_t ZReverb::GetTailLength() {
  const double seconds = ReverbTime.GetProcessing();
  const double samples = std::ceil(std::rint(GetSampleRate()) * std::max(seconds, 0.0));
  // The cap comes before the conversion because a larger double would not fit: 2.0e9 + 4096 is
  // still below the int32_t maximum. At 48000 Hz, 2 s give 96000 + 4096 = 100096.
  return int32_t(std::min(samples, 2.0e9)) + 4096;
}

void ZReverb::ResetProcessing() {
  ZAudioPlugin::ResetProcessing();
  // Every line gets its longest length's storage now, so no set-up on the audio thread
  // allocates.
  state_.Reserve(GetSampleRate());
  // With offered modulation only the storage is reserved here; each voice's state is reset in
  // TriggerModulationContext.
  if (IsModulationOffered()) return;
  gate_.Power = 0.0;
  gate_.Level = 0.0;
  state_.Reset();
  Equalizer.SetSampleRate(GetSampleRate(), GetChannelCount());
  Analyzer.Setup(GetSampleRate(), true);
}

void ZReverb::ParametersChanged() {
  if (!IsModulationOffered()) {
    SetupNetwork(state_);
    // Set one ahead to match the increment at the end of this method. ProcessBasicPlugin then
    // finds equal counters and does not set up the network a second time.
    state_.ChangeCounter = changeCounter_ + 1;
    gate_.On = GatePanel.IsOn();
    if (gate_.On) {
      const double threshold = GateThreshold.GetProcessing();
      // Decibels to amplitude: the factor is ln(10) / 20, so -20 dB gives 0.1. L lies GateSize
      // decibels lower; with a size of 20 dB it is 0.01.
      const double T = std::exp(threshold * 0.11512925464970228);
      const double L = std::exp((threshold - GateSize.GetProcessing()) * 0.11512925464970228);
      BuildGateCurve(L, T, 1.0);
      const double rate = GetSampleRate();
      // One-pole coefficient for a time of 0.0001 s: 4.8 samples at 48000 Hz give exp(-1 / 4.8),
      // about 0.81. The test avoids dividing by a rate of 0.
      const double c = std::fabs(rate * 0.0001) >= 1e-10 ? std::exp(-10000.0 / rate) : 0.0;
      gate_.SmoothInput = 1.0 - c;
      gate_.Smooth = c;
      // Times become sample counts, then one-pole coefficients: 0.01 s at 48000 Hz is 480 samples,
      // so exp(-1 / 480), about 0.998. A time of 0 gives 0, which keeps nothing of the previous
      // level.
      const double a = GateAttack.GetProcessing() * rate, r = GateRelease.GetProcessing() * rate;
      gate_.Attack = std::fabs(a) >= 1e-10 ? std::exp(-1.0 / a) : 0.0;
      gate_.Release = std::fabs(r) >= 1e-10 ? std::exp(-1.0 / r) : 0.0;
    }
  }
  // Marks each state set up earlier as outdated. Voices compare this number with their own when
  // they next process, so several changes between two blocks cost one set-up.
  ++changeCounter_;
  RequestEditorUpdate(1);
}

// The gate's output is 0 up to lower and equals the input from threshold on; k bends the points at
// both ends of the stretch between.
void ZReverb::BuildGateCurve(double lower, double threshold, double k) {
  ZPointArray& curve = gate_.Curve;
  const double xs[4] = {0.0, lower, threshold, 1.0}, ys[4] = {0.0, 0.0, threshold, 1.0};
  // Four points, kept from build to build (no allocation after the first).
  while (curve.Count() < 4) curve.Append(new ZShapePoint(0.0, 0.0, 0.0));
  for (int32_t i = 0; i < 4; ++i) {
    // Overwrites the point in place, which also resets curvatures left by the previous build; only
    // the two inner points then get k.
    curve[i] = ZShapePoint(xs[i], ys[i], 0.0);
    if (i == 1 || i == 2) curve[i].CurvatureX = curve[i].Curvature = k;
  }
  curve.StepStamp();
  gate_.Evaluator.Build(curve, false, true);
}

void ZReverb::Store(const ZXMLStoreContext& context) {
  ZAudioPlugin::Store(context);
  ZXMLNode* node = context.node;
  if (!node) return;
  if (!IsModulationOffered())
    context.StoreChild(ZString("Analyzer"), [&](const ZXMLStoreContext& analyzer) {
      ZXMLStoreContext c = analyzer;
      Analyzer.Store(c);
    });
  Equalizer.Store(context);
  // Saving ends here. Loading goes on only for a node with a Position attribute, whose two numbers
  // then replace PositionX and PositionY.
  if (context.IsSaving() || !node->HasAttribute(ZHashedString("Position"))) return;
  // Settings of an older version: "x,y" or "x;y".
  ZString text;
  node->GetAttributeString(text, ZHashedString("Position"), ZString());
  // The two numbers of "{0},{1}", else of "{0};{1}"; a number neither gives reads as 0.
  double x = 0.0, y = 0.0;
  int32_t at = text.Find(ZString(","));
  if (at < 0) at = text.Find(ZString(";"));
  // Without a separator both numbers stay 0; "0.2;0.7" gives 0.2 and 0.7.
  if (at >= 0) {
    x = text.Mid(0, at).ToDouble();
    y = text.Mid(at + 1, text.Length() - at - 1).ToDouble();
  }
  auto place = [](ZParameterPercent& p, double v) {
    ZValue& value = p.Value();
    // Text can parse to infinity or NaN, which becomes 0 before it reaches the parameter.
    // SyncProcessing follows so that the processing value matches the new one.
    value.Set(std::isfinite(v) ? v : 0.0);
    p.SyncProcessing();
  };
  place(PositionX, x);
  place(PositionY, y);
}

void ZReverb::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0 || !inputs || !outputs) return;
  // A band's automation row marks the filters changed; the section's own settings mark
  // the update due.
  if (Equalizer.IsUpdateDue() || Equalizer.Changed) {
    Equalizer.Changed = 0;
    Equalizer.UpdateFilters();
  }
  // With offered modulation the module's own state is set up on first use, as voices are.
  if (state_.ChangeCounter != changeCounter_) {
    SetupNetwork(state_);
    state_.ChangeCounter = changeCounter_;
  }
  ProcessBlock(state_, inputs, outputs, count);
}

void ZReverb::ProcessUpdate() {
  ZAudioPlugin::ProcessUpdate();
  if (IsModulationOffered()) return;
  if (Analyzer.SpectrumActive.load(std::memory_order_relaxed) || Analyzer.SonogramActive.load(std::memory_order_relaxed))
    Analyzer.UpdateGraphItems();
}

int32_t ZReverb::BuildModulationContext(void* buffer, int32_t capacity) {
  return ZModuleVoiceState::Build<ProcessingState>(buffer, capacity);
}

bool ZReverb::TriggerModulationContext(const ZMIDINoteEvent&, ZModulationContextPart* context) {
  auto* state = dynamic_cast<ProcessingState*>(context);
  // A context of another type is left alone, and the note is still accepted.
  if (!state) return true;
  state->Reserve(GetSampleRate());
  state->Reset();
  return true;
}

int32_t ZReverb::ProcessModulatedContext(int32_t, ZModulationContextPart* part, float** inputs, float** outputs,
                                         int32_t samples, bool) {
  auto* state = dynamic_cast<ProcessingState*>(part);
  // A wrong context type or missing buffers give 3 and leave the outputs unwritten; an empty block
  // is no error and gives 0.
  if (!state || !inputs || !outputs) return 3;
  if (samples <= 0) return 0;
  // Each voice carries its own counter, so its network is set up on its first block after a
  // change, just before ProcessBlock uses it.
  if (state->ChangeCounter != changeCounter_) {
    SetupNetwork(*state);
    state->ChangeCounter = changeCounter_;
  }
  ProcessBlock(*state, inputs, outputs, samples);
  return 0;
}

// ZReverb.h
//
// The engine's room reverb (catalogue "Reverb" and "ReverbEx", identity "ZReverb",
// category "Reverb"): a rectangular room with a source at an adjustable position. Per
// sample: a predelay per channel, two absorption shelves, four pairs of diffusing delays
// (early reflections) and an eight-line feedback network with slow modulation (late
// reverberation), then stereo widening; per block the effect-only equaliser, saturation
// and gate, the dry signal with the level and panorama of the source position, and the
// distance filter over the whole output. ProcessingState holds everything that runs from
// sample to sample; the module has one, the engine may build more as voice states.
//
//   ZReverbModules::Register();                 // start-up: "Reverb", "ReverbEx"
//   ZReverb reverb;  reverb.PrepareParameters();
//   reverb.SetSampleRate(48000.0);  reverb.Setup();   // reserves every line
//   reverb.ProcessBasicPlugin(inputs, outputs, n);
//
// Threads: construction, parameter set-up, Store and Reset (which reserves every line for
// the longest lengths the parameters allow) on the building, GUI or state thread.
// ParametersChanged and the processing paths run on the audio thread and allocate nothing.
#pragma once

#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"
#include "modules/reverb/ZParameterPredelay.h"
#include "modules/reverb/ZParameterRoomSize.h"
#include "modules/reverb/ZReverbEqualizer.h"
#include "modules/reverb/ZReverbProcessingState.h"
#include "library/gui/controls/ZGraphScale.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZCreationContext.h"
#include "plugin/parameters/ZParameterFrequency.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"
#include "plugin/parameters/ZParameterTime.h"
#include "plugin/parameters/ZParameterWidening.h"

#include <cstdint>

struct ZXMLStoreContext;

class ZReverb : public ZAudioPlugin {
public:
  using ProcessingState = ZReverbProcessingState;

  // The gate's coefficients and running levels.
  struct GateState {
    double SmoothInput = 1.0;   // 1 - c
    double Smooth = 0.0;        // c
    double Attack = 0.9977349953069204;
    double Release = 0.9997732683378947;
    ZPointArray Curve;
    ZPointArrayEvaluator Evaluator;
    double Power = 0.0;
    double Level = 0.0;
    bool On = false;
  };

  explicit ZReverb(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZReverb"));
  ~ZReverb() override;

  // The catalogue constructor of "Reverb" and "ReverbEx": the catalogue marks the former
  // as a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  // The network of the module's own state and the gate's coefficients (without offered
  // modulation), then the change counter.
  void ParametersChanged() override;
  void Store(const ZXMLStoreContext& context) override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  void ProcessUpdate() override;
  // ceil(rint(rate) x Reverb time) + 4096 samples.
  int32_t GetTailLength() override;
  void SetupParameters() override;
  void ResetProcessing() override;

  // The voice-state protocol: a ProcessingState per voice, reserved and reset when the
  // voice starts, set up again when the parameters changed since.
  int32_t BuildModulationContext(void* buffer, int32_t capacity) override;
  bool TriggerModulationContext(const ZMIDINoteEvent& event, ZModulationContextPart* context) override;
  int32_t ProcessModulatedContext(int32_t count, ZModulationContextPart* part, float** inputs, float** outputs,
                                  int32_t samples, bool useContextBuffers) override;

  // The network's share of the set-up: geometry, predelays, diffusers, late lines and
  // filters, matrices, distance filter, mix gains, modulation (ZReverbNetwork.cpp).
  void SetupNetwork(ProcessingState& state);
  void ModulateNetwork(ProcessingState& state);
  // One block with `state` (ZReverbProcess.cpp).
  void ProcessBlock(ProcessingState& state, float** inputs, float** outputs, int32_t count);
  // The gate's curve: (0, 0), (lower, 0), (threshold, threshold), (1, 1), curves k.
  void BuildGateCurve(double lower, double threshold, double k);
  // The prime that a target length resolves to in `state`'s set-up (marking it used).
  static int32_t ResolvePrime(ProcessingState& state, double target);
  static int32_t PrimeAt(int32_t index);

  ProcessingState& OwnState() { return state_; }
  GateState& Gate() { return gate_; }
  int32_t GetChangeCounter() const { return changeCounter_; }
  bool IsModulationOffered() const;

  ZReverbEqualizer Equalizer;
  ZParameterPanel Globals;
  ZParameterPercent DryWet{0.0, 1.0};
  ZParameterPercent EarlyLate{0.0, 1.0};
  ZParameterWidening Widening;
  ZParameterPredelay Predelay;
  ZParameterPanel Room;
  ZParameterRoomSize Size{0.00333, 0.15};
  ZParameterPercent Width{0.0, 1.0};
  ZParameterPercent Diffusion{0.0, 1.0};
  ZParameterTime ReverbTime{0.1, 30.0};
  ZParameterPercent ReverbDiffusion{0.0, 1.0};
  ZParameterSelector ReverbMode;
  ZParameterPanel Color;
  ZParameterGain LowDamp;
  ZParameterFrequency LowFrequency;
  ZParameterGain HighDamp;
  ZParameterFrequency HighFrequency;
  ZParameterPercent Modulation{0.0, 1.0};
  ZParameterFrequency ModulationFrequency;
  ZParameterPanel GatePanel;
  ZParameterGain GateThreshold;
  ZParameterGain GateSize;
  ZParameterTime GateAttack{0.0, 0.1};
  ZParameterTime GateRelease{0.0, 10.0};
  ZParameterPanel EqualizerPanel;
  ZParameterPercent Saturation{0.0, 1.0};
  ZParameterSelector SaturationMode;
  ZParameterSwitch EqPre;
  ZParameterPercent PositionX{0.0, 1.0};
  ZParameterPercent PositionY{0.0, 1.0};

  ZFrequencyScale FrequencyAxis{20, 20000};
  ZGraphScale LevelAxis;
  ZSpectrumAnalyzer Analyzer;

private:
  // The equaliser stage in place over the plug-in's channels, with the analyzer's feeds.
  void ProcessEqualizer(float** buffers, int32_t count);
  void RunGate(float** outputs, int32_t count, bool stereo);

  int32_t changeCounter_ = 0;
  GateState gate_;
  ProcessingState state_;
};

// ZRotaryPlugin.h
//
// The rotary speaker module (catalogue "Rotary", identity "ZRotary", category
// "Modulation"): an optional amp, an economy down-sampling at high rates, a crossover
// into one band per speaker (1 to 6, "Bands"), every speaker turning at a rate between
// its slow and fast one as it accelerates and rendered by the blend of the simulator and
// the mathematical model (ZRotarySpeakerBand), a cabinet ambience convolution, then
// stereo widening, the module's own equaliser, the output gain and the dry/wet mix. The
// modulation wheel and the sustain pedal can drive the slow/fast switch.
//
//   ZRotaryModules::Register();                 // start-up: catalogue id "Rotary"
//   ZAudioPlugin* rotary = ZRotaryPlugin::Create(context);
//   rotary->PrepareParameters();                // parameters, bands, the angle library
//   rotary->SetSampleRate(48000.0);  rotary->Setup();   // responses loaded, bands prepared
//   rotary->ProcessBasicPlugin(inputs, outputs, n);    // audio thread
//
// Source files: this class and the MIDI mapping (ZRotaryPlugin.cpp), the parameter set
// and set-up sequence (ZRotaryPluginParameters.cpp), the processing set-up and upkeep
// (ZRotaryPluginSetup.cpp), the block (ZRotaryPluginProcess.cpp), the state
// (ZRotaryPluginStore.cpp).
//
// Threads: construction, SetupParameters, Store and the set-up on the building, GUI or
// state thread (they allocate; the set-up also builds impulse responses). Blocks on the
// audio thread allocate nothing and take no lock but the tried event lock of the
// deferred cabinet update; ParametersChanged runs there at a block start. The deferred
// cabinet update runs from the GUI queue under both plug-in locks.
#pragma once

#include "library/core/containers/ZOwnedArray.h"
#include "library/core/sync/ZEvent.h"
#include "library/dsp/ZCrossoverFilter.h"
#include "library/dsp/ZCrossoverState.h"
#include "library/modulation/ZPointArrayEvaluator.h"
#include "modules/modulation/ZParameterLog2Frequency.h"
#include "modules/modulation/ZRotaryShapeSet.h"
#include "modules/rotary/ZParameterAlgorithmMix.h"
#include "modules/rotary/ZParameterSignedPercent.h"
#include "modules/rotary/ZRotaryAmp.h"
#include "modules/rotary/ZRotaryAngleLibrary.h"
#include "modules/rotary/ZRotaryBandParameters.h"
#include "modules/rotary/ZRotaryEqualizer.h"
#include "modules/rotary/ZRotaryMaterialSelector.h"
#include "modules/rotary/ZRotaryResampler.h"
#include "modules/rotary/ZRotarySpeaker.h"
#include "modules/rotary/ZRotarySpeakerBand.h"
#include "library/gui/controls/ZGraphScale.h"
#include "plugin/analysis/ZGraphModel.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZCreationContext.h"
#include "plugin/parameters/ZParameterInt.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"
#include "plugin/parameters/ZParameterTabPanel.h"
#include "plugin/parameters/ZParameterTime.h"
#include "plugin/parameters/ZParameterWidening.h"

#include <atomic>
#include <cstdint>
#include <functional>

class ZControl;

class ZRotaryPlugin : public ZAudioPlugin {
public:
  static constexpr int32_t kMaxBands = 6;
  static constexpr int32_t kSubBlock = 256;
  static constexpr int32_t kMaterialCount = 21;
  static constexpr int32_t kSyncOptionCount = 25;
  static const char* const kMaterialLabels[kMaterialCount];
  static const char* const kSyncOptions[kSyncOptionCount];

  explicit ZRotaryPlugin(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZRotary"));
  ~ZRotaryPlugin() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  // ---- Plug-in operations ----
  // The speaker count from "Bands", the crossover for it from the band limits, the
  // deferred cabinet update queued once (not during a set-up), an editor update asked.
  void ParametersChanged() override;
  // The base's store, the equaliser's settings, the six speed shapes ("SpeedShape0" to
  // "SpeedShape5") and "EditorCollapsed".
  void Store(const ZXMLStoreContext& context) override;
  // The base's group store; for a speaker's panel also its speed shape ("SpeedShape").
  bool StoreParameterGroup(ZParameterBase* parameter, const ZXMLStoreContext& context) override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // The base's update, then the equaliser's display update.
  void ProcessUpdate() override;
  // ceil(0.08 x rate) + 1024 x the equaliser's stages + 5120.
  int32_t GetTailLength() override;
  // The parameter set, help texts and editor structure, the six speaker bands and the
  // embedded angle library. Throws the library's ZException when it is damaged.
  void SetupParameters() override;
  // The processing set-up: economy factor, cabinet and angle responses, bands, the
  // equaliser, the amp (ZRotaryPluginSetup.cpp).
  void ResetProcessing() override;
  // The base's set-up, then the equaliser's update with its storage completed.
  void Setup_Locked() override;
  // The MIDI slow/fast mapping, then the base's controller handling, whose result it
  // returns.
  bool ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller, double value) override;

  // ---- The module's own operations ----
  // Applies controller `controller` with value `value` to the "Fast" switch.
  void MapSlowFastController(int32_t controller, double value);
  // The crossover graph's lists for the current "Bands".
  void InitProcessing();
  // The band limits from "Bands", "CrossoverFocus" and "CrossoverWidth".
  void PlaceBandLimits();
  // The plug-in's Setup (an "Economy" change).
  void RestartProcessing();
  // Under both plug-in locks: the cabinet responses for the current settings, faded in.
  void DeferredCabinetUpdate();
  // The cabinet names of every band in use and of the ambience (cabinet on only).
  void UpdateCabinetIRs(bool regenerate);
  // The editor's set-up step: the base's, then the crossover graph repainted.
  void SetupGUI() override;
  // What the frame gives speaker s for one sub-block: its rotation rate, the module's
  // and the speaker's settings, the sub-block's smoothed algorithm and dynamics.
  void WriteSpeakerSettings(int32_t s, double rate, double algorithmNow, double dynamicsNow, ZRotarySpeakerBand& band);
  // The rotation rate of speaker s at speed position p: from the slow and fast rates
  // (log2 of Hz) and the shape value y, linear or logarithmic.
  static double InterpolateRate(double slowLog2, double fastLog2, double y, bool logarithmic);
  // The cycles per whole note of a sync option 1 .. 24 ("T" options 1.5 times).
  static double SyncFactor(int32_t option);

  int32_t GetSpeakerCount() const { return speakerCount_; }
  ZRotarySpeakerBand& Band(int32_t i) { return *speakers_[i]; }
  int32_t GetBandObjectCount() const { return speakers_.Count(); }
  double GetProcessingRate() const { return resampler.ProcessingRate(); }
  int32_t GetLoadedAngleRate() const { return loadedRate_; }
  double GetSpeedPosition(int32_t i) const { return speedPositions[i]; }
  void SetSpeedPosition(int32_t i, double p) { speedPositions[i] = p; }
  bool IsSustainArmed() const { return sustainArmed_; }
  bool IsCabinetUpdateQueued() const { return cabinetQueued_.load(std::memory_order_acquire); }
  // The deferred cabinet update (DeferredCabinetUpdate) on the tree's set-up queue.
  ZEventT<ZPluginRequest>& CabinetRequest() { return reloadEvent_; }
  const ZCrossoverFilter& GetCrossover() const { return crossovers_[std::max(0, speakerCount_ - 2)]; }
  // Tests: the angle library block the next parameter set-ups open (null: the embedded
  // one). The block must outlive them.
  static void SetAngleLibraryBlock(const void* data, int32_t size);
  // Test hook: called with (speaker, sub-block length) before every band call.
  std::function<void(int32_t, int32_t)> bandCallHook;

  // ---- Members, in the order of the parameter list ----
  ZRotaryBandParameters bands[kMaxBands];
  ZParameterPanel mainPanel;
  ZParameterGain gain;
  ZParameterWidening widening;
  ZParameterPercent dryWet{0.0, 1.0};
  ZParameterAlgorithmMix algorithm;
  ZParameterTabPanel speedTab;
  ZParameterPanel ratePanel;
  ZParameterLog2Frequency rateSlow{-5.643856189774724, 4.321928094887362};
  ZParameterLog2Frequency rateFast{-5.643856189774724, 4.321928094887362};
  ZParameterTime acceleration{0.1, 30.0};
  ZParameterPanel fastPanel;
  ZParameterSwitch fast;
  ZParameterPanel simulatorPanel;
  ZParameterPercent dynamics{0.0, 2.0};
  ZParameterPercent dampening{0.0, 1.0};
  ZParameterPanel midiPanel;
  ZParameterSwitch modulationWheel;
  ZParameterSwitch sustainPedal;
  ZParameterSwitch sustainToggle;
  ZParameterPanel cabinetPanel;  // "CabinetEnabled", with its switch
  ZRotaryMaterialSelector material;
  ZParameterPercent cabinetAir{0.0, 1.0};
  ZParameterPercent cabinetAbsorption{0.0, 1.0};
  ZParameterPercent cabinetAmbience{0.0, 1.0};
  ZParameterInt cabinetMorph;
  ZParameterTabPanel crossoverTab;
  ZParameterPanel crossoverPanel;
  ZParameterInt bandCount;
  ZParameterSelector crossoverType;
  ZParameterPercent crossoverFocus{0.0, 1.0};
  ZParameterPercent crossoverWidth{0.0, 1.0};
  ZRotaryBandLimits bandLimits;
  ZRotaryBandGains bandGains;
  ZParameterPanel ampPanel;  // "AmpEnabled", with its switch
  ZParameterSelector ampType;
  ZParameterPercent ampDrive{0.0, 1.0};
  ZParameterPercent ampCharacter{0.0, 1.0};
  ZParameterSwitch oversampling;
  ZParameterPanel eqPanel;
  ZParameterTabPanel advancedTab;
  ZParameterPanel advancedPanel;
  ZParameterPercent time{0.0, 1.0};
  ZParameterPercent tremolo{0.0, 1.0};
  ZParameterPercent filter{0.0, 1.0};
  ZParameterPercent zipperDepth{0.0, 1.0};
  ZParameterSelector timeMode;
  ZParameterSelector zipperMode;
  ZParameterSwitch filterReflections;
  ZParameterSwitch logAcceleration;
  ZParameterSwitch economy;
  ZParameterPanel geometryPanel;
  ZParameterPercent radius{0.0, 1.0};
  ZParameterSignedPercent radiusIncrease{-0.25, 0.25};
  ZParameterPercent cabinetDepth{0.0, 2.0};
  ZParameterPercent distance{0.0, 4.0};
  ZParameterPercent width{0.0, 1.0};
  ZParameterSelector syncSlow;
  ZParameterSelector syncFast;
  ZParameterSelector syncAcceleration;

  // ---- Processing objects ----
  ZObjectArray<ZRotaryMaterialContent> materialContents;
  ZGraphModel graphModel;
  ZFrequencyScale frequencyAxis{20, 20000};
  ZGraphScale gainAxis;
  ZControl* graphControl = nullptr;    // the editor's, none yet
  ZControl* crossoverControl = nullptr;
  double graphWidth = 1.0;             // pixels of the graph control
  ZRotaryResampler resampler;
  ZRotaryShapeSet speedShapes;
  ZPointArrayEvaluator speedEvaluators[kMaxBands];
  double speedPositions[kMaxBands] = {};
  ZRotaryEqualizer equalizer;
  ZRotaryAmp amp;
  ZRotarySpeaker ambience;
  ZRotaryAngleLibrary angleLibrary;
  uint8_t editorCollapsed = 0;
  uint8_t editorCollapsedDefault = 0;

private:
  void OnBandsChanged(const ZParameterEvent&);
  void OnPlacementChanged(const ZParameterEvent&);
  void OnGraphValueChanged(const ZParameterEvent&);
  void OnEconomyChanged(const ZParameterEvent&);
  void OnCabinetUpdate(const ZPluginRequest&);
  void OnLimitMoved(const ZGraphModelEvent& event);
  void OnGainMoved(const ZGraphModelEvent& event);
  void OnResetGain(const ZGraphModelEvent& event);
  void OnGraphChanged(const ZGraphModelEvent& event);
  void OnResetGainAt(const ZGraphModelEvent& event);
  void ResetBandGain(int32_t band);
  void RegisterGlobalParameters();
  void RegisterCrossoverPage();
  void RegisterSpeakerPages();
  // Queues the deferred cabinet update once, on the tree's set-up queue; the audio thread's
  // post neither waits nor allocates.
  void QueueCabinetUpdate();
  // Asks the host (or this plug-in) for the set-up a latency change brings, from a block:
  // the try post to the set-up queue.
  void PostLatencyChange();
  // One sub-block of the frame (ZRotaryPluginProcess.cpp).
  struct BlockSettings;
  void ProcessSubBlock(const BlockSettings& b, float* const* in, float* const* out, int32_t length);

  ZCrossoverFilter crossovers_[kMaxBands - 1];  // one per speaker count 2 .. 6
  ZCrossoverState crossoverStates_[2];
  int32_t speakerCount_ = 0;
  ZOwnedArray<ZRotarySpeakerBand> speakers_;
  bool sustainArmed_ = false;
  int32_t loadedRate_ = 0;
  bool linesSinc_ = false;
  std::atomic<bool> sincSetupAsked_{false};
  std::atomic<bool> latencyPostDue_{false};
  std::atomic<bool> cabinetQueued_{false};
  std::atomic<bool> cabinetRetry_{false};
  ZEventT<ZPluginRequest> reloadEvent_;
  // The smoothing memories of "AmpDrive", "AmpCharacter", "Algorithm" and "Dynamics".
  double lastDrive_ = 0.0, lastCharacter_ = 0.0, lastAlgorithm_ = 0.0, lastDynamics_ = 0.0;
  bool smoothingPrimed_ = false;
};

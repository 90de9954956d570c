// ZCrossover.h
//
// The engine's building block that splits one input bus into up to six output buses, one
// band each (catalogue "Crossover", identity "ZCrossover", category "Filter"). Its
// "Crossover" parameter picks the kind: four frequency crossovers ("Analog", "Analog LP",
// "Linear-phase", "Hybrid"), a level router ("Level"), a panorama and a mid/side splitter
// and two spectral splitters ("Spectrum", "Tonal/Transient"; "Reserved 1" to "Reserved 4"
// act as the latter). Band limit k separates output k - 1 from output k; band gain k and
// the stored mute flag k - 1 belong to output k - 1. The band count is the number of
// outputs the engine routes (at most six), taken at every reset; with fewer than two the
// input passes to output 0.
//
//   ZUtilityModules::Register();              // start-up: catalogue id "Crossover"
//   ZCrossover cross;  cross.PrepareParameters();
//   cross.SetOutputCount(2);  cross.SetSampleRate(48000.0);  cross.Setup();
//   cross.ProcessBasicPlugin(inputs, outputs, n);   // outputs[0..] low, outputs[stride..] high
//
// Threads: construction, parameter set-up, Store and the set-up (Reset and the first
// configuration) run on the building, GUI or state thread and allocate. A parameter change
// reconfigures at the next block on the audio thread, trying (never waiting for) the
// processing and parameter locks: when they are busy the previous configuration stays
// and the change is taken at the following block; a change that needs new filter or
// transform sizes (another kind, slope or resolution) is built on the GUI thread under
// both locks, the previous configuration running meanwhile. Blocks allocate nothing:
// longer ones run in pieces of the prepared size.
#pragma once

#include "modules/modulation/ZChannelChunks.h"
#include "modules/utility/ZCrossoverLevelMarker.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZCreationContext.h"
#include "plugin/multiband/ZMultibandCrossover.h"
#include "plugin/multiband/ZParameterCrossoverLimit.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterTime.h"
#include "plugin/parameters/ZParameterVolume.h"
#include "plugin/parameters/ZPanoramaValue.h"
#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZVolumeValue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct ZXMLStoreContext;

class ZCrossover : public ZAudioPlugin {
public:
  // The modular engine's most module outputs: the outputs prepared.
  static constexpr int32_t kHostMaxOutputs = 6;
  // Processing modes.
  enum : int32_t {
    kAnalog = 0,
    kAnalogLP = 1,
    kLinearPhase = 2,
    kHybrid = 3,
    kLevel = 4,
    kPanorama = 5,
    kMidSide = 6,
    kSpectrum = 7,
    kTonalTransient = 8,
  };
  static constexpr int32_t kTypeCount = 13;
  static const char* const kTypeNames[kTypeCount];

  explicit ZCrossover(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZCrossover"));
  ~ZCrossover() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  // The configuration for the current "Crossover" type (limited to 8), and a latency
  // change reported (FIR states reset). See the class comment for the threads.
  void ParametersChanged() override;
  // The plug-in's store, then "Mute" + output index for every muted output; the solo
  // flags follow.
  void Store(const ZXMLStoreContext& context) override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // The filter modes run sample by sample with gains set per block; the level split
  // ramps, and the other splitters are left at the modulation block length.
  bool SubBlockLengthMatters() override;
  int32_t GetLatency() override { return latency_; }
  // 2 x latency for "Analog LP", "Linear-phase", "Hybrid" and the spectral kinds, 4096
  // for "Analog", 0 otherwise.
  int32_t GetTailLength() override;
  // The base's, the nine module parameters, M - 1 band limits and M band gains.
  void SetupParameters() override;
  // The base's reset, the splitter states sized for the channels and cleared, the band
  // count taken from the routed outputs (at most M).
  void ResetProcessing() override;
  void Setup_Locked() override;

  // Sets the splitter, latency, processing mode and display models for `type` (0 .. 8).
  // With `mayAllocate` false (a block) a type whose sizes differ from the running ones is
  // left for the GUI thread; false then, true when configured.
  bool Configure(int32_t type, bool mayAllocate = true);

  int32_t GetBandCount() const { return bandCount_; }
  int32_t GetProcessingMode() const { return mode_; }
  int32_t GetMaxOutputs() const { return maxOutputs_; }
  // The kernel length (FIR kinds) or transform size (spectral kinds) of the configuration.
  int32_t GetDesignSize() const { return designSize_; }
  bool IsMuted(int32_t output) const;
  void SetMuted(int32_t output, bool on);
  bool IsSoloed(int32_t output) const;
  // Solo: output i of the band count is soloed when it is the only one not muted (never
  // with a single band).
  void DeriveSolos();
  ZParameterCrossoverLimit& BandLimit(int32_t k) { return *bandLimits_[size_t(k - 1)]; }
  ZParameterGain& BandGain(int32_t k) { return *bandGains_[size_t(k - 1)]; }
  int32_t GetBandLimitCount() const { return int32_t(bandLimits_.size()); }
  ZMultibandCrossover& Splitters() { return splitters_; }
  ZCrossoverLevelMarker& LevelMarker() { return marker_; }
  ZVolumeValue& LevelModel() { return levelModel_; }
  ZPercentValue& PercentModel() { return percentModel_; }
  ZPanoramaValue& PanoramaModel() { return panoramaModel_; }

  // Loads or saves a flag array as attributes prefix + (index + first): saving writes the
  // flags that differ from `fallback`; loading reads a child element of that name's
  // "value", else the attribute, as true unless empty or starting with "0", else
  // `fallback`.
  static void StoreFlagArray(const ZXMLStoreContext& context, std::vector<uint8_t>& flags, const char* prefix,
                             int32_t first, bool fallback);

  ZParameterSelector CrossoverType;
  ZParameterSelector Slope;
  ZParameterVolumeGain LevelValue{0.0, 1.0};
  ZParameterPercent LevelSlope{0.0, 1.0};
  ZParameterTime TransientRelease{0.0, 1.0};
  ZParameterTime TransientResolution{0.0, 0.2};
  ZParameterPercent Smoothing{0.0, 1.0};
  ZParameterPercent SpectralResolution{0.0, 1.0};
  ZParameterGain Tone;

  // The deferred configuration that a block could not do without allocating, posted to
  // the tree's set-up queue.
  ZEventT<ZPluginRequest>& ReconfigureRequest() { return reconfigureRequest_; }

private:
  // What a configuration's storage depends on: blocks may configure without allocating
  // only while it stays.
  struct Sizes {
    int32_t mode = -1, bands = 0, channels = 0, design = 0;
    bool operator==(const Sizes&) const = default;
  };
  Sizes SizesFor(int32_t type) const;
  int32_t ModeFor(int32_t type) const;
  // The splitter states for the channels and the bands of the configuration.
  void SizeStates();
  void SetDisplayModels();
  void ResetFIRStates();
  void ReportLatencyChange();
  void OnReconfigureRequest(const ZPluginRequest& request);
  // One block piece of at most the prepared size.
  void ProcessChunk(float** inputs, float** outputs, int32_t count);
  // The most band chains of the analog crossover filtered in one call.
  static constexpr int32_t kChainsTogether = 8;
  void ProcessLevel(float** inputs, float** outputs, int32_t bands, int32_t count);
  void FinishOutput(float* const* channels, int32_t output, int32_t count);
  float BlockGain(int32_t output) const;

  std::vector<std::unique_ptr<ZParameterCrossoverLimit>> bandLimits_;
  std::vector<std::unique_ptr<ZParameterGain>> bandGains_;
  ZVolumeValue levelModel_{ZValueStorage(1.0, true), 0.0, 1.0};
  ZPercentValue percentModel_{ZValueStorage(0.0, true), 0.0, 1.0};
  ZPanoramaValue panoramaModel_{ZValueStorage(0.0, true)};
  ZMultibandCrossover splitters_;
  int32_t bandCount_ = -1;
  int32_t mode_ = kAnalog;
  int32_t latency_ = 0;
  int32_t lastReportedLatency_ = -1;
  int32_t maxOutputs_ = kHostMaxOutputs;
  int32_t designSize_ = 0;
  Sizes sizes_;
  std::vector<uint8_t> mute_;
  std::vector<uint8_t> solo_;
  ZCrossoverLevelMarker marker_;
  int32_t blockCapacity_ = 0;
  ZChannelChunks chunks_;
  int32_t setupDepth_ = 0;
  std::atomic<bool> reconfigurePending_{false};
  ZEventT<ZPluginRequest> reconfigureRequest_;
};

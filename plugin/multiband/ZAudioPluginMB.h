// ZAudioPluginMB.h
//
// The base of every multiband effect module: the input is split into up to six bands (by
// frequency, level, stereo position or spectrum), each band runs through a nested band
// plug-in, and the bands are summed again. This layer holds the band bookkeeping, the
// global and per-band parameters, the crossover set-up for the selected kind, the
// latency compensation between bands, band linking in the editor and the embedded
// analyzer's display settings. A derived constructor creates the band plug-ins (six in
// every module of this program) and may change the option word before PrepareParameters.
//
//   class Chorus : public ZAudioPluginMB {
//   public:
//     Chorus() : ZAudioPluginMB(ZString("ZChorusMB")) {
//       for (int i = 0; i < 6; ++i) AddBandPlugin(std::make_unique<ChorusBand>());
//     }
//   };
//   chorus.PrepareParameters();            // parameters, three active bands, bands adopted
//   chorus.ReInitializeCrossover(false, false);
//
// Threads: construction, set-up, crossover rebuilds and latency compensation run on the
// GUI (or set-up) thread; a rebuild holds the processing lock, then the parameter lock,
// so a block meets the old or the new splitter. Band linking runs on the editing thread,
// guarded by an atomic so linked edits do not re-enter. Block processing, settings
// storage and the splitters' signal work belong to the rest of the multiband code.
#pragma once

#include "library/dsp/ZDelayLineArray.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/multiband/ZMultiBandBlockGains.h"
#include "plugin/multiband/ZParameterCrossoverLimit.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanorama.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"
#include "plugin/parameters/ZParameterTime.h"
#include "plugin/parameters/ZParameterVolume.h"
#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZPanoramaValue.h"
#include "plugin/parameters/ZVolumeValue.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

struct ZMultibandCrossover;
class ZSpectrumAnalyzer;

class ZAudioPluginMB : public ZAudioPlugin {
public:
  // The option word.
  enum : uint16_t {
    kFixedBands = 0x1,           // all bands active, splits evenly spaced, no band rows for hosts
    kOption2 = 0x4,              // set by the multiband dynamics
    kDryWetPresent = 0x8,
    kSeparateDry = 0x10,         // "DryWet2" ("Dry") present, "DryWet" named "Wet"
    kInputGainPresent = 0x20,
    kOutputGainPresent = 0x40,
    kTempGainPresent = 0x80,
    kOption8 = 0x100,
    kStoreMBDryWetInput = 0x200,  // "MBDryWetAffectsInputGain" stored
    kStoreMBDryWetOutput = 0x400, // "MBDryWetAffectsOutputGain" stored
    kLatencyCompensation = 0x800,
    kOption12 = 0x1000,          // cleared for a plug-in nested in another
    kMasterEnabledStored = 0x4000,
    kDefaultOptions = 0x4168,
  };
  // The "Crossover type" options.
  enum : int32_t {
    kAnalog = 0,
    kAnalogLP,
    kLinearPhase,
    kHybrid,
    kLevel,
    kPanorama,
    kMidSide,
    kParallel,
    kSpectrum,
    kTonalTransient,
    kSerial,
    kCrossoverTypes = 14,
  };
  static constexpr int32_t kAnalogModes = 8;
  static constexpr int32_t kMaxBands = 6;
  // The most splits a crossover builds (band plug-ins beyond 65 stay unsplit).
  static constexpr int32_t kMaxSplits = 64;
  // The level split's floor, and where 20 Hz sits on the log10 scale over 20 Hz .. 20 kHz.
  static constexpr double kPositionOffset = 0.4336766652213271;

  // The embedded analyzer's settings that the parameter set-up writes.
  struct AnalyzerSettings {
    uint8_t options = 0;
    int32_t inputMode = 2;
    double floor = 0.0;
  };

  explicit ZAudioPluginMB(const ZString& id);
  ~ZAudioPluginMB() override;

  // Band plug-ins, created by the derived constructor before PrepareParameters.
  void AddBandPlugin(std::unique_ptr<ZAudioPlugin> band);
  int32_t GetBandPluginCount() const { return int32_t(bandPlugins_.size()); }
  ZAudioPlugin* GetBandPlugin(int32_t i) const { return bandPlugins_[size_t(i)].get(); }

  // ---- Plug-in operations ----------------------------------------------------------
  void SetupParameters() override;
  // The host table: globals, crossover rows, band rows (unless fixed bands), the band
  // plug-ins' parameters as "Band <n> <name>", then the base's own; see the .cpp.
  void CreateParameters() override;
  // Band linking after the base's handling (Alt held in the editor, or linkBands).
  void ParameterValueChanged(int32_t index, double value) override;
  void DestroyParameters() override;
  void AddToList(PluginList& list) override;
  // False only for a "Band <n> ..." parameter of a band above the active count. Hosts
  // ask per parameter: the band numbers of the table are kept from its last build, so
  // the answer takes no lock and no allocation.
  bool IsParameterActive(int32_t index);
  // Reads the band numbers of the table's names (after every table build).
  void UpdateBandNumbers();
  void ResetModulators() override;
  // The modulation block-size update's part of this layer.
  void UpdateModulationBlockSize();

  // ---- Gain-curve chain (ZAudioPluginMBGainCurve.cpp) ---------------------------------
  // Merges the band modules' curves: band 0's report starts the block's curve (1.0 for a
  // muted band 0 or a bypassed module), every other band lowers it sample by sample.
  // Reports of bands at or beyond the band count change nothing. Audio thread.
  void ReportGainCurve(ZAudioPlugin* reporter, float* const* curves, int32_t frames, int32_t channels) override;
  // Applies the dry/wet amount (x d + 1 - d) and reports to the hosting plug-in.
  void ForwardGainCurve(int32_t channels, int32_t frames) override;

  // ---- Bands -----------------------------------------------------------------------
  // Default limits for the count, band gains and panoramas to 0, mute and bypass off,
  // the band plug-ins' settings from bandDefaults when asked; then the active count.
  void ResetBands(int32_t count, bool loadDefaults);
  int32_t GetBandCount() const { return bandCount_; }
  void SetBandCount(int32_t count);
  int32_t GetDefaultBandCount() const { return defaultBandCount_; }
  void SetDefaultBandCount(int32_t count) { defaultBandCount_ = count; }
  uint16_t GetOptions() const { return options_; }
  void SetOptions(uint16_t options) { options_ = options; }
  bool HasOption(uint16_t bit) const { return (options_ & bit) != 0; }
  void SetOutputGainVersion(int32_t mark) { outputGainVersion_ = mark; }
  bool linkBands = false;

  // ---- Crossover and latency compensation ---------------------------------------------
  // Takes the processing lock, then the parameter lock (both re-entered when a block of
  // this thread holds them), clears the rebuild request and builds the splitter for
  // "Crossover type" (reserved kinds as "Serial"). A failure is reported as "SYSTEM
  // EXCEPTION! ZAudioPluginMB::ReInitializeCrossover" and leaves the crossover as far as
  // it was built. From a block (a moved limit or setting) it allocates nothing while the
  // band count and the filter sizes stay.
  void ReInitializeCrossover(bool reset, bool fromBlock);
  // Builds the crossover of `kind` from the band count, the limits and the slope; with
  // reset every filter memory starts from zero.
  virtual void SetupCrossover(int32_t kind, bool reset);
  // The band and dry delay lines that align bands of different latencies (option bit 11),
  // from the bands' current latencies. Set-up (and the rebuild the block path asks for):
  // allocates; under the processing and parameter locks.
  void InitMultiBandLatencyCompensation();
  int32_t GetCrossoverKind() const { return crossoverKind_; }
  int32_t GetCrossoverLatency() const { return crossoverLatency_; }
  bool IsCrossoverDirty() const { return crossoverDirty_.load(std::memory_order_acquire); }
  int32_t GetBandMask(int32_t band) const { return bandMasks_[size_t(band)]; }
  // The splitters and their channel memories.
  ZMultibandCrossover& Crossover() { return *crossover_; }
  using DelayLines = ZDelayLineArrayList;
  const DelayLines& BandDelays() const { return bandDelays_; }
  const DelayLines& DryDelays() const { return dryDelays_; }
  // The power of two nearest to n (a tie gives the smaller); n below 3 unchanged.
  static int32_t NearestPowerOfTwo(int32_t n);

  // ---- In the plug-in core's frame (ZAudioPluginMBProcess.cpp) -----------------------
  // One block over all bands: the crossover rebuilt when asked, the analyzer fed, the
  // gains, the bands (one band straight into the outputs, a serial chain, or split and
  // summed), the output gain. A failure is reported as "SYSTEM EXCEPTION!
  // ZAudioPluginMB::ProcessBasicPlugin" and the block's outputs carry its input. Audio
  // thread; allocates nothing.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // The base set-up, every band module set up (also beyond the band count), the crossover
  // rebuilt with reset, delay lines and filter memories silent, the analyzer set up.
  void Setup_Locked() override;
  void SetupGUI() override;
  // The processing block size: at most every band module's block size limit.
  void UpdateMaxBlockSize() override;
  // Latency and silence tail: the bands' sum ("Serial") or largest, plus the crossover's.
  int32_t GetLatency() override;
  int32_t GetSleepTail() override;
  // -1 when a band's is endless; else the bands' sum or largest plus the crossover's ringing.
  int32_t GetTailLength() override;
  // May sleep only when every band in use may.
  void UpdateSleepOption() override;
  float GetInputGain() const;
  float GetOutputGain() const;
  // Only while the editor is shown.
  void ProcessUpdate() override;
  // "Analog" only: the unprocessed channel of a pair gets the all-passes of every split.
  void ProcessBypassed(float* samples, int32_t count, bool flag) override;
  // Latency compensation and the side-chain-in-use flag, before every block. The
  // compensation follows a band latency, bypass or band count change in place when the
  // lines it needs exist and their storage suffices; otherwise it asks for the rebuild
  // off the audio thread (the GUI queue). Never allocates.
  void PrepareBlock(int32_t frames) override;
  ZSpectrumAnalyzer& CrossoverAnalyzer();

  // ---- Settings (ZAudioPluginMBStore.cpp) ---------------------------------------------
  // Saves or loads the multiband settings, every active band module's complete state in
  // "band<i>", then the base's. Loading also reads the older layouts ("Disabled" as
  // "Parallel", the four crossover switches, a single band's settings in the element
  // itself). A failure anywhere, band modules included, is a ZException (others become
  // "SYSTEM EXCEPTION! ZAudioPluginMB::Store"), so the state store restores the
  // previous state. The caller's element is never changed by a load.
  void Store(const ZXMLStoreContext& context) override;
  // "BandCount", the split parameters and the band parameters of the active bands.
  void StoreBandCount(const ZXMLStoreContext& context);
  // A band module's complete state through its own state store; throws when it fails.
  static void StoreHostedModule(ZAudioPlugin& module, const ZXMLStoreContext& context);
  // The block's level curve in dB from "CrossoverLevelValue" (taking its ramp).
  void FillLevelCurve(float* curve, int32_t count);

  // ---- Block path (ZAudioPluginMBBand.cpp) -------------------------------------------
  // Audio thread, under the locks the block holds; nothing allocates once the set-up has
  // sized the crossover memories and the delay lines.
  //
  // The block's input gain (with the temporary gain) and dry/wet amounts, taking the
  // parameters' ramps; outputStart and outputEnd receive the output gain (output scale x
  // output gain / temporary gain).
  void PrepareBlockGains(ZMultiBandBlockGains& gains, int32_t count, double& outputStart, double& outputEnd);
  // Band k's input for one block from `source` (channel lists of the input buses): the
  // split gain, the crossover in use, the alignment delay and the band panorama. Within a
  // block the bands go in ascending order (the IIR and spectral splits carry over).
  // `levels` (dB per sample) is read by "Level" only.
  void SplitBand(const ZMultiBandBlockGains& gains, int32_t band, float** source, float** bandInputs, int32_t count,
                 const float* levels);
  // Runs band module k from `inputs` into `outputs`, mixes its dry signal, honours its
  // Bypass and Mute and adds the result into `sums` (the same list as `outputs` in a
  // serial chain, where the result stays for the next band).
  void ProcessBand(const ZMultiBandBlockGains& gains, int32_t band, float** inputs, float** outputs, float** sums,
                   int32_t count);
  // One block of a hosted band module: its preparation, its parameter changes and its
  // block processing under its own processing lock (tried: while busy the outputs carry
  // its input), outputs silent while it is off and limited to +-100000. A ZException ends
  // the module's block; other exceptions reach the caller.
  static void ProcessHosted(ZAudioPlugin& module, float** inputs, float** outputs, int32_t count);
  // Set before every block: two input buses and someone reads the side chain.
  bool IsSideChainInUse() const { return sideChainInUse_; }
  void SetSideChainInUse(bool on) { sideChainInUse_ = on; }
  // Bands in use: the band count within 1 .. band plug-ins.
  int32_t GetActiveBandCount() const;

  // ---- Parameters -------------------------------------------------------------------
  ZParameterPercent dryWet{0.0, 1.0};
  ZParameterPercent dryWet2{0.0, 1.0};
  // Pins: the wet amount held at 0 or 1 ("DryWet0", "DryWet100"), the dry amount held at
  // 0 or 1 ("DryWet20", "DryWet2100").
  uint8_t dryWet0 = 0;
  uint8_t dryWet100 = 0;
  uint8_t dryWet20 = 0;
  uint8_t dryWet2100 = 0;
  // Stored settings: how the dry/wet amount acts on the input gain, the band panoramas and
  // the output gain; whether a side chain is split like the main input.
  bool dryWetAffectsInputGain = true;
  bool dryWetAffectsInputPan = true;
  bool mbDryWetAffectsInputGain = false;
  bool mbDryWetAffectsOutputGain = true;
  bool filterSideChain = true;
  bool masterEnabled = true;
  // Factor on the output gain.
  float outputScale = 1.0f;
  // How much of "Temporary gain" the output undoes (1: all of it); a multiband dynamics
  // sets it per block from its bands' ratios, whose compression already took its share.
  double tempGainCompensation = 1.0;
  ZParameterGain inputGain;
  ZParameterGain outputGain;
  ZParameterGain tempGain;
  ZParameterSelector crossoverType;
  ZParameterSelector crossoverAnalogMode;
  ZParameterPercent crossoverLevelSlope{0.0, 1.0};
  ZParameterVolume crossoverLevelValue{0.0, 1.0};
  ZParameterNumber crossoverTone;
  ZParameterPercent crossoverSmoothing{0.0, 1.0};
  ZParameterTime crossoverTransientRelease{0.0, 1.0};
  ZParameterTime crossoverTransientResolution{0.0, 0.2};
  ZParameterPercent crossoverSpectralResolution{0.0, 1.0};

  ZParameterGain& BandGain(int32_t band) { return *bandGains_[size_t(band)]; }
  ZParameterPanorama& BandPan(int32_t band) { return *bandPans_[size_t(band)]; }
  ZParameterSwitch& BandMute(int32_t band) { return *bandMutes_[size_t(band)]; }
  ZParameterSwitch& BandBypass(int32_t band) { return *bandBypasses_[size_t(band)]; }
  ZParameterCrossoverLimit& BandLimit(int32_t split) { return *splitParameters_[size_t(split)]; }
  int32_t GetSplitCount() const { return int32_t(splitParameters_.size()); }
  // The display models of the limits for the kinds that do not split by frequency.
  ZVolumeValue& LevelModel() { return levelModel_; }
  ZPercentValue& ShareModel() { return shareModel_; }
  ZPanoramaValue& PanoramaModel() { return panoramaModel_; }
  AnalyzerSettings& Analyzer() { return analyzer_; }
  ZXMLNode& BandDefaults() { return bandDefaults_; }
  std::atomic<int32_t>& EditGuard() { return editGuard_; }

protected:
  // Whether the editor is open and active, and its modifier keys (0x20 Alt); none until
  // the editor exists.
  virtual bool IsEditorActive() const { return HasEditorWindow(); }
  virtual uint8_t GetEditorKeyState() const { return 0; }
  // Whether the configuration option "ACM" was read and is 0; it is not read here, and
  // unread counts as not 0.
  virtual bool IsACMZero() const { return false; }

private:
  void DefineGlobalParameters();
  void DefineBandParameters();
  void AddBandRows();
  void AddBandPanoramas();
  void AddBandPluginParameters(int32_t band);
  bool BandPanoramasFirst() const;
  void SetDisplayModels();
  void OnCrossoverTypeChanged(const ZParameterEvent& event);
  void OnLevelSlopeChanged(const ZParameterEvent& event);
  void OnCrossoverSettingChanged(const ZParameterEvent& event);
  void OnSpectralResolutionChanged(const ZParameterEvent& event);
  void ResizeDelays(DelayLines& delays, int32_t bands, int32_t lines);
  // The compensation from the current latencies; without `mayAllocate` only in place
  // (false: lines to make or grow, nothing changed).
  bool ApplyLatencyCompensation(bool mayAllocate);
  // The block path's part: in place, else the rebuild requested.
  void RefreshLatencyCompensation();
  void OnCompensationRequest(const ZPluginRequest& request);
  // The longest block the plug-in processes at once: what block-path buffers are sized for.
  int32_t GetBlockCapacity() const;
  void StoreMultiband(const ZXMLStoreContext& context);
  int32_t CombineBands(int32_t (*of)(ZAudioPlugin&));
  void MixBandDry(const ZMultiBandBlockGains& gains, int32_t band, float** inputs, float** outputs, int32_t count);
  void SetupIIRStates(int32_t slots, bool reset);
  void SetupFIRStates(int32_t slots, int32_t bands, bool reset);
  // The block's scratch, made at set-up: the band buffers (ScratchBuffers() x count), the
  // level curve and the delayed dry signal (count each), for count up to scratchFrames_.
  float* BandScratch() { return blockScratch_.Items(); }
  float* LevelScratch() { return blockScratch_.Items() + size_t(scratchBuffers_) * size_t(scratchFrames_); }
  float* DryScratch() { return LevelScratch() + scratchFrames_; }

  int32_t defaultBandCount_ = 3;
  uint16_t options_ = kDefaultOptions;
  uint32_t colour_ = 0x808080;
  ZString masterPrefix_;
  int32_t outputGainVersion_ = 0;
  std::vector<std::unique_ptr<ZParameterCrossoverLimit>> splitParameters_;
  ZVolumeValue levelModel_{ZValueStorage(1.0, true), 0.0, 1.0};
  ZPercentValue shareModel_{ZValueStorage(0.0, true), 0.0, 1.0};
  ZPanoramaValue panoramaModel_{ZValueStorage(0.0, true)};
  std::vector<std::unique_ptr<ZParameterGain>> bandGains_;
  std::vector<std::unique_ptr<ZParameterPanorama>> bandPans_;
  std::vector<std::unique_ptr<ZParameterSwitch>> bandMutes_;
  std::vector<std::unique_ptr<ZParameterSwitch>> bandBypasses_;
  int32_t bandCount_ = 1;
  int32_t crossoverKind_ = 0;
  int32_t crossoverLatency_ = 0;
  std::atomic<int32_t> editGuard_{0};
  std::atomic<bool> crossoverDirty_{false};
  bool sideChainInUse_ = false;
  std::vector<int32_t> bandMasks_;
  // The band number of each table entry ([0]: the entry count; kNoBand: no band name).
  // Published atomically; earlier arrays stay until destruction, so a reader never meets
  // a freed one (tables are rebuilt rarely).
  static constexpr int32_t kNoBand = INT32_MIN;
  std::atomic<const int32_t*> bandNumbers_{nullptr};
  std::vector<std::unique_ptr<int32_t[]>> bandNumberTables_;
  std::unique_ptr<ZMultibandCrossover> crossover_;
  std::unique_ptr<ZSpectrumAnalyzer> crossoverAnalyzer_;
  std::vector<std::unique_ptr<ZAudioPlugin>> bandPlugins_;
  ZXMLNode bandDefaults_;
  std::unique_ptr<ZAudioPlugin> masterPlugin_;
  AnalyzerSettings analyzer_;
  // The blocks' own scratch (see BandScratch): nothing a block uses is shared with another
  // thread, so it never waits for one.
  ZAlignedArray<float> blockScratch_;
  int32_t scratchBuffers_ = 0;
  int32_t scratchFrames_ = 0;
  DelayLines bandDelays_;
  DelayLines dryDelays_;
  // The band count and latencies the delay lines were last set for.
  struct Compensated {
    int32_t bands = -1;
    int32_t latency[kMaxSplits + 1] = {};
  } compensated_;
  uint8_t collapsedBandEditor_ = 0;
  uint8_t collapsedMeters_ = 1;
  // Set when the block path posts the request below; a set-up's full compensation clears
  // it, so a request answered meanwhile takes no set-up lock.
  std::atomic<bool> compensationAsked_{false};
  // The block path's request for a rebuild of the compensation (GUI queue). Last: it goes
  // first, with anything still pending.
  ZEventT<ZPluginRequest> compensationRequest_;
};

// ZAudioPlugin.h
//
// The complete plug-in object: every product plug-in, engine variant and hosted effect
// module is one. Over the parameter table of ZAudioPluginBase it adds the option
// parameters ("Bypass", "Oversampling (normal)", "Oversampling (offline)", "HQ
// oversampling"), the channel layout and channel modes, the oversampling factor, the
// latency bookkeeping and the lines that keep unprocessed and dry signals aligned with
// it, the safety limiter, sleep on silence, the per-instance options and the surround
// settings, and the set-up that configures all of them for a sample rate. A plug-in may
// host others as modules (AttachModule), list their parameters in its own table as
// prefixed aliases and rebuild that table when its set of parameters changes; its
// modulation structures find their targets again after every rebuild, and LFOs of a host
// and its modules can run in phase (SynchronizePluginPhase).
//
//   class Echo : public ZAudioPlugin {
//   public:
//     Echo() : ZAudioPlugin("Echo") {}
//     void SetupParameters() override { ZAudioPlugin::SetupParameters(); gain.Init(this, "Gain", "", ""); }
//     int32_t GetLatency() override { return 64; }
//     ZParameterNumber gain;
//   };
//   echo.PrepareParameters();                // once, after construction
//   echo.SetSampleRate(48000.0);
//   echo.Setup();                            // buffers sized here, never per block
//   echo.GetReportedLatency();               // 64
//
// Threads: construction, PrepareParameters and every set-up run on the thread that
// creates the plug-in or executes its pending events (GUI); Setup takes the processing
// lock, then the parameter lock, waiting, so it never runs inside a block. Set-up
// allocates; the block path (later) only reads what set-up sized.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZDelayLine.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/core/ZPluginOversampler.h"
#include "plugin/core/ZSurroundSettings.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ZModulationSource;
class ZValueParameter;
class ZXMLNode;
struct ZXMLStoreContext;

class ZAudioPlugin : public ZAudioPluginBase {
public:
  using PluginList = ZInlineArray<ZAudioPlugin*, 0>;

  // Capability bits, set by derived classes in SetupParameters.
  enum : uint32_t {
    kCanSleep = 0x1,                  // sleep on silence requested
    kSleepAsModule = 0x2,             // also sleep when hosted as a module
    kOutputClip = 0x4,                // the output clip level applies
    kDefaultOversamplingByRate = 0x8, // 2x above 80 kHz at the first set-up
    kSurround = 0x10,                 // offers the surround and ambisonics modes
    kModulation = 0x20,               // has modulation structures
    kSideChain = 0x40,                // modulators may listen to a side-chain bus
    kMultiparametersToHost = 0x80,    // hosts see only the multiparameters
    kArpeggiator = 0x100,
    kParameterLockList = 0x200,       // with kParameterLockStore: the lock list exists
    kParameterLockStore = 0x400,
    kNoStructures = 0x800,            // no multiparameters, modulators, controllers ...
  };
  // State bits.
  enum : uint32_t {
    kSleepEffective = 0x1,
    kDefaultOversamplingDone = 0x2,
    kOffline = 0x4,
    kMuted = 0x8,
    kResetRequested = 0x10,
    kModule = 0x20,                   // hosted by another plug-in
    kManyMultiparameters = 0x40,      // more than 15
    kVeryManyMultiparameters = 0x80,  // more than 31
    kHasModulators = 0x100,
    kSideChainAdded = 0x200,
    kSetupPending = 0x400,            // the two bits every set-up clears
    kLayoutPending = 0x800,
  };
  // Channel modes (stored under "ChannelMode").
  enum : int32_t { kModeLeftRight = 0, kModeSurround = 11, kModeAmbisonics = 12, kModeCount = 13 };
  static constexpr int32_t kOversamplingChoices = 15;
  static constexpr int32_t kAsleepMark = -100000000;

  explicit ZAudioPlugin(const ZString& id);
  ~ZAudioPlugin() override;

  // ---- Operations, in the order of the plug-in operation table -------------------------

  // Runs once after construction: SetupParameters, SetupStructures, the table (held
  // against deferred rebuilds meanwhile), the block limit; then the plug-in counts as
  // initialised.
  void PrepareParameters() override;
  // Teardown before deletion: the arpeggiator, the own list and the table.
  void DestroyParameters() override;
  // Called by the next block after parameters changed; nothing here.
  virtual void ParametersChanged() {}
  // Saves or loads the plug-in's state; the state storage fills this in.
  virtual void Store(const ZXMLStoreContext& context);
  virtual void StoreSettings(const ZXMLStoreContext& context) { Store(context); }
  // For an initialised top-level plug-in: set-up, the pending SetupGUI at once, and
  // every host-exposed value sent to the host and taken as last reported.
  virtual void RebuildStructure();
  // Runs a pending editor resize; the editor joins later.
  virtual void ApplyPendingEditorResize() {}
  // The store that locked saves and loads run; the compact store joins later.
  virtual void StorePreset(const ZXMLStoreContext& context) { Store(context); }
  // Stores one parameter group of the own list; false until the state storage exists.
  virtual bool StoreParameterGroup(ZParameterBase* parameter, const ZXMLStoreContext& context);
  // Editor repaint and relayout; no-ops until the editor exists.
  virtual void RefreshEditorValues() {}
  virtual void RefreshEditor() {}
  // The configuration itself, with both locks held (Setup only). Overrides call this
  // first.
  void Setup_Locked() override;
  // Under both locks: UpdateLatency (set-up and report), then an interpolation reset.
  virtual void SetParametersChanged();
  // The plug-in's own audio work for one sub-block; nothing here.
  virtual void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count);
  // Per-block update (editor values, modulators); nothing here yet.
  virtual void ProcessUpdate() {}
  // Own latency in samples at the oversampled rate; 0 here.
  virtual int32_t GetLatency() { return 0; }
  // Own tail in samples at the oversampled rate; -1 is endless.
  virtual int32_t GetTailLength() { return -1; }
  // Nothing to reset without an arpeggiator.
  void ResetArpeggiator() override {}
  // The base listing, then the plug-in's own option, modulator and controller
  // parameters (none until those structures exist).
  void CreateParameters() override;
  // Clears the table, then lets every multiparameter list and modulator re-create the
  // per-target parameters its settings call for; true when any changed (after a load).
  virtual bool RefreshModulationParameters();
  // With kMultiparametersToHost: no table entry stays host-exposed but the
  // multiparameters. Runs once the table is listed, before it is ordered.
  virtual void HideParametersFromHost();
  // True when `parameter` is a resolved target of a multiparameter list, a modulator,
  // the parameter lock list, a MIDI controller or a note controller.
  virtual bool FindModulationSource(ZParameterBase* parameter);
  // Touch and context-menu notifications from the editor; the scheduling fills them in.
  virtual void OnParameterTouchBegin(int32_t /*index*/) {}
  virtual void OnParameterTouchEnd(int32_t /*index*/) {}
  virtual bool OnParameterContextMenu(int32_t /*index*/) { return false; }
  // Defines the parameters. Overrides call this first: module marks, Bypass hidden from
  // the host (it has its own bypass), the surround capability and its channel maximum.
  virtual void SetupParameters();
  // Sizes the surround settings to the channel maximum and counts the modulation
  // structures (the structures themselves join later).
  virtual void SetupStructures();
  // Runs after SetupStructures while the table is prepared; nothing here.
  virtual void StructuresPrepared() {}
  virtual void AddToList(PluginList& list) { list.Append(this); }
  // Cancels a deferred latency update.
  virtual void LatencyUpdated() { latencyCountdown_ = -1; }
  // The effective sleep bit follows the requested one; without it the plug-in wakes.
  virtual void UpdateSleepOption();
  // Sets the Bypass switch; no change event when it already has that state.
  virtual void SetBypass(bool on);
  // The factor from the selectors: "Oversampling (normal)", offline the larger of both.
  virtual void UpdateOversampling();
  // Raises a proposed channel count to the minimum channel count.
  virtual void AdjustChannelCount(int32_t& count);
  // The sub-block limit: the base block limit (at least 1), at most 512 from 8
  // channels, 256 from 16, 128 from 32.
  virtual void UpdateMaxBlockSize();
  // Resets the processing state for the modulation rate; overrides call this first.
  virtual void ResetProcessing() { ResetArpeggiator(); }
  // Runs Setup_Locked under the processing and parameter locks; nothing while the
  // sample rate is below 1. Not on the audio thread.
  virtual void Setup();
  virtual void ParentChanged();
  virtual bool CanUpdateLatency() { return true; }
  // The clip level while kOutputClip is set, else -1.
  virtual double GetOutputClipLevel() const;
  // Called for channels the channel mode leaves unprocessed; nothing here.
  virtual void ProcessBypassed(float* /*channel*/, int32_t /*count*/, bool /*flag*/) {}
  virtual void PrepareBlock() {}
  virtual void BeginBlock(float** /*inputs*/, float** /*outputs*/, int32_t /*count*/) {}
  virtual int32_t GetSleepTail() { return 0; }
  virtual bool CanSleep() { return true; }
  // ProcessUpdate while an editor is open; no editor exists yet.
  virtual void ProcessUpdateIfEditor() {}
  // ParametersChanged when the parameters-changed mark was set (cleared first).
  virtual void ParametersChangedIfFlagged();
  // The engine's modulated processing; 3 = this plug-in has none.
  virtual int32_t ProcessModulated() { return 3; }
  // After a state was loaded; nothing here.
  virtual void SettingsLoaded() {}
  // The set of parameters changed: the table is rebuilt without showing the log.
  virtual void ParameterStructureChanged() { RebuildParameterTable(false); }
  virtual bool HasEditor() { return false; }
  virtual void CreateEditorWindow() {}
  virtual void UpdateEditorLayout() {}
  virtual void DestroyEditorContents() {}
  // Before the editor hides or a load starts; nothing here.
  virtual void EditorClosing() {}
  virtual void ChannelsCaptured(int32_t /*channels*/, int32_t /*count*/) {}
  virtual void CaptureChannels(float** /*channels*/, int32_t /*channelCount*/, int32_t /*count*/) {}
  // Passes captured channels to the parent when its capture lock is free at once.
  virtual void ForwardToParent(float** channels, int32_t channelCount, int32_t count);
  // The global options store; the options fill it in.
  virtual void StoreGlobal(const ZXMLStoreContext& /*context*/) {}

  // ---- Set-up, latency and oversampling -------------------------------------------------

  // Setup, then the total latency stored and reported to the host (0 with
  // "EnableLatencyReporting" off); a hosted module raises its latency-change event.
  void UpdateLatency();
  // The same without Setup. With `lock`: asks CanUpdateLatency first and rebuilds the
  // latency lines under both locks. Reports only when forced or changed.
  bool UpdateLatencyDeferred(bool lock, bool force);
  // Own latency / factor, plus the oversampler's from factor 2.
  int32_t GetTotalLatency();
  int32_t GetReportedLatency();
  // -1 for an endless tail; else tail / factor plus the oversampler's from factor 2.
  int32_t GetTotalTailLength();
  // Selects the smallest "Oversampling (normal)" option of at least `factor` (1x above
  // 1024) as after a user edit.
  void SetOversamplingFactor(int32_t factor);
  // Creates the oversampler from factor 2; with `configure` sets it to the rate, factor
  // and quality (under the parameter lock) and makes its channel states.
  void SetupOversampler(bool configure);
  // Sizes the pass-through, unprocessed, difference and dry lines to the latency.
  void SetupLatencyLines();
  // Configures a hosted module from this plug-in (rates, channels, offline) and, with
  // `setup`, sets it up.
  void ConfigureChild(ZAudioPlugin& child, bool setup);
  // For modules that need no modulation structures.
  void DisableModulationStructures();

  // ---- Meters and identity --------------------------------------------------------------

  // Meter updates once per block, n samples after the last: exponential decay of the
  // peak, a linear fall of 40 units per second, and a dB meter that returns to 0 dB.
  void DecayMeterExponential(ZValueParameter& meter, double value, int32_t samples);
  void DecayMeterLinear(ZValueParameter& meter, double value, int32_t samples);
  void DecayMeterDecibel(ZValueParameter& meter, double value, int32_t samples);
  // True when the creation id contains "ZDrummer".
  bool IsZDrummer() const;
  // True when a hosting plug-in exists and its id is `id` (exact).
  bool HostIdEquals(const ZString& id) const;
  // A MIDI event for the host's output at `offset` within the current sub-block.
  void GenerateMIDIEvent(int32_t offset, const uint8_t* bytes);

  // ---- Hosted modules, table rebuilds, modulation targets, phase synchronisation ---------
  // (ZAudioPluginModules.cpp, ZAudioPluginModulation.cpp)

  // Hosting bits, set by the plug-in classes before PrepareParameters (AttachModule for
  // a module). The bits of kCopiedFromHost pass from a host to its modules.
  enum : uint32_t {
    kHostModuleLocks = 0x1,              // host: its modules get read-write locks
    kHostModuleSideChain = 0x2,          // host: modules may keep a second input bus
    kHostCommandTargets = 0x4,           // host: keeps a list of its modules' command targets
    kHostImportsParameters = 0x8,        // host: lists its modules' parameters in its table
    kHostPassesStoreLockMark = 0x10,     // host: its modules get the store-lock mark
    kModuleSharesContext = 0x20,         // module: takes its host's shared processing context
    kModuleImportsMultiparameters = 0x40,  // module: its host lists its multiparameters instead
    kModuleLocks = 0x80,                 // module: runs with read-write locks
    kStoreLockMark = 0x100,              // loads lock the top-level plug-in
    kReplacementLog = 0x200,             // may show the parameter replacement log
    kStoreBypassOption = 0x400,          // "Bypass" is listed in the table
    kOversamplingParameters = 0x800,     // the three oversampling parameters are listed
    kSecondMark = 0x1000,                // keeps the oversampling parameters out
    kStoreOptionBits = 0x1E000,          // the four store-related option bits, among them:
    kNoPhaseSyncStore = 0x2000,          //   "SynchronizePhase" is not stored
    kCopiedFromHost = kStoreOptionBits | kSecondMark,
  };
  // The kinds of modulation structures, in the order the bookkeeping visits them.
  enum : int32_t {
    kMultiparameterLists = 0,
    kModulators,
    kLockList,
    kMIDIControllers,
    kNoteControllers,
    kSourceKinds,
  };
  using SourceList = ZInlineArray<ZModulationSource*, 0>;
  static constexpr int32_t kMaxControllerParameters = 32;
  static constexpr int32_t kArpeggiatorOrder = 91100;

  uint32_t GetHostingFlags() const { return hostingFlags_; }
  void SetHostingFlag(uint32_t bit, bool on) { hostingFlags_ = on ? hostingFlags_ | bit : hostingFlags_ & ~bit; }

  // Attaches a module this plug-in created and hosts: its locks (kHostModuleLocks), its
  // parent, contexts and marks, one input bus unless modules may have a side-chain,
  // channel mode 11, its PrepareParameters; then its clear, rebuild and third requests
  // (and with `forwardFourthRequest` its fourth) reach this plug-in, whose table holds
  // the module's parameters, and its command target is kept (kHostCommandTargets).
  // Builds tables and allocates; the creating thread.
  void AttachModule(ZAudioPlugin& module, bool forwardFourthRequest);
  // Gives this module read-write parameter and processing locks and marks it.
  void CreateModuleLocks();
  // With kHostImportsParameters, while this plug-in lists its table: builds the module's
  // table and lists each of its entries here as an alias named prefix - name (hide: the
  // module's parameter is no longer offered to hosts); a module with
  // kModuleImportsMultiparameters gives its multiparameters and its "Bypass" instead.
  void ImportModuleParameters(ZAudioPlugin& module, const ZString& prefix, bool hideInModule);
  // The parameters every plug-in lists after its own: "Bypass", the oversampling
  // parameters, the modulators' (none of these offered to hosts), the multiparameters',
  // the controllers' (32 of each at most) and the arpeggiator's (group "Arpeggiator",
  // order 91100 in the plug-in whose id is "Vexa").
  void AddPluginParameters();
  // Clears and rebuilds the table under the top-level plug-in's table, processing and
  // parameter locks, with automation to the host suspended; with `showLog` the
  // translation log is emptied first and shown (forced) once the locks are released,
  // after any missing-name warnings. GUI thread or the pending-events thread.
  void RebuildParameterTable(bool showLog);
  // Appends `text` (when given) to the translation log, then shows a non-empty log as
  // "Parameter replacement log" when forced or allowed unasked, the editor is open and
  // the plug-in has kReplacementLog; the log is emptied in every case. Takes the table
  // lock only to take the log; shows it with no lock held.
  void ShowParameterReplacementLog(bool force, const ZString* text = nullptr);
  // Whether an editor window or a modulation panel exists; none exist yet.
  virtual bool HasEditorWindow() const { return false; }
  // The process-wide GUI option that lets the log show without being asked.
  static std::atomic<bool>& ReplacementLogUnasked();
  void AdjustParameterFlags() override { HideParametersFromHost(); }
  // A hosted module puts its host's path and " - " in front of its own name.
  ZString GetModulePath() const override;
  // The hosted modules' command targets, in attaching order.
  const PluginList& ModuleTargets() const { return moduleTargets_; }
  // The options object shared with the host (a module's host's, else its own context).
  ZSharedProcessingContext& GetSharedOptions() { return *sharedOptions_; }
  // The third and fourth deferred requests, which hosted modules pass to their host.
  ZEventT<ZPluginRequest>& ThirdRequest() { return thirdRequest_; }
  ZEventT<ZPluginRequest>& FourthRequest() { return fourthRequest_; }

  // The plug-in's modulation structures by kind, and its arpeggiator (or null). Not
  // owned here; the structures register themselves.
  SourceList& ModulationSources(int32_t kind) { return sources_[kind]; }
  void SetArpeggiatorSource(ZModulationSource* arpeggiator) { arpeggiator_ = arpeggiator; }
  // Multiparameter lists, modulators and the lock list resolve their targets, then the
  // MIDI and note controllers theirs.
  void ResetModulators() override;
  // One call of a synchronised LFO per block: the first caller of a cycle whose rate
  // differs from the slot's leads (keeps its rate and phase, gives false); the others
  // take the slot's rate and, after the cycle's first call, its start phase, giving true
  // when their own rate differed. False for a slot outside 0..3. Audio thread; no lock,
  // no allocation.
  static bool SynchronizeModulatorPhase(ZPhaseSyncSlot* slots, int32_t slot, double& phase, double& rate,
                                        int32_t length);
  // The same for a modulation module's LFO in slot 0 with "SynchronizePhase" on, else in
  // its synchronisation group (none: false, nothing changed). A follower whose rate
  // differed sets `rateParameter` (when given) to the adopted rate in Hz, limited to its
  // range, and notifies. Audio thread.
  bool SynchronizePluginPhase(double& phase, double& rate, int32_t length, ZValueParameter* rateParameter);
  int32_t GetSyncGroup() const { return syncGroup_; }
  void SetSyncGroup(int32_t group) { syncGroup_ = group; }

  // ---- Members ----------------------------------------------------------------------------

  ZParameterSwitch& Bypass() { return bypass_; }
  ZParameterSelector& OversamplingNormal() { return oversamplingNormal_; }
  ZParameterSelector& OversamplingOffline() { return oversamplingOffline_; }
  ZParameterSwitch& HighQualityOversampling() { return highQuality_; }
  ZSurroundSettings& Surround() { return surround_; }
  const ZInlineArray<uint8_t, 8>& WorkingEnables() const { return workingEnables_; }

  ZAudioPlugin* GetParent() const { return parent_; }
  void SetParent(ZAudioPlugin* parent);
  // The oversampler, or null before the factor first reached 2.
  ZPluginOversampler* GetOversampler() const { return oversampler_.get(); }
  int32_t GetOversamplingFactor() const { return factor_; }
  double GetOversampledRate() const { return oversampledRate_; }
  double GetModulationRate() const { return modulationRate_; }
  int32_t GetControllerDelaySamples() const { return GetControllerDelay(); }
  const ZPlaybackInfo& Transport() const { return transport_; }

  int32_t GetHostChannelsPerBus() const { return hostChannelsPerBus_; }
  // The host's channels per bus, limited to 1 .. the maximum channels per bus.
  void SetHostChannelsPerBus(int32_t channels);
  int32_t GetProcessedChannels() const { return processedChannels_; }
  int32_t GetMinChannelCount() const { return minChannelCount_; }
  void SetMinChannelCount(int32_t channels) { minChannelCount_ = channels < 1 ? 1 : channels; }
  int32_t GetMaxChannelsPerBus() const { return maxChannelsPerBus_; }
  void SetMaxChannelsPerBus(int32_t channels);
  int32_t GetChannelMode() const { return channelMode_; }
  // Modes outside 0..12 are taken as 0.
  void SetChannelMode(int32_t mode) { channelMode_ = mode >= 0 && mode < kModeCount ? mode : 0; }
  int32_t GetEffectiveChannelMode() const { return effectiveMode_; }
  int32_t GetEnabledChannelCount() const { return enabledChannels_; }

  uint32_t GetCapabilities() const { return capabilities_; }
  void SetCapability(uint32_t bit, bool on) { capabilities_ = on ? capabilities_ | bit : capabilities_ & ~bit; }
  bool HasState(uint32_t bit) const { return (state_ & bit) != 0; }
  void SetState(uint32_t bit, bool on) { state_ = on ? state_ | bit : state_ & ~bit; }
  bool IsOffline() const { return HasState(kOffline); }
  void SetOffline(bool on) { SetState(kOffline, on); }

  bool IsAsleep() const { return asleep_.load(std::memory_order_acquire); }
  void SetAsleep(bool on) { asleep_.store(on, std::memory_order_release); }
  int32_t GetSleepCountdown() const { return sleepCountdown_; }
  bool IsSleepTailAsked() const { return sleepTailAsked_; }
  bool IsInitialized() const { return initialized_; }
  bool IsNotYetProcessed() const { return notYetProcessed_; }
  bool IsInterpolationResetRequested() const { return interpolationReset_; }

  int32_t GetStoredTotalLatency() const { return totalLatency_; }
  int32_t GetLatencyCountdown() const { return latencyCountdown_; }
  int32_t GetBaseBlockLimit() const { return baseBlockLimit_; }
  void SetBaseBlockLimit(int32_t limit) { baseBlockLimit_ = limit; }
  int32_t GetMaxBlockSize() const { return maxBlockSize_; }
  void SetOutputClipLevel(double level) { outputClipLevel_ = level; }

  int32_t GetMultiparameterCount() const { return multiparameterCount_; }
  void SetMultiparameterCount(int32_t count) { multiparameterCount_ = count < 0 ? 0 : count; }
  int32_t GetModulatorCount() const { return modulatorCount_; }
  void SetModulatorCount(int32_t count) { modulatorCount_ = count < 0 ? 0 : count; }
  int32_t GetControllerCount() const { return controllerCount_; }
  void SetControllerCount(int32_t count) { controllerCount_ = count < 0 ? 0 : count; }
  std::atomic<int32_t>& UndoSuppressCounter() { return undoSuppress_; }
  int32_t GetMIDIControllerSource(int32_t i) const { return midiSources_[i]; }
  int32_t GetEventTimeFactor() const { return eventTimeFactor_; }
  int32_t GetEventTimeOffset() const { return eventTimeOffset_; }

  // Latency-aligned lines made by SetupLatencyLines.
  const std::vector<ZDelayLine>& PassThroughLines() const { return passThroughLines_; }
  const std::vector<ZDelayLine>& UnprocessedLines() const { return unprocessedLines_; }
  const std::vector<ZRingBuffer>& DifferenceLines() const { return differenceLines_; }
  const std::vector<ZDelayLine>& DryLines() const { return dryLines_; }

  // The safety limiter: coefficients and one {power, envelope} pair per channel.
  struct LimiterState {
    double power = 0.0;
    double envelope = 0.0;
  };
  bool IsLimiterEnabled() const { return limiterEnabled_; }
  double GetLimiterRelease() const { return limiterRelease_; }
  const ZInlineArray<LimiterState, 0>& LimiterStates() const { return limiterStates_; }

  // Raised by a hosted module whose latency changed (payload nonzero) and by block-size
  // changes; the plug-in schedules its deferred latency update or recomputes its limit.
  ZEventT<ZPluginRequest>& LatencyChangeEvent() { return latencyChange_; }
  ZEventT<ZPluginRequest>& BlockSizeEvent() { return blockSize_; }

  // Per-instance options.
  bool optionAGC = false;
  bool optionLimiter = false;
  bool optionAuditionDifference = false;
  bool optionSmartBypass = true;
  bool optionRandomizerCompensation = true;
  bool optionEnableLatencyReporting = true;
  bool optionParallelization = true;
  bool optionSleepOnSilence = true;
  bool optionSampleAccurateEvents = true;

protected:
  // Makes the oversampler when the factor first reaches 2.
  virtual std::unique_ptr<ZPluginOversampler> MakeOversampler();
  // Reads the plug-in configuration file into `root` (named "Configuration"); false,
  // root left empty, when there is none. The configuration files fill this in.
  static bool LoadPluginConfiguration(ZXMLNode& root);

private:
  // A module's requests as they reach its host: queued as pending runs of the host's own.
  void ForwardClearRequest(const ZPluginRequest& request);
  void ForwardRebuildRequest(const ZPluginRequest& request);
  void ForwardThirdRequest(const ZPluginRequest& request);
  void ForwardFourthRequest(const ZPluginRequest& request);
  void RemoveModuleTarget(ZAudioPlugin* module);

  uint32_t hostingFlags_ = kStoreBypassOption | kOversamplingParameters;
  ZSharedProcessingContext* sharedOptions_ = &GetSharedContext();
  PluginList moduleTargets_;
  ZEventT<ZPluginRequest> thirdRequest_;
  ZEventT<ZPluginRequest> fourthRequest_;
  SourceList sources_[kSourceKinds];
  ZModulationSource* arpeggiator_ = nullptr;
  int32_t syncGroup_ = -1;

  void OnOversamplingChanged(const ZParameterEvent& event);
  void OnOfflineOversamplingChanged(const ZParameterEvent& event);
  void OnLatencyChange(const ZPluginRequest& request);
  void OnBlockSize(const ZPluginRequest& request);
  // The channel mode's counts and the stride, from the host layout.
  void SetupChannels();
  // The total latency once the oversampler exists; `own` receives GetLatency.
  int32_t ComputeTotalLatency(int32_t& own);
  void SetupSafetyLimiter();
  static void ReadProcessFlagsOnce();

  ZParameterSwitch bypass_;
  ZParameterSelector oversamplingNormal_;
  ZParameterSelector oversamplingOffline_;
  ZParameterSwitch highQuality_;
  ZSurroundSettings surround_;
  ZInlineArray<uint8_t, 8> workingEnables_;

  ZAudioPlugin* parent_ = nullptr;
  uint32_t capabilities_ = kCanSleep;
  uint32_t state_ = 0;

  int32_t hostChannelsPerBus_ = 2;
  int32_t processedChannels_ = 2;
  int32_t minChannelCount_ = 1;
  int32_t maxChannelsPerBus_ = 8;
  int32_t channelMode_ = kModeLeftRight;
  int32_t effectiveMode_ = kModeLeftRight;
  int32_t modeChannels_ = 2;
  int32_t enabledChannels_ = 2;

  double oversampledRate_ = 0.0;
  double modulationRate_ = 0.0;
  int32_t lastBlockLength_ = 0;
  ZPlaybackInfo transport_;
  double previousPosition_ = -1.0;
  bool notYetProcessed_ = true;

  int32_t factor_ = 1;
  std::unique_ptr<ZPluginOversampler> oversampler_;
  int32_t eventTimeFactor_ = 1;
  int32_t eventTimeOffset_ = 0;

  bool bypassSeen_ = false;
  float bypassFade_ = 0.0f;
  std::vector<ZDelayLine> passThroughLines_;
  std::vector<ZDelayLine> unprocessedLines_;
  std::vector<ZRingBuffer> differenceLines_;
  std::vector<ZDelayLine> dryLines_;

  std::atomic<bool> asleep_{true};
  int32_t sleepCountdown_ = 0;
  bool sleepTailAsked_ = false;

  int32_t totalLatency_ = 0;
  int32_t latencyCountdown_ = -1;

  int32_t baseBlockLimit_ = 1024;
  int32_t maxBlockSize_ = 1024;
  int32_t currentMaxBlockSize_ = 1024;
  int32_t smartInterpolationLength_ = 256;

  double outputClipLevel_ = -1.0;

  bool limiterEnabled_ = false;
  double limiterMix0_ = 1.0;
  double limiterMix1_ = 0.0;
  double limiterAttack_ = 0.0;
  double limiterRelease_ = 0.0;
  double limiterReleaseMultiplier_ = 0.0;
  ZInlineArray<LimiterState, 0> limiterStates_;

  int32_t multiparameterCount_ = 4;
  int32_t modulatorCount_ = 0;
  int32_t controllerCount_ = 0;
  int32_t immediateEvents_ = 0;
  int32_t subBlockStart_ = 0;

  bool initialized_ = false;
  bool interpolationReset_ = false;
  std::atomic<int32_t> undoSuppress_{0};
  int32_t midiSources_[16] = {1, 2, 11, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135};
  bool mpe_[16] = {};
  bool agcEnabled_ = false;

  ZEventT<ZPluginRequest> latencyChange_;
  ZEventT<ZPluginRequest> blockSize_;
};

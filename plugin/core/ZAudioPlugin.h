// ZAudioPlugin.h
//
// The complete plug-in object: every product plug-in, engine variant and hosted effect
// module is one. Over the parameter table of ZAudioPluginBase it adds the option
// parameters ("Bypass", "Oversampling (normal)", "Oversampling (offline)", "HQ
// oversampling"), the channel layout and channel modes, the oversampling factor, the
// latency bookkeeping and the lines that keep unprocessed and dry signals aligned with
// it, the safety limiter, sleep on silence, the per-instance options and the surround
// settings, and the set-up that configures all of them for a sample rate. Its state (the
// parameters, options and lock list) is saved and loaded through Store; hosts and presets
// go through StoreLock, which adds the locks, the kept locked values and the undo reset.
// A plug-in may host others as modules (AttachModule), list their parameters in its own
// table as prefixed aliases and rebuild that table when its set of parameters changes;
// its modulation structures find their targets again after every rebuild, and LFOs of a
// host and its modules can run in phase (SynchronizePluginPhase).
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
//   ZXMLStoreTree state("Echosettings");
//   echo.StoreLock(state);                   // the host's chunk, written as ZBX
//
// Threads: construction, PrepareParameters and every set-up run on the thread that
// creates the plug-in or executes its pending events (GUI); Setup takes the processing
// lock, then the parameter lock, waiting, so it never runs inside a block. Set-up
// allocates; the block path (ProcessHostBlock and below, ZAudioPluginProcess.cpp) only
// uses what set-up sized, tries its locks without waiting and passes the input through
// when one is busy.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZStringArray.h"
#include "library/io/ui/ZContentRef.h"
#include "library/dsp/ZDelayLine.h"
#include "library/dsp/ZLoudnessCompensation.h"
#include "library/platform/ZThisThread.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/core/ZMenuRowDescription.h"
#include "plugin/core/ZLimiterPair.h"
#include "plugin/core/ZPassLine.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/core/ZPluginMIDIPart.h"
#include "plugin/core/ZPluginOversampler.h"
#include "plugin/core/ZSurroundSettings.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class ZArp;
class ZControl;
class ZMenu;
class ZPluginEditorWindow;
class ZWindowsModule;
class ZMIDIController;
class ZMIDINoteController;
class ZModulatableParameter;
class ZMultiParameter;
struct ZModulationContextPart;
class ZModulationVoice;
class ZLFO;
class ZLFOSourceList;
class ZModulationSourceList;
class ZParameterLock;
class ZModulationStructure;
class ZValueParameter;
class ZXMLNode;
struct ZXMLStoreContext;

// The payload of a plug-in's parameter-touch event.
struct ZParameterTouchPayload {
  int32_t index;
  double value;
};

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
    // Which options the plug-in stores, and how it loads.
    kBypassOption = 0x1000,           // "Bypass" and "SmartBypass"
    kGainCompensationOption = 0x2000, // "AGC"
    kLimiterOption = 0x4000,          // "Limiter"
    kAuditionOption = 0x8000,         // "AuditionDifference"
    kParallelizationOption = 0x10000, // "Parallelization"
    kSincOption = 0x20000,            // "Sinc"
    kPhaseSyncOption = 0x40000,       // "SynchronizePhase"
    kNoPhaseSyncStore = 0x80000,      // leaves "SynchronizePhase" out all the same (kHostNoPhaseSyncStore)
    kMPEOption = 0x100000,            // "MCmpe1".."MCmpe16"
    kInstrument = 0x200000,           // an instrument: stores "MIDIThru" with inputs too
    kStoreLockTop = 0x400000,         // loads lock the top-level plug-in (kStoreLockMark)
    kCompactStore = 0x800000,         // locked stores keep the multiparameters compactly
    kNoEditorClosingOnLoad = 0x1000000,
    kChildOption = 0x8000000,         // a band core made with its multiband module's child option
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
  // Teardown before deletion: the arpeggiator, the own list, the table, then the editor
  // window. The object can still store its state afterwards.
  void DestroyParameters() override;
  // Called by the next block after parameters changed; nothing here.
  virtual void ParametersChanged() {}
  // Saves or loads the plug-in's state (ZAudioPluginStore.cpp). A load that fails part-way
  // still sets the plug-in up, then throws the first failure.
  void Store(const ZXMLStoreContext& context) override;
  virtual void StoreSettings(const ZXMLStoreContext& context) { Store(context); }
  // For an initialised top-level plug-in: set-up, the pending SetupGUI at once, and
  // every host-exposed value sent to the host and taken as last reported.
  virtual void RebuildStructure();
  // With an editor or modulation panel window, the editor open and a resize pending:
  // ResizeEditor (false), then the mark cleared.
  void ApplyPendingEditorResize() override;
  // The store that locked saves and loads run: StoreCompact with kCompactStore, else Store.
  virtual void StorePreset(const ZXMLStoreContext& context);
  // Saves or loads one group of the own parameter list: the key scheme ("#"), then
  // `parameter` and the items after it up to the next top-level panel, each through its
  // Store. False (nothing stored) when `parameter` is not in the own list.
  virtual bool StoreParameterGroup(ZParameterBase* parameter, const ZXMLStoreContext& context);
  // With the editor open: the root window (else the modulation panel window) repainted
  // with the current values, or laid out again and repainted.
  virtual void RefreshEditorValues();
  virtual void RefreshEditor();
  // The configuration itself, with both locks held (Setup only). Overrides call this
  // first.
  void Setup_Locked() override;
  // Under both locks: UpdateLatency (set-up and report), then an interpolation reset.
  void SetParametersChanged() override;
  // The plug-in's own audio work for one sub-block; nothing here.
  virtual void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count);
  // Per-block update: the editor refresh and repaint that RequestEditorUpdate asked for
  // (modulators join later). GUI or engine thread.
  virtual void ProcessUpdate();
  // The definition's display slots, once per update tick: each analyzer's items and
  // displays, each second display's Refresh (GUI thread, under the definition's lock).
  void UpdateDisplaySlots();
  // Own latency in samples at the oversampled rate; 0 here.
  virtual int32_t GetLatency() { return 0; }
  // Own tail in samples at the oversampled rate; -1 is endless.
  virtual int32_t GetTailLength() { return -1; }
  // `count` samples of silence went by without processing (a sleeping plug-in's block);
  // nothing here. Audio thread.
  virtual void ProcessSilence(int32_t /*count*/) {}
  // The arpeggiator's running state back to the start (when the plug-in has one).
  void ResetArpeggiator() override;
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
  // An editor change of entry `index`: the base's report to the host and undo, then
  // OnParameterTouchBegin in every case.
  void ParameterValueChanged(int32_t index, double value) override;
  // Runs the parameter-touch event at once with (index, value).
  void OnParameterTouchBegin(int32_t index, double value) override;
  // Observers of touch begins and editor changes (payload: entry index and value), run
  // on the thread of the editor change.
  ZEventT<ZParameterTouchPayload>& ParameterTouchEvent() { return parameterTouch_; }
  // Defines the parameters. Overrides call this first: module marks, the plug-in name
  // into the module object (top level), Bypass hidden from the host (it has its own
  // bypass), the surround capability and its channel maximum, and the configured
  // multiparameter count.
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
  virtual void ResetProcessing() { ResetState(); }
  // Runs Setup_Locked under the processing and parameter locks; nothing while the
  // sample rate is below 1. Not on the audio thread.
  virtual void Setup();
  virtual void ParentChanged();
  virtual bool CanUpdateLatency() { return true; }
  // The clip level while kOutputClip is set, else -1.
  virtual double GetOutputClipLevel() const;
  // Called for channels the channel mode leaves unprocessed; nothing here.
  virtual void ProcessBypassed(float* /*channel*/, int32_t /*count*/, bool /*flag*/) {}
  // Once per block: the current sub-block limit and the smart interpolation length.
  virtual void PrepareBlock(int32_t frames);
  // True while this plug-in's next sub-block would sound different cut shorter or longer:
  // the driver then keeps its sub-blocks within the modulation block length. A hosted
  // module says so unless its class knows better (ramps that run over one block, plans
  // made per block); a top-level plug-in only for the timed work the driver itself looks
  // at. Audio thread, under the block's locks; no lock, no allocation.
  virtual bool SubBlockLengthMatters() { return parent_ != nullptr; }
  virtual void BeginBlock(float** /*inputs*/, float** /*outputs*/, int32_t /*count*/) {}
  // True when the coming block would give out its input as it came and running it would
  // change nothing the module keeps (every setting at its neutral value and not moving,
  // no tail still sounding): the block frame then copies the input, or does nothing when
  // input and output are one buffer. Asked only when nothing else of the frame's is at
  // work (no events, modulators, multiparameters, channel mode, oversampling, latency).
  // Audio thread, under the processing and parameter locks. False here.
  virtual bool PassesInputUnchanged() const { return false; }
  // The blocks the frame copied so, since construction. Any thread (a relaxed count).
  int64_t GetPassedBlockCount() const { return passedBlocks_.load(std::memory_order_relaxed); }
  virtual int32_t GetSleepTail() { return 0; }
  virtual bool CanSleep() { return true; }
  // ProcessUpdate while an editor or modulation panel window exists and the editor is open.
  virtual void ProcessUpdateIfEditor();
  // ParametersChanged when the parameters-changed mark was set (cleared first).
  virtual void ParametersChangedIfFlagged();
  // The engine's modulated processing; 3 = this plug-in has none.
  virtual int32_t ProcessModulated() { return 3; }
  // The modulation context's form of a block (plugin/engine/ZModulationContext.h): this
  // plug-in's part of the context, built by BuildModulationContext; 3 = not handled.
  virtual int32_t ProcessModulatedContext(int32_t /*count*/, ZModulationContextPart* /*context*/, float** /*inputs*/,
                                          float** /*outputs*/, int32_t /*samples*/, bool /*useContextBuffers*/) {
    return 3;
  }
  // The bytes this plug-in's part of a modulation context takes; with a buffer of at least
  // that many bytes (`capacity`) the part is also built in it. 0 here: the engine gives the
  // plug-in a default part.
  virtual int32_t BuildModulationContext(void* /*buffer*/, int32_t /*capacity*/) { return 0; }
  // After a state was loaded; nothing here.
  virtual void SettingsLoaded() {}
  // The set of parameters changed: the table is rebuilt without showing the log.
  virtual void ParameterStructureChanged() { RebuildParameterTable(false); }
  // ---- Parameter context menu (ZAudioPluginContextMenu.cpp) ---------------------------
  // A context click on a control bound to entry `index`: the menu of AddParameterMenuRows
  // at the control, then the chosen command; true (the click is taken).
  bool OnParameterContextMenu(int32_t index, ZControl* control) override;
  // "Default value" (command 1) and, when the entry has a help text, "Help" (command 4).
  virtual void AddParameterMenuRows(int32_t index, std::vector<ZMenuRowDescription>& rows);
  ZString GetParameterHelpText(int32_t index);
  // 1: the entry's parameter and every parameter of its link ring to their defaults, as
  // after a user edit; 4: its help page; anything else (-1: no choice), or an index
  // outside the table, nothing.
  void ExecuteParameterMenuCommand(int32_t index, int32_t command);
  // The tag-set definitions every parameter help page starts with (the toolkit's).
  static const ZString& ParameterHelpTagSets();
  // Runs the menu modally: the chosen row's command, -1 without a choice.
  virtual int32_t RunParameterMenu(ZMenu& menu);
  // Shows a help page (mark-up) under the caption, owned by `owner`: the information
  // dialog.
  virtual void ShowParameterHelp(ZControl* owner, const ZString& markup, const ZString& caption);

  // ---- Editor (ZAudioPluginEditor.cpp) -------------------------------------------------
  // The host adapters open an editor with CreateEditor (also to learn its size),
  // OpenEditorWindow (false), SetParentWindow on the root window with the host's window
  // and SetEditorOpen (true); they close it with SetEditorOpen (false), which keeps the
  // root window for the next opening; DestroyPluginWindow deletes it. GUI thread.

  // Whether the plug-in has an editor (preparing its resources); false here.
  virtual bool HasEditor() { return false; }
  // The root window under `parent`; the base makes a plain ZPluginEditorWindow.
  virtual ZPluginEditorWindow* CreateEditorWindow(ZControl* parent, const ZString& id);
  // Recomputes the open editor window's minimal size, then refreshes it.
  virtual void UpdateEditorLayout();
  // Under the capture lock: EditorClosing, the definition's display objects, the
  // modulation panel link, the preset browser and the multiparameters' controls go.
  virtual void DestroyEditorContents();
  // Before the editor hides or a load starts; nothing here.
  virtual void EditorClosing() {}
  // True when the root window exists (one window, built once until DestroyPluginWindow).
  // A ZException answers false unreported, anything else is reported; a window built
  // before the failure is destroyed again.
  bool CreateEditor();
  // The base part of the GUI set-up: ZAudioPluginBase::SetupGUI with the window's
  // layout-ready mark lifted (so nothing refreshes meanwhile, restored after a throw too),
  // then one refresh of the open editor.
  void SetupGUI() override;
  // The root window's settings, focus, screen fit and tab ring, under the capture lock.
  void FinishEditorWindow();
  // The stored editor size times the window style's scale (at least the minimum with
  // keepMinimum), limited to the primary work area; nothing without a window or a size.
  void ResizeEditor(bool keepMinimum);
  // Realises the root window as a native window (child-style with false).
  void OpenEditorWindow(bool topLevel);
  // The name the host views use for OpenEditorWindow.
  void RealizeEditorWindow(bool topLevel) { OpenEditorWindow(topLevel); }
  // Sets the editor open flag; closing a realised window hides, detaches and releases its
  // native window (the object stays).
  void SetEditorOpen(bool open);
  // The root window, null while none exists.
  ZPluginEditorWindow* GetEditorWindow() const { return editorWindow_; }
  // The modulation panel window that stands in for the editor (not owned).
  ZControl* GetModulationPanelWindow() const { return modulationPanel_; }
  void SetModulationPanelWindow(ZControl* panel) { modulationPanel_ = panel; }
  // The stored editor size in unscaled units ("EditorSize2" of the product's state).
  int32_t GetEditorWidth() const { return editorWidth_; }
  int32_t GetEditorHeight() const { return editorHeight_; }
  void SetEditorSize(int32_t width, int32_t height) {
    editorWidth_ = width;
    editorHeight_ = height;
  }
  // Whether the editor may be resized (the definition's "resizable"; on at construction).
  bool IsEditorResizable() const { return editorResizable_; }
  void SetEditorResizable(bool on) { editorResizable_ = on; }
  bool IsEditorResizePending() const { return resizePending_; }
  void SetEditorResizePending(bool on) { resizePending_ = on; }
  // The preset browser: closed and deleted when one exists (the call ends there when it
  // was visible); otherwise a new one for `id`, owned by `control`'s window, is shown. A
  // failure is shown to the user.
  void OpenPresetBrowser(ZControl* control, const ZString& id);
  ZControl* GetPresetBrowser() const { return presetBrowser_; }
  // A previous (-1) or next (+1) preset button: its tag 0 holds the index of the preset
  // id it serves.
  void OnPresetStepButton(int32_t direction, ZControl* button);
  // The editor's advanced view: controls marked "GUIAdvanced" show only in it.
  bool IsAdvancedView() const { return advancedView_; }
  void SetAdvancedView(bool on) { advancedView_ = on; }
  // The window module whose root control parents the editor: the one set here, else the
  // top-level plug-in's host module when that is a window module.
  ZWindowsModule* GetWindowsModule() const;
  void SetWindowsModule(ZWindowsModule* module) { windowsModule_ = module; }
  virtual void ChannelsCaptured(int32_t /*channels*/, int32_t /*count*/) {}
  virtual void CaptureChannels(float** /*channels*/, int32_t /*channelCount*/, int32_t /*count*/) {}
  // Passes captured channels to the parent when its capture lock is free at once.
  virtual void ForwardToParent(float** channels, int32_t channelCount, int32_t count);
  // The global options: channel mode (and surround settings), bypass, the option
  // switches, oversampling and the MIDI controller assignments. Only trees without the
  // preset mark carry them. A failure ends it silently (others reported) and is rethrown
  // as a ZException once the rest of the load is done.
  virtual void StoreGlobal(const ZXMLStoreContext& context);

  // ---- State storage (ZAudioPluginStore.cpp, ZAudioPluginLockedStore.cpp) -----------

  static constexpr int32_t kStateVersion = 66304;
  // The options that every tree carries: block limits, event timing, MIDI through, Sinc
  // and phase sync. A preset tree does not load the first two.
  void StoreProcessingOptions(const ZXMLStoreContext& context);
  // "MC1".."MC16" (sources 0..150) and, with kMPEOption, "MCmpe1".."MCmpe16".
  void StoreMIDIControllerAssignments(const ZXMLStoreContext& context);
  // The reset before a load: target lists emptied, controllers reset.
  virtual void ResetBeforeLoad(const ZXMLStoreContext& context);
  // The modulation structures' parts of Store: the multiparameters' and modulators'
  // settings (pass 0) and targets (pass 1), the controllers and the arpeggiator.
  // Nothing until those structures exist.
  // Multiparameters (ZAudioPluginMultiParameters.cpp): "MultiParameters" with one child
  // "MultiParameter" + index per used multiparameter: pass 0 the definitions (a
  // multiparameter without element is reset), pass 1 the links and the value snapshot;
  // then the dependants are rebuilt. An empty "MultiParameters" is removed after saving.
  virtual void StoreMultiParameters(const ZXMLStoreContext& context, int32_t pass);
  // Every multiparameter's dependants from its links' expressions and targets.
  void RebuildMultiParameterDependants();
  // Modulators (ZAudioPluginStore.cpp): "LFOs" with the plug-in's "Enabled" (written
  // only when off) and one child "LFO" + index per modulator with an enabled target:
  // pass 0 its settings (a modulator without element gets its parameter set-up), pass 1
  // its target list. An empty "LFOs" is removed after saving.
  virtual void StoreModulators(const ZXMLStoreContext& context, int32_t pass);
  // The controllers' switches and lists ("Controllers", "NoteControllers"); a preset
  // tree leaves the MIDI controllers alone with DoNotLoadFromPresets (plugin/midi).
  virtual void StoreControllers(const ZXMLStoreContext& context);
  // The arpeggiator's settings in the child "Arp" (plugin/midi).
  virtual void StoreArp(const ZXMLStoreContext& context);

  // Saves or loads the whole state as hosts and presets do: a load runs under the
  // (top-level plug-in's, with kStoreLockTop) table, processing and parameter locks,
  // with automation echoes and undo suppressed, locked parameters kept, the MIDI state
  // reset, the undo history emptied (clearUndo) and the after-load notifications
  // (notify). Saving takes no lock. False when the store failed: a failed load puts the
  // previous state back. Never throws. Host, GUI or state thread, never the audio thread.
  bool StoreLock(const ZXMLStoreContext& context, bool clearUndo = true, bool notify = true);
  // StoreLock on a tree whose preset mark is lifted for the call (unless it carries the
  // randomizer mark): a hosted module inside a preset keeps its global options too.
  bool StoreLockAsState(const ZXMLStoreContext& context);
  // "#", the global options (no preset mark), the processing options and the child "MP"
  // with every multiparameter value as zlib-compressed little-endian doubles. A tree
  // without "MP" loads through Store. A short block throws "Value doesn't have correct
  // format." before any value is applied.
  void StoreCompact(const ZXMLStoreContext& context);
  // After the outermost load: the resources the load missed, to the report hook.
  void ReportMissingResources();
  // Resource loaders add what they could not find during a load.
  void AddMissingResource(const ZString& name);
  // Run after a load: the MIDI part's books and pedals are emptied (its enabled
  // children's too).
  virtual void ResetMIDI();
  // The multiparameters as the compact store sees them (ZAudioPluginMultiParameters.cpp).
  struct CompactValue {
    double value = 0.0, min = 0.0, max = 1.0;
    int32_t mode = 0;
    bool randomizer = false, storable = true, storableInPresets = true, controlsMPs = false;
  };
  virtual int32_t GetCompactValueCount();
  virtual CompactValue GetCompactValue(int32_t i);
  // Sets multiparameter i to v (already within its range) and resets its value state.
  virtual void ApplyCompactValue(int32_t i, double v);
  // Its value parameter's change notifications and its targets' update.
  virtual void NotifyCompactValue(int32_t i);
  virtual void UpdateCompactTargets(int32_t i);

  // The parameter lock list, made by SetupStructures with kParameterLockList and
  // kParameterLockStore; null otherwise.
  ZParameterLock* GetParameterLock() const { return parameterLock_.get(); }
  // Runs when the lock list was loaded as a list preset; nothing until presets exist.
  virtual void ParameterLockListLoaded() {}
  bool IsStoring() const { return storing_; }
  bool IsLoading() const { return loading_; }
  int32_t GetStoreNesting() const { return storeNesting_.load(); }
  bool AreModulatorsEnabled() const { return modulatorsEnabled_; }
  void SetModulatorsEnabled(bool on) { modulatorsEnabled_ = on; }
  // The option that offers the feedback channels to the modulators as inputs.
  bool OffersFeedbackToModulators() const { return feedbackToModulators_; }
  void SetFeedbackToModulators(bool on) { feedbackToModulators_ = on; }

  // ---- Teardown -------------------------------------------------------------------------

  // Forgets the undo buttons, then, under the capture lock, the editor's contents and
  // window. Never throws.
  void DestroyPluginWindow();

  // ---- Set-up, latency and oversampling -------------------------------------------------

  // Setup, then the total latency stored and reported to the host (0 with
  // "EnableLatencyReporting" off); a hosted module raises its latency-change event.
  void UpdateLatency();
  // The same without Setup. With `lock`: asks CanUpdateLatency first and rebuilds the
  // latency lines under both locks unless they are sized for the latency already.
  // Reports only when forced or changed.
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

  // ---- Block processing (audio thread; nothing here allocates, waits or does I/O) ------

  // One block for this plug-in: mute, sleep on silence, the busy path, then the block
  // under the locks, the output clamp and the sleep decision. A block that finds the
  // processing or the parameter lock taken passes its input through. Blocks longer than
  // the prepared size run in chunks; before the first set-up the input passes through.
  void ProcessHostBlock(float** inputs, float** outputs, int32_t frames, const ZPlaybackInfo& transport);
  // True when a hosted module's coming block would give out its input as it came,
  // `channels` processed channels a bus: steadily bypassed (no dry lines, every output
  // bus with an input), or PassesInputUnchanged with nothing else of the frame's at work;
  // and ProcessHostBlock would take no lock, cut no chunk, mute, sleep or pass extra
  // channels. The caller may then give each output its input itself, by a copy or by
  // reading the input buffer in the output's place, provided no input sample is one the
  // output clamp would change, and calls NotePassedHostBlock instead of ProcessHostBlock:
  // the block's bookkeeping (transport, bypass state, the latency countdown) without the
  // copy and the scan. LastOutputPeak is false for such a block. Audio thread, inside the
  // host's block.
  bool PassesHostBlock(float** inputs, float** outputs, int32_t frames, int32_t channels);
  void NotePassedHostBlock(int32_t frames, const ZPlaybackInfo& transport);
  // Transport, bypass state, extra channels, input copies, oversampling, the safety
  // limiter and the bypass crossfade around the sub-block driver. Both locks held.
  void ProcessLocked(float** inputs, float** outputs, int32_t frames, const ZPlaybackInfo& transport);
  // The channel-mode transforms around the sub-blocks, cut at MIDI events and
  // automation points (at the oversampled rate when oversampling).
  void ProcessSubBlocks(float** inputs, float** outputs, int32_t frames);
  // One sub-block: preparation, ParametersChangedIfFlagged, ProcessBasicPlugin, finish.
  void ProcessAudio(float** inputs, float** outputs, int32_t length);
  // A sub-block's end: the gain curve, then the definition's displays fed from the
  // display taps, which are emptied.
  void ProcessAudio_Finish(int32_t length);
  // Sends the due MIDI events to ReceiveMIDI; the length of the next sub-block.
  int32_t DispatchEvents(int32_t maximum, bool limitByAutomation);
  // DispatchEvents without moving the events left by the sub-block (the caller shifts them
  // by the length it settles on, at most the one returned).
  int32_t DispatchDueEvents(int32_t maximum, bool limitByAutomation);
  // The bypassed output, or the 50 ms crossfade between processed and dry signal.
  void ProcessBypassFade(float** inputs, float** outputs, int32_t frames, bool useDryLines);
  // Takes the host's transport; fields it does not give follow from the last block.
  void UpdateTransport(const ZPlaybackInfo& transport);
  // After a processed block whose outputs held signal (`outputSignal`, NaN counting as
  // signal) or not: true when the plug-in fell or stays asleep.
  bool CheckSleep(float** inputs, int32_t frames, bool outputSignal);
  // The largest |x| of the first `channels` outputs of output bus `bus` (`outputs` is
  // that bus's list) of the last ProcessHostBlock as its one scan found them (after the
  // broken-sample clamp; NaN counts as infinite): true only when that block was
  // processed whole (neither passed through, asleep nor cut in chunks) into these very
  // buffers, and the bus lies among the first kKeptPeaks channel slots. Audio thread.
  bool LastOutputPeak(float* const* outputs, int32_t channels, float& peak, int32_t bus = 0) const;
  // The raw MIDI receiver: a dispatched event's four bytes, decoded by the MIDI part at
  // the current sub-block's offset.
  virtual void ReceiveMIDI(const uint8_t* bytes);
  // The longest block (host samples) the next set-up sizes its buffers for; longer
  // blocks are cut into chunks of this size. At least 1; 2048 by default.
  void SetPreparedBlockSize(int32_t frames) { preparedRequest_ = frames < 1 ? 1 : frames; }
  int32_t GetPreparedBlockSize() const { return preparedFrames_; }
  // The deferred latency update that blocks only arm: runs it when due (GUI thread).
  // True when it ran and reported.
  bool RunDeferredLatencyUpdate();
  bool IsLatencyUpdateDue() const { return latencyDue_.load(std::memory_order_acquire); }
  // Bit 0: refresh the editor's values; bit 1: refresh the editor (ProcessUpdate).
  void RequestEditorUpdate(uint8_t bits) { updateFlags_.fetch_or(bits, std::memory_order_acq_rel); }
  bool GetBypassState() const { return bypassSeen_; }
  float GetBypassFade() const { return bypassFade_; }
  int32_t GetLastBlockLength() const { return lastBlockLength_; }
  int32_t GetCurrentMaxBlockSize() const { return currentMaxBlockSize_; }
  // The sub-block length while timed work runs: the modulation block limit, at most the
  // configured maximum (recomputed per block).
  int32_t GetModulationBlockSize() const { return modulationBlockSize_; }
  int32_t GetSmartInterpolationLength() const { return smartInterpolationLength_; }
  // The channels per bus a busy block passes through (published by every set-up).
  int32_t GetPassThroughChannels() const { return passChannels_.load(std::memory_order_acquire); }
  // How late a dry block gives out its input: a top-level plug-in by the latency its host
  // was told (without a host, the one it would report), a hosted module by its own.
  int32_t GetPassDelay() const;
  // A dry block of the first bus from a host's own lists (`count` channels, a null input
  // for silence), delayed by GetPassDelay through the line every block writes. Audio
  // thread; no allocation, no lock.
  void PassFirstBus(const float* const* inputs, float* const* outputs, int32_t count, int32_t frames);
  static constexpr float kBrokenInput = 100000.0f;
  static constexpr float kSilence = 1e-8f;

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

  // ---- Channel buffer operations (ZAudioPluginChannels.cpp) -----------------------------
  // Over the plug-in's channel count, on lists of channel pointers (a source and its
  // destination may be the same buffer: in place). Values are ramped over the block from
  // the value last applied, so that changes never click. Audio thread: no allocation, no
  // lock, no throw; a count of 0 or less does nothing.

  void CopyChannels(float* const* source, float* const* destination, int32_t count);
  void CopyChannelsFrom(float* const* source, float* const* destination, int32_t first, int32_t count);
  void ClearChannels(float* const* channels, int32_t count);
  // Gains of gain kinds (GetGainRamp with the ramp scale); `add` mixes into the
  // destination instead of replacing it.
  void ApplyGainInPlace(ZModulatableParameter& gain, float* const* channels, int32_t count, double rampScale);
  void ApplyGain(ZModulatableParameter& gain, float* const* source, float* const* destination, int32_t count,
                 double rampScale, bool add);
  static void ApplyGainValues(const float* source, float* destination, int32_t count, double start, double step,
                              bool add);
  void ApplyGainChannel(ZModulatableParameter& gain, const float* source, float* destination, int32_t count,
                        double rampScale, bool add);
  // The gain raised to `exponent`.
  void ApplyGainPower(ZModulatableParameter& gain, float* const* channels, int32_t count, double rampScale,
                      double exponent);
  // Balance -1..1 of a pair (the far channel moves into the near one); the pan-law
  // parameter (dB, 6 is neutral) sets the level at the extremes.
  void ApplyBalance(ZValueParameter& balance, const float* leftIn, const float* rightIn, float* leftOut,
                    float* rightOut, int32_t count, bool add);
  void ApplyBalanceWithGain(ZValueParameter& balance, ZValueParameter& panLaw, const float* leftIn,
                            const float* rightIn, float* leftOut, float* rightOut, int32_t count, bool add);
  // Gain and balance on channels 0 and 1 (panorama + offset); the gain alone on other
  // channel counts.
  void ApplyPanorama(ZModulatableParameter& gain, ZValueParameter& panorama, float* const* source,
                     float* const* destination, int32_t count, double rampScale, double offset, bool add);
  // Mix 0..1 of dry into wet, the result in the wet list; 1 leaves it untouched.
  void ApplyMix(ZValueParameter& mix, float* const* dry, float* const* wet, int32_t count, bool equalPower);
  // Widening -1..1 of channels 0 and 1 in place (0 untouched, -1 mid only, 1 side doubled).
  void ApplyStereoWidening(ZValueParameter& widening, float* const* channels, int32_t count, bool normalise);

  // The same controls read as modulated parameters: once per block (GetBlockValue), or
  // per sample (FillBlock) when the parameter is modulated per sample.
  void ApplyStereoWideningModulated(ZModulationVoice* voice, ZValueParameter& width, float* const* channels,
                                    int32_t count);
  void ApplyGainDecibelModulated(ZModulationVoice* voice, ZValueParameter& decibels, float* const* inputs,
                                 float* const* outputs, int32_t count, float extraGain, int32_t channels);
  void ApplyVolume(ZModulationVoice* voice, ZValueParameter& volume, float* const* inputs, float* const* outputs,
                   int32_t count, bool add);
  void ApplyBalanceWithGainModulated(ZModulationVoice* voice, ZValueParameter& balance, ZValueParameter& gain,
                                     float* const* inputs, float* const* outputs, int32_t count, bool add);
  void ApplyVolumePanorama(ZModulationVoice* voice, ZValueParameter& volume, ZValueParameter& panorama,
                           float* const* inputs, float* const* outputs, int32_t count, bool add);
  // Samples per chunk of the per-sample modulated widening: the shared context's
  // modulation block limit (the smaller one offline), at least 1.
  int32_t GetModulationChunkLength();
  // The modular engine's call of a hosted module's ProcessModulated: unless modules run in
  // parallel, a busy processing lock (tried, shared) silences the module's processed
  // output channels (`outputs` bus after bus by the channel stride) and gives 0; then
  // under the parameter lock, with `modulatedUsers` raised for a module with modulation,
  // the result of ProcessModulated; 0 when it throws. Audio thread; never waits for the
  // processing lock.
  static int32_t ProcessModulatedLocked(ZAudioPlugin& module, float* const* outputs, int32_t count);
  // The same wrapper around the context form of ProcessModulated.
  static int32_t ProcessModulatedContextLocked(ZAudioPlugin& module, int32_t contextCount, ZModulationContextPart* context,
                                        float** inputs, float** outputs, int32_t count, bool useContextBuffers);
  std::atomic<int32_t> modulatedUsers{0};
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
    kHostNoPhaseSyncStore = 0x2000,      //   "SynchronizePhase" is not stored
    kReceivesMIDI = 0x20000,             // takes MIDI input from its host
    kHostChainsModuleLocks = 0x40000,    // host: its modules' locks take its own first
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
  using SourceList = ZInlineArray<ZModulationStructure*, 0>;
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
  // Whether an editor window or a modulation panel exists.
  virtual bool HasEditorWindow() const { return editorWindow_ || modulationPanel_; }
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

  // The set-up queue of this plug-in's tree: the top-level plug-in's own. The tree posts
  // there the deferred work that changes what the next block renders (table clear and
  // rebuild, graph rebuild, cabinet and band storage, crossover reconfigure, merger modes,
  // delay lines, latency update), never editor layout, control refreshes or host
  // notifications, which stay in the GUI queue. The GUI tick pumps it after the GUI queue,
  // also while a message box is open; a host's state, activation and set-up calls run it
  // to completion on their own thread (RunSetupQueue). A post from the audio thread is the
  // try post (TryExecuteLater), which neither waits nor allocates.
  ZEventQueue& SetupQueue();
  // Runs the tree's set-up queue on the calling thread, under the window lock, round after
  // round until it is empty (work may post more), at most `rounds` rounds; false when work
  // was still waiting after the last.
  bool RunSetupQueue(int32_t rounds);

  // The plug-in's modulation structures by kind, and its arpeggiator (or null). Not
  // owned here; the structures register themselves.
  SourceList& ModulationSources(int32_t kind) { return sources_[kind]; }
  // True when a modulator, multiparameter, the arpeggiator, a MIDI or a note controller
  // targets `parameter` (the lock list does not count).
  bool IsParameterControlled(const ZParameterBase* parameter);
  void SetArpeggiatorSource(ZModulationStructure* arpeggiator) { arpeggiator_ = arpeggiator; }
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
  // range; its change notifications are posted and run later on the thread that executes
  // pending events. Audio thread: no allocation, no waiting for the plug-in's locks.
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
  // The loudness compensation that "AGC" switches on.
  const ZLoudnessCompensation& Loudness() const { return loudness_; }
  int32_t GetOversamplingFactor() const { return factor_.load(std::memory_order_relaxed); }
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

  // kStoreLockTop and kNoPhaseSyncStore are kept as kStoreLockMark and
  // kHostNoPhaseSyncStore of the hosting word (one bit each, which hosts pass to their
  // modules); both words show them.
  uint32_t GetCapabilities() const;
  void SetCapability(uint32_t bits, bool on);
  bool HasState(uint32_t bit) const { return (state_.load(std::memory_order_acquire) & bit) != 0; }
  // Bit by bit: the block (waking) and a state load outside the locks set bits at once.
  void SetState(uint32_t bit, bool on) {
    if (on) state_.fetch_or(bit, std::memory_order_acq_rel);
    else state_.fetch_and(~bit, std::memory_order_acq_rel);
  }
  // A hosted module renders as its tree's top does, so the top's level reaches its
  // modules' blocks without a set-up.
  bool IsOffline() const {
    const ZAudioPlugin* top = this;
    while (top->parent_) top = top->parent_;
    return top->HasState(kOffline);
  }
  void SetOffline(bool on) { SetState(kOffline, on); }
  // Whether the host's process level changes what a set-up makes (a plug-in of the tree
  // oversamples offline by another factor): then a level change needs a set-up, else the
  // blocks read the level as they come. The top-level plug-in's answer as of the latest
  // set-up (true before the first). Any thread.
  bool ProcessLevelSizes() { return TopLevel().levelSized_.load(std::memory_order_acquire); }

  int32_t GetSleepCountdown() const { return sleepCountdown_; }
  bool IsSleepTailAsked() const { return sleepTailAsked_; }
  bool IsInitialized() const { return initialized_; }

  int32_t GetStoredTotalLatency() const { return totalLatency_; }
  int32_t GetLatencyCountdown() const { return latencyCountdown_.load(std::memory_order_acquire); }
  int32_t GetBaseBlockLimit() const { return baseBlockLimit_; }
  void SetBaseBlockLimit(int32_t limit) { baseBlockLimit_ = limit; }
  int32_t GetMaxBlockSize() const { return maxBlockSize_; }
  void SetOutputClipLevel(double level) { outputClipLevel_ = level; }

  // The multiparameter objects SetupStructures made (the configured count; none with
  // kNoStructures), numbered from 0; null outside.
  int32_t GetMultiParameterObjectCount() const { return int32_t(multiParameters_.size()); }
  ZMultiParameter* GetMultiParameter(int32_t i) const {
    return i >= 0 && size_t(i) < multiParameters_.size() ? multiParameters_[size_t(i)].get() : nullptr;
  }
  // The lock all multiparameters' link lists share: every list change takes it (after
  // the table lock); the audio thread only tries it, through TryMultiParameterList.
  ZCriticalSection& MultiParameterListLock() { return multiParameterListLock_; }
  // One try of that lock in the calling thread's host call: once a try failed in the call,
  // later ones (the next sub-block's, an update's inside the block) fail at once and the
  // work waits for the next call. True: held, released with Unlock(true). Audio thread;
  // never waits.
  bool TryMultiParameterList();
  // Some multiparameter glides, switches, triggers or meters (ZMultiParameter::
  // CheckTimedWork); and this block's run flags (CheckMultiParameters).
  std::atomic<bool> MultiParametersTimed{false};
  // Some multiparameter's update on the audio thread found a lock busy and waits for the
  // next block (which runs the block pass for it even without timed work).
  std::atomic<bool> MultiParametersRetry{false};
  const ZAudioPluginBase& BlockTop() const override {
    const ZAudioPlugin* top = this;
    while (top->parent_) top = top->parent_;
    return *top;
  }
  using ZAudioPluginBase::BlockTop;
  // True on the thread running the top-level plug-in's block (inside ProcessHostBlock): changes
  // made there (in-block automation, modulators, MIDI controllers) must not wait.
  bool OnBlockThread() const {
    const ZAudioPlugin* top = this;
    while (top->parent_) top = top->parent_;
    return top->blockThread_.load(std::memory_order_relaxed) == ZThisThread::Id();
  }
  // True on the thread whose block of the host holds the host's locks, for a module whose
  // locks are chained to the host's: its block needs no lock round of its own.
  bool CoveredByHostBlock() const {
    return LocksChained() && parent_ &&
           parent_->blockLocksThread_.load(std::memory_order_relaxed) == ZThisThread::Id();
  }
  bool RunMultiParameterTransitions = false;
  bool RunMultiParameterMeters = false;
  // The targets multiparameters in Meter mode follow (set with the run flags; the first
  // kFollowedMeters, and FollowedMetersOverflow when more follow, so every meter is
  // computed for them). Records of every engine below the top plug-in read its list.
  static constexpr int32_t kFollowedMeters = 8;
  const ZParameterBase* FollowedMeters[kFollowedMeters] = {};
  int32_t FollowedMeterCount = 0;
  bool FollowedMetersOverflow = false;
  // The multiparameters' part of the per-block modulation check: the two run flags.
  // Audio thread, under the parameter lock; no allocation.
  void CheckMultiParameters();
  // The meters' read-back, then the glides and transitions, of one block of `length`
  // samples at the processing rate. Audio thread, under the parameter lock. Without
  // timed work this is one flag test, inline.
  void ProcessMultiParameters(int32_t length) {
    if (MultiParametersTimed.load(std::memory_order_acquire) || MultiParametersRetry.load(std::memory_order_acquire)) {
      ProcessTimedMultiParameters(length);
      return;
    }
    RunMultiParameterTransitions = false;
    RunMultiParameterMeters = false;
  }
  // How the multiparameters enter the parameter table (ZMultiParameter::
  // RegisterParameters): those below the low-order count put their Value first (order
  // -2, -1 in a hosted module); from the first raised index on, a positive raised order
  // is their base; the high base makes it 30 instead of 3; with register-all the exposed
  // link parameters, Switch time, Speed and Step count are listed too, else only Value,
  // Enabled and Visible. The compact layout is the default of "GUISameRow".
  int32_t LowOrderMultiParameterCount = 0;
  int32_t RaisedMultiParameterOrder = 0;
  int32_t FirstRaisedMultiParameter = 0;
  bool HighBaseMultiParameterOrder = false;
  bool RegisterAllMultiParameterParameters = false;
  bool CompactMultiParameterLayout = false;
  int32_t GetMultiparameterCount() const { return multiparameterCount_; }
  void SetMultiparameterCount(int32_t count) { multiparameterCount_ = count < 0 ? 0 : count; }
  // The multiparameter count a top-level plug-in takes in SetupParameters when it is
  // above 0 (the product's configuration); 0 keeps the class's own count.
  int32_t GetConfiguredMultiparameterCount() const { return configuredMultiparameterCount_; }
  void SetConfiguredMultiparameterCount(int32_t count) { configuredMultiparameterCount_ = count; }
  int32_t GetModulatorCount() const { return modulatorCount_; }
  void SetModulatorCount(int32_t count) { modulatorCount_ = count < 0 ? 0 : count; }
  // The modulators SetupStructures made (as many as the definition's "mod" asks for, or
  // the plug-in's own count without a definition), numbered from 0.
  int32_t GetLFOCount() const { return int32_t(lfos_.size()); }
  ZLFO* GetLFO(int32_t i) const { return lfos_[size_t(i)].get(); }
  // Modulators numbered at or above this count take their parameters' order numbers from
  // 90000 on; the largest int32 unless a plug-in lowers it.
  static constexpr int32_t kMaxModulators = 256;
  int32_t GetSecondModulatorCount() const { return secondModulatorCount_; }
  void SetSecondModulatorCount(int32_t count) { secondModulatorCount_ = count; }
  // ---- Modulators at work (ZAudioPluginModulation.cpp) ----
  // Runs every modulator that is on, not suspended and whose target updates are not
  // suspended over one block (after the block's due MIDI), each registered with the
  // processing path's voice. Audio thread; no allocation once set up.
  void ProcessModulators(float** inputs, int32_t length);
  // The locked set-up's part: every modulator's Setup, one 0-frame block for those that
  // are on, the active flag and the voice sized for the sources and parameters. Allocates.
  void SetupModulators();
  // The modulators-active flag: some modulator is on, not suspended and has targets.
  void UpdateModulatorsActive();
  bool AreModulatorsActive() const { return modulatorsActive_.load(std::memory_order_relaxed); }
  // True when a running modulator analyses the audio input (the blocks then stay within
  // the modulation block limit).
  bool HasAnalysingModulator() const;
  // True when some multiparameter's glide or transition runs, would start, or waits for
  // a retry in the coming sub-block (what CheckTransition would find, without starting
  // anything).
  bool HasMultiParameterBlockWork() const;
  // The modulators as modulation sources of the plug-in's modulatable parameters, and the
  // voice of the processing path that their block values are read through.
  ZModulationSourceList* GetModulationSourceList();
  ZModulationVoice* GetModulationVoice() { return modulationVoice_.get(); }
  int32_t GetControllerCount() const { return controllerCount_; }
  void SetControllerCount(int32_t count) { controllerCount_ = count < 0 ? 0 : count; }
  int32_t GetMIDIControllerSource(int32_t i) const { return midiSources_[i]; }
  void SetMIDIControllerSource(int32_t i, int32_t source) { midiSources_[i] = source; }
  bool GetMPEFlag(int32_t i) const { return mpe_[i]; }
  void SetMPEFlag(int32_t i, bool on) { mpe_[i] = on; }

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
  // Fired at once (payload {null, this plug-in, 0}) before and after a structural change:
  // a module layout load or a module created with notification.
  ZEventT<ZPluginRequest>& ChangeStartEvent() { return changeStart_; }
  ZEventT<ZPluginRequest>& ChangeEndEvent() { return changeEnd_; }

  // ---- Gain-curve chain (ZAudioPluginGainCurve.cpp) -------------------------------------
  // Per-sample gain factors of each channel (1: no change) collected from hosted modules
  // and passed up to the hosting plug-in, block by block. kGainCurveChain switches the
  // chain on (its buffers are sized at set-up); kGainCurveReport makes the plug-in report
  // its own buffers at the end of its processing.
  enum : uint8_t { kGainCurveChain = 0x01, kGainCurveReport = 0x02 };
  uint8_t GetGainCurveOptions() const { return gainCurveOptions_; }
  void SetGainCurveOptions(uint8_t options) { gainCurveOptions_ = options; }
  // One buffer per processed channel for the prepared block size while the chain is on,
  // none otherwise. Set-up thread; allocates.
  void SizeGainCurves();
  int32_t GetGainCurveCount() const { return int32_t(gainCurvePointers_.size()); }
  float* GetGainCurve(int32_t channel) const { return gainCurvePointers_[size_t(channel)]; }
  int32_t GetGainCurveCapacity(int32_t channel) const { return gainCurves_[size_t(channel)].Count(); }
  float* const* GetGainCurves() { return gainCurvePointers_.data(); }
  // A hosted module's band in the multiband plug-in that hosts it (0 otherwise).
  int32_t GetBandIndex() const { return bandIndex_; }
  void SetBandIndex(int32_t band) { bandIndex_ = band; }
  // A module's curves (null: none, or a null channel: absent) into this plug-in's buffers:
  // copied when the module's Bypass is off, 1.0 otherwise, stopping at a buffer smaller
  // than the block; then reported to the hosting plug-in. Audio thread; no allocation.
  virtual void ReportGainCurve(ZAudioPlugin* reporter, float* const* curves, int32_t frames, int32_t channels);
  // Passes this block's merged curves on; nothing here. Audio thread.
  virtual void ForwardGainCurve(int32_t /*channels*/, int32_t /*frames*/) {}
  // The block finish's share: the plug-in's own report when asked, then, for a hosted
  // module, ForwardGainCurve while the plug-in lock is free at once (busy: not this block).
  void FinishGainCurve(int32_t frames);

  // Per-instance options. Written by the GUI, state and host threads while blocks run;
  // the audio thread reads them with relaxed loads.
  std::atomic<bool> optionAGC{false};
  std::atomic<bool> optionLimiter{false};
  std::atomic<bool> optionAuditionDifference{false};
  std::atomic<bool> optionSmartBypass{true};
  std::atomic<bool> optionRandomizerCompensation{true};
  std::atomic<bool> optionEnableLatencyReporting{true};
  std::atomic<bool> optionParallelization{true};
  std::atomic<bool> optionSleepOnSilence{true};
  std::atomic<bool> optionSampleAccurateEvents{true};
  std::atomic<bool> optionMIDIThru{false};

protected:
  // Makes the oversampler when the factor first reaches 2.
  virtual std::unique_ptr<ZPluginOversampler> MakeOversampler();
  // Reads "ZPluginConfiguration.xml" of the user data folder into `root` (named
  // "Configuration"); false, root left empty, when there is none or it cannot be read
  // (a damaged file is reported through the report hook).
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
  // The tree's set-up queue when this is the top-level plug-in; a module's stays unused
  // once it is attached.
  ZEventQueue setupQueue_;
  SourceList sources_[kSourceKinds];
  ZModulationStructure* arpeggiator_ = nullptr;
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

public:
  // Reads the process-wide switches of the plug-in configuration file again (the first
  // plug-in of the process does it once): every switch the file does not give, or all
  // of them when it cannot be read, takes its default. Not on the audio thread.
  static void ReloadProcessFlags();

private:
  // Store's steps after the parameters; `failure` keeps the first failure of a section.
  void StoreStructures(const ZXMLStoreContext& context, std::exception_ptr& failure);
  bool StoreLockLocked(const ZXMLStoreContext& context, bool clearUndo, bool notify, ZAudioPlugin& top);
  ZAudioPlugin& TopLevel();
  void OnReportRequest(const ZPluginRequest& request);

  // Block processing helpers (ZAudioPluginProcess.cpp, ZAudioPluginSubBlocks.cpp).
  void SizeBlockBuffers();
  void ProcessHostChunk(float** inputs, float** outputs, int32_t frames, const ZPlaybackInfo& transport);
  // The input given out in the processed and extra channels, GetPassDelay late; nothing
  // else. `written`: the block already wrote this input to the pass line.
  void PassThrough(float** inputs, float** outputs, int32_t frames, bool written = false);
  // The pass line's channels as the published layout lists them: the inputs of the buses
  // that have an output, channel by channel; returns the count.
  int32_t PassLineChannels(float* const* list, const float** lined, int32_t room) const;
  // A block's input into the pass line (the block holds the processing lock).
  void WritePassLine(float** inputs, int32_t frames);
  // The copy of PassesInputUnchanged's blocks, when the frame has nothing of its own to
  // do in them; false (nothing done) otherwise.
  bool PassUnchangedBlock(float** inputs, float** outputs, int32_t frames);
  // PassUnchangedBlock's test, and what it notes of a block so passed.
  bool PassesBlockUnchanged(float** inputs, float** outputs);
  void NoteUnchangedBlock();
  // Arms the deferred latency update once its countdown has run out.
  void CountLatencyDown(int32_t frames);
  void ZeroProcessedOutputs(float** outputs, int32_t frames, int32_t channelsPerBus);
  void Wake();
  void ProcessOversampled(float** inputs, float** outputs, int32_t frames);
  void ApplySafetyLimiter(float** outputs, int32_t frames);
  void WriteDryLines(float** inputs, int32_t frames);
  void ProcessAudio_Prepare(float** inputs, int32_t length);
  void TransformBefore(float** inputs, float** outputs, int32_t frames);
  void TransformAfter(float** inputs, float** outputs, int32_t frames);
  void SubtractDifference(float** inputs, float** outputs, int32_t frames);
  // Seams to the event queue and the automation interpolation.
  bool HasQueuedMIDI();
  int32_t SortEventsFirstPosition();
  int32_t InterpolationStart(int32_t frames, int32_t& maximum, int32_t smart);
  int32_t InterpolationStep(int32_t done, int32_t maximum);
  void InterpolationEnd();
  int32_t NearestAutomationPoint();
  // The meters' decay over `samples` (audio thread): blocks keep their length, so the
  // power is computed again only when it or the rate changes.
  double MeterDecayOver(int32_t samples);

  ZParameterSwitch bypass_;
  ZParameterSelector oversamplingNormal_;
  ZParameterSelector oversamplingOffline_;
  ZParameterSwitch highQuality_;
  ZSurroundSettings surround_;
  ZInlineArray<uint8_t, 8> workingEnables_;

  ZAudioPlugin* parent_ = nullptr;
  struct MeterDecayMemo {
    double factor = -1.0;
    int32_t samples = -1;
    double power = 1.0;
  } meterDecayMemo_;
  uint32_t capabilities_ = kCanSleep;
  uint8_t gainCurveOptions_ = 0;
  std::atomic<int64_t> passedBlocks_{0};
  int32_t bandIndex_ = 0;
  std::vector<ZAlignedArray<float>> gainCurves_;
  std::vector<float*> gainCurvePointers_;
  std::atomic<uint32_t> state_{0};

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

  // Written by set-up under the locks; the GUI timer's latency check reads it too.
  std::atomic<int32_t> factor_{1};
  std::unique_ptr<ZPluginOversampler> oversampler_;

  bool bypassSeen_ = false;
  float bypassFade_ = 0.0f;
  // A block has run the bypass fade since construction (a set-up then ends a fade).
  bool bypassFadeRan_ = false;
  // The own and total latency SetupLatencyLines last sized the lines for (-1: never).
  int32_t linesOwnLatency_ = -1;
  int32_t linesTotalLatency_ = -1;
  std::vector<ZDelayLine> passThroughLines_;
  std::vector<ZDelayLine> unprocessedLines_;
  std::vector<ZRingBuffer> differenceLines_;
  std::vector<ZDelayLine> dryLines_;
  // Every block's input, for a dry pass that keeps the latency; its delay when no host
  // tells it (SetupLatencyLines).
  ZPassLine passLine_;
  std::atomic<int32_t> passDelay_{0};

  int32_t sleepCountdown_ = 0;
  bool sleepTailAsked_ = false;

  int32_t totalLatency_ = 0;
  std::atomic<int32_t> latencyCountdown_{-1};
  // The thread inside ProcessHostChunk (0: none).
  std::atomic<uint32_t> blockThread_{0};
  // The thread whose block holds this plug-in's processing and parameter locks (0: none):
  // a module with chained locks runs inside it without a lock round of its own.
  std::atomic<uint32_t> blockLocksThread_{0};
  // The output peaks of the block's one scan (LastOutputPeak), by channel slot (bus x
  // stride + channel).
  static constexpr int32_t kKeptPeaks = 8;
  float outputPeaks_[kKeptPeaks] = {};
  const float* outputPeakAt_[kKeptPeaks] = {};
  int32_t outputPeakCount_ = 0;
  bool peakWholeBlock_ = false;

  int32_t baseBlockLimit_ = 1024;
  int32_t maxBlockSize_ = 1024;
  int32_t currentMaxBlockSize_ = 1024;
  int32_t modulationBlockSize_ = 1024;
  int32_t smartInterpolationLength_ = 256;
  // The bypass crossfade runs or starts in the coming block (a hosted module's blocks
  // then stay within the modulation block limit).
  bool BypassFadeDue() const;
  // The modulation block limit ("MaxLFOBlockSize", offline the smaller of the two), at
  // most the configured maximum.
  int32_t ModulationBlockLimit();
  // Timed work in the coming sub-block (an analysing modulator, a glide or transition, a
  // module whose sound depends on the length): it runs within the modulation block size.
  bool ShortSubBlocks();

  double outputClipLevel_ = -1.0;

  bool limiterEnabled_ = false;
  double limiterMix0_ = 1.0;
  double limiterMix1_ = 0.0;
  double limiterAttack_ = 0.0;
  double limiterRelease_ = 0.0;
  double limiterReleaseMultiplier_ = 0.0;
  ZInlineArray<LimiterState, 0> limiterStates_;
  // The pair kernels' coefficients for limiterRelease_, formed on the first block after
  // it changes.
  ZLimiterPairRelease limiterPairRelease_;
  // Channels of the first output bus (bit c) that the limiter left finite and within its
  // ceiling in this block and nothing wrote after it: the output clamp skips reading them.
  uint32_t limitedOutputs_ = 0;

  int32_t multiparameterCount_ = 4;
  int32_t configuredMultiparameterCount_ = 0;
  int32_t modulatorCount_ = 0;
  int32_t secondModulatorCount_ = INT32_MAX;
  std::vector<std::unique_ptr<ZLFO>> lfos_;
  std::unique_ptr<ZLFOSourceList> lfoSources_;
  std::unique_ptr<ZModulationVoice> modulationVoice_;
  std::atomic<bool> modulatorsActive_{false};
  void OnModulatorEnabledChange(const ZParameterEvent& change);
  // Makes the modulators once (numbered, in the modulator list and among the MIDI part's
  // children); DestroyModulators takes them out again and deletes them.
  void CreateModulators();
  void DestroyModulators();
  int32_t controllerCount_ = 0;
  int32_t subBlockStart_ = 0;

  // Block buffers, sized by set-up for preparedFrames_ host samples.
  int32_t preparedRequest_ = 2048;
  int32_t preparedFrames_ = 0;
  std::vector<float*> chunkIn_, chunkOut_, copyIn_, overIn_, overOut_;
  std::vector<float*> modeIn_, modeOut_, compactIn_, compactOut_, loopIn_, loopOut_;
  std::vector<float> copyData_, modeData_, zeros_, dryScratch_;
  std::atomic<bool> latencyDue_{false};
  // ProcessLevelSizes: gathered by the top's set-up from its tree, and published after it.
  std::atomic<bool> levelSizing_{false}, levelSized_{true};
  // Marks the top's ProcessLevelSizes when this plug-in oversamples offline by another factor.
  void NoteLevelSizing();
  // The layout as the last set-up left it, for blocks that find a set-up running.
  std::atomic<int32_t> passStride_{2}, passInBuses_{1}, passOutBuses_{1}, passChannels_{2};
  std::atomic<uint8_t> updateFlags_{0};

  bool initialized_ = false;
  int32_t midiSources_[16] = {1, 2, 11, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135};
  bool mpe_[16] = {};
  bool agcEnabled_ = false;
  // Runs while "AGC" is on: set up with the latency lines, measured around every block.
  ZLoudnessCompensation loudness_;

  ZEventT<ZPluginRequest> latencyChange_;
  ZEventT<ZPluginRequest> blockSize_;
  ZEventT<ZPluginRequest> changeStart_;
  ZEventT<ZPluginRequest> changeEnd_;
  ZEventT<ZPluginRequest> programChangeRequest_;
  std::atomic<int32_t> pendingProgram_{-1};
  ZEventT<ZPluginRequest> reportRequest_;  // posts the missing-resources report
  ZEventT<ZParameterTouchPayload> parameterTouch_;
  // The rate control whose adopted rate still has to be notified (phase synchronisation).
  std::atomic<ZValueParameter*> pendingRateNotice_{nullptr};
  ZEventT<ZPluginRequest> rateNoticeRequest_;
  void OnRateNoticeRequest(const ZPluginRequest& request);

  std::unique_ptr<ZParameterLock> parameterLock_;
  // Before the multiparameters: it outlives them.
  ZCriticalSection multiParameterListLock_;
  std::vector<std::unique_ptr<ZMultiParameter>> multiParameters_;
  bool modulatorsEnabled_ = true;
  bool feedbackToModulators_ = false;
  bool storing_ = false;
  bool loading_ = false;
  std::atomic<int32_t> storeNesting_{0};
  ZStringArray missingResources_;
  ZString pendingReport_;
  std::exception_ptr globalFailure_;  // StoreGlobal's failure, for Store to pass on

public:
  // ---- Plug-in presets (ZAudioPluginPresets.cpp) ------------------------------------
  // Products built from a definition keep ".preset" files (text XML, root "preset") in
  // documents / company / product [/ "@" id], the factory tree under the global data
  // root's "Presets" folder. Folder and preset names never leave the preset directory:
  // separators, "." and ".." and empty names throw "Invalid preset name.".
  void SetPluginDefinition(ZPluginDefinition* definition) { presetDefinition_ = definition; }
  ZPluginDefinition* GetPluginDefinition() const { return presetDefinition_; }
  void ReadPresetIds();
  // The user directory is created (filled from the factory tree on first use).
  ZString GetPresetDirectory(const ZString& id, bool global);
  ZString GetPresetFilePath(const ZString& folder, const ZString& name, const ZString& id);
  ZString& GetCurrentPresetName(const ZString& id);
  // The id's current folder in the active compare slot ("" for the directory itself).
  ZString& GetCurrentPresetFolder(const ZString& id);
  void SavePresetToNode(ZXMLNode& node, const ZString& id);
  void LoadPresetFromNode(ZXMLNode& node, const ZString& id);
  void SavePluginPreset(const ZString& folder, const ZString& name, const ZString& id);
  // A missing or unreadable file throws before anything changes.
  void LoadPluginPreset(const ZString& id);
  void StepPluginPreset(int32_t direction, const ZString& id);
  // The definition's options, once it is read: the compare slots sized to "publicmulti",
  // the oversampling index limited to 0 .. the exponent of "maxoversampling" (default 8)
  // and the resizable flag from "resizable" (default 1). Nothing without a definition.
  void ReadDefinitionOptions();
  // The oversampling factor 2^index from the definition's oversampling index (0..30),
  // then, when asked, the latency updated.
  void ApplyDefinitionOversampling(bool updateLatency);
  void StoreSubObjects(const ZXMLStoreContext& context, std::vector<ZPluginDefinition::StoreEntry>& list);
  void StoreSlotValues();
  void RecallSlotValues(bool notify);
  void UpdateSlotSwitches();
  void ToggleSlot();
  void CopySlot();
  void RandomizePluginPreset(const ZString& id, bool subtle);

private:
  // ProcessMultiParameters' work when some multiparameter has timed work.
  void ProcessTimedMultiParameters(int32_t length);
  ZPluginDefinition& PresetDefinition();
  ZPluginDefinition* presetDefinition_ = nullptr;
  // The definition's display lock as the audio thread tries it.
  CallTries displayTries_;
  CallTries multiParameterListTries_;

  // The editor (ZAudioPluginEditor.cpp).
  ZPluginEditorWindow* editorWindow_ = nullptr;
  ZControl* modulationPanel_ = nullptr;
  ZControl* presetBrowser_ = nullptr;
  bool advancedView_ = false;
  ZWindowsModule* windowsModule_ = nullptr;
  int32_t editorWidth_ = 0;
  int32_t editorHeight_ = 0;
  bool resizePending_ = false;
  void ResetParameterToDefault(ZParameterBase& parameter);
  bool editorResizable_ = true;
  // The definition's display slots fed from the shared context's taps; the taps are
  // emptied whether or not the definition's lock was free.
  void FeedDisplayTaps();
  // The top-level plug-in's own taps, source 1 its input and 2 its output at the host's
  // rate, fed at once (the module taps were fed at each sub-block's end).
  void FeedHostDisplayTaps(float** inputs, float** outputs, int32_t frames);
  // True while the editor window (or panel) exists and the host has it open.
  bool EditorShowing();

public:
  // ---- Engine support (ZAudioPluginEngineSupport.cpp) ---------------------------------
  // What the module-hosting engine classes forward to their modules, the reports a
  // hosted module sends its parent, the plug-in's row in lists and menus, and the
  // messages collected for the user while settings load. Every plug-in has the defaults
  // below; the engine classes (plugin/engine) override them.

  // Plug-in flag bits: created by an engine catalogue factory for hosting (not for a
  // host); driven through ProcessModulated with per-sample parameter curves (module
  // parameter set-ups then give their modulatable parameters a modulation block); and the
  // meters a module declares to its host.
  enum : uint8_t {
    kHostedModuleFlag = 0x01,
    kModulationFlag = 0x02,
    kGainReductionMeterFlag = 0x20,
    kLevelDetectorFlag = 0x40,
  };
  uint8_t GetPluginFlags() const { return pluginFlags_; }
  void SetPluginFlag(uint8_t bit, bool on) { pluginFlags_ = uint8_t(on ? pluginFlags_ | bit : pluginFlags_ & ~bit); }
  // The module's position in its host's list of hosted modules (-1: none).
  int32_t GetIndexInParent() const { return indexInParent_; }
  void SetIndexInParent(int32_t index) { indexInParent_ = index; }

  // For an initialised top-level plug-in: set-up again and the processing numbers taken
  // from the values.
  virtual void Reinitialize();
  // Runs a pending editor update (resize, refresh).
  virtual void FlushEditorUpdate();
  // Running state that a reset clears; the arpeggiator's here. ResetProcessing calls it.
  virtual void ResetState() { ResetArpeggiator(); }
  virtual bool UpdateMultiParameters() { return false; }
  // True when a parameter of the own list has the id (case ignored).
  virtual bool HasParameterId(const ZString& id);
  // Forgets a cached latency; nothing is cached here.
  virtual void InvalidateLatency() {}
  // The status reset: the sleep state restarts (and with `clearing` the plug-in wakes).
  virtual void ResetStatus(bool clearing);
  // A hosted module's reports to its host: per channel a gain-reduction curve or a
  // level-detector signal over `count` samples (null buffers: none). Nothing here.
  virtual void ReportGainReduction(ZAudioPlugin* /*module*/, float* const* /*buffers*/, int32_t /*count*/,
                                   int32_t /*channels*/) {}
  virtual void ReportLevelDetector(ZAudioPlugin* /*module*/, float* const* /*buffers*/, int32_t /*count*/,
                                   int32_t /*channels*/) {}
  // An operation an engine passes on to its modules; nothing here.
  virtual void ForwardToModules(int32_t /*value*/) {}
  // Editor notifications: nothing without an editor window.
  virtual void InvalidateEditor() { RefreshEditorValues(); }
  virtual void RelayoutEditor() { UpdateEditorLayout(); }
  // The complete settings (the plug-in's Store here).
  virtual void StoreComplete(const ZXMLStoreContext& context) { Store(context); }
  // The plug-in as a row of a list or menu: tag '$', its last identity name (with the
  // check mark while bypassed); activating the row toggles the bypass.
  virtual char16_t GetItemTag() const { return u'$'; }
  virtual ZContentRef GetItemContent();
  virtual bool ActivateItem();
  // Appends `text` to the messages for the user (two line feeds between messages); the
  // first message's title is kept. Set-up and loading threads.
  void AddMessage(const ZString& text, const ZString& title);
  // Sets the sub-block limit as it stands (an engine takes the smallest of its modules'
  // after UpdateMaxBlockSize).
  void SetMaxBlockSize(int32_t size);

  // The modulation-context protocol of the engines (plugin/engine/ZModulationContext.h):
  // a note is offered to the context's parts (true: the plug-in takes part), four
  // notifications follow, and every block is prepared. Here: taking part, nothing
  // notified, and the parameters-changed reaction when its mark is set.
  virtual bool TriggerModulationContext(const ZMIDINoteEvent& /*event*/, ZModulationContextPart* /*context*/) {
    return true;
  }
  virtual void NotifyModulationContext1(const ZMIDINoteEvent& /*event*/, ZModulationContextPart* /*context*/) {}
  virtual void NotifyModulationContext2(const ZMIDINoteEvent& /*event*/, ZModulationContextPart* /*context*/) {}
  virtual void NotifyModulationContext3(const ZMIDINoteEvent& /*event*/, ZModulationContextPart* /*context*/) {}
  virtual void NotifyModulationContext4(const ZMIDINoteEvent& /*event*/, ZModulationContextPart* /*context*/) {}
  virtual void PrepareModulatedBlock(int32_t /*value*/) { ParametersChangedIfFlagged(); }

  // ---- MIDI (ZAudioPluginMIDI.cpp) ------------------------------------------------------
  // The plug-in's MIDI part: the root of its receiver tree (locked by the parameter lock),
  // the decoder of the dispatched events and the MIDI output to the host.
  ZMIDIProcessor& MIDIProcessor();
  // The plug-in's own reaction to a note that its MIDI part booked (counts and held flag
  // filled in); nothing here. Audio thread, under the parameter lock.
  virtual void ProcessMIDINote(ZMIDINoteEvent& /*event*/) {}
  // Whether the plug-in takes MIDI from its host and sends MIDI to it: the host adapters
  // show event buses (MIDI nodes) for these. Both off here; set before the adapter's
  // initialisation.
  bool HasMIDIInput() const { return midiInputFlag_; }
  bool HasMIDIOutput() const { return midiOutputFlag_; }
  void SetMIDIInput(bool on) { midiInputFlag_ = on; }
  void SetMIDIOutput(bool on) { midiOutputFlag_ = on; }
  // The name of `key` on `channel` for hosts that show key names; false when the plug-in
  // names none (channel and key -1 ask whether it names any). None here.
  virtual bool GetMIDIKeyName(int32_t /*channel*/, int32_t /*key*/, ZString& /*name*/) { return false; }
  // The host's track name or colour changed (ZAudioPluginInterface::GetHostTrackName);
  // nothing here.
  virtual void HostContextChanged() {}

  // ---- MIDI controllers, note controllers, arpeggiator (plugin/midi) ------------------
  // The plug-in's N MIDI and N note controllers (N: GetControllerCount, made by
  // SetupStructures) and its arpeggiator (kArpeggiator), each null outside.
  int32_t GetMIDIControllerCount() const { return int32_t(midiControllers_.size()); }
  ZMIDIController* GetMIDIController(int32_t i) const;
  ZMIDINoteController* GetNoteController(int32_t i) const;
  ZArp* GetArp() const { return arp_.get(); }
  // MIDI controllers react at all (a loaded state without the key turns them on), note
  // controllers react, a preset leaves the MIDI controllers alone, a controller on every
  // channel follows only the channel of the last note-on.
  bool ControllersEnabled = false;
  bool NoteControllersEnabled = false;
  bool DoNotLoadFromPresets = false;
  bool SingleChannel = true;
  // One source value x (0..1) of an event on `channel` into controller `c`: its target
  // set (toggled, triggered or spread over its range) and reported. `source` is the
  // event's controller number, 128..134 for the special sources.
  void ApplyMIDIController(ZMIDIController& c, double x, int32_t channel, int32_t source);
  // The dispatch of the MIDI part's receiver operations (ZAudioPluginMIDIDispatch.cpp):
  // controllers, note controllers and the arpeggiator. Audio thread, under the lock.
  virtual void ProcessNote(ZMIDINoteEvent& event);
  virtual void ProcessNotePerform(ZMIDINoteEvent& event, bool notify);
  virtual void ProcessSustainPedal(int32_t offset, double time, int8_t channel, bool down, double value);
  virtual void ProcessAftertouch(ZMIDINoteEvent& event);
  // The MIDI receiver's forwarding of a program change, then, with ProgramHandling on, the
  // program queued for the preset side: ProgramChangeRequest runs later on the GUI queue
  // and TakePendingProgram gives the latest program (several in a row leave the last).
  // Audio thread; never waits, never allocates.
  virtual void ProcessProgramChange(int32_t offset, double time, int8_t channel, int8_t program);
  std::atomic<bool> ProgramHandling{false};
  ZEventT<ZPluginRequest>& ProgramChangeRequest() { return programChangeRequest_; }
  // The program last queued, -1 when none is pending (taking it clears it).
  int32_t TakePendingProgram() { return pendingProgram_.exchange(-1, std::memory_order_acq_rel); }
  // A host's program selection (not a MIDI message: no MIDI thru, no MIDI decoding): runs
  // ProcessProgramChange at the start of the next block, inside the block's locks. Audio
  // or host thread; never waits, never allocates (see ZMIDIQueue::Push).
  void ScheduleProgramChange(int8_t channel, int8_t program);
  virtual void ProcessPitchBend(int32_t offset, double time, int8_t channel, double value);
  virtual bool ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller, double value);
  // The channel of the last note-on (-1: none since set-up), the last note a pitch note
  // controller mapped, the notes held while note controllers are on.
  int32_t GetLastNoteChannel() const { return lastNoteChannel_; }
  int32_t GetHeldNoteCounter() const { return heldNotes_; }
  // Before a load: every controller reset, but the MIDI controllers when a preset is
  // loaded with DoNotLoadFromPresets.
  void ResetControllersBeforeLoad(const ZXMLStoreContext& context);
  // The arpeggiator's block (after the multiparameters), also while the plug-in sleeps.
  void ProcessArpeggiator(int32_t length);

private:
  std::vector<std::unique_ptr<ZMIDIController>> midiControllers_;
  std::vector<std::unique_ptr<ZMIDINoteController>> noteControllers_;
  std::unique_ptr<ZArp> arp_;
  int32_t lastNoteChannel_ = -1;
  int8_t lastNote_ = 0;
  int32_t heldNotes_ = 0;
  // SetupStructures' part: the controllers and the arpeggiator, made once.
  void CreateMIDIStructures();
  void DestroyMIDIStructures();
  // The controllers whose effective source is `source`, channel rules applied.
  void DispatchControllers(int32_t source, double value, int32_t channel, bool singleChannelRule);
  // A trigger release of a special source, queued as a marked entry (never MIDI bytes):
  // true when `bytes` is one, and the release ran.
  bool ReleaseSpecialSource(const uint8_t* bytes);
  // The queue entry of ScheduleProgramChange: ProcessProgramChange at the sub-block's
  // start; false for any other entry.
  bool RunScheduledProgramChange(const uint8_t* bytes);

  // Set-up: the decoder's rate, and its books emptied.
  void SetupMIDI();
  // Every block: the decoder's transport from the plug-in's.
  void RefreshMIDITransport();

  uint8_t pluginFlags_ = 0;
  int32_t indexInParent_ = -1;
  bool midiInputFlag_ = false;
  bool midiOutputFlag_ = false;
  ZPluginMIDIPart midiPart_{*this};
};

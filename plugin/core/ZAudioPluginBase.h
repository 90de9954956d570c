// ZAudioPluginBase.h
//
// The lowest layer of every plug-in object (the product, the engine and each effect
// module): its identity names, its four locks, the link to the host adapter, the
// automation suspend counter and, above all, its parameter table. Parameters register
// with the plug-in as their owner group (ZParameter::Register); PrepareParameters then
// builds the table once: CreateParameters lists the parameters (a panel item names the
// group of those after it), the host-exposed ones move to the front, and every entry is
// numbered and subscribed to its parameter's events, so that editor changes reach the
// host (SendAutomation) and undo. Table positions are the host's, automation's and
// undo's parameter indexes.
//
//   class Echo : public ZAudioPluginBase {
//   public:
//     Echo() : ZAudioPluginBase("Echo") { gain.Init(this, "Gain", "", "<name>Gain</name> of the echoes."); }
//     ZParameterNumber gain;
//   };
//   echo.PrepareParameters();
//   echo.GetParameterName(0);                      // "Gain"
//   echo.GetParameterIndexOf(&echo.gain);          // 0
//
// Locks, always taken in this order: table, processing, parameter (the capture lock
// guards editor operations). The table lock guards building, clearing and the name and
// index reads; the deferred clear and rebuild requests take all three. Building
// allocates and runs on the thread that creates the plug-in or executes its pending
// events; reads belong to the GUI and host threads, never to the audio thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/platform/ZThisThread.h"
#include "plugin/core/ZAutomationEventList.h"
#include "plugin/core/ZAutomationInterpolation.h"
#include "plugin/core/ZMIDIQueue.h"
#include "plugin/core/ZParameterChangeSlots.h"
#include "plugin/core/ZPlaybackInfo.h"
#include "plugin/core/ZPluginParameterTable.h"
#include "plugin/core/ZSharedProcessingContext.h"
#ifdef SORVELIN_RT_GUARD
#include "library/platform/ZClock.h"
#endif
#include "plugin/parameters/ZParameterGroup.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

class ZAudioPluginInterface;
class ZControl;
class ZParameterBase;
class ZUndoHistory;
class ZUndoStep;
struct ZXMLStoreContext;
class ZParameterProvider;
struct ZParameterEventWide;
struct ZParameterTouchEvent;

// The payload of a plug-in's deferred requests: {queue (set when deferred), plug-in, 0}.
struct ZPluginRequest {
  ZEventQueue* queue;
  ZAudioPluginBase* plugin;
  intptr_t value;
};

class ZAudioPluginBase : public ZEventReceiver, public ZParameterGroup {
public:
  using ParameterEntry = ZPluginParameterTable::Entry;
  using ProviderList = ZInlineArray<ZParameterProvider*, 0>;
  static constexpr int32_t kNameFields = 5;

  // Takes `id` as the identity (SetIdentity with an empty category). The table may be
  // built, nothing is attached.
  explicit ZAudioPluginBase(const ZString& id);
  // Clears the table first.
  ~ZAudioPluginBase() override;
  ZAudioPluginBase(const ZAudioPluginBase&) = delete;
  ZAudioPluginBase& operator=(const ZAudioPluginBase&) = delete;

  // Identity: the id goes into all five name fields, the category into its own.
  void SetIdentity(const ZString& id, const ZString& category);
  virtual ZString GetPluginName() const { return names_[0]; }
  const ZString& GetNameField(int32_t i) const { return names_[i]; }
  void SetNameField(int32_t i, const ZString& name) { names_[i] = name; }
  const ZString& GetCategory() const { return category_; }

  // Builds the table (InitializeParameters with its finishing step) and keeps the names
  // signature that CheckParameterNamesChanged compares against; from then on deferred
  // clear and rebuild requests reach the table (see CloseDeferredRequests).
  virtual void PrepareParameters();
  // Closes the table to deferred requests, frees the own parameter list, then clears the
  // table.
  virtual void DestroyParameters();
  // Lists the parameters: the own parameter list without a prefix, then both provider
  // lists. Plug-ins that host modules, modulators or multiparameters add theirs with
  // group prefixes. Runs under the table lock.
  virtual void CreateParameters();
  // Adjusts parameter flags once the table is filled, before it is ordered; nothing here.
  virtual void AdjustParameterFlags() {}
  // The rebuild request's step when the table is empty (a standing table is kept, and
  // the request takes no set-up lock for it): InitializeParameters with its finishing step.
  virtual void InitializeParameterTable();
  virtual void ResetModulators() {}
  // Run by the clear request after the table is cleared.
  virtual void ResetArpeggiator() {}
  // The number of parameters a host sees: the leading host-exposed entries.
  virtual int32_t GetHostParameterCount() const { return table_.HostExposedCount(); }
  // Rewrites an old parameter name to a current one; true when it did. Nothing here.
  virtual bool RenameParameter(ZString& name);
  // An editor change of entry `index` (the edit event's handler): with a host adapter
  // attached and automation not suspended, a value that differs from the entry's last
  // value by 1e-8 or more goes to the host (host-exposed entries only) and to undo, and
  // becomes the last value. Takes the table lock.
  virtual void ParameterValueChanged(int32_t index, double value);

  // Table building; each takes the table lock. AddParameter appends `parameter` named
  // group - its short display name (characters above 255 become base letters) and makes
  // the plug-in its owner when it has none. A full name of 8,192 characters or more
  // throws "ZStringSet failure".
  ParameterEntry& AddParameter(ZParameterBase* parameter, const ZString& group);
  // Sets the order number (the larger of the two with keepLarger) and, for hostExposed
  // 0 or 1, the host-exposed flag (negative: left alone); then AddParameter.
  ParameterEntry& RegisterParameter(ZParameterBase* parameter, const ZString& group, int32_t order,
                                    int32_t hostExposed, bool keepLarger);
  // AddParameter of a parameter that belongs to another plug-in's table.
  ParameterEntry& RegisterForeignParameter(ZParameterBase* parameter, const ZString& group);
  // An alias of an entry of a hosted plug-in's table, named group - its name; the
  // parameter keeps its owner.
  ParameterEntry& AddForeignParameter(ParameterEntry& source, const ZString& group);
  // Adds the table items of a parameter list in order, each under the group of the
  // panels before it: a top-level panel starts a group, a nested one (neither mark) a
  // group inside it, a panel with both marks ends grouping, one with only the no-group
  // mark changes nothing. Panels that are not table items are never added.
  void AddParameterList(ZParameterGroup& list, const ZString& prefix);
  // Lets each provider add its parameters; with a prefix, their names get it in front.
  void AddProviderParameters(const ProviderList& providers, const ZString& prefix);
  // Builds the table unless building is not allowed or the table is not empty:
  // CreateParameters, AdjustParameterFlags, host-exposed entries to the front (not for
  // internal plug-ins), pending automation dropped, entries numbered and subscribed,
  // last values taken, ResetModulators when finishing, then every parameter's
  // SyncProcessing. When listing fails the partial table is cleared again and the
  // exception passes on.
  void InitializeParameters(bool finish);
  // Drops pending automation, unsubscribes and forgets every entry and frees the names.
  void ClearParameters();

  // Reads, under the table lock. Out of range: empty texts and -1.
  int32_t GetParameterCount() const { return table_.Count(); }
  ZString GetParameterName(int32_t index) { return table_.GetName(index); }
  // The name into a caller's buffer without allocating (host adapters); bytes copied.
  int32_t CopyParameterName(int32_t index, char* buffer, int32_t size) { return table_.CopyName(index, buffer, size); }
  // The name for hosts. Path form: the full name ("Delay - Feedback - Gain"); otherwise
  // the last part with its group in parentheses ("Gain (Delay - Feedback)"). A parameter
  // with a dynamic name gives that, joined to a foreign entry's group words.
  ZString GetParameterDisplayName(int32_t index, bool pathForm) { return table_.GetDisplayName(index, pathForm); }
  int32_t GetParameterIndexOf(const ZParameterBase* parameter) { return table_.IndexOf(parameter); }
  // Exact, case-sensitive lookup of a full name.
  int32_t LookupParameterName(const ZString& name) { return table_.FindName(name); }
  // Lookups of names that stored settings wrote (ZParameterNameLookup.h): the index of
  // `name` (0 for an empty name) after the rename hook, a warning and a "Band 1 " retry;
  // and the translation of an old name, its result's name into `matchedName`. Both -1
  // when nothing matches. Warnings are reported once the table lock is released.
  int32_t GetParameterIndex(const ZString& name);
  int32_t FindParameterByName(ZString name, ZString* matchedName = nullptr);
  // The plug-in's place in the plug-in tree, named in those warnings: its second name
  // field; a hosted module puts its host's path and " - " in front.
  virtual ZString GetModulePath() const { return names_[1]; }
  // The path-form display names of the host-exposed entries run together, in their
  // 8-bit form; empty for an internal plug-in or one without a host adapter.
  ZString GetParameterNamesSignature();
  // Tells the host adapter when the signature changed (ignoring case), or always with
  // `force`, and keeps the new one.
  void CheckParameterNamesChanged(bool force);

  // Buses and set-up. Bus names: "In" for one input bus, "In" and "Sidechain" for two,
  // else "In 1", "In 2" ...; "Out" for one output bus, else "Out 1", "Out 2" ...
  virtual int32_t GetOutputCount() const { return outputCount_; }
  virtual ZString GetInputName(int32_t bus) const;
  virtual ZString GetOutputName(int32_t bus) const;
  // The end of every set-up, with the processing and parameter locks held: the host's
  // transport to no-value, meter coefficients from the sample rate, processing numbers
  // synchronised, pending automation dropped, the parameters-changed mark set and
  // SetupGUI requested. Allocates nothing.
  virtual void Setup_Locked();
  // Runs on the thread that executes pending events: the controls' state, the
  // notification below, then the names signature check.
  virtual void SetupGUI();
  // The notification that SetupGUI ends its controls' part with (also its own deferred
  // request); nothing here.
  virtual void SetupGUIDone() {}
  // Parameters changed as a whole: an interpolation reset here; plug-ins also set up
  // again (ZAudioPlugin). Also the deferred ParametersChangedRequest.
  virtual void SetParametersChanged() { RequestInterpolationReset(); }
  // A MIDI event of `channel` and `number` (a controller, a note) that an editor wants to
  // hear of, on the thread that executes pending events; nothing here.
  virtual void MIDINotification(int32_t /*number*/, int32_t /*channel*/) {}
  // While set, PostMIDINotification hands MIDI events to MIDINotification.
  void SetMIDINotification(bool on) { midiNotification_.store(on, std::memory_order_relaxed); }
  bool IsMIDINotificationOn() const { return midiNotification_.load(std::memory_order_relaxed); }
  // Audio thread, from the MIDI receiver: with the notification on, keeps the word
  // (channel << 8) | number and posts the MIDI notification request. Never allocates;
  // the event lock is taken only to post (once until the request ran). Up to 256 words
  // wait; later ones are dropped until the request ran.
  void PostMIDINotification(uint8_t channel, uint8_t number);
  int32_t GetInputCount() const { return inputCount_; }
  void SetInputCount(int32_t buses) { inputCount_ = buses < 0 ? 0 : buses; }
  void SetOutputCount(int32_t buses) { outputCount_ = buses < 0 ? 0 : buses; }
  // The channels the plug-in's own code handles.
  int32_t GetChannelCount() const { return channelCount_; }
  void SetChannelCount(int32_t channels) { channelCount_ = channels < 1 ? 1 : channels; }
  // Entries per bus in the host's channel pointer lists.
  int32_t GetChannelStride() const { return channelStride_; }
  void SetChannelStride(int32_t stride) { channelStride_ = stride < 1 ? 1 : stride; }
  // The host's sample rate; 0 until the host gives one.
  double GetSampleRate() const { return sampleRate_; }
  void SetSampleRate(double rate) { sampleRate_ = rate; }
  // Per-sample meter coefficients from the last set-up: exp(-1/fs) and 40/fs.
  double GetMeterDecayFactor() const { return meterDecay_; }
  double GetMeterFallRate() const { return meterFall_; }
  // The host's transport as last given; no-value after a set-up.
  ZPlaybackInfo& HostTime() { return hostTime_; }
  // The id the plug-in was created with (SetIdentity may rename it later).
  const ZString& GetCreationId() const { return creationId_; }
  // Deferred SetupGUI, posted by every set-up.
  ZEventT<ZPluginRequest>& SetupGUIRequest() { return setupGuiRequest_; }
  // The further deferred requests: SetupGUIDone, SetParametersChanged, and the MIDI
  // notification (payload value (channel << 8) | number; negative: the words kept by
  // PostMIDINotification).
  ZEventT<ZPluginRequest>& SetupGUIDoneRequest() { return setupGuiDoneRequest_; }
  ZEventT<ZPluginRequest>& ParametersChangedRequest() { return parametersChangedRequest_; }
  ZEventT<ZPluginRequest>& MIDINotificationRequest() { return midiNotificationRequest_; }

  ZPluginParameterTable& ParameterTable() { return table_; }
  ZCriticalSection& TableLock() { return table_.Lock(); }
  ZLockable& ProcessingLock() { return *processingLock_; }
  ZLockable& ParameterLock() { return *parameterLock_; }
  // Puts `parameter` and `processing` in place of the parameter and processing locks,
  // deleting the old ones (a hosted module's read-write locks). Before any block runs.
  void ReplaceLocks(std::unique_ptr<ZLockable> parameter, std::unique_ptr<ZLockable> processing);
  // Chains this module's table, processing and parameter locks to the host's of the same
  // kind (ZModuleLock.h): whoever holds one of them then holds the host's too, so the
  // tree keeps one lock order (table, processing, parameter) whichever plug-in's lock a
  // thread takes first. False (nothing
  // chained) when the locks were replaced by other kinds. While the module is attached,
  // before its first block, with neither lock held.
  bool ChainLocksTo(ZAudioPluginBase& host);
  // True while the locks are chained to the host's.
  bool LocksChained() const { return locksChained_; }
  // Makes the parameter lock take this plug-in's processing lock first (the top of a tree
  // of chained locks). Whoever holds any parameter lock of the tree then holds the top's
  // processing lock, which every lock of the tree takes first: no order of taking them
  // can deadlock, and a thread holding only a parameter lock that goes on to take a
  // processing lock waits for nothing it could not have waited for first. False when the
  // locks are chained to a host's (its own top is the gate) or were replaced. While no
  // thread holds either lock (a hold taken before would be given back through the chain).
  bool GateParameterLock();
  ZCriticalSection& CaptureLock() { return captureLock_; }

  ZAudioPluginInterface* GetHostInterface() const { return hostInterface_.load(std::memory_order_acquire); }
  void SetHostInterface(ZAudioPluginInterface* host) { hostInterface_.store(host, std::memory_order_release); }
  // Raised around every send to the host: while above 0, changes are not reported back.
  std::atomic<int32_t>& AutomationSuspendCounter() { return automationSuspend_; }

  ProviderList& ParameterProviders(int32_t list) { return providers_[list]; }
  ZSharedProcessingContext& GetSharedContext() { return *sharedContext_; }
  // A hosted module takes its host's context, which outlives it.
  void SetSharedContext(ZSharedProcessingContext& context) { sharedContext_ = &context; }

  // Internal plug-ins keep their table in registration order and make no signature.
  bool IsInternal() const { return internal_; }
  void SetInternal(bool internal) { internal_ = internal; }
  bool IsTableBuildingAllowed() const { return tableBuildingAllowed_; }
  void SetTableBuildingAllowed(bool allowed) { tableBuildingAllowed_ = allowed; }
  // While either is set, rebuild requests are ignored: the plug-in is being set up, or
  // its parameters are being prepared or its state loaded.
  void SetInSetup(bool on) { inSetup_.store(on, std::memory_order_release); }
  bool IsInSetup() const { return inSetup_.load(std::memory_order_acquire); }
  void SetRebuildHold(bool on) { rebuildHold_.store(on, std::memory_order_release); }
  bool IsRebuildHeld() const { return rebuildHold_.load(std::memory_order_acquire); }

  // Deferred requests, run later on the thread that executes pending events (or at once):
  // clear the table (then ResetArpeggiator), and rebuild it (InitializeParameterTable).
  // A run from a queue changes the table only from the end of PrepareParameters until
  // the teardown begins: the message thread never builds the table of a plug-in whose
  // modules are still being made or are being deleted on the host's thread.
  ZEventT<ZPluginRequest>& ClearRequest() { return clearRequest_; }
  ZEventT<ZPluginRequest>& RebuildRequest() { return rebuildRequest_; }
  bool AcceptsDeferredRequests() const { return deferredOpen_.load(std::memory_order_acquire); }
  // The end of a preparation: requests posted while the plug-in was made are dropped (the
  // table now built answers them) and later ones reach the table.
  void OpenDeferredRequests();
  // The start of a teardown (DestroyParameters, or the destructor of a plug-in that
  // deletes what its table lists): no deferred request changes the table from here on,
  // the pending ones are dropped, and a deferred build in progress on another thread has
  // ended on return (cancelling waits for it). Any thread but the audio thread, holding
  // no table lock (the build it waits for may be waiting for that lock).
  void CloseDeferredRequests();

  // Automation and MIDI scheduling. Host changes, controller changes and MIDI reach the
  // audio thread through the pending automation events (ZAutomationEventList) and the
  // MIDI queue; changes that find a lock busy wait in pending slots for the next block.
  // Nothing here allocates or waits on the audio thread once the table was prepared.
  //
  // A touch of entry `index` (the parameter's sixth event, payload {0, parameter, kind
  // in the low 32 bits of value with the modifier bits in bits 32..39, extra: null or
  // the ZParameterTouchEvent record of a control's touch, fired at once, whose kind
  // becomes -1 when the touch was handled}).
  void TouchAutomation(int32_t index, const ZParameterEventWide& event);
  // Passes the touch to the host adapter, then begin (kind 0) and end (3) go to
  // OnParameterTouchBegin/End with the parameter's value, and a context click (4) with
  // the right modifier state to OnParameterContextMenu; kind becomes -1 when that
  // handled it. Exceptions are reported, never passed on.
  void TouchAutomation(int32_t index, ZParameterTouchEvent& event);
  // The editor began touching entry `index` (or changed it); nothing here.
  virtual void OnParameterTouchBegin(int32_t index, double value);
  // The end of an edit gesture: the pending undo step takes no further edits, so the
  // next edit opens a new step however soon it follows.
  virtual void OnParameterTouchEnd(int32_t index, double value);
  // A context click on a control bound to entry `index`; true when it was handled.
  // Nothing here (false).
  virtual bool OnParameterContextMenu(int32_t index, ZControl* control);
  // The process-wide option: a context click opens the parameter menu only with a
  // modifier key held (off: only without one).
  static void SetContextMenuNeedsModifier(bool on);
  static bool ContextMenuNeedsModifier();
  // Records that entry `index` had `oldValue` before an edit (see Undo and redo below).
  void UndoStore(int32_t index, double oldValue);
  // Sends every host-exposed parameter with the re-send flag whose value moved away
  // from its last reported value to the host, then ends all touches; without a host
  // adapter each one's fifth event runs. GUI thread; takes the table lock.
  void SendAllAutomation();

  // A host change of host index `index` at sample `offset` of the coming block
  // (ZAutomationEvent::kEndOfBlock: none). Tries the table and processing locks; a change that
  // finds one busy is kept and applied by ApplyPendingHostChanges. Sets the value; the
  // processing value follows at once for immediate-flag parameters and before the
  // first block, else through SetParameterEdited. Any thread; never waits. A change
  // without position off the running audio thread (OffTheRunningAudioThread) is kept for
  // the next block without trying the processing lock; it sets the value of its entry
  // (an alias's owner's parameter too) when the table lock is free at once, and the
  // value reads back (ParkedHostValue) and is saved (a state save under the table lock sets
  // it) until the block applies it. A set-up keeps it.
  void SetParameterFromHost(int32_t offset, int32_t index, double value);
  // The latest change of host index `index` kept for the next block, from any source:
  // the value the parameter has, or will have once the table lets a host's change set
  // it. False when none is kept. Any thread; never waits.
  bool ParkedHostValue(int32_t index, double& value) const;
  // The latest value of host index `index` the host wrote, was sent or read back: what a
  // host read answers while the table stays busy (0 before the table was built, or
  // outside the host's parameters). Any thread; never waits.
  double KnownHostValue(int32_t index) const;
  void NoteHostValue(int32_t index, double value) { hostValues_.Park(index, value); }
  // Sets the value of every host change kept for the next block on its parameter (an
  // alias's owner's too), leaving the block to apply it: a state save calls it first.
  // Off the audio thread; waits for the table lock.
  void SetParkedHostValues();
  // Sets the processing value of entry `index`: at once when offset < 1, sample-accurate
  // events are off or the plug-in is asleep; otherwise as a point at event time
  // EventTime(offset) of the entry's pending event (up to 64 points). Tries the
  // parameter lock; when it is busy the change is kept for the next block.
  void SetParameterEdited(int32_t offset, int32_t index, double value);
  // A change that did not come from the host: while blocks are running (the processing
  // time stamp lies within 1024 ms of now) it is scheduled at the controller delay,
  // otherwise pending automation of the entry is cancelled and the processing value set.
  // Off the running audio thread it is kept and the next block schedules it.
  void SetParameterFromController(int32_t index, double value);
  // True while the top-level plug-in's blocks run (the latest began within 1024 ms) on
  // another thread than the caller's: what the caller changes must not take the root's
  // processing or parameter lock, which those blocks hold, and is kept for the next
  // block instead. Any thread.
  bool OffTheRunningAudioThread() const;
  // True inside a host block or a host adapter's process call (HostCall), or between
  // blocks on the thread that ran the latest one (a VST 2.4 setParameter there): what the
  // caller changes only tries locks. Any thread.
  bool OnTheAudioThread() const;
  // The top-level plug-in's block begins (ZClock milliseconds) on the calling thread.
  void NoteBlockStart(int64_t milliseconds);
  // The top of the plug-in tree, whose blocks run the tree's; this plug-in here.
  virtual const ZAudioPluginBase& BlockTop() const { return *this; }
  ZAudioPluginBase& BlockTop() { return const_cast<ZAudioPluginBase&>(std::as_const(*this).BlockTop()); }
  // True on a thread inside a host block of any plug-in (the audio thread).
  static bool InBlockOnThisThread();
  // The calling thread's count of host calls it finished: a host adapter's process call
  // (HostCall), or a top-level block run outside one.
  static uint32_t HostCallNumber();
  static void EndHostCall();
  // A host adapter's process call on the calling thread while it lives; its end counts.
  struct HostCall {
    HostCall() { EnterHostCall(); }
    ~HostCall() { LeaveHostCall(); }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;
  };
  // HostCall's two ends, for a holder that cannot keep one.
  static void EnterHostCall();
  static void LeaveHostCall();
  static bool InHostCall();
  // What the audio thread tries of one lock in one host call: once a try failed, later
  // tries in the same call (a later host change, the next sub-block) fail at once, and the
  // work waits for the next call as it would after the failed try.
  class CallTries {
  public:
    bool Skip(const ZAudioPluginBase& plugin) const {
      return failedIn_.load(std::memory_order_relaxed) == HostCallNumber() &&
             thread_.load(std::memory_order_relaxed) == ZThisThread::Id() && plugin.OnTheAudioThread();
    }
    void Failed() {
      failedIn_.store(HostCallNumber(), std::memory_order_relaxed);
      thread_.store(ZThisThread::Id(), std::memory_order_relaxed);
    }
    // The lock is held for the rest of the call: a failure before the call (a VST 2.4
    // setParameter between blocks counts as the coming call's) no longer skips its tries.
    void Clear() { failedIn_.store(~0u, std::memory_order_relaxed); }

  private:
    // Other threads try too (a host thread's change): what they find here is only ever
    // their own failure's, by the thread mark.
    std::atomic<uint32_t> failedIn_{~0u};
    std::atomic<uint32_t> thread_{0};
  };
  // One try of `lock` in the calling thread's host call, given back at the scope's end; no
  // try once one failed earlier in the call (not held then). `covered`: held already by
  // the host's block, nothing tried.
  class CallTry {
  public:
    CallTry(CallTries& tries, const ZAudioPluginBase& plugin, ZLockable& lock, bool covered = false)
        : lock_(covered || tries.Skip(plugin) ? nullptr : &lock), held_(covered || (lock_ && lock_->Lock(false, true, false))) {
      if (lock_ && !held_) tries.Failed();
    }
    ~CallTry() {
      if (lock_ && held_) lock_->Unlock(true);
    }
    CallTry(const CallTry&) = delete;
    CallTry& operator=(const CallTry&) = delete;
    bool Held() const { return held_; }

  private:
    ZLockable* lock_;
    bool held_;
  };
  // The audio thread's tries of the processing lock in one host call: the entry's call,
  // its host changes and the block share them.
  CallTries& ProcessingTries() { return processingTries_; }
  // Marks the calling thread as inside a host block while it lives.
  struct BlockDepth {
    BlockDepth();
    ~BlockDepth();
    BlockDepth(const BlockDepth&) = delete;
    BlockDepth& operator=(const BlockDepth&) = delete;
  };

  // Edits made on the audio thread reach the host and undo from the GUI side. The block
  // hands over the entry's index and value (HandOverEdit: the edit event's report, with
  // ParameterValueChanged; HandOverReport: a MIDI-learned controller's, with the base
  // report only) without waiting or allocating; ReportHandedOverEdits, on the GUI thread
  // of the top-level plug-in (under the window lock), reports each entry once, with the
  // parameter's value then, under the table lock, for the whole tree. A report of the
  // entry off the blocks before that (a GUI edit) reports the block's value first. A
  // table clear or build forgets what its plug-in handed over.
  void HandOverEdit(int32_t index, double value);
  void HandOverReport(int32_t index, double value);
  void ReportHandedOverEdits();
  // Forgets what the tree handed over and did not report yet (a state load replaces the
  // values: nothing reaches the host or undo for them). Under the table lock, while no
  // block runs.
  void DropHandedOverEdits();
  // Their part for one plug-in of the tree: its own here; hosts of modules add their
  // modules'. Under the top's table lock.
  virtual void ReportHandedOverTree();
  virtual void DropHandedOverTree();
  // Forgets the changes this plug-in and its modules kept for the next block (a load
  // replaces the values: the blocks never apply them). While no block runs.
  virtual void ForgetParkedTree() { parkedChanges_.ForgetAll(); }
  // Frees the pending automation of entry `index`. Waits for the parameter lock (the
  // audio thread calls it only inside a block, where it holds that lock).
  void CancelScheduledAutomation(int32_t index);
  // Applies the changes kept while a lock was busy, each as a change without position.
  // The block frame calls it at the start of every block, before InterpolationPrepare;
  // audio thread, never waits (changes that still find a lock busy stay kept).
  void ApplyPendingHostChanges();
  // Queues a MIDI event (its first four bytes) at EventTime(offset), first passing it to
  // the host's MIDI output when MIDI thru is on; nothing while the immediate-events
  // switch is set. Audio thread (no lock); never allocates (see ZMIDIQueue::Push).
  void ScheduleMIDIEvent(int32_t offset, const uint8_t* event);
  // The queue as the audio thread sees it: emptied first when a set-up asked for it.
  // Audio thread (or while no block can run).
  ZMIDIQueue& MIDIQueue() {
    if (midiClearPending_.load(std::memory_order_relaxed) && midiClearPending_.exchange(false, std::memory_order_acquire))
      midiQueue_.Clear();
    return midiQueue_;
  }
  // Events queued so far were timed for the old rate and oversampling factor: the queue
  // is emptied before the audio thread next touches it. Any thread; never waits (the
  // adapters queue MIDI outside the locks a set-up holds).
  void RequestMIDIQueueClear() { midiClearPending_.store(true, std::memory_order_release); }

  // Host sample offsets become event times as offset x factor + time offset (the
  // oversampling set-up: factor and half its latency x factor; else 1 and 0), saturated
  // to int32.
  int32_t EventTime(int32_t offset) const;
  // One word: the entries time MIDI outside the locks a set-up holds while it writes both.
  void SetEventTiming(int32_t factor, int32_t offset) {
    eventTiming_.store(uint64_t(uint32_t(factor)) << 32 | uint32_t(offset), std::memory_order_relaxed);
  }
  // The pending events, for the sub-block driver's look at the nearest point; under
  // the parameter lock.
  const ZAutomationEventList& PendingAutomation() const { return pendingAutomation_; }
  // Set when a change without position was scheduled; the interpolation clears it.
  bool HasUnscheduledEvent() const { return unscheduledEvent_.load(std::memory_order_relaxed); }
  // Nothing waits to change a parameter in the coming block: no pending automation, no
  // kept change, no change without position and no interpolation reset. Audio thread.
  bool HasNoPendingParameterWork() const {
    return !pendingAutomation_.First() && !parkedChanges_.HasPending() && !unscheduledEvent_.load(std::memory_order_relaxed) &&
           !interpolation_.IsResetRequested();
  }
  // Sub-block driver entry points; see ZAutomationInterpolation.
  int32_t InterpolationPrepare(int32_t frames, int32_t& maximum, int32_t smartLength) { return interpolation_.Prepare(frames, maximum, smartLength); }
  int32_t InterpolationProcess(int32_t done, int32_t maximum) { return interpolation_.Process(done, maximum); }
  void InterpolationFinish() { interpolation_.Finish(); }
  void RequestInterpolationReset() { interpolation_.RequestReset(); }
  // Frees every pending automation event and forgets the changes kept for the next
  // block (a table clear or build: the indexes name other parameters), under the
  // parameter lock.
  void DropPendingAutomation();
  // Frees every pending automation event only (a set-up: the values kept for the next
  // block stay), under the parameter lock.
  void DropScheduledAutomation();
  // Makes room off the audio thread: a free automation event per table entry, change
  // slots for every index and a full MIDI queue. PrepareParameters and every table
  // build call it.
  void ReserveEventStorage();

  // Switches read by the scheduling (set by the block frame, set-up and options).
  void SetSampleAccurateEvents(bool on) { sampleAccurateEvents_.store(on, std::memory_order_relaxed); }
  void SetAsleep(bool on) { asleep_.store(on, std::memory_order_relaxed); }
  bool IsAsleep() const { return asleep_.load(std::memory_order_relaxed); }
  void SetNotYetProcessed(bool on) { notYetProcessed_.store(on, std::memory_order_relaxed); }
  bool IsNotYetProcessed() const { return notYetProcessed_.load(std::memory_order_relaxed); }
  int32_t GetEventTimeFactor() const { return int32_t(uint32_t(eventTiming_.load(std::memory_order_relaxed) >> 32)); }
  int32_t GetEventTimeOffset() const { return int32_t(uint32_t(eventTiming_.load(std::memory_order_relaxed))); }
  bool IsInterpolationResetRequested() const { return interpolation_.IsResetRequested(); }
  void SetImmediateEvents(int32_t value) { immediateEvents_.store(value, std::memory_order_relaxed); }
  int32_t GetImmediateEvents() const { return immediateEvents_.load(std::memory_order_relaxed); }
  void SetMIDIThru(bool on) { midiThru_.store(on, std::memory_order_relaxed); }
  // The millisecond time of the latest block (ZClock), written by the audio thread.
  void SetProcessingTimeStamp(int64_t milliseconds) { processingTimeStamp_.store(milliseconds, std::memory_order_relaxed); }
  int64_t GetProcessingTimeStamp() const { return processingTimeStamp_.load(std::memory_order_relaxed); }
  // A host block of the root begins (whether or not it gets the locks): the real-time
  // guard's window of running blocks (test builds; nothing otherwise).
  void NoteHostBlockStart() {
#ifdef SORVELIN_RT_GUARD
    guardBlockStart_.store(ZClock::Now(), std::memory_order_relaxed);
#endif
  }
  int32_t GetControllerDelay() const { return controllerDelay_; }
  void SetControllerDelay(int32_t samples) { controllerDelay_ = samples; }

  // ---- State storage and undo ------------------------------------------------------------

  // Saves or loads the plug-in's whole state (ZAudioPlugin fills it in); nothing here.
  virtual void Store(const ZXMLStoreContext& /*context*/) {}
  // Runs an editor resize that waited for a load; nothing here.
  virtual void ApplyPendingEditorResize() {}
  // Undo and redo. Steps are recorded only while both suppression counters are 0 or
  // below; edits of several parameters within 200 ms form one step, a pause of 2 s (or
  // 200 ms before another parameter) starts a new one; at most 32 steps are kept.
  // UndoStore, UndoStoreSettings, Undo and Redo swallow their failures; ApplyUndoStep
  // lets them pass. Editor thread, settings steps and clearing also from state loads on a
  // host thread: the history is guarded by the table lock.
  void UndoStoreSettings(bool force);
  void Undo();
  void Redo();
  bool CanUndo();
  bool CanRedo();
  // Sets the plug-in to `step`: parameter values with their host reports, or the
  // snapshot loaded as a preset tree under the table, processing and parameter locks.
  void ApplyUndoStep(ZUndoStep& step);
  // The newest parameter step takes no further edits (end of a touch gesture).
  void ForgetPendingUndoStep();
  // Every step deleted, position 0, the pending step forgotten.
  void ClearUndoHistory();
  // For inspection; the caller holds the table lock while others may use it.
  ZUndoHistory& GetUndoHistory() { return *undoHistory_; }
  // The editor's undo and redo buttons, enabled as undo and redo are possible; null
  // without an editor.
  void SetUndoControls(ZControl* undo, ZControl* redo);
  // Brings the buttons' enable state up to date; nothing until the editor exists.
  virtual void UpdateUndoControls() {}
  // 1 until PrepareParameters of a top-level plug-in clears it; hosted modules keep it.
  std::atomic<int32_t>& UndoSuppressCounter() { return undoSuppress_; }
  // Raised while any plug-in of the process applies a step.
  static std::atomic<int32_t>& ProcessUndoSuppressCounter();

private:
  friend class ZPluginParameterTable;
  friend class ZPluginParameterTable::Entry;
  friend class ZAutomationInterpolation;

  // The report handler and the base ParameterValueChanged; the caller holds the table lock.
  void ReportParameterValue(ParameterEntry& entry, double value);
  ParameterEntry& AddEntry(ZParameterBase* parameter, const ZString& group, bool foreign);
  // How the next block applies a kept change: a host's as a change without position, an
  // edit as a point at the block's end, a controller's at the controller delay.
  enum ParkedKind : uint8_t { kParkedHost = 0, kParkedEdit = 1, kParkedController = 2 };
  // The host path; `force` applies a kept change whose value is already set, and leaves
  // the slot to whatever was kept meanwhile.
  bool ApplyHostChange(int32_t offset, int32_t index, double value, bool force);
  // Sets the value of entry `index` (an alias's owner's parameter) for the host without
  // scheduling it; under the table lock.
  void SetHostValueQuiet(int32_t index, double value);
  // SetParameterEdited; `newest`: a kept change of the entry is older and is forgotten
  // (else this one is the rest of a host change and is kept only where none is).
  void EditOrPark(int32_t offset, int32_t index, double value, bool newest);
  // SetParameterEdited under the held parameter lock.
  void ScheduleEdited(int32_t offset, int32_t index, double value);
  // A block's edit of entry `index` not reported yet is reported before a report made
  // off the blocks, as an undo step of its own; under the table lock.
  void ReportHandedOverFirst(int32_t index);
  // Forgets what this plug-in handed over (its table was cleared or built).
  void DropOwnHandOvers();
  void OnClearRequest(const ZPluginRequest& request);
  void OnRebuildRequest(const ZPluginRequest& request);
  void OnSetupGUIRequest(const ZPluginRequest& request);
  void OnSetupGUIDoneRequest(const ZPluginRequest& request);
  void OnParametersChangedRequest(const ZPluginRequest& request);
  void OnMIDINotificationRequest(const ZPluginRequest& request);

  ZString creationId_;
  ZString names_[kNameFields];
  ZString category_;
  bool internal_ = false;
  bool tableBuildingAllowed_ = true;
  std::atomic<bool> inSetup_{false};
  std::atomic<bool> rebuildHold_{false};
  std::atomic<bool> deferredOpen_{false};
  ZSharedProcessingContext ownContext_;
  ZSharedProcessingContext* sharedContext_ = &ownContext_;
  std::unique_ptr<ZLockable> parameterLock_;
  ZCriticalSection captureLock_;
  std::unique_ptr<ZLockable> processingLock_;
  bool locksChained_ = false;
  std::atomic<ZAudioPluginInterface*> hostInterface_{nullptr};
  ZPluginParameterTable table_;
  // After the table: destroying them waits for a run on another thread, which may still
  // hold the table lock.
  ZEventT<ZPluginRequest> clearRequest_;
  ZEventT<ZPluginRequest> rebuildRequest_;
  ProviderList providers_[2];
  std::atomic<int32_t> automationSuspend_{0};
  int32_t controllerDelay_ = 0;
  std::atomic<int64_t> processingTimeStamp_;
#ifdef SORVELIN_RT_GUARD
  std::atomic<int64_t> guardBlockStart_{std::numeric_limits<int64_t>::min()};
#endif
  // Automation and MIDI scheduling.
  ZAutomationEventList pendingAutomation_;
  ZAutomationEventList freeAutomation_;
  ZAutomationInterpolation interpolation_{*this};
  // One slot per entry for every source of a change kept for the next block (a lock was
  // busy, or it was made off the running audio thread): the latest writer's value with its
  // own timing (ParkedKind).
  ZParameterChangeSlots parkedChanges_;
  // What a host read answers while the table is busy (KnownHostValue).
  ZParameterChangeSlots hostValues_;
  CallTries hostTries_;  // the table lock of the host path
  CallTries processingTries_;
  // Edits of the audio thread for the GUI side, and the top's mark that some plug-in of
  // the tree holds one.
  ZParameterChangeSlots handedOverEdits_;
  ZParameterChangeSlots handedOverReports_;
  std::atomic<bool> handOverPending_{false};
  // Set while the tick reports what was handed over (under the table lock).
  bool reportingHandOvers_ = false;
  // The thread of the latest block (0 before the first).
  std::atomic<uint32_t> latestBlockThread_{0};
  ZMIDIQueue midiQueue_;
  std::atomic<bool> midiClearPending_{false};
  std::atomic<uint64_t> eventTiming_{uint64_t(1) << 32};  // factor << 32 | offset
  std::atomic<bool> unscheduledEvent_{false};
  std::atomic<bool> sampleAccurateEvents_{true};
  std::atomic<bool> asleep_{false};
  std::atomic<bool> notYetProcessed_{true};
  std::atomic<int32_t> immediateEvents_{0};
  std::atomic<bool> midiThru_{false};
  ZString namesSignature_;
  ZEventT<ZPluginRequest> setupGuiRequest_;
  ZEventT<ZPluginRequest> setupGuiDoneRequest_;
  ZEventT<ZPluginRequest> parametersChangedRequest_;
  ZEventT<ZPluginRequest> midiNotificationRequest_;
  std::atomic<bool> midiNotification_{false};
  // MIDI notification words from the audio thread to the pending-events thread (one
  // writer, one reader).
  static constexpr uint32_t kMIDINotificationRing = 256;
  uint16_t midiNotificationWords_[kMIDINotificationRing] = {};
  std::atomic<uint32_t> midiNotificationWrite_{0};
  std::atomic<uint32_t> midiNotificationRead_{0};
  std::atomic<bool> midiNotificationPosted_{false};
  ZPlaybackInfo hostTime_;
  int32_t inputCount_ = 1;
  int32_t outputCount_ = 1;
  int32_t channelCount_ = 1;
  int32_t channelStride_ = 2;
  double sampleRate_ = 0.0;
  double meterDecay_ = 0.0;
  double meterFall_ = std::numeric_limits<double>::infinity();

  std::unique_ptr<ZUndoHistory> undoHistory_;
  ZUndoStep* pendingUndoStep_ = nullptr;
  int64_t lastUndoEdit_ = 0;
  ZControl* undoControl_ = nullptr;
  ZControl* redoControl_ = nullptr;
  std::atomic<int32_t> undoSuppress_{1};
};

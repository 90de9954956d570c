// ZMultiParameter.h
//
// One macro control of the plug-in: a parameter list whose links drive engine parameters,
// with six parameters of its own (Enabled, Visible, Value, Speed, Switch time, Step count)
// and its definition (name, mode, banks, editor layout). Its Value is mapped onto the
// targets by UpdateTargets, by mode: Normal (with a glide at Speed), Switch and Trigger
// (timed transitions over Switch time), Banks (stored target values per bank, or an XY
// pad with the next multiparameter) and Meter (the Value follows a target instead).
//
//   ZMultiParameter& macro = *plugin.GetMultiParameter(0);
//   macro.AddLink("Delay - Time");
//   macro.Value.SetNormalizedQuiet(0.7);      // editor
//   macro.Value.SetNormalized(0.7);           // host: the change event updates the targets
//   plugin.ProcessHostBlock(...);             // glides and transitions move per block
//
// Threads: UpdateTargets runs on whatever thread changed the Value (host, GUI, audio),
// guarded per thread against re-entry; an update asked for while another thread's runs is
// repeated by that thread once. On the thread of the plug-in's block it only tries the
// locks and never allocates: a lock found busy leaves the update (the targets, or the
// dependants) for the next block. The block operations (CheckTransition, ProcessBlock,
// ProcessMeter) run on the audio thread under the plug-in's parameter lock, never wait for
// the list lock and never allocate. The multiparameters of one plug-in share one list lock
// (the plug-in's MultiParameterListLock), which its audio thread tries once per host call.
// Reset, storage and links allocate (GUI and loading threads).
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/platform/ZMutex.h"
#include "plugin/modulation/ZParameterList.h"
#include "plugin/modulation/ZParameterMulti.h"
#include "plugin/parameters/ZParameterIntOff.h"
#include "plugin/parameters/ZParameterSwitch.h"
#include "plugin/parameters/ZParameterTime.h"
#include "plugin/parameters/ZValueStorage.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class ZAudioPlugin;
class ZControl;
class ZOrderEditorTarget;
// The value of a step or bank selector: an index behind a pointer, a changed flag, and
// the update that makes the selector follow (the editor's).
class ZMultiParameterSelector {
public:
  virtual ~ZMultiParameterSelector() = default;
  virtual void Update() {}
  int32_t* value = nullptr;
  bool changed = false;
};
// One item of a multiparameter's step or bank selector (the editor's).
class ZMultiParameterSelectorItem {
public:
  virtual ~ZMultiParameterSelectorItem() = default;
};
class ZXMLNode;
class ZMultiParameterChoiceValue;
class ZValueModeExpression;

class ZMultiParameter : public ZParameterList {
public:
  enum Mode : int32_t { kNormal = 0, kSwitch, kTrigger, kBanks, kMeter, kModeCount };
  static constexpr int32_t kMaxBanks = 128;
  static constexpr int32_t kSpacerEditorMode = 22;

  // Multiparameter `number` (0-based) of `owner`, reset.
  ZMultiParameter(ZAudioPlugin* owner, int32_t number);
  ~ZMultiParameter() override;

  int32_t GetNumber() const { return number_; }
  // The key of the value snapshot: the number + 1 as text, hashed once.
  const ZHashedString& GetSnapshotKey() const { return snapshotKey_; }
  ZAudioPlugin* GetPlugin() const { return plugin_; }

  // ---- The object ----------------------------------------------------------------------

  // Deletes the links and puts every setting back to the reset state (Value 0.5, Normal
  // mode, 4 banks without names ...).
  void Reset() override;
  // The links get the owner and the list lock; the Value's option bits 0 and 1 follow the
  // enabled links' targets (a randomizing Trigger sets bit 1 alone).
  void BindLinks() override;
  // The base's rebuild; a new exposed block updates the targets on every change.
  bool RebuildLinks() override;
  // Used: a spacer, Meter mode, a name, a Value away from its default, dependants, or an
  // enabled link.
  bool IsUsed() const;
  // The Value's id "Param " + number + 1.
  void UpdateValueName();
  // Both bank-name lists sized to BankCount (1..128).
  void ResizeBankNames();
  void SetBankCount(int32_t count);
  int32_t GetBankCount() const { return BankCount; }
  // Adds a dependant number once; false when it was listed.
  bool AddDependant(int32_t number);
  // Removes the first entry of `number` (the last entry takes its place).
  void RemoveDependant(int32_t number);
  // Removes entry `index` (the last entry takes its place); "Index out of range." outside.
  void RemoveDependantAt(int32_t index);
  void ClearDependants();
  std::vector<int32_t> GetDependants() const;

  // ---- Update and block processing -----------------------------------------------------

  // Maps the Value onto the targets by mode (see the .cpp); true when it ran.
  bool UpdateTargets(bool notify, bool force) override;
  // The glide, transition and meter flags of the plug-in: MultiParametersTimed from
  // every multiparameter of `plugin`.
  static void CheckTimedWork(ZAudioPlugin& plugin);
  // How close a glide comes before it counts as arrived.
  static constexpr double kSettled = 1e-10;
  // Starts a Switch or Trigger transition when the Value crossed 0.5 against the current
  // state; true when ProcessBlock has work in this block. Inline for the glides: the
  // plug-in's block path asks every multiparameter each block.
  bool CheckTransition() {
    const int32_t mode = Mode.load(std::memory_order_relaxed);
    if (mode == kNormal || mode == kBanks)
      return SmoothingDue(SmoothedValue.load(std::memory_order_relaxed), Number(processingNumber_)) || RetryDue();
    return (mode == kSwitch || mode == kTrigger) && (CheckSwitchTransition() || RetryDue());
  }
  // What CheckTransition would answer now, without starting a transition.
  bool HasBlockWork() const {
    const int32_t mode = Mode.load(std::memory_order_relaxed);
    const bool retry = RetryDue();
    if (mode == kNormal || mode == kBanks)
      return retry || SmoothingDue(SmoothedValue.load(std::memory_order_relaxed), Number(processingNumber_));
    if (mode != kSwitch && mode != kTrigger) return false;
    if (retry || TransitionRunning.load(std::memory_order_relaxed)) return true;
    const bool stateOn = TransitionPosition.load(std::memory_order_relaxed) >= 0.5;
    return stateOn != (Number(processingNumber_) >= 0.5);
  }
  // Moves the glide or transition by `samples` at the plug-in's processing rate and
  // applies it. Tries the list lock; a busy one leaves the targets for the next block.
  void ProcessBlock(int32_t samples);
  // The same with the list lock held by the caller (`listHeld`) or found busy: the
  // plug-in's block path tries the lock its multiparameters share once per host call.
  void ProcessBlockHeld(int32_t samples, bool listHeld);
  // Meter mode: the Value follows the first enabled link's target. Tries the list lock.
  void ProcessMeter(int32_t samples);
  // The same with the list lock held by the caller.
  void ProcessMeterHeld(int32_t samples);
  // Meter mode: the target the last ProcessMeter followed (null: none). Audio thread.
  const ZParameterBase* FollowedTarget() const { return followedTarget_; }
  // A random Value (relative: at most 10 % either way), applied at once; only with
  // GUIRandomizable.
  void Randomize(bool relative);
  // Asks the memory for what the next block reads of this multiparameter (three lines:
  // the list's walk state and the runtime line), so the plug-in's block path can do it
  // for the next one while this one runs.
  void PrefetchBlockState() const {
    PrefetchWalkState();
    __builtin_prefetch(&Mode);
  }
  // The runtime state from the current Value (no glide, no transition) and the Value's
  // steps from its range and Step count.
  void ResetRuntime();
  // A recalled Value (a compare slot, a loaded state): written within its range, the
  // runtime reset on it and the targets forced after it, telling the host with `notify`.
  // A Value that was already there and settled, on a multiparameter with nothing to map
  // (no links, no dependants, not the Y of an XY pad), only gets its steps refreshed
  // (when Step count or the fine flag changed): neither the runtime nor the targets nor
  // the editor can change.
  void RecallValue(double value, bool notify);
  // RecallValue for a value that RecallChangesNothing found would change something (or
  // with `notify`), without asking again.
  void RecallOther(double value, bool notify);
  // A recall of `value` that tells nobody would change nothing: the Value holds it
  // (processing and stored number), the runtime rests on it, the steps are those of the
  // current Step count and fine flag, and there is nothing to map (no links, no
  // dependants, not the Y of an XY pad). `previous` is multiparameter number - 1 (null for
  // the first); anything else answers false. Reads the runtime lines alone, so a walk over
  // many multiparameters can skip the call for the ones already there.
  bool RecallChangesNothing(double value, const ZMultiParameter* previous) const {
    const double held = Number(processingNumber_);
    if (value != held || Number(valueNumber_) != held) return false;
    if (SmoothedValue.load(std::memory_order_relaxed) != held || TransitionRunning.load(std::memory_order_relaxed) ||
        retryPending_.load(std::memory_order_relaxed))
      return false;
    if (TransitionPosition.load(std::memory_order_relaxed) != (held >= 0.5 ? 1.0 : 0.0)) return false;
    if (linkCount_.load(std::memory_order_acquire) != 0 || dependantCount_.load(std::memory_order_acquire) != 0)
      return false;
    if (Number(stepCountNumber_) != stepsCount_ || GUIFineControl != stepsFine_) return false;
    if (previous == nullptr) return number_ == 0;
    return previous->number_ == number_ - 1 && !IsXYPad(previous);
  }
  // `m` (null: none) is the X of an XY pad: Banks mode with 3 banks or more and XYPad4Banks,
  // so that the next multiparameter is its Y.
  static bool IsXYPad(const ZMultiParameter* m) {
    return m && m->Mode.load(std::memory_order_relaxed) == kBanks && m->BankCount >= 3 && m->XYPad4Banks;
  }
  // The Value's number (what a compare slot captures), read where it is bound.
  double GetValueNumber() const { return Number(valueNumber_); }

  // ---- Rest marks ----------------------------------------------------------------------
  // A walk over many multiparameters (the compare slots' recall) may keep which ones it
  // found resting (RecallChangesNothing true) at which value, each with its mark as read
  // before that check: while the mark reads the same, the multiparameter still rests there,
  // and the walk need not read it. Every write that can end a rest moves the mark after it:
  // a changed number of the Value (either) or of Step count (their records move it), the
  // transition position the Value's quiet setter writes, a link or a dependant added, Reset;
  // and the next multiparameter's mark for this one's mode, bank count and XY pad (Reset,
  // StoreDefinition, SetBankCount). Writes that leave a rest for unchanged numbers (updates,
  // ResetRuntime, ApplySteps, dropping links or dependants) need not, nor do the block
  // path's glides and transitions, which never start from rest. Whoever writes the
  // definition fields otherwise calls DefinitionChanged.
  // A walk that recalls a multiparameter (and drops what it kept of it) may hold its mark
  // back meanwhile (ZNumberMark::Hold); the Value's Write then leaves out the mark.
  //
  // Moves `mark` from now on (null: none). Set-up only, while nothing else writes the
  // multiparameter; the mark outlives the watch.
  void WatchRest(ZNumberMark* mark);
  // The marks a definition field decides: this multiparameter's and the next one's.
  void DefinitionChanged();
  // Moves the mark (after a write that can end the rest), unless this thread holds it back.
  void MoveRestMark() const {
    if (restMark_) restMark_->Move();
  }

  // Banks: a link's value at controller value x; and between bank `lower` and the next
  // with weight `fraction`, or bank `nearest`.
  double GetLinkBankValue(ZTargetParameter& link, double x) const;
  double InterpolateBankValue(ZTargetParameter& link, int32_t lower, double fraction, int32_t nearest) const;
  // XY pad weights of `count` banks at (x, y): bilinear for 4 (corners (0,0), (1,0),
  // (0,1), (1,1)); otherwise banks evenly on the circle inside the unit square, weighted
  // by inverse distance raised to `exponent` and normalised.
  static void ComputeXYBankWeights(int32_t count, double x, double y, double exponent, double* weights);

  // ---- Definition storage (ZMultiParameterStore.cpp) ------------------------------------

  // Saves or loads the definition keys ("Name", "Mode", "ValueMode", editor settings,
  // banks ...) on the multiparameter's element. Names, modes and flags load their
  // defaults when missing; BankCount is held to 1..128.
  // A missing "GUISameRow" loads as the plug-in's CompactMultiParameterLayout (and a
  // missing "GUISize" as its opposite).
  void StoreDefinition(const ZXMLStoreContext& context);

  // ---- Registration and help (ZMultiParameterRegister.cpp) -----------------------------

  // Enters the own parameters into the plug-in's table with their order numbers: Value
  // (no group), then under "MultiParameters - Param n" Enabled and Visible, and with the
  // plug-in's register-all option the exposed link parameters, Switch time, Speed and
  // Step count. Table-building thread, under the table lock.
  void RegisterParameters();
  // The Info text as editor help: "#" + id is a shared text, mark-up stays as it is,
  // otherwise line feeds become "<p>"; the "Order" editor modes keep only the mark-up
  // from the first "<" on (nothing without one).
  ZString GetHelpText() const;

  // ---- Value snapshots -----------------------------------------------------------------

  // The Value's position as attribute number + 1 of `element` (ten significant digits),
  // quantised to Step count; only when Storable (StorableInPresets for presets).
  void StoreValueSnapshot(ZXMLNode& element, bool preset);
  // Reads it back (the default without the attribute), writes its position into
  // positions[number] when given, and applies it at once unless a randomizing Trigger.
  void LoadValueSnapshot(ZXMLNode& element, double* positions, bool preset);
  // The same with the position already read (null: no attribute).
  void LoadValuePosition(const double* position, double* positions, bool preset);
  // The Value's position quantised to its steps.
  double GetSnapshotPosition() const;

  // ---- Value texts (ZMultiParameterText.cpp) and editor support --------------------------
  // (ZMultiParameterEditor.cpp)

  // "ValueMode": how the Value reads as text. Bank modes (3 to 8) apply in Banks mode only.
  enum ValueModeIndex : int32_t {
    kValuePercents = 0,
    kValuePercentsSigned,
    kValueByFirstParameter,
    kValueByBankName,
    kValueByBankNamesWithPercents,
    kValueByBankNameInterpolated,
    kValueByBankNameInterpolatedLog,
    kValueByBankNumber,
    kValueByBankNumberAndName,
    kValueExpression,
  };
  // The text of normalised value x by ValueMode ("Off" by MinIsOff/MaxIsOff/OriginIsOff),
  // and the value of a typed text. Re-entered through a link (a target leading back
  // here) they give the plain percentage and 0. GUI and host threads; allocate.
  ZString GetValueText(double x) const;
  double GetValueFromText(const ZString& text) const;
  // The value the first link passes its target at x (shape and range, no expression);
  // x itself in Banks mode. Needs at least one link.
  double GetFirstLinkValue(double x) const;
  // False in Switch and Trigger mode and for a bank choice editor (modes 9 to 15) in Banks
  // mode: the editor then binds a discrete control to GetChoiceValue.
  bool HasContinuousControl() const;
  // The choice value of a discrete control, with one entry per step or bank; built on
  // the first call and kept. GUI thread.
  ZMultiParameterChoiceValue& GetChoiceValue();
  // Group without everything up to its first "#".
  ZString GetGroupDisplayName() const;

  // ZModulationStructure.
  void AddParameters(ZAudioPlugin& plugin, const ZString& group, int32_t order) override;
  void ExposeToHost() override;
  ZParameterBase* GetOwnParameter() override { return &Value; }
  bool ControlsMultiParameters() const override { return ControlsMPs; }

  // ---- Runtime -----------------------------------------------------------------------
  // What a block reads sits on one cache line (this one, with the private fields that
  // follow), right after the list's walk state: a multiparameter is an object of several
  // kilobytes, and the block path over all of them otherwise touches a dozen lines of
  // each. Enabled's state, Step count's, Speed's and Value's processing number are bound
  // there; what Switch and Trigger add is on the next line.
  alignas(64) std::atomic<int32_t> Mode{kNormal};
  std::atomic<bool> TransitionRunning{false};
  std::atomic<double> SmoothedValue{0.5};

private:
  // The block path found the list lock busy: the next block updates again.
  std::atomic<bool> retryPending_{false};
  // A randomizer's button pressed while blocks run: the next block triggers it.
  std::atomic<bool> immediateTrigger_{false};
  // A request from another thread while an update runs.
  std::atomic<bool> updatePending_{false};
  bool enabledState_ = true;
  int32_t stepCountNumber_ = 1;
  // dependants_.size(), written under dependantsLock_, read by the block path first.
  std::atomic<int32_t> dependantCount_{0};
  int32_t number_;
  double processingNumber_ = 0.5;
  double speedNumber_ = 0.0;
  // The thread inside UpdateTargets (0: none).
  std::atomic<uintptr_t> updating_{0};
  ZAudioPlugin* plugin_;
  // A bound number read where it lives, as its storage reads it (without the detour
  // through the parameter's storage record, on a line of its own).
  template <class T>
  static T Number(const T& slot) {
    return std::atomic_ref<T>(const_cast<T&>(slot)).load(std::memory_order_relaxed);
  }
  // The second line: Value's and Switch time's numbers (bound here) and the transition.
  double valueNumber_ = 0.5;
  double switchTimeNumber_ = 0.0;

public:
  std::atomic<double> TransitionPosition{0.0};
  std::atomic<double> TransitionDirection{0.0};
  std::atomic<double> TriggerMemory{0.0};
  bool GUIFuncDisabled = false;
  // Read by every recall beside the runtime above: whether the compare slots hold the
  // Value, and the fine steps the Value's steps are made from.
  bool Storable = true;
  bool GUIFineControl = false;

private:
  // The fine flag and Step count the Value's steps were last made from (ApplySteps): a
  // recall finds them current without reading the Value.
  bool stepsFine_ = false;
  int32_t stepsCount_ = INT32_MIN;
  // The glide's last step per block and the samples and Speed x rate it was divided out
  // of (block path only): the division sits on the path of the glide's store, which the
  // update's guard then waits for, and the step is the same block after block.
  int32_t glideSamples_ = 0;
  double glideDivisor_ = 0.0;
  double glideStep_ = 0.0;

public:
  // ---- Definition --------------------------------------------------------------------
  ZString Name, Group, Info;
  int32_t EditorMode = 0;
  int32_t PanelType = 0;
  bool GUISameRow = false, GUISeparateCollapse = false, GUICollapsed = false;
  bool GUIResizable = true, GUIResizableY = false, GUIShowName = true;
  bool GUIAllowSteppedContinous = false, GUIAdvanced = false;
  bool GUIRandomizable = true, MachineLearningEnable = true;
  bool StorableInPresets = true, ControlsMPs = false, GenerateDoc = true;
  uint32_t GUIColor = 0x00808080, GUIGroupColor = 0x00808080;
  int32_t GUISelectedTab = 0;
  int32_t ValueMode = 0;
  bool MinIsOff = false, MaxIsOff = false, OriginIsOff = false;
  ZString VMExpression, VMExpressionToValue;
  bool Randomizer = false, ActLikeRandomizer = false, XYPad4Banks = false;
  double XYRatioPower = 3.0;
  double BankValuePower = 1.0;
  bool CyclicMode = false;
  int32_t BankCount = 4;
  std::vector<ZString> BankNames, BankCheckNames;
  // The lock flag (0 or 1) that an editor lock switch shows and sets, and the flag this
  // multiparameter is locked by: the editor points it at another multiparameter's
  // LockByte (or this one's). Snapshots skip the multiparameter while that flag is set.
  // The bytes are read and written atomically (the switch writes them on the GUI thread,
  // state loads read them on the host's).
  int8_t LockByte = 0;
  const int8_t* EditorLock = nullptr;
  bool IsLockSet() const { return Number(LockByte) != 0; }
  bool IsEditorLocked() const { return EditorLock && Number(*EditorLock) != 0; }

  // ---- Editor controls (ZMultiParameterControls.cpp) -------------------------------------
  // What the editor built for this multiparameter (none owned but the selector's items);
  // ClearControls forgets them when the editor goes.
  ZInlineArray<ZControl*, 0> EditorControls;
  ZMultiParameterSelector* SelectorControl = nullptr;
  std::vector<std::unique_ptr<ZMultiParameterSelectorItem>> SelectorItems;
  ZMultiParameter* GroupSwitch = nullptr;
  ZControl* ControlsPanel = nullptr;
  // Enables, shows or hides every control and moves the selector to the value; without
  // controls nothing changes.
  void UpdateControls();
  // Frees the control list and the selector's items; the controls are the editor's.
  void ClearControls();
  // The button of a Switch or Trigger control (and of a randomizer): toggles or triggers,
  // or with a randomizer and no switch time fires one rising edge at once (one undo
  // step, no parameter change).
  void OnButtonPress();
  // The selector picked a step or bank: the value from its index.
  void OnSelectorChange();
  // The order editor from "Info" ("name#colour*link;...<help"); false when it is empty.
  bool FillOrderEditor(ZOrderEditorTarget& editor);

private:
  // Held within the Value's range, written without notifying.
  void SetControlValue(double v);
  // The selector's positions after the first: banks (one fewer without wrapping) or items.
  int32_t SelectorPositions() const;

public:
  // ---- Own parameters ----------------------------------------------------------------
  ZParameterSwitch Enabled;
  ZParameterSwitch Visible;
  ZParameterMulti Value;
  ZParameterTime Speed;
  ZParameterTime SwitchTime;
  ZParameterIntOff StepCount;

protected:
  // A link added or the links replaced: with links, no recall finds the Value resting.
  void LinksReplaced() override;
  // A link with its bank values: in Banks and Meter mode "Interpolate", "ExtRes" and the
  // element's value block of BankCount doubles (older floats widened, a short block padded
  // with zeros, values limited to 0..1); in other modes the bank values are reset to 0.5.
  void StoreLink(ZTargetParameter& link, const ZXMLStoreContext& context) override;

private:
  // Who runs an update: any thread but the audio thread (it takes the plug-in and list
  // locks, waiting); the audio thread inside a block (in-block automation, a modulator or
  // a MIDI controller: it only tries them); or the block path, which holds the parameter
  // lock and holds the list lock or found it busy. A lock found busy leaves the update
  // pending for the next block.
  enum Caller : int32_t { kAnyThread, kAudioThread, kBlockHeld, kBlockBusy };
  // Updates run: Enabled on, or its switch out of use (always active).
  bool Active() const { return Number(enabledState_) || GUIFuncDisabled; }
  // Normal and Banks: SmoothedValue (`smoothed`) away from the applied value `applied` is
  // block work while a glide moves it (Speed) or an update would take it (active). A
  // disabled multiparameter without Speed has neither (no update settles it): it rests
  // until it is enabled again.
  bool SmoothingDue(double smoothed, double applied) const {
    if (std::fabs(smoothed - applied) < kSettled) return false;
    return Number(speedNumber_) > kSettled || Active();
  }
  // An update left for the next block is work only while updates run; a disabled
  // multiparameter keeps it for when it is enabled again.
  bool RetryDue() const { return retryPending_.load(std::memory_order_relaxed) && Active(); }
  // The update body.
  bool Update(bool notify, bool force, Caller caller);
  // The update guard for this thread; false on re-entry or while another thread's
  // update runs (which then repeats once).
  bool Acquire();
  // CheckTransition in Switch and Trigger mode.
  bool CheckSwitchTransition();
  bool RunUpdate(bool notify, bool force, Caller caller);
  bool MapTargets(double v, bool force, Caller caller);
  // Leaves the update for the next block's pass.
  void RetryNextBlock();
  // The immediate trigger of a randomizer button: the targets randomised once, the
  // control back at rest.
  void RunImmediateTrigger(Caller caller);
  void OnValueChanged(const ZParameterEvent& event);
  void OnTimedSettingChanged(const ZParameterEvent& event);
  void OnExposedChanged(const ZParameterEvent& event);
  double ProcessingRate() const;
  ZMultiParameter* Neighbour(int32_t number) const;
  // The Value's steps from its range, fine control and Step count; ResetSteps leaves them
  // when the fine flag and Step count are those they were made from. Only these write
  // the Value's steps after construction (its range is fixed at 0..1 by Reset).
  void ApplySteps();
  void ResetSteps();
  // The Value rests where a forced update would leave it, and such an update would map
  // nothing and reach no other multiparameter.
  bool SettledWithoutTargets() const;

  ZHashedString snapshotKey_;
  std::vector<int32_t> dependants_;
  mutable ZMutex dependantsLock_;
  // Value texts: the re-entry guards of GetValueText and GetValueFromText, the value-mode
  // expression (made on first use) and the editor's choice value.
  double BankValueAt(const ZTargetParameter& link, double x) const;
  double RawBankValue(const ZTargetParameter& link, int32_t lower, double fraction, int32_t nearest) const;
  mutable std::atomic<int32_t> textGuard_{0};
  mutable std::atomic<int32_t> parseGuard_{0};
  mutable std::unique_ptr<ZValueModeExpression> valueModeExpression_;
  // Formatting and parsing share the expression object; they may come from the GUI and a
  // host thread at once (never from the audio thread).
  mutable ZMutex valueModeExpressionLock_;
  std::unique_ptr<ZMultiParameterChoiceValue> choiceValue_;
  // The rest mark (null: none), last: only the rarer writes read it here (the watched
  // numbers tell it themselves).
  ZNumberMark* restMark_ = nullptr;
  const ZParameterBase* followedTarget_ = nullptr;
};

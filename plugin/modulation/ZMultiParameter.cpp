#include "plugin/modulation/ZMultiParameter.h"

#include "library/core/math/ZRandom.h"
#include "library/core/math/ZXYWeights.h"
#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/modulation/ZLinkExpression.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZMultiParameterChoiceValue.h"
#include "plugin/modulation/ZMultiParameterText.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/modulation/ZValueModeExpression.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kEqual = ZMultiParameter::kSettled;

double Unit(double x) {
  if (!(x >= 0.0)) return 0.0;
  return x > 1.0 ? 1.0 : x;
}

// A per-thread mark: the address of a thread-local byte.
uintptr_t ThreadMark() {
  thread_local char mark;
  return reinterpret_cast<uintptr_t>(&mark);
}

// One draw of the process-wide generator as a fraction; the all-ones draw gives 0.
double RandomUnit() {
  const uint32_t r = ZRandom::Next32();
  return r == 0xFFFFFFFFu ? 0.0 : r / 4294967296.0;
}

// Takes a lock without waiting when `tryOnly`, else waiting; releases what it took.
class Hold {
public:
  Hold(ZLockable& lock, bool tryOnly) : lock_(lock), held_(lock.Lock(!tryOnly, true, false)) {}
  ~Hold() {
    if (held_) lock_.Unlock(true);
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  bool Held() const { return held_; }

private:
  ZLockable& lock_;
  bool held_;
};

} // namespace

ZMultiParameter::ZMultiParameter(ZAudioPlugin* owner, int32_t number)
    : ZParameterList(owner, kMultiParameterList, owner ? &owner->MultiParameterListLock() : nullptr), number_(number),
      plugin_(owner), Value(*this), Speed(0.0, 10.0), SwitchTime(0.0, 60.0), snapshotKey_(ZString::Int(number + 1)) {
  // The runtime fields a block reads must stay on one line (see the header).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static_assert(offsetof(ZMultiParameter, plugin_) + sizeof(plugin_) - offsetof(ZMultiParameter, Mode) <= 64);
  // What a recall of a held value reads sits on the second line.
  static_assert(offsetof(ZMultiParameter, stepsCount_) + sizeof(stepsCount_) - offsetof(ZMultiParameter, valueNumber_) <=
                64);
#pragma GCC diagnostic pop
  // The numbers the block path reads live in the runtime lines.
  Enabled.GetState().MoveTo(&enabledState_);
  StepCount.Value().GetStorage().MoveTo(&stepCountNumber_);
  Value.GetProcessingStorage().MoveTo(&processingNumber_);
  Value.Value().GetStorage().MoveTo(&valueNumber_);
  Speed.Value().GetStorage().MoveTo(&speedNumber_);
  SwitchTime.Value().GetStorage().MoveTo(&switchTimeNumber_);
  Reset();
  Value.ImmediateChangeEvent().Subscribe(this, &ZMultiParameter::OnValueChanged);
  Enabled.ImmediateChangeEvent().Subscribe(this, &ZMultiParameter::OnTimedSettingChanged);
  Speed.ImmediateChangeEvent().Subscribe(this, &ZMultiParameter::OnTimedSettingChanged);
  SwitchTime.ImmediateChangeEvent().Subscribe(this, &ZMultiParameter::OnTimedSettingChanged);
  // The base built its exposed block before this object existed (the process-wide option).
  if (HasExposedParameters()) {
    for (int32_t i = 0; i < kExposedCount; ++i) {
      GetExposedParameter(i / ZParameterLink::kParts, i % ZParameterLink::kParts)
          ->ImmediateChangeEvent()
          .Subscribe(this, &ZMultiParameter::OnExposedChanged);
    }
  }
}

ZMultiParameter::~ZMultiParameter() = default;

// ---- The object ------------------------------------------------------------------------

void ZMultiParameter::Reset() {
  ZParameterList::Reset();
  Enabled.Init(nullptr, ZString("Enabled"), ZString("Enabled"), ZString(), true, 0, false);
  Visible.Init(nullptr, ZString("Visible"), ZString("Visible"), ZString(), true, 0, false);
  Value.Register(nullptr, ZString("Value"), ZString("Value"), ZString());
  Value.Value().SetRange(0.0, 1.0);
  Value.Value().SetDefault(0.5);
  Value.Write(0.5);
  UpdateValueName();
  Speed.Register(nullptr, ZString("Speed"), ZString("Speed"), ZString());
  Speed.Value().SetDefault(0.0);
  Speed.Value().Set(0.0);
  Speed.SyncProcessing();
  SwitchTime.Register(nullptr, ZString("Switch time"), ZString("Switch time"), ZString());
  SwitchTime.Value().SetDefault(0.0);
  SwitchTime.Value().Set(0.0);
  SwitchTime.SyncProcessing();
  StepCount.Init(nullptr, ZString("Step count"), ZString("Step count"), ZString());
  StepCount.Value().SetRange(1, 1000);
  StepCount.Value().SetDefault(1);
  StepCount.Value().Set(1);

  Mode = kNormal;
  Randomizer = ActLikeRandomizer = XYPad4Banks = false;
  XYRatioPower = 3.0;
  BankValuePower = 1.0;
  ValueMode = 0;
  MinIsOff = MaxIsOff = OriginIsOff = false;
  VMExpression = ZString();
  VMExpressionToValue = ZString();
  TransitionRunning = false;
  TransitionPosition = 0.0;
  TransitionDirection = 0.0;
  TriggerMemory = 0.0;
  SmoothedValue = 0.5;

  BankNames.clear();
  BankCheckNames.clear();
  BankCount = 4;
  ResizeBankNames();
  CyclicMode = false;

  Name = Group = Info = ZString();
  EditorMode = PanelType = 0;
  GUISameRow = GUISeparateCollapse = GUICollapsed = false;
  GUIResizable = true;
  GUIResizableY = false;
  GUIShowName = true;
  GUIAllowSteppedContinous = GUIFineControl = GUIAdvanced = false;
  GUIRandomizable = MachineLearningEnable = true;
  GUIFuncDisabled = false;
  Storable = StorableInPresets = true;
  ControlsMPs = false;
  GenerateDoc = true;
  GUIColor = GUIGroupColor = 0x00808080;
  GUISelectedTab = 0;
  ApplySteps();
  DefinitionChanged();
}

void ZMultiParameter::UpdateValueName() {
  ZString id("Param ");
  id.Append(ZString::Int(number_ + 1));
  // Registered by its id alone: the table lists an unnamed multiparameter as "Param n".
  Value.Register(nullptr, id, id, ZString());
}

void ZMultiParameter::ResizeBankNames() {
  BankCount = std::clamp(BankCount, 1, kMaxBanks);
  BankNames.resize(size_t(BankCount));
  BankCheckNames.resize(size_t(BankCount));
}

void ZMultiParameter::SetBankCount(int32_t count) {
  const int32_t before = BankCount;
  BankCount = count;
  ResizeBankNames();
  if (BankCount != before) DefinitionChanged();
}

void ZMultiParameter::BindLinks() {
  // The base's binding and the option bits under one hold of the list lock.
  ZScopedLock hold(listLock_);
  const bool randomizing = Mode == kTrigger && Randomizer;
  uint8_t bits = randomizing ? 2 : 0;
  for (const auto& link : links_) {
    link->Bind(owner_, &listLock_);
    if (randomizing || !link->ParameterEnabled) continue;
    if (const ZParameter* target = link->GetTargetParameter()) bits |= target->GetOptionBits() & 3;
  }
  Value.SetOptionBits(uint8_t((Value.GetOptionBits() & ~3) | bits));
}

bool ZMultiParameter::RebuildLinks() {
  const bool created = !HasExposedParameters();
  const bool changed = ZParameterList::RebuildLinks();
  if (changed && created && HasExposedParameters()) {
    for (int32_t i = 0; i < kExposedCount; ++i) {
      GetExposedParameter(i / ZParameterLink::kParts, i % ZParameterLink::kParts)
          ->ImmediateChangeEvent()
          .Subscribe(this, &ZMultiParameter::OnExposedChanged);
    }
  }
  return changed;
}

bool ZMultiParameter::IsUsed() const {
  if (EditorMode == kSpacerEditorMode || Mode == kMeter || !Name.IsEmpty()) return true;
  // A value the host or the editor set away from the default is state as well: left out,
  // a load would put the multiparameter back at its default.
  const ZValue& value = Value.Value();
  if (std::fabs(value.Get() - value.GetDefault()) >= kEqual) return true;
  {
    std::lock_guard<ZMutex> hold(dependantsLock_);
    if (!dependants_.empty()) return true;
  }
  ZScopedLock hold(listLock_);
  for (const auto& link : links_) {
    if (link->ParameterEnabled) return true;
  }
  return false;
}

bool ZMultiParameter::AddDependant(int32_t number) {
  std::lock_guard<ZMutex> hold(dependantsLock_);
  if (std::find(dependants_.begin(), dependants_.end(), number) != dependants_.end()) return false;
  dependants_.push_back(number);
  dependantCount_.store(int32_t(dependants_.size()), std::memory_order_release);
  MoveRestMark();
  return true;
}

void ZMultiParameter::RemoveDependant(int32_t number) {
  std::lock_guard<ZMutex> hold(dependantsLock_);
  auto it = std::find(dependants_.begin(), dependants_.end(), number);
  if (it == dependants_.end()) return;
  *it = dependants_.back();
  dependants_.pop_back();
  dependantCount_.store(int32_t(dependants_.size()), std::memory_order_release);
}

void ZMultiParameter::RemoveDependantAt(int32_t index) {
  std::lock_guard<ZMutex> hold(dependantsLock_);
  if (index < 0 || size_t(index) >= dependants_.size()) throw ZException("Index out of range.");
  dependants_[size_t(index)] = dependants_.back();
  dependants_.pop_back();
  dependantCount_.store(int32_t(dependants_.size()), std::memory_order_release);
}

void ZMultiParameter::ClearDependants() {
  std::lock_guard<ZMutex> hold(dependantsLock_);
  std::vector<int32_t>().swap(dependants_);
  dependantCount_.store(0, std::memory_order_release);
}

std::vector<int32_t> ZMultiParameter::GetDependants() const {
  std::lock_guard<ZMutex> hold(dependantsLock_);
  return dependants_;
}

void ZMultiParameter::LinksReplaced() {
  if (linkCount_.load(std::memory_order_relaxed) != 0) MoveRestMark();
  // Only multiparameters with links have timed work.
  if (plugin_) CheckTimedWork(*plugin_);
}

// ---- Rest marks ------------------------------------------------------------------------

void ZMultiParameter::WatchRest(ZNumberMark* mark) {
  restMark_ = mark;
  Value.GetProcessingStorage().WatchBy(mark);
  Value.Value().GetStorage().WatchBy(mark);
  StepCount.Value().GetStorage().WatchBy(mark);
}

void ZMultiParameter::DefinitionChanged() {
  MoveRestMark();
  if (const ZMultiParameter* next = Neighbour(number_ + 1)) next->MoveRestMark();
  // The mode decides the timed work too.
  if (plugin_) CheckTimedWork(*plugin_);
}

void ZMultiParameter::OnValueChanged(const ZParameterEvent&) { UpdateTargets(false, false); }

void ZMultiParameter::OnExposedChanged(const ZParameterEvent&) { UpdateTargets(false, false); }

void ZMultiParameter::OnTimedSettingChanged(const ZParameterEvent&) {
  if (plugin_) CheckTimedWork(*plugin_);
}

ZMultiParameter* ZMultiParameter::Neighbour(int32_t number) const {
  if (!plugin_ || number < 0) return nullptr;
  return plugin_->GetMultiParameter(number);
}

double ZMultiParameter::ProcessingRate() const {
  const double rate = plugin_ ? plugin_->GetModulationRate() : 0.0;
  return rate > 0.0 ? rate : 44100.0;
}

// ---- Update ----------------------------------------------------------------------------

bool ZMultiParameter::UpdateTargets(bool notify, bool force) {
  return Update(notify, force, plugin_ && plugin_->OnTheAudioThread() ? kAudioThread : kAnyThread);
}

void ZMultiParameter::RetryNextBlock() {
  retryPending_.store(true, std::memory_order_relaxed);
  if (plugin_) plugin_->MultiParametersRetry.store(true, std::memory_order_release);
}

bool ZMultiParameter::Acquire() {
  const uintptr_t me = ThreadMark();
  uintptr_t expected = 0;
  if (updating_.compare_exchange_strong(expected, me, std::memory_order_acq_rel)) return true;
  // Re-entry on this thread ends here.
  if (expected == me) return false;
  // Another thread's update runs: it repeats once for this change. Should it have ended
  // meanwhile, this thread runs the update itself.
  updatePending_.store(true, std::memory_order_release);
  expected = 0;
  return updating_.compare_exchange_strong(expected, me, std::memory_order_acq_rel);
}

bool ZMultiParameter::Update(bool notify, bool force, Caller caller) {
  if (!Acquire()) return false;
  bool ran = false;
  for (;;) {
    updatePending_.store(false, std::memory_order_release);
    try {
      ran |= RunUpdate(notify, force, caller);
    } catch (...) {
      updating_.store(0, std::memory_order_release);
      throw;
    }
    updating_.store(0, std::memory_order_release);
    if (!updatePending_.load(std::memory_order_acquire)) break;
    uintptr_t expected = 0;
    if (!updating_.compare_exchange_strong(expected, ThreadMark(), std::memory_order_acq_rel)) break;
    notify = force = false;
  }
  return ran;
}

[[gnu::always_inline]] inline bool ZMultiParameter::RunUpdate(bool notify, bool force, Caller caller) {
  const int32_t mode = Mode.load(std::memory_order_relaxed);
  if (mode == kMeter || mode < 0 || mode >= kModeCount) return false;
  if (!Number(enabledState_) && !GUIFuncDisabled) return false;

  ZMultiParameter* previous = Neighbour(number_ - 1);
  if (IsXYPad(previous)) {
    // The Y axis of an XY pad: the pad's X multiparameter maps both.
    previous->Update(false, force, caller);
    SmoothedValue.store(Number(processingNumber_), std::memory_order_relaxed);
  } else {
    double v = 0.0;
    if (mode == kNormal || mode == kBanks) {
      const double c = Number(processingNumber_);
      const double smoothed = SmoothedValue.load(std::memory_order_relaxed);
      if (!force && std::fabs(smoothed - c) >= kEqual && Number(speedNumber_) > kEqual) {
        v = smoothed;
      } else {
        SmoothedValue.store(c, std::memory_order_relaxed);
        v = c;
      }
    } else if (mode == kSwitch) {
      v = Number(switchTimeNumber_) > kEqual ? TransitionPosition.load(std::memory_order_relaxed) : Number(valueNumber_);
    } else {
      v = TransitionPosition.load(std::memory_order_relaxed);
    }
    const int32_t steps = Number(stepCountNumber_);
    if (steps >= 2) v = std::nearbyint(v * (steps - 1)) / (steps - 1);
    if (!MapTargets(Unit(v), force, caller)) {
      // The audio thread found a lock busy, or blocks run on another thread, whose locks
      // this update must not take: the next block maps the targets. The audio thread's
      // block does the rest then too.
      RetryNextBlock();
      if (caller != kAnyThread) return true;
    } else {
      retryPending_.store(false, std::memory_order_relaxed);
    }
  }
  if (notify) Value.Changed(true, false, false);
  Value.PostChange();
  // Most multiparameters have no dependants: they skip the dependants' lock.
  if (dependantCount_.load(std::memory_order_acquire) == 0) return true;
  if (caller != kAnyThread) {
    // No copy on the audio thread: the list is walked under its lock, when free, and
    // otherwise by the next block's retry of this update.
    std::unique_lock<ZMutex> hold(dependantsLock_, std::try_to_lock);
    if (!hold.owns_lock()) {
      RetryNextBlock();
      return true;
    }
    for (int32_t number : dependants_) {
      if (ZMultiParameter* dependant = Neighbour(number)) dependant->Update(false, false, caller);
    }
  } else {
    for (int32_t number : GetDependants()) {
      if (ZMultiParameter* dependant = Neighbour(number)) dependant->UpdateTargets(false, false);
    }
  }
  return true;
}

[[gnu::always_inline]] inline bool ZMultiParameter::MapTargets(double v, bool, Caller caller) {
  // Nothing to map: no lock is needed (a link added meanwhile is mapped by its next update).
  if (linkCount_.load(std::memory_order_acquire) == 0) return true;
  const bool audio = caller != kAnyThread;
  if (caller == kBlockBusy) return false;
  if (!audio && plugin_ && plugin_->OffTheRunningAudioThread()) return false;
  // The plug-in and list locks: the block path holds both already; the audio thread
  // elsewhere in its block only tries them (a busy one leaves the update pending).
  const bool held = caller == kBlockHeld;
  const bool wait = caller == kAnyThread;
  ZLockable* parameterLock = (!held && owner_) ? &owner_->ParameterLock() : nullptr;
  if (parameterLock && !parameterLock->Lock(wait, true, false)) return false;
  struct Release {
    ZLockable* lock;
    ~Release() {
      if (lock) lock->Unlock(true);
    }
  } releasePlugin{parameterLock};
  ZLockable* listLock = held ? nullptr : &listLock_;
  if (listLock) {
    // The audio thread's try of the shared list counts against its call's one try.
    const bool shared = !wait && plugin_ && listLock == &plugin_->MultiParameterListLock();
    if (!(shared ? plugin_->TryMultiParameterList() : listLock->Lock(wait, true, false))) return false;
  }
  Release releaseList{listLock};
  if (links_.empty()) return true;

  const int32_t mode = Mode.load(std::memory_order_relaxed);
  if (mode == kBanks) {
    ZMultiParameter* next = Neighbour(number_ + 1);
    if (BankCount >= 3 && XYPad4Banks && next) {
      double weights[kMaxBanks];
      const double x = Number(processingNumber_);
      const double y = 1.0 - next->Value.GetProcessing();
      ComputeXYBankWeights(BankCount, x, y, XYRatioPower, weights);
      for (auto& link : links_) {
        if (!link->ParameterEnabled) continue;
        double t = 0.0;
        for (int32_t k = 0; k < BankCount; ++k) t += weights[k] * link->BankValues[k];
        if (std::fabs(BankValuePower - 1.0) >= kEqual) t = std::pow(t, BankValuePower);
        if (link->ShapeEnabled) t = link->Evaluator.GetValue(t);
        ZParameterBase* target = link->GetTarget();
        if (target && target->SetNormalizedQuiet(t)) target->SetNormalized(t);
      }
      return true;
    }
    for (auto& link : links_) {
      if (!link->ParameterEnabled) continue;
      const double t = GetLinkBankValue(*link, v);
      ZParameterBase* target = link->GetTarget();
      if (target && target->SetNormalizedQuiet(t)) target->SetNormalized(t);
    }
    return true;
  }

  if (mode == kTrigger && Randomizer) {
    const double p = TriggerMemory.exchange(v, std::memory_order_relaxed);
    if (ZAudioPluginBase::ProcessUndoSuppressCounter().load() > 0 || p > 0.5 || v <= 0.5) return true;
    FillReferences();
    bool complete = true;
    const ZTargetParameter& first = *links_.front();
    for (auto& link : links_) {
      if (!link->ParameterEnabled) continue;
      if (!link->Apply(RandomUnit(), link->UseFirstRange ? first : *link)) complete = false;
    }
    return complete || !audio;
  }
  return ApplyValue(v) || !audio;
}

double ZMultiParameter::GetLinkBankValue(ZTargetParameter& link, double x) const {
  const double p = x * (CyclicMode ? BankCount : BankCount - 1);
  const int32_t lower = int32_t(p);
  return InterpolateBankValue(link, lower, p - lower, int32_t(std::nearbyint(p)));
}

double ZMultiParameter::RawBankValue(const ZTargetParameter& link, int32_t lower, double fraction,
                                     int32_t nearest) const {
  const int32_t n = std::max(1, BankCount);
  auto bank = [&](int32_t k) {
    if (CyclicMode) k = ((k % n) + n) % n;
    return link.BankValues[std::clamp(k, 0, ZTargetParameter::kBankValueCount - 1)];
  };
  const bool interpolate =
      link.Interpolate && (!GUIAllowSteppedContinous || StepCount.Value().Get() >= 2);
  double value = interpolate ? bank(lower) + (bank(lower + 1) - bank(lower)) * fraction : bank(nearest);
  if (std::fabs(BankValuePower - 1.0) >= kEqual) value = std::pow(value, BankValuePower);
  return value;
}

double ZMultiParameter::InterpolateBankValue(ZTargetParameter& link, int32_t lower, double fraction,
                                             int32_t nearest) const {
  const double value = RawBankValue(link, lower, fraction, nearest);
  return link.ShapeEnabled ? link.Evaluator.GetValue(value) : value;
}

double ZMultiParameter::BankValueAt(const ZTargetParameter& link, double x) const {
  const double p = x * (CyclicMode ? BankCount : BankCount - 1);
  const int32_t lower = int32_t(p);
  const double value = RawBankValue(link, lower, p - lower, int32_t(std::nearbyint(p)));
  // Texts leave the shape's search cursor to the update.
  return link.ShapeEnabled ? ShapeValueAt(link.Evaluator, value) : value;
}

void ZMultiParameter::ComputeXYBankWeights(int32_t count, double x, double y, double exponent, double* weights) {
  if (count <= 0 || count > kMaxBanks) return;
  ZPointF points[kMaxBanks];
  ComputeXYAnchorPoints(count, points);
  ComputeXYWeights(count, x, y, exponent, points, weights);
}

// ---- Timed work ------------------------------------------------------------------------

void ZMultiParameter::CheckTimedWork(ZAudioPlugin& plugin) {
  bool timed = false;
  for (int32_t i = 0; i < plugin.GetMultiParameterObjectCount() && !timed; ++i) {
    ZMultiParameter& m = *plugin.GetMultiParameter(i);
    if (m.GetLinkCount() == 0) continue;
    switch (m.Mode.load(std::memory_order_relaxed)) {
      case kNormal:
      case kBanks:
        timed = m.Speed.Value().Get() > kEqual;
        break;
      case kSwitch:
        timed = m.SwitchTime.Value().Get() > kEqual;
        break;
      case kTrigger:
      case kMeter:
        timed = true;
        break;
      default:
        break;
    }
  }
  plugin.MultiParametersTimed.store(timed, std::memory_order_release);
}

bool ZMultiParameter::CheckSwitchTransition() {
  const double applied = Number(processingNumber_);
  const bool running = TransitionRunning.load(std::memory_order_relaxed);
  const bool stateOn = running ? TransitionDirection.load(std::memory_order_relaxed) > 0
                               : TransitionPosition.load(std::memory_order_relaxed) >= 0.5;
  if (stateOn != (applied >= 0.5)) {
    TransitionRunning.store(true, std::memory_order_relaxed);
    const bool up = Number(valueNumber_) >= 0.5;
    TransitionDirection.store(up ? 1.0 : -1.0, std::memory_order_relaxed);
    Value.Write(up ? Value.Value().GetMax() : Value.Value().GetMin());
  }
  return TransitionRunning.load(std::memory_order_relaxed);
}

void ZMultiParameter::ProcessBlock(int32_t samples) {
  Hold list(listLock_, true);
  ProcessBlockHeld(samples, list.Held());
}

void ZMultiParameter::ProcessBlockHeld(int32_t samples, bool listHeld) {
  const int32_t mode = Mode.load(std::memory_order_relaxed);
  if (mode == kMeter) return;
  if (immediateTrigger_.load(std::memory_order_relaxed)) {
    // A button pressed meanwhile: triggered once the links are free.
    if (!listHeld) {
      RetryNextBlock();
      return;
    }
    if (immediateTrigger_.exchange(false, std::memory_order_acq_rel)) {
      RunImmediateTrigger(kBlockHeld);
      Value.PostChange();
      return;
    }
  }
  if (TransitionRunning.load(std::memory_order_relaxed)) {
    // The editor may be replacing links: the transition waits for the next block then.
    if (!listHeld) return;
    const double time = std::max(ProcessingRate() * Number(switchTimeNumber_), 1e-10);
    double position = TransitionPosition.load(std::memory_order_relaxed);
    const double direction = TransitionDirection.load(std::memory_order_relaxed);
    position += samples * direction / time;
    if (!(position >= 0.0)) {
      position = 0.0;
      TransitionRunning.store(false, std::memory_order_relaxed);
    } else if (position > 1.0) {
      position = 1.0;
      if (mode == kTrigger) {
        TransitionDirection.store(-1.0, std::memory_order_relaxed);
        Value.Write(Value.Value().GetMin());
      } else {
        TransitionRunning.store(false, std::memory_order_relaxed);
      }
    }
    TransitionPosition.store(position, std::memory_order_relaxed);
  } else if (mode != kNormal && mode != kBanks) {
    // A Switch or Trigger at rest runs only an update left for this block.
    if (!RetryDue()) return;
  } else {
    const double applied = Number(processingNumber_);
    const double smoothed = SmoothedValue.load(std::memory_order_relaxed);
    if (!RetryDue() && !SmoothingDue(smoothed, applied)) return;
    const double speed = Number(speedNumber_);
    if (speed > kEqual) {
      const double divisor = speed * ProcessingRate();
      if (samples != glideSamples_ || divisor != glideDivisor_) {
        glideSamples_ = samples;
        glideDivisor_ = divisor;
        glideStep_ = samples / divisor;
      }
      const double step = glideStep_;
      SmoothedValue.store(smoothed + std::clamp(applied - smoothed, -step, step), std::memory_order_relaxed);
    }
  }
  if (!Update(false, false, listHeld ? kBlockHeld : kBlockBusy)) Value.PostChange();
}

void ZMultiParameter::ProcessMeter(int32_t samples) {
  if (Mode.load(std::memory_order_relaxed) != kMeter) return;
  Hold list(listLock_, true);
  if (list.Held()) ProcessMeterHeld(samples);
}

void ZMultiParameter::ProcessMeterHeld(int32_t) {
  if (Mode.load(std::memory_order_relaxed) != kMeter) return;
  ZTargetParameter* link = nullptr;
  for (auto& l : links_) {
    if (l->ParameterEnabled) {
      link = l.get();
      break;
    }
  }
  if (!link) {
    followedTarget_ = nullptr;
    return;
  }
  std::unique_lock<ZMutex> hold(link->GetLock(), std::try_to_lock);
  if (!hold.owns_lock()) return;
  followedTarget_ = link->GetTarget();
  const bool usable = link->HasActiveExpression();
  if (usable) {
    ZLinkExpression& expression = *link->GetExpression();
    for (int32_t r = 0; r < expression.GetReferenceCount(); ++r) {
      ZLinkExpression::Reference& ref = expression.GetReference(r);
      double value = 0.0;
      if (ref.multiparameter) {
        if (ZMultiParameter* m = Neighbour(ref.index)) value = m->Value.Value().Get();
      } else if (ref.index >= 0 && ref.index < int32_t(links_.size())) {
        if (ZParameterBase* target = links_[size_t(ref.index)]->GetTarget()) value = target->GetAutomationValue();
      }
      ref.value = value;
    }
  }
  const ZParameterBase* target = link->GetTarget();
  double t = target ? target->GetAutomationValue() : 0.0;
  if (usable && !link->ParameterExpressionPostProcess) t = Unit(link->GetExpression()->Evaluate(t));
  const double a = link->Value.GetProcessing(), b = link->MaxValue.GetProcessing();
  double v = std::fabs(b - a) < kEqual ? 0.0 : Unit((t - a) / (b - a));
  if (usable && link->ParameterExpressionPostProcess) v = Unit(link->GetExpression()->Evaluate(v));
  // The editor's tick shows it (ZAudioPlugin::ProcessUpdate): no event lock per block,
  // and no repaint while the level stands still.
  if (Value.Value().Get() == v) return;
  Value.Write(v);
  Value.MarkShownChange();
}

void ZMultiParameter::Randomize(bool relative) {
  if (!GUIRandomizable) return;
  const double u = RandomUnit();
  const double value = relative ? Unit(Value.GetProcessing() + (0.2 * u - 0.1)) : u;
  Value.Write(value);
  ResetRuntime();
  Value.Changed(true, false, true);
  UpdateTargets(true, true);
}

void ZMultiParameter::ResetRuntime() {
  const double applied = Value.GetProcessing();
  SmoothedValue.store(applied, std::memory_order_relaxed);
  TransitionRunning.store(false, std::memory_order_relaxed);
  TransitionPosition.store(applied >= 0.5 ? 1.0 : 0.0, std::memory_order_relaxed);
  ResetSteps();
}

bool ZMultiParameter::SettledWithoutTargets() const {
  if (linkCount_.load(std::memory_order_acquire) != 0) return false;
  if (dependantCount_.load(std::memory_order_acquire) != 0) return false;
  if (retryPending_.load(std::memory_order_relaxed)) return false;
  const double applied = Number(processingNumber_);
  if (SmoothedValue.load(std::memory_order_relaxed) != applied) return false;
  if (TransitionRunning.load(std::memory_order_relaxed)) return false;
  if (TransitionPosition.load(std::memory_order_relaxed) != (applied >= 0.5 ? 1.0 : 0.0)) return false;
  // The Y of an XY pad updates the pad's X, which maps both.
  return !IsXYPad(Neighbour(number_ - 1));
}

void ZMultiParameter::RecallValue(double value, bool notify) {
  // The neighbour is looked up only for a value that is held.
  if (!notify && value == Number(processingNumber_) && RecallChangesNothing(value, Neighbour(number_ - 1))) return;
  RecallOther(value, notify);
}

[[gnu::noinline]] void ZMultiParameter::RecallOther(double value, bool notify) {
  const double before = Number(processingNumber_);
  const bool agreed = Number(valueNumber_) == before;
  // A held number lies within the range: writing it again would change neither.
  if (!(agreed && value == before)) Value.Write(value);
  // Held already (steps to remake), or limited onto the held value.
  if (!notify && agreed && Number(processingNumber_) == before && SettledWithoutTargets()) {
    ResetSteps();
    return;
  }
  ResetRuntime();
  // Nothing to map, nobody to tell and no update running: the update body alone does all
  // the guarded update would (the guard only orders updates of one multiparameter, and
  // without links or dependants a second one could change nothing).
  if (!notify && linkCount_.load(std::memory_order_acquire) == 0 &&
      dependantCount_.load(std::memory_order_acquire) == 0 && updating_.load(std::memory_order_acquire) == 0) {
    RunUpdate(false, true, kAnyThread);
    return;
  }
  UpdateTargets(notify, true);
}

void ZMultiParameter::ResetSteps() {
  if (Number(stepCountNumber_) == stepsCount_ && GUIFineControl == stepsFine_) return;
  ApplySteps();
}

void ZMultiParameter::ApplySteps() {
  ZValue& value = Value.Value();
  double step = (value.GetMax() - value.GetMin()) * (GUIFineControl ? 2.5e-5 : 2.5e-4);
  if (!(step > 0.0)) step = 1.0;
  value.SetSteps(step, 10.0 * step);
  stepsCount_ = Number(stepCountNumber_);
  stepsFine_ = GUIFineControl;
  value.SetStepCount(stepsCount_);
}

// ---- Value snapshots -------------------------------------------------------------------

double ZMultiParameter::GetSnapshotPosition() const {
  const ZValue& value = Value.Value();
  double p = value.GetMax() == value.GetMin() ? 0.0 : value.ValueToNormalized(value.Get());
  // The host's steps: Step count, or the banks of a bank editor in Banks mode.
  const int32_t steps = Value.GetItemCount();
  if (steps >= 3) p = std::nearbyint(p * (steps - 1)) / (steps - 1);
  return p;
}

void ZMultiParameter::StoreValueSnapshot(ZXMLNode& element, bool preset) {
  if (!(preset ? StorableInPresets : Storable)) return;
  ZString text;
  text.FromDouble(GetSnapshotPosition(), 10);
  element.SetAttribute(snapshotKey_, ZVariant::FromString(text));
}

void ZMultiParameter::LoadValueSnapshot(ZXMLNode& element, double* positions, bool preset) {
  if (IsEditorLocked()) return;
  if (!(preset ? StorableInPresets : Storable)) return;
  const ZHashedString& key = snapshotKey_;
  double v = 0.0;
  const bool found = element.HasAttribute(key);
  if (found) v = element.GetCachedAttribute().GetDouble();
  LoadValuePosition(found ? &v : nullptr, positions, preset);
}

void ZMultiParameter::LoadValuePosition(const double* position, double* positions, bool preset) {
  if (IsEditorLocked()) return;
  if (!(preset ? StorableInPresets : Storable)) return;
  // A randomizing Trigger must not fire on a load: its change event would update the
  // targets, so it takes the value without one (the editor still hears of it).
  const bool randomizing = Mode == kTrigger && Randomizer;
  if (position) {
    double v = *position;
    if (!std::isfinite(v)) v = 0.0;
    if (randomizing) {
      Value.SetNormalizedQuiet(v);
      Value.Write(Value.Value().Get());
      Value.PostChange();
    } else {
      // The forced update below maps the targets: the change event's own update (which
      // would first apply a glide's old position) is left out by holding the guard.
      struct Guard {
        ZMultiParameter& m;
        bool held;
        ~Guard() {
          if (held) m.updating_.store(0, std::memory_order_release);
        }
      } guard{*this, Acquire()};
      Value.SetNormalized(v);
      Value.SetNormalizedQuiet(v);
    }
  } else {
    Value.Write(Value.Value().GetDefault());
  }
  if (positions) positions[number_] = GetSnapshotPosition();
  if (!randomizing) UpdateTargets(false, true);
}

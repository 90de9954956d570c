// The plug-in base's automation and MIDI scheduling: host and controller changes on their
// way to the processing values, edit gestures, and the MIDI queue.

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/ZTryLock.h"
#include "library/platform/ZClock.h"
#include "library/platform/ZThisThread.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/parameters/ZParameterBase.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <optional>

namespace {

// Values closer than this are the same to the host and to the scheduling.
constexpr double kScheduleStep = 1e-8;
// Blocks count as running while the latest one began at most this long ago (ms).
constexpr int64_t kRunningWindow = 1024;
constexpr int32_t kEndOfBlock = ZAutomationEvent::kEndOfBlock;

std::atomic<bool> contextMenuNeedsModifier{false};

thread_local int32_t t_blockDepth = 0;
thread_local uint32_t t_hostCalls = 0;
thread_local int32_t t_hostCallDepth = 0;

bool Differs(double a, double b) { return std::fabs(a - b) >= kScheduleStep; }

// Puts (time, value) into an event that already has points: a point at the end of the
// block replaces the rest of the ramp; otherwise later points are dropped and a point at
// an existing time follows it (a step), unless that was the last point.
void AddPoint(ZAutomationEvent& event, int32_t time, double value) {
  if (time == kEndOfBlock) {
    event.points[1] = {time, value};
    event.count = 2;
    return;
  }
  int32_t k = 1;
  while (k < event.count && event.points[k].time < time) ++k;
  if (k + 1 < event.count && event.points[k].time == time) ++k;
  if (k >= ZAutomationEvent::kMaxPoints) {
    event.points[ZAutomationEvent::kMaxPoints - 1] = {time, value};
    return;
  }
  event.count = int8_t(k + 1);
  event.points[k] = {time, value};
}

} // namespace

void ZAudioPluginBase::SetContextMenuNeedsModifier(bool on) { contextMenuNeedsModifier.store(on); }

bool ZAudioPluginBase::ContextMenuNeedsModifier() { return contextMenuNeedsModifier.load(); }

void ZAudioPluginBase::TouchAutomation(int32_t index, const ZParameterEventWide& event) {
  // A control's touch brings its record, through which a handled click goes back.
  if (auto* record = reinterpret_cast<ZParameterTouchEvent*>(event.extra)) {
    TouchAutomation(index, *record);
    return;
  }
  const uint64_t word = uint64_t(event.value);
  ZParameterTouchEvent touch;
  touch.kind = int32_t(uint32_t(word));
  touch.modifiers = uint8_t(word >> 32);
  TouchAutomation(index, touch);
}

void ZAudioPluginBase::TouchAutomation(int32_t index, ZParameterTouchEvent& event) {
  ZGuardVoid("ZAudioPluginBase::Parameter::TouchAutomation", [&] {
    if (ZAudioPluginInterface* host = GetHostInterface()) host->TouchAutomation(index, event);
    const ZParameterBase* parameter = table_.ParameterAt(index);
    const double value = parameter ? parameter->GetAutomationValue() : 0.0;
    switch (event.kind) {
    case ZParameterTouchEvent::kBegin:
      OnParameterTouchBegin(index, value);
      break;
    case ZParameterTouchEvent::kEnd:
      OnParameterTouchEnd(index, value);
      break;
    case ZParameterTouchEvent::kContextClick: {
      const bool modifier = (event.modifiers & ZParameterTouchEvent::kModifierMask) != 0;
      if (modifier == ContextMenuNeedsModifier() && OnParameterContextMenu(index, event.control))
        event.kind = ZParameterTouchEvent::kHandled;
      break;
    }
    default:
      break;
    }
  });
}

void ZAudioPluginBase::OnParameterTouchBegin(int32_t, double) {}

void ZAudioPluginBase::OnParameterTouchEnd(int32_t, double) { ForgetPendingUndoStep(); }

bool ZAudioPluginBase::OnParameterContextMenu(int32_t, ZControl*) { return false; }

void ZAudioPluginBase::SendAllAutomation() {
  ZGuardVoid("ZAudioPluginInterface::SendAllAutomation", [&] {
    ZAutomationSuspend suspend(automationSuspend_);
    ZAudioPluginInterface* host = GetHostInterface();
    ZScopedLock hold(TableLock());
    const int32_t n = std::min(GetHostParameterCount(), table_.Count());
    for (int32_t i = 0; i < n; ++i) {
      ParameterEntry* entry = table_.EntryAt(i);
      ZParameterBase* parameter = entry->GetParameter();
      if (!parameter) continue;
      if (!host) {
        parameter->FifthEvent().ExecuteImmediately({nullptr, parameter, 0});
        continue;
      }
      if (!parameter->HasFlag(ZParameterBase::kResend)) continue;
      const double value = parameter->GetAutomationValue();
      if (!Differs(value, entry->GetLastValue())) continue;
      host->SetParameterAutomatedDirect(i, value);
      entry->SetLastValue(value);
      NoteHostValue(i, value);
    }
    if (host) host->EndAllTouches();
  });
}

int32_t ZAudioPluginBase::EventTime(int32_t offset) const {
  const uint64_t timing = eventTiming_.load(std::memory_order_relaxed);
  const int64_t time = int64_t(offset) * int32_t(uint32_t(timing >> 32)) + int32_t(uint32_t(timing));
  return int32_t(std::clamp<int64_t>(time, INT32_MIN, INT32_MAX));
}

bool ZAudioPluginBase::InBlockOnThisThread() { return t_blockDepth > 0; }

uint32_t ZAudioPluginBase::HostCallNumber() { return t_hostCalls; }

void ZAudioPluginBase::EndHostCall() { ++t_hostCalls; }

void ZAudioPluginBase::EnterHostCall() { ++t_hostCallDepth; }

void ZAudioPluginBase::LeaveHostCall() {
  if (--t_hostCallDepth == 0) EndHostCall();
}

bool ZAudioPluginBase::InHostCall() { return t_hostCallDepth > 0; }

ZAudioPluginBase::BlockDepth::BlockDepth() { ++t_blockDepth; }

ZAudioPluginBase::BlockDepth::~BlockDepth() { --t_blockDepth; }

void ZAudioPluginBase::NoteBlockStart(int64_t milliseconds) {
  processingTimeStamp_.store(milliseconds, std::memory_order_relaxed);
  const uint32_t me = ZThisThread::Id();
  if (latestBlockThread_.load(std::memory_order_relaxed) != me) latestBlockThread_.store(me, std::memory_order_relaxed);
}

bool ZAudioPluginBase::OffTheRunningAudioThread() const {
  const ZAudioPluginBase& top = BlockTop();
  const uint32_t thread = top.latestBlockThread_.load(std::memory_order_relaxed);
  if (thread == 0 || thread == ZThisThread::Id()) return false;
  const int64_t age = ZClock::Now() - top.processingTimeStamp_.load(std::memory_order_relaxed);
  return age <= kRunningWindow && age >= -kRunningWindow;
}

bool ZAudioPluginBase::OnTheAudioThread() const {
  return InBlockOnThisThread() || InHostCall() || BlockTop().latestBlockThread_.load(std::memory_order_relaxed) == ZThisThread::Id();
}

void ZAudioPluginBase::SetParameterFromHost(int32_t offset, int32_t index, double value) {
  if (std::isnan(value)) return;
  value = std::clamp(value, 0.0, 1.0);
  if (!GetHostInterface() || (index >= 0 && index < GetHostParameterCount())) NoteHostValue(index, value);
  if (offset == kEndOfBlock && OffTheRunningAudioThread()) {
    // The running block holds the locks: the next block applies the change. The value is
    // set now if the table lets it, else read back from the slot and set by a save.
    if (ZTryLock table(TableLock(), true); table.Held()) SetHostValueQuiet(index, value);
    parkedChanges_.Park(index, value, kParkedHost);
    return;
  }
  if (!ApplyHostChange(offset, index, value, false)) parkedChanges_.Park(index, value, kParkedHost);
}

void ZAudioPluginBase::SetHostValueQuiet(int32_t index, double value) {
  if (GetHostInterface() && (index < 0 || index >= GetHostParameterCount())) return;
  ParameterEntry* entry = table_.EntryAt(index);
  // An alias's parameter is its owner's: set here, it is the owner's value at once.
  ZParameterBase* parameter = entry ? entry->GetParameter() : nullptr;
  if (parameter && parameter->SetNormalizedQuiet(value)) parameter->PostChange();
}

void ZAudioPluginBase::SetParkedHostValues() {
  ZScopedLock hold(TableLock());
  const int32_t n = parkedChanges_.Capacity();
  for (int32_t i = 0; i < n; ++i) {
    double value;
    uint8_t kind;
    if (parkedChanges_.Peek(i, value, &kind) && kind == kParkedHost) SetHostValueQuiet(i, value);
  }
}

bool ZAudioPluginBase::ParkedHostValue(int32_t index, double& value) const {
  if (GetHostInterface() && index >= GetHostParameterCount()) return false;
  return parkedChanges_.Peek(index, value);
}

double ZAudioPluginBase::KnownHostValue(int32_t index) const {
  double value;
  if (GetHostInterface() && index >= GetHostParameterCount()) return 0.0;
  return hostValues_.Peek(index, value) ? value : 0.0;
}

bool ZAudioPluginBase::ApplyHostChange(int32_t offset, int32_t index, double value, bool force) {
  if (hostTries_.Skip(*this) || processingTries_.Skip(*this)) return false;
  ZTryLock table(TableLock(), true);
  if (!table.Held()) {
    hostTries_.Failed();
    return false;
  }
  const CallTry processing(processingTries_, *this, ProcessingLock());
  if (!processing.Held()) return false;
  // Under the table lock, so that a kept change is never applied after this newer one. A
  // kept change being applied leaves the slot alone: it may hold a newer one. One that
  // this change replaces may have set the value already: it is scheduled all the same.
  const bool kept = force;
  if (!force && parkedChanges_.Forget(index)) force = true;

  if (GetHostInterface() && (index < 0 || index >= GetHostParameterCount())) return true;
  ParameterEntry* entry = table_.EntryAt(index);
  ZParameterBase* parameter = entry ? entry->GetParameter() : nullptr;
  if (!parameter) return true;
  if (entry->IsForeign()) {
    auto* owner = dynamic_cast<ZAudioPluginBase*>(parameter->GetOwner());
    if (owner && owner != this) {
      // The owner's locks follow ours; a value set before reaches its blocks all the same.
      // Newer than what the owner kept for the parameter: an edit since then would have
      // replaced this change in our slot.
      const int32_t own = parameter->GetTableIndex();
      if (force) owner->parkedChanges_.Forget(own);
      if (owner->ApplyHostChange(offset, own, value, force)) return true;
      if (kept) owner->parkedChanges_.ParkIfFree(own, value, kParkedHost);
      else owner->parkedChanges_.Park(own, value, kParkedHost);
      return true;
    }
  }
  if (!parameter->SetValueNormalized(value) && !force) return true;
  if (parameter->HasFlag(ZParameterBase::kImmediate) || notYetProcessed_.load(std::memory_order_relaxed)) {
    parameter->SetNormalized(parameter->GetAutomationValue());
    parameter->PostChange();
    return true;
  }
  EditOrPark(offset, index, value, false);
  return true;
}

void ZAudioPluginBase::SetParameterEdited(int32_t offset, int32_t index, double value) {
  EditOrPark(offset, index, value, true);
}

void ZAudioPluginBase::EditOrPark(int32_t offset, int32_t index, double value, bool newest) {
  ZGuardVoid("ZAudioPluginBase::SetParameterEdited", [&] {
    ZTryLock parameters(ParameterLock(), true);
    if (!parameters.Held()) {
      // The rest of a host change gives way to a newer change kept meanwhile.
      if (newest) parkedChanges_.Park(index, value, kParkedEdit);
      else parkedChanges_.ParkIfFree(index, value, kParkedEdit);
      return;
    }
    if (newest) parkedChanges_.Forget(index);
    ScheduleEdited(offset, index, value);
  });
}

void ZAudioPluginBase::ScheduleEdited(int32_t offset, int32_t index, double value) {
  ZParameterBase* parameter = table_.ParameterAt(index);
  if (!parameter) return;
  if (offset < 1 || !sampleAccurateEvents_.load(std::memory_order_relaxed) || asleep_.load(std::memory_order_relaxed)) {
    if (Differs(parameter->GetNormalized(), value)) parameter->SetNormalized(value);
    return;
  }
  ZGuardVoid("ScheduleAutomationEvent", [&] {
    int32_t time = kEndOfBlock;
    if (offset == kEndOfBlock) unscheduledEvent_.store(true, std::memory_order_relaxed);
    else time = std::min(EventTime(offset), kEndOfBlock - 1);
    if (ZAutomationEvent* event = pendingAutomation_.Find(index)) {
      AddPoint(*event, time, value);
      return;
    }
    const double current = parameter->GetNormalized();
    if (!Differs(current, value)) return;
    ZAutomationEvent* event = freeAutomation_.PopFront();
    if (!event) {
      // Only a table grown without ReserveEventStorage gets here; allocating on the
      // audio thread is worse than a change without a ramp.
      parameter->SetNormalized(value);
      return;
    }
    event->Start(index, current, parameter->HasFlag(ZParameterBase::kSubBlock));
    event->points[1] = {time, value};
    event->count = 2;
    pendingAutomation_.PushFront(event);
  });
}

void ZAudioPluginBase::SetParameterFromController(int32_t index, double value) {
  if (OffTheRunningAudioThread()) {
    // Scheduled by the next block as it would be now: no lock of the running block.
    parkedChanges_.Park(index, value, kParkedController);
    return;
  }
  const int64_t age = ZClock::Now() - processingTimeStamp_.load(std::memory_order_relaxed);
  if (age <= kRunningWindow && age >= -kRunningWindow) {
    SetParameterEdited(controllerDelay_, index, value);
    return;
  }
  CancelScheduledAutomation(index);
  if (ZParameterBase* parameter = table_.ParameterAt(index)) parameter->SetNormalized(value);
}

void ZAudioPluginBase::CancelScheduledAutomation(int32_t index) {
  ZScopedLock hold(ParameterLock());
  parkedChanges_.Forget(index);
  if (ZAutomationEvent* event = pendingAutomation_.Find(index)) {
    pendingAutomation_.Unlink(event);
    freeAutomation_.PushFront(event);
  }
}

void ZAudioPluginBase::ApplyPendingHostChanges() {
  if (!parkedChanges_.HasPending()) return;
  // Each kind is applied only under the locks its direct path holds while it forgets the
  // kept change (a host's: table and processing; an edit's: parameter), so a kept change
  // never lands after a newer direct one. What finds its locks busy stays kept.
  std::optional<ZTryLock> table;
  std::optional<CallTry> processing;
  if (parkedChanges_.HasPending(kParkedHost) && !hostTries_.Skip(*this)) {
    table.emplace(TableLock(), true);
    if (!table->Held()) hostTries_.Failed();
    else processing.emplace(processingTries_, *this, ProcessingLock());
  }
  const bool hostLocks = processing && processing->Held();
  std::optional<ZTryLock> parameters;
  if (parkedChanges_.HasPending(kParkedEdit) || parkedChanges_.HasPending(kParkedController))
    parameters.emplace(ParameterLock(), true);
  const bool editLock = parameters && parameters->Held();
  if (!hostLocks && !editLock) return;
  parkedChanges_.Drain([&](int32_t index, double value, uint8_t kind) {
    if (kind == kParkedHost) return hostLocks && ApplyHostChange(kEndOfBlock, index, value, true);
    if (!editLock) return false;
    ScheduleEdited(kind == kParkedController ? controllerDelay_ : kEndOfBlock, index, value);
    return true;
  });
}

void ZAudioPluginBase::DropPendingAutomation() {
  ZScopedLock hold(ParameterLock());
  pendingAutomation_.MoveAllTo(freeAutomation_);
  parkedChanges_.ForgetAll();
}

void ZAudioPluginBase::DropScheduledAutomation() {
  ZScopedLock hold(ParameterLock());
  pendingAutomation_.MoveAllTo(freeAutomation_);
}

void ZAudioPluginBase::ReserveEventStorage() {
  const int32_t count = table_.Count();
  for (ZParameterChangeSlots* slots : {&parkedChanges_, &hostValues_, &handedOverEdits_, &handedOverReports_})
    slots->Reserve(count);
  // Once, before blocks run: the queue takes no lock.
  if (midiQueue_.Capacity() < ZMIDIQueue::kMaxEntries) midiQueue_.Reserve(ZMIDIQueue::kMaxEntries);
  int32_t missing;
  {
    ZScopedLock hold(ParameterLock());
    missing = count - pendingAutomation_.Count() - freeAutomation_.Count();
  }
  if (missing <= 0) return;
  // Made outside the lock that blocks wait for, handed over under it.
  ZAutomationEventList spare;
  spare.Reserve(missing);
  ZScopedLock hold(ParameterLock());
  spare.MoveAllTo(freeAutomation_);
}

void ZAudioPluginBase::ScheduleMIDIEvent(int32_t offset, const uint8_t* event) {
  if (!event || immediateEvents_.load(std::memory_order_relaxed) != 0) return;
  ZGuardVoid("ScheduleMIDIEvent", [&] {
    if (midiThru_.load(std::memory_order_relaxed))
      if (ZAudioPluginInterface* host = GetHostInterface()) host->GenerateMIDIEvent(offset, event);
    MIDIQueue().Push(EventTime(offset), event);
  });
}

// ---- Edits of the audio thread, reported by the GUI side ------------------------------

void ZAudioPluginBase::HandOverEdit(int32_t index, double value) {
  if (handedOverEdits_.Park(index, value)) BlockTop().handOverPending_.store(true, std::memory_order_release);
}

void ZAudioPluginBase::HandOverReport(int32_t index, double value) {
  if (handedOverReports_.Park(index, value)) BlockTop().handOverPending_.store(true, std::memory_order_release);
}

void ZAudioPluginBase::ReportHandedOverEdits() {
  if (!handOverPending_.load(std::memory_order_acquire)) return;
  ZGuardVoid("ZAudioPluginBase::ReportHandedOverEdits", [&] {
    ZScopedLock hold(TableLock());
    // Cleared before the reports are taken: one handed over meanwhile marks it again.
    if (handOverPending_.exchange(false, std::memory_order_acq_rel)) ReportHandedOverTree();
  });
}

void ZAudioPluginBase::ReportHandedOverTree() {
  // With the value the parameter has now: a GUI edit since the block's is the host's last.
  reportingHandOvers_ = true;
  handedOverEdits_.Drain([&](int32_t index, double) {
    if (const ZParameterBase* parameter = table_.ParameterAt(index)) ParameterValueChanged(index, parameter->GetAutomationValue());
    return true;
  });
  handedOverReports_.Drain([&](int32_t index, double) {
    if (const ZParameterBase* parameter = table_.ParameterAt(index))
      ZAudioPluginBase::ParameterValueChanged(index, parameter->GetAutomationValue());
    return true;
  });
  reportingHandOvers_ = false;
}

void ZAudioPluginBase::ReportHandedOverFirst(int32_t index) {
  if (reportingHandOvers_) return;
  ParameterEntry* entry = table_.EntryAt(index);
  if (!entry) return;
  double earlier;
  const double last = entry->GetLastValue();
  reportingHandOvers_ = true;
  if (handedOverEdits_.Take(index, earlier)) ParameterValueChanged(index, earlier);
  if (handedOverReports_.Take(index, earlier)) ZAudioPluginBase::ParameterValueChanged(index, earlier);
  reportingHandOvers_ = false;
  // The block's edit is a step of its own: the report that follows opens the next one.
  if (entry->GetLastValue() != last) ForgetPendingUndoStep();
}

void ZAudioPluginBase::DropHandedOverEdits() {
  ZScopedLock hold(TableLock());
  handOverPending_.store(false, std::memory_order_release);
  DropHandedOverTree();
}

void ZAudioPluginBase::DropHandedOverTree() { DropOwnHandOvers(); }

void ZAudioPluginBase::DropOwnHandOvers() {
  handedOverEdits_.ForgetAll();
  handedOverReports_.ForgetAll();
}

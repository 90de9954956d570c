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
    }
    if (host) host->EndAllTouches();
  });
}

int32_t ZAudioPluginBase::EventTime(int32_t offset) const {
  const int64_t time = int64_t(offset) * eventTimeFactor_ + eventTimeOffset_;
  return int32_t(std::clamp<int64_t>(time, INT32_MIN, INT32_MAX));
}

bool ZAudioPluginBase::InBlockOnThisThread() { return t_blockDepth > 0; }

uint32_t ZAudioPluginBase::HostCallNumber() { return t_hostCalls; }

void ZAudioPluginBase::EndHostCall() { ++t_hostCalls; }

ZAudioPluginBase::HostCall::HostCall() { ++t_hostCallDepth; }

ZAudioPluginBase::HostCall::~HostCall() {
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
  return InBlockOnThisThread() || BlockTop().latestBlockThread_.load(std::memory_order_relaxed) == ZThisThread::Id();
}

void ZAudioPluginBase::SetParameterFromHost(int32_t offset, int32_t index, double value) {
  if (std::isnan(value)) return;
  value = std::clamp(value, 0.0, 1.0);
  if (offset == kEndOfBlock && OffTheRunningAudioThread()) {
    // The running block holds the locks: the host sees its value now, the next block
    // applies it. An alias's owner sets its value when the change reaches it there.
    if (ZTryLock table(TableLock(), true); table.Held()) {
      ParameterEntry* entry = table_.EntryAt(index);
      ZParameterBase* parameter = entry && !entry->IsForeign() ? entry->GetParameter() : nullptr;
      if (parameter && (!GetHostInterface() || index < GetHostParameterCount()) && parameter->SetNormalizedQuiet(value))
        parameter->PostChange();
    }
    hostChanges_.Park(index, value);
    return;
  }
  if (!ApplyHostChange(offset, index, value, false)) hostChanges_.Park(index, value);
}

bool ZAudioPluginBase::ApplyHostChange(int32_t offset, int32_t index, double value, bool force) {
  if (hostTries_.Skip(*this)) return false;
  ZTryLock table(TableLock(), true);
  if (!table.Held()) {
    hostTries_.Failed();
    return false;
  }
  ZTryLock processing(ProcessingLock(), false);
  if (!processing.Held()) {
    hostTries_.Failed();
    return false;
  }
  // Under the table lock, so that a kept change is never applied after this newer one. A
  // kept change being applied leaves the slot alone: it may hold a newer one. One that
  // this change replaces may have set the value already: it is scheduled all the same.
  if (!force && hostChanges_.Forget(index)) force = true;

  if (GetHostInterface() && (index < 0 || index >= GetHostParameterCount())) return true;
  ParameterEntry* entry = table_.EntryAt(index);
  ZParameterBase* parameter = entry ? entry->GetParameter() : nullptr;
  if (!parameter) return true;
  if (entry->IsForeign()) {
    auto* owner = dynamic_cast<ZAudioPluginBase*>(parameter->GetOwner());
    if (owner && owner != this) {
      owner->SetParameterFromHost(offset, parameter->GetTableIndex(), value);
      return true;
    }
  }
  if (!parameter->SetValueNormalized(value) && !force) return true;
  if (parameter->HasFlag(ZParameterBase::kImmediate) || notYetProcessed_.load(std::memory_order_relaxed)) {
    editedChanges_.Forget(index);
    parameter->SetNormalized(parameter->GetAutomationValue());
    parameter->PostChange();
    return true;
  }
  SetParameterEdited(offset, index, value);
  return true;
}

void ZAudioPluginBase::SetParameterEdited(int32_t offset, int32_t index, double value) {
  ZGuardVoid("ZAudioPluginBase::SetParameterEdited", [&] {
    ZTryLock parameters(ParameterLock(), true);
    if (!parameters.Held()) {
      editedChanges_.Park(index, value);
      return;
    }
    editedChanges_.Forget(index);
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
    controllerChanges_.Park(index, value);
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
  editedChanges_.Forget(index);
  controllerChanges_.Forget(index);
  if (ZAutomationEvent* event = pendingAutomation_.Find(index)) {
    pendingAutomation_.Unlink(event);
    freeAutomation_.PushFront(event);
  }
}

void ZAudioPluginBase::ApplyPendingHostChanges() {
  // Each kind is taken out only under the lock that its direct path holds while it
  // forgets the kept change, so a kept change never lands after a newer direct one.
  if (hostChanges_.HasPending() && !hostTries_.Skip(*this)) {
    ZTryLock table(TableLock(), true);
    ZTryLock processing(ProcessingLock(), false);
    if (table.Held() && processing.Held())
      hostChanges_.Drain([&](int32_t index, double value) { return ApplyHostChange(kEndOfBlock, index, value, true); });
    else
      hostTries_.Failed();
  }
  if (editedChanges_.HasPending() || controllerChanges_.HasPending()) {
    ZTryLock parameters(ParameterLock(), true);
    if (!parameters.Held()) return;
    editedChanges_.Drain([&](int32_t index, double value) {
      ScheduleEdited(kEndOfBlock, index, value);
      return true;
    });
    controllerChanges_.Drain([&](int32_t index, double value) {
      ScheduleEdited(controllerDelay_, index, value);
      return true;
    });
  }
}

void ZAudioPluginBase::DropPendingAutomation() {
  ZScopedLock hold(ParameterLock());
  pendingAutomation_.MoveAllTo(freeAutomation_);
  hostChanges_.ForgetAll();
  editedChanges_.ForgetAll();
  controllerChanges_.ForgetAll();
}

void ZAudioPluginBase::ReserveEventStorage() {
  const int32_t count = table_.Count();
  for (ZParameterChangeSlots* slots : {&hostChanges_, &editedChanges_, &controllerChanges_, &handedOverEdits_,
                                       &handedOverReports_})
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
  handedOverEdits_.Drain([&](int32_t index, double value) {
    ParameterValueChanged(index, value);
    return true;
  });
  handedOverReports_.Drain([&](int32_t index, double value) {
    ZAudioPluginBase::ParameterValueChanged(index, value);
    return true;
  });
}

void ZAudioPluginBase::DropHandedOverEdits() {
  ZScopedLock hold(TableLock());
  handOverPending_.store(false, std::memory_order_release);
  DropHandedOverTree();
}

void ZAudioPluginBase::DropHandedOverTree() {
  handedOverEdits_.ForgetAll();
  handedOverReports_.ForgetAll();
}

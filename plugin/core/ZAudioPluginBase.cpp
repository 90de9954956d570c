#include "plugin/core/ZAudioPluginBase.h"

#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/ZClock.h"
#include "library/platform/ZRealTimeGuard.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/core/ZModuleLock.h"
#include "plugin/core/ZParameterNameLookup.h"
#include "plugin/core/ZParameterProvider.h"
#include "plugin/core/ZUndoHistory.h"
#include "plugin/parameters/ZParameterBase.h"
#include "plugin/parameters/ZParameterPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Values closer than this are the same to the host and to undo.
constexpr double kReportStep = 1e-8;

} // namespace

ZAudioPluginBase::ZAudioPluginBase(const ZString& id)
    : parameterLock_(std::make_unique<ZModuleLock>()),
      processingLock_(std::make_unique<ZModuleLock>()),
      table_(*this),
      processingTimeStamp_(ZClock::Now()),
      undoHistory_(std::make_unique<ZUndoHistory>()) {
  ZGUIEventPump::ExpectWindowLock("ZAudioPluginBase::ZAudioPluginBase");
  creationId_ = id;
  SetIdentity(id, ZString());
  clearRequest_.Subscribe(this, &ZAudioPluginBase::OnClearRequest);
  rebuildRequest_.Subscribe(this, &ZAudioPluginBase::OnRebuildRequest);
  setupGuiRequest_.Subscribe(this, &ZAudioPluginBase::OnSetupGUIRequest);
  setupGuiDoneRequest_.Subscribe(this, &ZAudioPluginBase::OnSetupGUIDoneRequest);
  parametersChangedRequest_.Subscribe(this, &ZAudioPluginBase::OnParametersChangedRequest);
  midiNotificationRequest_.Subscribe(this, &ZAudioPluginBase::OnMIDINotificationRequest);
#ifdef SORVELIN_RT_GUARD
  // Every plug-in is a root until it is chained to a host.
  static_cast<ZModuleLock&>(*processingLock_).WatchAcquisitions("root processing lock", &guardBlockStart_);
  static_cast<ZModuleLock&>(*parameterLock_).WatchAcquisitions("root parameter lock", &guardBlockStart_);
#endif
}

ZAudioPluginBase::~ZAudioPluginBase() {
  ZGUIEventPump::ExpectWindowLock("ZAudioPluginBase::~ZAudioPluginBase");
  CloseDeferredRequests();
  ClearParameters();
}

void ZAudioPluginBase::SetIdentity(const ZString& id, const ZString& category) {
  for (ZString& name : names_) name = id;
  category_ = category;
}

void ZAudioPluginBase::PrepareParameters() {
  ZGUIEventPump::ExpectWindowLock("ZAudioPluginBase::PrepareParameters");
  InitializeParameters(true);
  ReserveEventStorage();
  ZString signature = GetParameterNamesSignature();
  ZScopedLock hold(TableLock());
  namesSignature_ = signature;
  OpenDeferredRequests();
}

void ZAudioPluginBase::OpenDeferredRequests() {
  // Outside the table lock: cancelling waits for a run on another thread, which may be
  // waiting for that lock (the gate is closed here, so such a run changes nothing).
  clearRequest_.CancelPending();
  rebuildRequest_.CancelPending();
  deferredOpen_.store(true, std::memory_order_release);
}

void ZAudioPluginBase::DestroyParameters() {
  ZGUIEventPump::ExpectWindowLock("ZAudioPluginBase::DestroyParameters");
  CloseDeferredRequests();
  ClearParameterList();
  ClearParameters();
}

void ZAudioPluginBase::CloseDeferredRequests() {
  deferredOpen_.store(false, std::memory_order_release);
  // A run on another thread has ended on return: it either saw the gate closed or held
  // the table lock until its build was done. Not under the table lock, which such a run
  // may be waiting for.
  clearRequest_.CancelPending();
  rebuildRequest_.CancelPending();
}

void ZAudioPluginBase::CreateParameters() {
  AddParameterList(*this, ZString());
  AddProviderParameters(providers_[0], ZString());
  AddProviderParameters(providers_[1], ZString());
}

void ZAudioPluginBase::InitializeParameterTable() { InitializeParameters(true); }

bool ZAudioPluginBase::RenameParameter(ZString&) { return false; }

int32_t ZAudioPluginBase::GetParameterIndex(const ZString& name) { return ZParameterNameLookup(*this).GetParameterIndex(name); }

int32_t ZAudioPluginBase::FindParameterByName(ZString name, ZString* matchedName) {
  return ZParameterNameLookup(*this).FindParameterByName(std::move(name), matchedName);
}

void ZAudioPluginBase::ParameterValueChanged(int32_t index, double value) {
  ZScopedLock hold(TableLock());
  if (ParameterEntry* entry = table_.EntryAt(index)) ReportParameterValue(*entry, value);
}

void ZAudioPluginBase::ReportParameterValue(ParameterEntry& entry, double value) {
  ZAudioPluginInterface* host = GetHostInterface();
  if (!host || automationSuspend_.load(std::memory_order_acquire) > 0) return;
  const int32_t index = entry.GetIndex();
  ReportHandedOverFirst(index);
  const double last = entry.GetLastValue();
  if (!(std::fabs(value - last) >= kReportStep)) return;
  if (index < GetHostParameterCount()) {
    host->SendAutomation(index, value);
    NoteHostValue(index, value);
  }
  UndoStore(index, last);
  entry.SetLastValue(value);
}

ZAudioPluginBase::ParameterEntry& ZAudioPluginBase::AddEntry(ZParameterBase* parameter, const ZString& group,
                                                             bool foreign) {
  ZScopedLock hold(TableLock());
  ParameterEntry& entry = table_.Append(parameter, ConcatWithDash(group, parameter->GetDisplayName(true)), foreign);
  if (!parameter->GetOwner()) parameter->SetOwner(this);
  return entry;
}

ZAudioPluginBase::ParameterEntry& ZAudioPluginBase::AddParameter(ZParameterBase* parameter, const ZString& group) {
  return AddEntry(parameter, group, false);
}

ZAudioPluginBase::ParameterEntry& ZAudioPluginBase::RegisterParameter(ZParameterBase* parameter, const ZString& group,
                                                                      int32_t order, int32_t hostExposed,
                                                                      bool keepLarger) {
  parameter->SetOrderNumber(keepLarger ? std::max(order, parameter->GetOrderNumber()) : order);
  if (hostExposed == 0 || hostExposed == 1) parameter->SetFlag(ZParameterBase::kHostExposed, hostExposed == 1);
  return AddParameter(parameter, group);
}

ZAudioPluginBase::ParameterEntry& ZAudioPluginBase::RegisterForeignParameter(ZParameterBase* parameter,
                                                                             const ZString& group) {
  return AddEntry(parameter, group, true);
}

ZAudioPluginBase::ParameterEntry& ZAudioPluginBase::AddForeignParameter(ParameterEntry& source, const ZString& group) {
  ZScopedLock hold(TableLock());
  ZParameterBase* parameter;
  ZString name;
  {
    // The hosted plug-in's table: its lock follows ours (host before module).
    ZScopedLock other(source.GetOwner().TableLock());
    parameter = source.GetParameter();
    name.AssignAnsi(source.GetName());
  }
  return table_.Append(parameter, ConcatWithDash(group, name), true);
}

void ZAudioPluginBase::AddParameterList(ZParameterGroup& list, const ZString& prefix) {
  ZScopedLock hold(TableLock());
  ZString outer, current, groupPrefix = prefix;
  for (int32_t i = 0; i < list.GetParameterCount(); ++i) {
    ZParameterBase* item = list.GetParameter(i);
    if (item->GetType() == 7) {
      const ZParameterPanel& panel = *static_cast<const ZParameterPanel*>(item);
      const bool noGroup = panel.IsNoGroup(), topLevel = panel.IsTopLevel();
      if (!noGroup && topLevel) {
        outer = panel.GetDisplayName(false);
        current = outer;
      } else if (!noGroup) {
        current = ConcatWithDash(outer, panel.GetDisplayName(false));
      } else if (topLevel) {
        outer = ZString();
        current = ZString();
      }
      groupPrefix = ConcatWithDash(prefix, current);
    }
    const uint32_t kind = item->GetFlags() & (ZParameterBase::kTable | ZParameterBase::kNotTableItem);
    if (kind == ZParameterBase::kTable) AddParameter(item, groupPrefix);
  }
}

void ZAudioPluginBase::AddProviderParameters(const ProviderList& providers, const ZString& prefix) {
  ZScopedLock hold(TableLock());
  for (ZParameterProvider* provider : providers) {
    const int32_t first = table_.Count();
    provider->AddParameters(*this);
    if (prefix.IsEmpty()) continue;
    for (int32_t i = first; i < table_.Count(); ++i) table_.Rename(i, ConcatWithDash(prefix, table_.GetName(i)));
  }
}

void ZAudioPluginBase::InitializeParameters(bool finish) {
  ZScopedLock hold(TableLock());
  if (!tableBuildingAllowed_ || table_.Count() > 0) return;
  sharedContext_->parameterTranslationLog = ZString();
  try {
    CreateParameters();
    AdjustParameterFlags();
  } catch (...) {
    // A half-listed table would block every later build.
    ClearParameters();
    throw;
  }
  if (!internal_) table_.MoveHostExposedToFront();
  DropPendingAutomation();
  DropOwnHandOvers();
  table_.Bind(GetHostInterface() != nullptr);
  ReserveEventStorage();
  if (finish) ResetModulators();
  for (int32_t i = 0; i < table_.Count(); ++i) {
    ZParameterBase* parameter = table_.ParameterAt(i);
    parameter->SyncProcessing();
    NoteHostValue(i, parameter->GetAutomationValue());
  }
}

void ZAudioPluginBase::ClearParameters() {
  ZScopedLock hold(TableLock());
  // What was kept or handed over names entries by index; the next build gives them to
  // other parameters.
  DropPendingAutomation();
  DropOwnHandOvers();
  table_.Clear();
}

ZString ZAudioPluginBase::GetParameterNamesSignature() {
  ZScopedLock hold(TableLock());
  ZString signature;
  if (internal_ || !GetHostInterface()) return signature;
  const int32_t n = std::min(GetHostParameterCount(), table_.Count());
  for (int32_t i = 0; i < n; ++i) signature.Append(table_.GetDisplayName(i, true));
  if (signature.IsEmpty()) return signature;
  // The host compares what it was given: the names' 8-bit form.
  char16_t* units = signature.WritableText();
  for (int32_t i = 0; i < signature.Length(); ++i) units[i] = uint8_t(ZStringSet::ToEightBit(units[i]));
  return signature;
}

void ZAudioPluginBase::CheckParameterNamesChanged(bool force) {
  ZAudioPluginInterface* host = GetHostInterface();
  if (!host) return;
  ZScopedLock hold(TableLock());
  ZString signature = GetParameterNamesSignature();
  if (!force && CompareTextNoCase(signature, namesSignature_) == 0) return;
  host->UpdateParameterNames();
  namesSignature_ = signature;
}

void ZAudioPluginBase::OnClearRequest(const ZPluginRequest& request) {
  if (request.queue && !AcceptsDeferredRequests()) return;
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kTableRebuild);
  ZScopedLock table(TableLock());
  // Asked again under the lock, which the teardown takes to close.
  if (request.queue && !AcceptsDeferredRequests()) return;
  ZScopedLock processing(ProcessingLock());
  ZScopedLock parameters(ParameterLock());
  ClearParameters();
  ResetArpeggiator();
}

void ZAudioPluginBase::OnRebuildRequest(const ZPluginRequest& request) {
  if (inSetup_.load(std::memory_order_acquire) || rebuildHold_.load(std::memory_order_acquire)) return;
  if (request.queue && !AcceptsDeferredRequests()) return;
  // Targets looked up again by the rebuild warn only once the locks are released.
  ZParameterNameWarnings warnings;
  ZScopedLock table(TableLock());
  // Asked again under the lock, which the teardown takes to close.
  if (request.queue && !AcceptsDeferredRequests()) return;
  // A table that stands is kept (the build returns at once): the set-up locks are not
  // taken for nothing, which would pass the running blocks dry. The table changes only
  // under its lock, so the answer holds until the build.
  if (!tableBuildingAllowed_ || table_.Count() > 0) return;
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kTableRebuild);
  ZScopedLock processing(ProcessingLock());
  ZScopedLock parameters(ParameterLock());
  InitializeParameterTable();
}

ZString ZAudioPluginBase::GetInputName(int32_t bus) const {
  if (inputCount_ == 2) return ZString(bus == 1 ? "Sidechain" : "In");
  if (inputCount_ == 1) return ZString("In");
  ZString name("In ");
  name.Append(ZString::Int(bus + 1));
  return name;
}

ZString ZAudioPluginBase::GetOutputName(int32_t bus) const {
  if (outputCount_ <= 1) return ZString("Out");
  ZString name("Out ");
  name.Append(ZString::Int(bus + 1));
  return name;
}

void ZAudioPluginBase::Setup_Locked() {
  hostTime_.ClearToNoValue();
  const double fs = sampleRate_;
  meterDecay_ = std::fabs(fs) >= 1e-10 ? std::exp(-1.0 / fs) : 0.0;
  // Without a rate meters follow the new value at once.
  meterFall_ = std::fabs(fs) >= 1e-10 ? 40.0 / fs : std::numeric_limits<double>::infinity();
  // Without the table lock, which comes before the set-up locks; the table only changes
  // under those as well.
  for (int32_t i = 0; i < table_.Count(); ++i) table_.ParameterAt(i)->SyncProcessing();
  for (int32_t i = 0; i < ZParameterGroup::GetParameterCount(); ++i) ZParameterGroup::GetParameter(i)->ResetPrevious();
  // The changes kept for the next block stay: the block applies them to what this set up.
  DropScheduledAutomation();
  MarkParametersChanged();
  setupGuiRequest_.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
  OwnerEvent().ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
}

void ZAudioPluginBase::SetupGUI() {
  // The controls' state and the undo buttons join with the editor.
  SetupGUIDone();
  CheckParameterNamesChanged(false);
}

void ZAudioPluginBase::OnSetupGUIDoneRequest(const ZPluginRequest&) { SetupGUIDone(); }

void ZAudioPluginBase::OnParametersChangedRequest(const ZPluginRequest&) { SetParametersChanged(); }

void ZAudioPluginBase::PostMIDINotification(uint8_t channel, uint8_t number) {
  if (!midiNotification_.load(std::memory_order_relaxed)) return;
  const uint32_t write = midiNotificationWrite_.load(std::memory_order_relaxed);
  const uint32_t read = midiNotificationRead_.load(std::memory_order_acquire);
  if (write - read >= kMIDINotificationRing) return;
  midiNotificationWords_[write % kMIDINotificationRing] = uint16_t((channel << 8) | number);
  midiNotificationWrite_.store(write + 1, std::memory_order_release);
  // One posted request reads every word kept until it runs.
  if (!midiNotificationPosted_.exchange(true, std::memory_order_acq_rel))
    midiNotificationRequest_.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, -1});
}

void ZAudioPluginBase::OnMIDINotificationRequest(const ZPluginRequest& request) {
  if (request.value >= 0) {
    MIDINotification(int32_t(request.value & 0xFF), int32_t(request.value >> 8));
    return;
  }
  // Cleared first: a word kept from now on posts the request again.
  midiNotificationPosted_.store(false, std::memory_order_release);
  const uint32_t write = midiNotificationWrite_.load(std::memory_order_acquire);
  for (uint32_t read = midiNotificationRead_.load(std::memory_order_relaxed); read != write;) {
    const uint16_t word = midiNotificationWords_[read % kMIDINotificationRing];
    midiNotificationRead_.store(++read, std::memory_order_release);
    MIDINotification(word & 0xFF, word >> 8);
  }
}

void ZAudioPluginBase::ReplaceLocks(std::unique_ptr<ZLockable> parameter, std::unique_ptr<ZLockable> processing) {
  parameterLock_ = std::move(parameter);
  processingLock_ = std::move(processing);
  locksChained_ = false;
}

bool ZAudioPluginBase::ChainLocksTo(ZAudioPluginBase& host) {
  auto* processing = dynamic_cast<ZModuleLock*>(processingLock_.get());
  auto* parameter = dynamic_cast<ZModuleLock*>(parameterLock_.get());
  if (!processing || !parameter) return false;
  table_.ChainableLock().ChainTo(&host.TableLock());
  processing->ChainTo(&host.ProcessingLock());
  parameter->ChainTo(&host.ParameterLock());
#ifdef SORVELIN_RT_GUARD
  processing->WatchAcquisitions(nullptr, nullptr);
  parameter->WatchAcquisitions(nullptr, nullptr);
#endif
  locksChained_ = true;
  return true;
}

bool ZAudioPluginBase::GateParameterLock() {
  auto* parameter = dynamic_cast<ZModuleLock*>(parameterLock_.get());
  if (!parameter || locksChained_) return false;
  parameter->ChainTo(processingLock_.get());
  return true;
}

void ZAudioPluginBase::OnSetupGUIRequest(const ZPluginRequest&) { SetupGUI(); }

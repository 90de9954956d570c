// Hosted modules: attaching, importing their parameters, the parameters every plug-in
// lists, table rebuilds and the replacement log.
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZReadWriteLock.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/ZRealTimeGuard.h"
#include "plugin/core/ZModulationStructure.h"
#include "plugin/core/ZParameterNameLookup.h"
#include "plugin/modulation/ZLFO.h"

namespace {


// The multi-line text window of a GUI-less process: the report hook.
void ShowMultiLineText(const ZString& caption, const ZString& text) {
  ZString shown = caption;
  shown.Append("\n");
  shown.Append(text);
  ZReport(shown);
}

} // namespace

void ZAudioPlugin::AttachModule(ZAudioPlugin& module, bool forwardFourthRequest) {
  if (hostingFlags_ & kHostModuleLocks) module.CreateModuleLocks();
  else if (hostingFlags_ & kHostChainsModuleLocks) module.ChainLocksTo(*this);
  module.SetParent(this);
  if (module.hostingFlags_ & kModuleSharesContext) module.SetSharedContext(GetSharedContext());
  module.sharedOptions_ = sharedOptions_;
  // Modules never record undo.
  module.UndoSuppressCounter().store(1, std::memory_order_release);
  module.hostingFlags_ = (module.hostingFlags_ & ~kCopiedFromHost) | (hostingFlags_ & kCopiedFromHost);
  if (!(hostingFlags_ & kHostModuleSideChain) && module.GetInputCount() >= 2) module.SetInputCount(1);
  // A hosted module processes every channel it is given.
  module.SetChannelMode(kModeSurround);
  module.PrepareParameters();
  if (hostingFlags_ & kHostPassesStoreLockMark) module.SetHostingFlag(kStoreLockMark, true);

  module.ClearRequest().Subscribe(this, &ZAudioPlugin::ForwardClearRequest);
  module.RebuildRequest().Subscribe(this, &ZAudioPlugin::ForwardRebuildRequest);
  if (forwardFourthRequest) module.FourthRequest().Subscribe(this, &ZAudioPlugin::ForwardFourthRequest);
  module.ThirdRequest().Subscribe(this, &ZAudioPlugin::ForwardThirdRequest);

  if (hostingFlags_ & kHostCommandTargets) moduleTargets_.Append(&module);
}

void ZAudioPlugin::CreateModuleLocks() {
  SetHostingFlag(kModuleLocks, true);
  ReplaceLocks(std::make_unique<ZReadWriteLock>(), std::make_unique<ZReadWriteLock>());
}

void ZAudioPlugin::ImportModuleParameters(ZAudioPlugin& module, const ZString& prefix, bool hideInModule) {
  if (!(hostingFlags_ & kHostImportsParameters)) return;
  module.InitializeParameters(true);
  // Host before module, as in AddForeignParameter.
  ZScopedLock table(TableLock());
  if (module.hostingFlags_ & kModuleImportsMultiparameters) {
    for (ZModulationStructure* list : module.sources_[kMultiparameterLists]) {
      ZParameterBase* parameter = list->GetOwnParameter();
      if (!parameter) continue;
      RegisterForeignParameter(parameter, prefix);
      if (hideInModule) parameter->SetFlag(ZParameterBase::kHostExposed, false);
    }
    RegisterForeignParameter(&module.Bypass(), prefix);
    return;
  }
  ZScopedLock moduleTable(module.TableLock());
  ZPluginParameterTable& entries = module.ParameterTable();
  for (int32_t i = 0; i < entries.Count(); ++i) {
    ParameterEntry& entry = *entries.EntryAt(i);
    AddForeignParameter(entry, prefix);
    if (hideInModule) entry.GetParameter()->SetFlag(ZParameterBase::kHostExposed, false);
  }
}

void ZAudioPlugin::AddPluginParameters() {
  ZScopedLock hold(TableLock());
  ZPluginParameterTable& table = ParameterTable();
  const int32_t first = table.Count();
  const ZString none;
  if (hostingFlags_ & kStoreBypassOption) AddParameter(&bypass_, none);
  if ((hostingFlags_ & kOversamplingParameters) && !(hostingFlags_ & kSecondMark)) {
    AddParameter(&oversamplingNormal_, none);
    AddParameter(&oversamplingOffline_, none);
    AddParameter(&highQuality_, none);
  }
  for (ZModulationStructure* modulator : sources_[kModulators]) modulator->AddParameters(*this, none, 0);
  // Options and modulators are the plug-in's business, not the host's.
  for (int32_t i = first; i < table.Count(); ++i) table.ParameterAt(i)->SetFlag(ZParameterBase::kHostExposed, false);

  for (ZModulationStructure* list : sources_[kMultiparameterLists]) list->AddParameters(*this, none, 0);
  for (int32_t kind : {int32_t(kMIDIControllers), int32_t(kNoteControllers)}) {
    const int32_t count = std::min(sources_[kind].Count(), kMaxControllerParameters);
    for (int32_t i = 0; i < count; ++i) sources_[kind][i]->AddParameters(*this, none, 0);
  }
  if (arpeggiator_) {
    const bool engine = CompareTextNoCase(GetCreationId(), ZString("Vexa")) == 0;
    arpeggiator_->AddParameters(*this, ZString("Arpeggiator"), engine ? kArpeggiatorOrder : 0);
  }
}

bool ZAudioPlugin::IsParameterControlled(const ZParameterBase* parameter) {
  for (int32_t kind : {int32_t(kModulators), int32_t(kMultiparameterLists), int32_t(kMIDIControllers),
                       int32_t(kNoteControllers)}) {
    for (ZModulationStructure* source : sources_[kind])
      if (source->HasTarget(parameter)) return true;
  }
  return arpeggiator_ && arpeggiator_->HasTarget(parameter);
}

void ZAudioPlugin::HideParametersFromHost() {
  if (!(GetCapabilities() & kMultiparametersToHost)) return;
  ZScopedLock hold(TableLock());
  ZPluginParameterTable& table = ParameterTable();
  for (int32_t i = 0; i < table.Count(); ++i) table.ParameterAt(i)->SetFlag(ZParameterBase::kHostExposed, false);
  for (ZModulationStructure* list : sources_[kMultiparameterLists]) list->ExposeToHost();
}

bool ZAudioPlugin::RefreshModulationParameters() {
  ClearParameters();
  bool changed = false;
  for (int32_t kind : {int32_t(kMultiparameterLists), int32_t(kModulators)}) {
    for (ZModulationStructure* source : sources_[kind]) changed |= source->RefreshParameters();
  }
  return changed;
}

void ZAudioPlugin::RebuildParameterTable(bool showLog) {
  ZAudioPlugin* root = this;
  while (root->parent_) root = root->parent_;
  {
    // Declared before the locks: lookups of the rebuild warn once they are released.
    ZParameterNameWarnings warnings;
    if (showLog) {
      ZScopedLock hold(root->TableLock());
      root->GetSharedContext().parameterTranslationLog = ZString();
    }
    std::atomic<int32_t>& suspend = root->AutomationSuspendCounter();
    suspend.fetch_add(1, std::memory_order_acq_rel);
    try {
      const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kTableRebuild);
      ZScopedLock table(root->TableLock());
      ZScopedLock processing(root->ProcessingLock());
      ZScopedLock parameters(root->ParameterLock());
      ClearRequest().ExecuteImmediately({nullptr, this, 0});
      // Link parameters no source uses are released before the lists rebuild theirs.
      for (const auto& lfo : lfos_) lfo->ReleaseUnusedLinks();
      RefreshModulationParameters();
      RebuildRequest().ExecuteImmediately({nullptr, this, 0});
    } catch (...) {
      if (suspend.fetch_sub(1, std::memory_order_acq_rel) <= 0) suspend.store(0, std::memory_order_release);
      throw;
    }
    if (suspend.fetch_sub(1, std::memory_order_acq_rel) <= 0) suspend.store(0, std::memory_order_release);
  }
  if (showLog) root->ShowParameterReplacementLog(true);
}

void ZAudioPlugin::ShowParameterReplacementLog(bool force, const ZString* text) {
  ZString log;
  {
    // The log is shared by the top plug-in and its modules: the top's table lock guards it.
    ZScopedLock hold(TopLevel().TableLock());
    ZString& kept = GetSharedContext().parameterTranslationLog;
    if (text) kept.Append(*text);
    log = kept;
    kept = ZString();
  }
  if (log.IsEmpty()) return;
  if (!force && !ReplacementLogUnasked().load(std::memory_order_acquire)) return;
  if (!HasEditorWindow() || !GetSharedContext().editorOpen.load(std::memory_order_acquire)) return;
  if (!(hostingFlags_ & kReplacementLog)) return;
  ShowMultiLineText(ZString("Parameter replacement log"), log);
}

std::atomic<bool>& ZAudioPlugin::ReplacementLogUnasked() {
  static std::atomic<bool> unasked{false};
  return unasked;
}

ZString ZAudioPlugin::GetModulePath() const {
  if (!parent_) return ZAudioPluginBase::GetModulePath();
  ZString path = parent_->GetModulePath();
  path.Append(" - ");
  path.Append(ZAudioPluginBase::GetModulePath());
  return path;
}

// A module's requests run from the tree's set-up queue. A host still being made or being
// taken down asks nothing of its own table: its build lists the modules as they then are.
// Held, the host is being prepared (or loaded) and builds its table once the hold ends: a
// clear posted now could run after that build and leave the table empty, and a rebuild
// would only take the table lock from a later round for nothing.
void ZAudioPlugin::ForwardClearRequest(const ZPluginRequest& request) {
  if (IsInSetup() || IsRebuildHeld() || !AcceptsDeferredRequests()) return;
  ClearRequest().AppendPendingEvent(&SetupQueue(), {nullptr, this, request.value});
}

void ZAudioPlugin::ForwardRebuildRequest(const ZPluginRequest& request) {
  if (IsInSetup() || IsRebuildHeld() || !AcceptsDeferredRequests()) return;
  RebuildRequest().AppendPendingEvent(&SetupQueue(), {nullptr, this, request.value});
}

void ZAudioPlugin::ForwardThirdRequest(const ZPluginRequest& request) {
  ThirdRequest().AppendPendingEvent(&SetupQueue(), {nullptr, this, request.value});
}

void ZAudioPlugin::ForwardFourthRequest(const ZPluginRequest& request) {
  FourthRequest().AppendPendingEvent(&SetupQueue(), {nullptr, this, request.value});
}

void ZAudioPlugin::RemoveModuleTarget(ZAudioPlugin* module) {
  for (int32_t i = 0; i < moduleTargets_.Count(); ++i) {
    if (moduleTargets_[i] != module) continue;
    moduleTargets_.RemoveAt(i);
    return;
  }
}

// ZAudioPlugin's locked store (what hosts and presets save and load through), the
// compact store and the missing-resources report.
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/ZRealTimeGuard.h"
#include "plugin/core/ZParameterLock.h"
#include "plugin/modulation/ZMultiParameter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

ZXMLNode& RootOf(ZXMLNode& node) {
  ZXMLNode* root = &node;
  while (root->GetParent()) root = root->GetParent();
  return *root;
}

} // namespace

ZAudioPlugin& ZAudioPlugin::TopLevel() {
  ZAudioPlugin* top = this;
  while (top->parent_) top = top->parent_;
  return *top;
}

void ZAudioPlugin::StorePreset(const ZXMLStoreContext& context) {
  if (capabilities_ & kCompactStore) StoreCompact(context);
  else Store(context);
}

bool ZAudioPlugin::StoreLock(const ZXMLStoreContext& context, bool clearUndo, bool notify) {
  ZAudioPlugin& top = TopLevel();
  const bool loading = context.IsLoading();
  ZGuardVoid("StoreLock", [&] {
    {
      ZScopedLock hold(top.TableLock());
      GetSharedContext().parameterTranslationLog = ZString();
    }
    SetState(kDefaultOversamplingDone, true);
    if (loading) {
      if (!(capabilities_ & kNoEditorClosingOnLoad)) EditorClosing();
      if (!parent_) GetSharedContext().loadingMessages = ZString();
    }
  });
  const bool wasStoring = storing_;
  storing_ = true;
  bool ok;
  if (loading) {
    if (top.storeNesting_.fetch_add(1) == 0) {
      ZScopedLock hold(top.CaptureLock());
      top.missingResources_.Clear();
    }
    ZAudioPlugin& owner = (hostingFlags_ & kStoreLockMark) ? top : *this;
    {
      // The table lock is taken for every load: the load rebuilds the table, and the
      // table lock always comes before the other two. A module's load takes its top
      // plug-in's table first (it clears the top's undo history), the order in which the
      // top's rebuild reaches the module tables.
      const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kStateLoad);
      ZScopedLock topTable(top.TableLock());
      ZScopedLock table(owner.TableLock());
      ZScopedLock processing(owner.ProcessingLock());
      ZScopedLock parameters(owner.ParameterLock());
      // Edits of earlier blocks, and changes kept for the next, belong to the state this
      // load replaces (a set-up keeps the kept ones).
      top.DropHandedOverEdits();
      owner.ForgetParkedTree();
      ok = StoreLockLocked(context, clearUndo, notify, top);
    }
    top.storeNesting_.fetch_sub(1);
  } else {
    // A host's write that found the table busy is the value the host reads back: the
    // state holds it too, before the blocks apply it.
    ZGuardVoid("StoreLock", [&] { top.SetParkedHostValues(); });
    ok = StoreLockLocked(context, clearUndo, notify, top);
  }
  ZGuardVoid("StoreLock", [&] { ReportMissingResources(); });
  storing_ = wasStoring;
  ZGuardVoid("StoreLock", [&] { ShowParameterReplacementLog(false); });
  return ok;
}

bool ZAudioPlugin::StoreLockLocked(const ZXMLStoreContext& context, bool clearUndo, bool notify, ZAudioPlugin& top) {
  const bool loading = context.IsLoading();
  const bool wasLoading = loading_;
  if (loading) loading_ = true;
  AutomationSuspendCounter().fetch_add(1);
  // What a failed load puts back, taken before anything is touched.
  ZXMLNode previous(context.node->GetName());
  bool ok = !loading || ZGuardVoid("StoreLock", [&] { StorePreset(ZXMLStoreContext{ZXMLStoreContext::kSave, &previous}); });
  // Locked parameters are kept across loads; a save leaves every value alone.
  ZParameterLock* locks[2] = {loading ? parameterLock_.get() : nullptr,
                              loading && &top != this ? top.parameterLock_.get() : nullptr};
  if (ok) {
    ok = ZGuardVoid("StoreLock", [&] {
      for (ZParameterLock* lock : locks)
        if (lock) lock->Capture();
    });
  }
  bool undoRaised = false;
  bool stored = false;
  if (ok) {
    ok = ZGuardVoid("StoreLock", [&] {
      if (loading && !clearUndo && top.UndoSuppressCounter().load() <= 0 && ProcessUndoSuppressCounter().load() <= 0) {
        top.UndoStoreSettings(false);
        top.UndoSuppressCounter().fetch_add(1);
        undoRaised = true;
      }
      if (loading) MarkParametersChanged();
      stored = true;
      StorePreset(context);
      if (!loading) return;
      ResetMIDI();
      if (clearUndo) top.ClearUndoHistory();
      if (notify) {
        bool proceed = initialized_;
        if (parent_) {
          proceed = top.initialized_;
          for (ZAudioPlugin* p = parent_; p && proceed; p = p->parent_) proceed = !p->storing_;
        }
        if (proceed) {
          RebuildStructure();
          ApplyPendingEditorResize();
        }
      }
    });
  }
  if (undoRaised) top.UndoSuppressCounter().fetch_sub(1);
  ZGuardVoid("StoreLock", [&] {
    for (ZParameterLock* lock : locks)
      if (lock) lock->Restore();
  });
  // A failed load leaves the state as it was, locked parameters included.
  if (!ok && loading && stored) ZGuardVoid("StoreLock", [&] { StorePreset(ZXMLStoreContext{0, &previous}); });
  if (AutomationSuspendCounter().fetch_sub(1) <= 0) AutomationSuspendCounter().store(0);
  if (loading) {
    loading_ = wasLoading;
    if (!wasLoading) ZGuardVoid("StoreLock", [&] { InitializeParameters(true); });
    // Whatever the state's store went through (with or without a set-up), the glides,
    // transitions and meters follow what was loaded.
    ZMultiParameter::CheckTimedWork(*this);
  }
  return ok;
}

bool ZAudioPlugin::StoreLockAsState(const ZXMLStoreContext& context) {
  ZXMLNode& root = RootOf(*context.node);
  const uint8_t marks = root.GetFlags();
  if (marks & ZXMLNode::kTreeMark2) return StoreLock(context, true, true);
  root.SetFlags(uint8_t(marks & ~ZXMLNode::kPresetTree));
  const bool ok = StoreLock(context, true, true);
  root.SetFlags(uint8_t((root.GetFlags() & ~ZXMLNode::kPresetTree) | (marks & ZXMLNode::kPresetTree)));
  return ok;
}

void ZAudioPlugin::StoreCompact(const ZXMLStoreContext& in) {
  const ZString mpName("MP");
  if (in.IsLoading() && !in.node->HasSubItem(mpName)) {
    Store(in);
    return;
  }
  ZXMLStoreContext context = in;
  context.StoreKeyScheme();
  const bool preset = context.InPresetTree();
  if (!preset) {
    StoreGlobal(context);
    if (globalFailure_) {
      std::exception_ptr failure = globalFailure_;
      globalFailure_ = nullptr;
      std::rethrow_exception(failure);
    }
  }
  StoreProcessingOptions(context);
  ZXMLNode& mp = *context.node->GetOrAddSubItem(mpName);
  const int32_t n = std::max(GetCompactValueCount(), 0);
  std::vector<double> values(size_t(n), 0.0);
  if (context.IsSaving()) {
    for (int32_t i = 0; i < n; ++i) values[size_t(i)] = GetCompactValue(i).value;
    if (n > 0) mp.SetValueBuffer(values.data(), n * int32_t(sizeof(double)), true);
    else mp.SetValue(ZVariant());
    return;
  }
  // An "MP" without a value (saved without multiparameters) leaves the values as they are.
  if (!mp.GetValue().IsEmpty() && n > 0) {
    mp.GetValueBuffer(values.data(), n * int32_t(sizeof(double)), true, ZXMLNode::kStrict);
    std::vector<int32_t> taking;
    for (int32_t i = 0; i < n; ++i) {
      const CompactValue c = GetCompactValue(i);
      if (c.mode == 2 && c.randomizer) continue;
      if (!(preset ? c.storableInPresets : c.storable)) continue;
      double v = values[size_t(i)];
      if (!(v >= c.min)) v = c.min;  // NaN too
      if (v > c.max) v = c.max;
      ApplyCompactValue(i, v);
      if (!c.controlsMPs) taking.push_back(i);
    }
    for (int32_t i : taking) {
      NotifyCompactValue(i);
      UpdateCompactTargets(i);
    }
    for (int32_t i : taking) UpdateCompactTargets(i);
  }
  MarkParametersChanged();
  Setup();
}

void ZAudioPlugin::AddMissingResource(const ZString& name) {
  ZAudioPlugin& top = TopLevel();
  ZScopedLock hold(top.CaptureLock());
  top.missingResources_.Add(name);
}

void ZAudioPlugin::ReportMissingResources() {
  ZAudioPlugin& top = TopLevel();
  ZString text;
  {
    ZScopedLock hold(top.CaptureLock());
    if (top.storeNesting_.load() > 0 || top.missingResources_.Count() == 0) return;
    text = ZString("Could not find following resources. Please make sure the plugin and resources are properly "
                   "installed and paths to samples and other resources are set correctly. The engine will now "
                   "search for the missing files, just in case you moved them manually.\n\n");
    text.Append(top.missingResources_.Join("\n"));
    top.missingResources_.Clear();
  }
  {
    ZScopedLock hold(CaptureLock());
    if (!pendingReport_.IsEmpty()) pendingReport_.Append(ZString("\n\n"));
    pendingReport_.Append(text);
  }
  HasEditor();
  // Shown later on the GUI thread, never while a caller still holds a plug-in lock.
  reportRequest_.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
}

void ZAudioPlugin::OnReportRequest(const ZPluginRequest&) {
  ZString text;
  {
    ZScopedLock hold(CaptureLock());
    text = pendingReport_;
    pendingReport_ = ZString();
  }
  if (!text.IsEmpty()) ZReport(text);
}

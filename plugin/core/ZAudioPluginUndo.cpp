// The undo operations of ZAudioPluginBase.
#include "plugin/core/ZAudioPluginBase.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/ZClock.h"
#include "library/platform/ZRealTimeGuard.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/core/ZUndoHistory.h"
#include "plugin/parameters/ZParameterBase.h"

#include <cmath>

namespace {

// Passed to each Add, so parameter steps and settings snapshots share one limit.
constexpr int32_t kMaxUndoSteps = 32;
// Edits closer than this form one step; after the longer pause one parameter starts anew.
constexpr int64_t kGroupMilliseconds = 200;
constexpr int64_t kNewStepMilliseconds = 2000;
// A recorded value that differs less from the current one is not worth a step entry.
constexpr double kUndoEqual = 1e-6;

// Shared by all plug-ins in the process, whereas undoSuppress_ belongs to one instance. Recording
// needs both to be zero.
std::atomic<int32_t> processUndoSuppress{0};

// Raises a counter for one scope.
class CounterRaise {
public:
  explicit CounterRaise(std::atomic<int32_t>& counter) : counter_(counter) { counter_.fetch_add(1); }
  ~CounterRaise() { counter_.fetch_sub(1); }
  CounterRaise(const CounterRaise&) = delete;
  CounterRaise& operator=(const CounterRaise&) = delete;

private:
  std::atomic<int32_t>& counter_;
};

} // namespace

std::atomic<int32_t>& ZAudioPluginBase::ProcessUndoSuppressCounter() { return processUndoSuppress; }

bool ZAudioPluginBase::CanUndo() {
  ZScopedLock hold(TableLock());
  return undoHistory_->CanUndo();
}

bool ZAudioPluginBase::CanRedo() {
  ZScopedLock hold(TableLock());
  return undoHistory_->CanRedo();
}

void ZAudioPluginBase::SetUndoControls(ZControl* undo, ZControl* redo) {
  undoControl_ = undo;
  redoControl_ = redo;
  UpdateUndoControls();
}

// The pending step is a plain pointer to a step the history owns. Dropping it whenever the history
// moves keeps later edits from being added to a step that is gone or already undone.
void ZAudioPluginBase::ForgetPendingUndoStep() {
  ZScopedLock hold(TableLock());
  pendingUndoStep_ = nullptr;
  lastUndoEdit_ = 0;
}

void ZAudioPluginBase::ClearUndoHistory() {
  ZScopedLock hold(TableLock());
  undoHistory_->Clear();
  // This takes the table lock a second time on the same thread, so the lock has to allow re-entry.
  ForgetPendingUndoStep();
  UpdateUndoControls();
}

// Records the value a parameter had before an edit. Gaps count from the latest edit, so a long
// drag stays one step. Say parameter 3 is edited at 0 ms and parameter 5 at 150 ms: they share a
// step. Parameter 5 again at 1000 ms stays in it, being known, but parameter 7 at 1900 ms starts a
// new one, since 900 ms is too long for a newcomer.
void ZAudioPluginBase::UndoStore(int32_t index, double oldValue) {
  ZGuardVoid("ZAudioPluginBase::UndoStore", [&] {
    if (undoSuppress_.load() > 0 || processUndoSuppress.load() > 0) return;
    ZScopedLock hold(TableLock());
    const int64_t now = ZClock::Now();
    bool newStep = true;
    if (pendingUndoStep_) {
      const int64_t d = now - lastUndoEdit_;
      const bool known = pendingUndoStep_->Find(index) != nullptr;
      if (d < kGroupMilliseconds) {
        // Only the first old value counts; a later edit of the same parameter must not replace it,
        // or undo would stop halfway.
        if (!known) pendingUndoStep_->values.push_back({index, oldValue});
        newStep = false;
      } else if (d < kNewStepMilliseconds && known) {
        newStep = false;
      }
    }
    if (newStep) {
      auto step = std::make_unique<ZUndoStep>(ZUndoStep::kParameters);
      ZUndoHistory& history = *undoHistory_;
      // Suppose the previous step holds 0.2 for parameter 1, which now stands at 0.7, and
      // parameter 2 is edited from 0.4. The new step then holds 0.7 for parameter 1 and 0.4 for
      // parameter 2.
      const ZUndoStep* previous = history.CanUndo() ? history.At(history.Position() - 1) : nullptr;
      bool placed = false;
      if (previous && previous->kind == ZUndoStep::kParameters) {
        // The new step also returns the other parameters of the previous one to where
        // they are now, so undoing it after undoing the previous one lands here.
        for (const ZUndoStep::Value& v : previous->values) {
          if (v.index == index) {
            step->values.push_back({index, oldValue});
            placed = true;
            continue;
          }
          ZParameterBase* parameter = table_.ParameterAt(v.index);
          if (!parameter || v.index < 0) continue;
          const double current = parameter->GetAutomationValue();
          if (std::fabs(current - v.value) >= kUndoEqual) step->values.push_back({v.index, current});
        }
      }
      if (!placed) step->values.push_back({index, oldValue});
      // The pointer is taken before the move empties step, and it is kept only if the history
      // accepted the step.
      ZUndoStep* added = step.get();
      pendingUndoStep_ = history.Add(std::move(step), false, kMaxUndoSteps) ? added : nullptr;
    }
    lastUndoEdit_ = now;
    UpdateUndoControls();
  });
}

// Records a whole state by saving into the step's own tree.
void ZAudioPluginBase::UndoStoreSettings(bool force) {
  ZGuardVoid("ZAudioPluginBase::UndoStoreSettings", [&] {
    if (undoSuppress_.load() > 0 || processUndoSuppress.load() > 0) return;
    ZScopedLock hold(TableLock());
    auto step = std::make_unique<ZUndoStep>(ZUndoStep::kSettings);
    Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &step->tree});
    undoHistory_->Add(std::move(step), !force, kMaxUndoSteps);
    ForgetPendingUndoStep();
    UpdateUndoControls();
    // The recorded state is the new baseline, so the last known values are brought level with the
    // current ones.
    for (int32_t i = 0; i < table_.Count(); ++i)
      if (ZParameterBase* parameter = table_.ParameterAt(i)) table_.EntryAt(i)->SetLastValue(parameter->GetAutomationValue());
  });
}

void ZAudioPluginBase::Undo() {
  ZGuardVoid("ZAudioPluginBase::Undo", [&] {
    ZScopedLock hold(TableLock());
    ZUndoHistory& history = *undoHistory_;
    if (!history.CanUndo()) return;
    // Only at the end of the history is the current state not recorded yet; further back, a step
    // for redo already exists.
    if (history.Position() == history.Count()) {
      // The current state gets its step first, so that redo can come back to it.
      const ZUndoStep& last = *history.Last();
      if (last.kind == ZUndoStep::kParameters) {
        auto step = std::make_unique<ZUndoStep>(ZUndoStep::kParameters);
        // Covers the same parameters as the step about to be undone, with their present values.
        for (const ZUndoStep::Value& v : last.values) {
          const ZParameterBase* parameter = table_.ParameterAt(v.index);
          step->values.push_back({v.index, parameter ? parameter->GetAutomationValue() : 0.0});
        }
        history.Add(std::move(step), true, kMaxUndoSteps);
      } else {
        UndoStoreSettings(true);
      }
    }
    ApplyUndoStep(history.StepBack());
    ForgetPendingUndoStep();
    UpdateUndoControls();
  });
}

void ZAudioPluginBase::Redo() {
  ZGuardVoid("ZAudioPluginBase::Redo", [&] {
    ZScopedLock hold(TableLock());
    if (!undoHistory_->CanRedo()) return;
    ApplyUndoStep(undoHistory_->StepForward());
    ForgetPendingUndoStep();
    UpdateUndoControls();
  });
}

void ZAudioPluginBase::ApplyUndoStep(ZUndoStep& step) {
  if (undoSuppress_.load() > 0 || processUndoSuppress.load() > 0) return;
  // Raised only after the check above, which would otherwise refuse this very call. While they are
  // up, the changes made here record no new steps.
  CounterRaise process(processUndoSuppress);
  CounterRaise own(undoSuppress_);
  if (step.kind == ZUndoStep::kParameters) {
    ZAudioPluginInterface* host = GetHostInterface();
    for (const ZUndoStep::Value& v : step.values) {
      ParameterEntry* entry = table_.EntryAt(v.index);
      if (!entry) continue;
      entry->SetLastValue(v.value);
      ZParameterBase* parameter = entry->GetParameter();
      if (parameter && parameter->SetValueNormalized(v.value)) parameter->SetNormalized(v.value);
      // Only the first indexes are published to the host, so parameters beyond that count are set
      // without telling it.
      if (host && v.index < GetHostParameterCount()) host->SendAutomation(v.index, v.value);
    }
    return;
  }
  // A snapshot loads like a preset: parameters outside undo keep their values and the
  // global options stay. The table lock goes first, as everywhere (the load rebuilds it).
  const uint8_t marks = step.tree.GetFlags();
  // The mark is temporary: the step stays in the history, and Unmark restores its flags on every
  // way out, including an exception from the load.
  step.tree.SetFlags(uint8_t(marks | ZXMLNode::kPresetTree));
  struct Unmark {
    ZXMLNode& tree;
    uint8_t marks;
    ~Unmark() { tree.SetFlags(marks); }
  } unmark{step.tree, marks};
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kStateLoad);
  ZScopedLock table(TableLock());
  ZScopedLock processing(ProcessingLock());
  ZScopedLock parameters(ParameterLock());
  Store(ZXMLStoreContext{0, &step.tree});
  ApplyPendingEditorResize();
}

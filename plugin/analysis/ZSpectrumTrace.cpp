/*
 * Manages the frame buffers, accumulators and listeners of one analysed signal. SetupStage
 * prepares a stage and FreeStage empties it again, both under the trace's own lock so that feeding
 * cannot see a half-changed stage. Accumulator returns its pointer without locking, so the caller
 * must hold the lock for as long as it uses the result.
 */
#include "plugin/analysis/ZSpectrumTrace.h"

#include "library/core/sync/ZScopedLock.h"

#include <algorithm>

ZSpectrumTrace::~ZSpectrumTrace() {
  for (Stage& stage : Stages)
    for (ZSpectrumAccumulator*& a : stage.Accumulators) {
      delete a;
      a = nullptr;
    }
}

void ZSpectrumTrace::SetupStage(int32_t stage, int32_t historyCount, int32_t fftSize, double frameRate) {
  if (stage < 0 || stage >= kStageCount || fftSize < 1) return;
  ZScopedLock hold(*this);
  Stage& st = Stages[stage];
  st.Frame.SetCount(fftSize);
  st.Fill = 0;
  std::fill(std::begin(st.DecimatorStates), std::end(st.DecimatorStates), BiquadState{});
  // Resizes the accumulators that exist and creates none, so an empty slot stays empty.
  for (ZSpectrumAccumulator* a : st.Accumulators)
    if (a) a->Resize(std::max(historyCount, 1), fftSize, frameRate);
}

void ZSpectrumTrace::FreeStage(int32_t stage) {
  if (stage < 0 || stage >= kStageCount) return;
  ZScopedLock hold(*this);
  Stage& st = Stages[stage];
  st.Frame.Free();
  st.Fill = 0;
  for (ZSpectrumAccumulator*& a : st.Accumulators) {
    delete a;
    a = nullptr;
  }
}

ZSpectrumAccumulator* ZSpectrumTrace::Accumulator(int32_t stage, int32_t kind) const {
  if (stage < 0 || stage >= kStageCount || kind < 0 || kind >= ZSpectrumAccumulator::kKindCount) return nullptr;
  return Stages[stage].Accumulators[kind];
}

void ZSpectrumTrace::AddListener(ZSpectrumTraceListener* listener) {
  ZScopedLock hold(*this);
  // A listener in the list twice would be told twice per frame, so a duplicate is dropped.
  for (ZSpectrumTraceListener* l : Listeners)
    if (l == listener) return;
  Listeners.Append(listener);
}

void ZSpectrumTrace::RemoveListener(ZSpectrumTraceListener* listener) {
  ZScopedLock hold(*this);
  for (int32_t i = 0; i < Listeners.Count(); ++i)
    if (Listeners[i] == listener) {
      Listeners.RemoveAt(i);
      return;
    }
}

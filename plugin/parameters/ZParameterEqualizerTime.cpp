/*
 * Runs the plain Auto time behaviour first, then carries the change to the bound equaliser; with
 * none bound, only the base behaviour remains.
 */
#include "plugin/parameters/ZParameterEqualizerTime.h"

#include "library/core/sync/ZEventQueue.h"

void ZParameterEqualizerTime::MarkEqualizerChanged() {
  if (!equalizer_) return;
  equalizer_->Changed = 1;
  equalizer_->ChangeEvent.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
}

void ZParameterEqualizerTime::SetNormalized(double n) {
  ZParameterTimeAuto::SetNormalized(n);
  MarkEqualizerChanged();
}

bool ZParameterEqualizerTime::SetValueNormalized(double n) {
  const bool changed = ZParameterTimeAuto::SetValueNormalized(n);
  // Runs even when changed is false, so setting the same value again still marks the equaliser.
  MarkEqualizerChanged();
  return changed;
}

void ZParameterEqualizerTime::SyncProcessing() {
  ZParameterTimeAuto::SyncProcessing();
  if (equalizer_) equalizer_->CopyBandPointsToWorking();
}

// ZParameterEqualizerTime.h
//
// The band equaliser's time parameter: the "Auto" time kind (0..1 s, "Auto" at 0) bound
// to its equaliser. A host or editor change marks the equaliser changed and queues its
// change event for the editor; applying the value also brings every band's working copies
// up to date, so processing never runs with half-applied band settings.
//
//   ZParameterEqualizerTime time;
//   time.SetEqualizer(&eq);
//   time.SetNormalized(0.5);     // eq.Changed set, eq.ChangeEvent queued on the GUI queue
//   time.SyncProcessing();       // processing number := value; bands' working := points
//
// SetNormalized may run on the host's threads; without subscribers it posts nothing.
#pragma once

#include "plugin/equalizer/ZEqualizer.h"
#include "plugin/parameters/ZParameterTime.h"

class ZParameterEqualizerTime : public ZParameterTimeAuto {
public:
  ZParameterEqualizerTime() : ZParameterTimeAuto(0.0, 1.0) {}

  ZEqualizer* GetEqualizer() const { return equalizer_; }
  void SetEqualizer(ZEqualizer* equalizer) { equalizer_ = equalizer; }

  // The base behaviour, then the equaliser's changed flag and change event.
  void SetNormalized(double n) override;
  bool SetValueNormalized(double n) override;
  // The base behaviour, then every band's working copies := its point values.
  void SyncProcessing() override;

private:
  void MarkEqualizerChanged();

  ZEqualizer* equalizer_ = nullptr;
};

// ZParameterCrossoverLimit.h
//
// The split point between two bands of a multiband module: log10 of a frequency in Hz,
// 20 Hz .. 20 kHz (steps 0.00075 and 0.0075, default 440 Hz). For crossover kinds that
// split by level, stereo position or share, the editor shows the limit through a display
// model (a value of another kind) that the crossover set-up installs under the limit's
// own lock.
//
//   ZParameterCrossoverLimit limit;
//   limit.Value().Set(std::log10(1000.0));
//   { ZScopedLock hold(limit.Lock()); limit.SetDisplayModel(&volumeModel); }
//
// The display model is read by the editor and written by the crossover set-up, both
// under Lock(); the number itself follows the value parameter's rules.
#pragma once

#include "library/core/sync/ZCriticalSection.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterCrossoverLimit : public ZValueParameterT<ZValue> {
public:
  static constexpr double kMinimum = 1.3010299956639813;  // log10 20
  static constexpr double kMaximum = 4.301029995663981;   // log10 20000

  ZParameterCrossoverLimit();

  ZCriticalSection& Lock() { return lock_; }
  // Null: shown as a frequency.
  ZValue* GetDisplayModel() const { return displayModel_; }
  void SetDisplayModel(ZValue* model) { displayModel_ = model; }

private:
  ZCriticalSection lock_;
  ZValue* displayModel_ = nullptr;
};

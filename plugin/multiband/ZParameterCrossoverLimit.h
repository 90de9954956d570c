// ZParameterCrossoverLimit.h
//
// The split point between two bands of a multiband module: log10 of a frequency in Hz,
// 20 Hz .. 20 kHz (steps 0.00075 and 0.0075, default 440 Hz), shown and typed in hertz.
// Crossover kinds that split by level, stereo position or share link the limit to a value
// of that unit; from then on its texts and the reading of typed texts follow the link.
//
//   ZParameterCrossoverLimit limit;
//   limit.Value().Set(std::log10(1000.0));      // "1000 Hz"
//   { ZScopedLock hold(limit.Lock()); limit.SetLink(&volumeModel); }
//   limit.GetText();                            // the volume model's text of the position
//
// Threads: the editor and the host ask for texts while the set-up path changes the link:
// every text conversion and every link change runs under the parameter's own re-entrant
// lock. The number itself follows the value parameter's rules (read without the lock);
// the audio thread never takes the lock.
#pragma once

#include "library/core/sync/ZCriticalSection.h"
#include "plugin/parameters/ZLogFrequencyValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterCrossoverLimit;

// The limit's value: its texts follow the owner's link when there is one.
class ZLinkedLogFrequencyValue : public ZLogFrequencyValue {
public:
  ZLinkedLogFrequencyValue(const ZValueStorage& storage, double min, double max)
      : ZLogFrequencyValue(storage, min, max) {}

  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;
  ZValueBase* GetLink() const;
  ZCriticalSection* GetLock() const;

private:
  friend class ZParameterCrossoverLimit;
  ZParameterCrossoverLimit* owner_ = nullptr;
};

// The value parameter over the linked value; the limit adds the link and the lock.
class ZParameterLinkedLogFrequency : public ZValueParameterT<ZLinkedLogFrequencyValue> {
protected:
  ZParameterLinkedLogFrequency(double min, double max) : ZValueParameterT<ZLinkedLogFrequencyValue>(min, max) {}
};

class ZParameterCrossoverLimit : public ZParameterLinkedLogFrequency {
public:
  static constexpr double kMinimum = 1.3010299956639813;  // log10 20
  static constexpr double kMaximum = 4.301029995663981;   // log10 20000
  static constexpr double kDefault = 2.6434526764861874;  // log10 440

  ZParameterCrossoverLimit();

  // With a link: the link's text of the stored value's position; else the frequency.
  ZString GetText() const override;
  ZString NormalizedToText(double n) const override;
  // Typed text to a position: through the link, or as a frequency (0 for texts that
  // read as no positive frequency, the bottom of the range).
  double TextToNormalized(const ZString& text) const override;

  ZCriticalSection& Lock() const { return lock_; }
  // Not owned. Set by the crossover set-up; takes the lock (the caller may hold it).
  void SetLink(ZValueBase* link);
  // Read under Lock().
  ZValueBase* GetLink() const { return link_; }

private:
  mutable ZCriticalSection lock_;
  ZValueBase* link_ = nullptr;
};

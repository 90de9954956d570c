// ZEqualizerParameterT.h
//
// A band parameter of an equaliser over any parameter kind K: after every host or
// editor change it marks the equaliser's filters changed and queues its change event
// (coalesced while one is pending), whether or not the value moved; a snap also brings
// every band's processing copies back to the band values.
//
//   ZEqualizerParameterT<ZParameterGain> gain;
//   gain.Equalizer = &eq;
//   gain.SetNormalized(0.75);                 // eq.Changed set, eq.ChangeEvent queued
//
// SetNormalized runs where host automation arrives (the audio thread): a plain flag
// write and a coalesced post.
#pragma once

#include "library/core/sync/ZEventQueue.h"
#include "plugin/equalizer/ZEqualizer.h"

#include <utility>

template <class K>
class ZEqualizerParameterT : public K {
public:
  template <class... A>
  explicit ZEqualizerParameterT(A&&... args) : K(std::forward<A>(args)...) {}

  void SetNormalized(double n) override {
    K::SetNormalized(n);
    NotifyEqualizer();
  }
  bool SetValueNormalized(double n) override {
    const bool changed = K::SetValueNormalized(n);
    NotifyEqualizer();
    return changed;
  }
  void SyncProcessing() override {
    K::SyncProcessing();
    if (Equalizer) Equalizer->CopyBandPointsToWorking();
  }

  ZEqualizer* Equalizer = nullptr;

private:
  void NotifyEqualizer() {
    if (!Equalizer) return;
    Equalizer->Changed = 1;
    Equalizer->ChangeEvent.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
  }
};

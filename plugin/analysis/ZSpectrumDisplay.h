// ZSpectrumDisplay.h
//
// The second kind of analysis display a definition-driven editor parks in the
// definition's display slots (beside the spectrum analyzers): it takes one channel of
// the slot's tap at the end of every block. The tuner display implements it.
//
//   class Tuner : public ZSpectrumDisplay { void Feed(const float* s, int32_t n) override; };
//   definition.spectrumDisplays[3] = new Tuner;
//
// Audio thread: Feed never allocates or waits. GUI thread: Refresh, once per update tick.
#pragma once

#include <cstdint>

class ZSpectrumDisplay {
public:
  virtual ~ZSpectrumDisplay() = default;
  // `frames` samples of the tap's first channel.
  virtual void Feed(const float* samples, int32_t frames) = 0;
  // The per-tick display update (under the definition's lock); nothing here.
  virtual void Refresh() {}
};

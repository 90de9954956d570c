// ZTransientDetector.h
//
// A measure of how fast a level rises: the root of a short running mean of the level,
// then the ratio of a running sum of that root to its previous value; a rising level
// gives (ratio - 1) x rate factor, limited and scaled to 0 .. 1, a steady or falling
// one 0.
//
//   ZTransientDetector transient;
//   transient.Setup(48000.0);                      // 10 ms window
//   transient.Process(level, measure, n, true);    // measure x level
//
// Setup allocates when a window outgrows its storage (set-up or filter update); Process
// never allocates. One channel's; not synchronised.
#pragma once

#include "library/dsp/ZMovingAverage.h"

#include <cstdint>

class ZTransientDetector {
public:
  // The window (seconds, 0.01 by default), the rate factor rate / 44100 and the limit of
  // the window's polynomial (0.007646076191053348 at 10 ms).
  void Setup(double sampleRate, double window = 0.01);
  // out[i] = the measure at in[i] (times in[i] with `multiply`); `in` may be `out`.
  void Process(const float* in, float* out, int32_t count, bool multiply);
  // The limit polynomial of a window length in seconds.
  static double LimitOf(double window);

  double Window = 0.01;
  double SampleRate = 0.0;
  double RateFactor = 0.0;
  double Limit = 1.0;
  double LastLevel = 0.0;

private:
  ZMovingAverage level_;
  ZMovingAverage root_;
};

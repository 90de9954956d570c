// ZEqualizerResponse.h
//
// The magnitude response of an equaliser's design in dB: its stages for one channel
// (serially, or as the parallel averaged or summed mix) times its cut cascades. The
// engine evaluates its live design with it, the shape graphs their snapshot.
//
//   ZEqualizerResponseInput in{48000.0, &stages, n, 0, false, nullptr, false, nullptr};
//   double dB = EqualizerResponse(in, 3.0, 0);     // at 1 kHz
//
// Plain values: no lock, no allocation. Throws ZException "Complex division by zero."
// for a section with a pole on the unit circle at the frequency.
#pragma once

#include "library/dsp/ZBiquadFilter.h"

#include <cstdint>

class ZEqualizerStageList;

struct ZEqualizerResponseInput {
  double sampleRate = 0.0;
  const ZEqualizerStageList* stages = nullptr;
  int32_t stageCount = 0;
  int32_t mixMode = 0;  // 0 serial, 1 parallel averaged, 2 parallel summed
  bool highPass = false;
  const ZFilterCascade10* highPassCascade = nullptr;
  bool lowPass = false;
  const ZFilterCascade10* lowPassCascade = nullptr;
};

// At log10 Hz `x`: -200 at and above half the rate, floored at -200 (20 log10 1e-10).
double EqualizerResponse(const ZEqualizerResponseInput& in, double x, int32_t channel);

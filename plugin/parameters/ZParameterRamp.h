// ZParameterRamp.h
//
// The per-sample view of a value parameter for module code that renders its values in
// double precision: from where the last block ended (the previous processing number) to
// the processing number, with the modulation block's per-sample modulation.
//
//   double time[kBlock];
//   ZParameterRamp(delayTime).Render(voice, n, time);
//
// Audio thread; no allocation, no lock.
#pragma once

#include "plugin/parameters/ZValueParameter.h"

class ZParameterRamp {
public:
  explicit ZParameterRamp(ZValueParameter& parameter) : parameter_(parameter) {}

  void Render(ZModulationVoice* voice, int32_t count, double* values) { parameter_.RenderRamp(voice, count, values); }

private:
  ZValueParameter& parameter_;
};

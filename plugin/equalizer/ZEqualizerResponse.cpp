// The magnitude response of ZEqualizer's current design.
#include "plugin/equalizer/ZEqualizer.h"

#include "library/dsp/equalizer/ZFilterResponse.h"

#include <algorithm>
#include <cmath>

double ZEqualizer::GetResponse(double x, int32_t channel) const {
  const double rate = SampleRate;
  if (!(rate > 0.0) || x >= std::log10(rate / 2.0)) return -200.0;
  const int32_t stages = StagesInUse;
  const bool cuts = HighPassActive || LowPassActive;
  double m = 1.0;
  if (stages > 0 || cuts) {
    const double f = std::exp(x * 2.302585092994046);
    const ZDelayTerms z = ZDelayTerms::At(f * 6.283185307179586 / rate);
    const int32_t ch = channel & 1;
    if (Parallel && MixMode != 0 && stages > 0) {
      ZComplex sum(0.0, 0.0);
      for (int32_t i = 0; i < stages; ++i) {
        const ZEqualizerStage& stage = Stages[i];
        sum += stage.ActiveOnChannel[ch] ? SectionResponse(stage.Section, z) : ZComplex(1.0, 0.0);
      }
      m = sum.Abs();
      if (MixMode != 2) m /= double(stages);
    } else {
      for (int32_t i = 0; i < stages; ++i) {
        const ZEqualizerStage& stage = Stages[i];
        if (stage.ActiveOnChannel[ch]) m *= SectionResponse(stage.Section, z).Abs();
      }
    }
    if (HighPassActive) m *= CascadeResponse(HighPassCascade.Stages, HighPassCascade.Count, z).Abs();
    if (LowPassActive) m *= CascadeResponse(LowPassCascade.Stages, LowPassCascade.Count, z).Abs();
  }
  return std::log(std::max(m, 1e-10)) * 8.685889638065037;
}

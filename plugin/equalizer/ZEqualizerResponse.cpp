// The magnitude response of ZEqualizer's current design.
#include "plugin/equalizer/ZEqualizerResponse.h"

#include "library/dsp/equalizer/ZFilterResponse.h"
#include "plugin/equalizer/ZEqualizer.h"

#include <algorithm>
#include <cmath>

double EqualizerResponse(const ZEqualizerResponseInput& in, double x, int32_t channel) {
  const double rate = in.sampleRate;
  // Negated so that a NaN rate also ends here. At 48 kHz the limit is log10(24000), about 4.38.
  if (!(rate > 0.0) || x >= std::log10(rate / 2.0)) return -200.0;
  const int32_t stages = in.stages ? in.stageCount : 0;
  const bool cuts = in.highPass || in.lowPass;
  double m = 1.0;
  if (stages > 0 || cuts) {
    // The factor is ln 10, so this is 10 to the power x: 3 gives 1000 Hz, which at 48 kHz is an
    // angle of about 0.131 radians per sample.
    const double f = std::exp(x * 2.302585092994046);
    const ZDelayTerms z = ZDelayTerms::At(f * 6.283185307179586 / rate);
    const int32_t ch = channel & 1;
    const ZEqualizerStageList& list = *in.stages;
    if (in.mixMode != 0 && stages > 0) {
      ZComplex sum(0.0, 0.0);
      for (int32_t i = 0; i < stages; ++i) {
        const ZEqualizerStage& stage = list[i];
        // Sections are added as complex values, since their phases decide how they combine. A
        // switched-off stage counts as 1, matching the dry input that Process adds for it.
        sum += stage.ActiveOnChannel[ch] ? SectionResponse(stage.Section, z) : ZComplex(1.0, 0.0);
      }
      m = sum.Abs();
      if (in.mixMode != 2) m /= double(stages);
    } else {
      for (int32_t i = 0; i < stages; ++i) {
        const ZEqualizerStage& stage = list[i];
        if (stage.ActiveOnChannel[ch]) m *= SectionResponse(stage.Section, z).Abs();
      }
    }
    if (in.highPass && in.highPassCascade)
      m *= CascadeResponse(in.highPassCascade->Stages, in.highPassCascade->Count, z).Abs();
    if (in.lowPass && in.lowPassCascade)
      m *= CascadeResponse(in.lowPassCascade->Stages, in.lowPassCascade->Count, z).Abs();
  }
  // 20 / ln 10 turns the natural logarithm into dB: m = 2 gives about 6.02.
  return std::log(std::max(m, 1e-10)) * 8.685889638065037;
}

double ZEqualizer::GetResponse(double x, int32_t channel) const {
  ZEqualizerResponseInput in;
  in.sampleRate = SampleRate;
  in.stages = &Stages;
  in.stageCount = StagesInUse;
  // MixMode counts only with Parallel set, the same rule as in Process.
  in.mixMode = Parallel ? MixMode : 0;
  in.highPass = HighPassActive;
  in.highPassCascade = &HighPassCascade;
  in.lowPass = LowPassActive;
  in.lowPassCascade = &LowPassCascade;
  return EqualizerResponse(in, x, channel);
}

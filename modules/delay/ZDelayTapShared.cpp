// The one routine every tap kernel hands shuffled stereo taps and other channel counts to:
// the same loops as the members, with the options read at run time.
#include "modules/delay/ZDelayTapKernel.h"

namespace ZDelayTapKernelDetail {

void RunShared(const O& options, ZDelay& core, State& s, double pan, double panStep, double gain, double gainStep,
               double saturation, double saturationStep, double feedback, double feedbackStep, int32_t tap,
               float* const* inputs, float* const* outputs, const float* const* bases, int32_t start, int32_t count) {
  const int32_t channels = core.GetChannelCount();
  if (channels <= 0 || count <= 0) return;
  const Dynamic opt(options);
  const TapLoops<Dynamic> loops{opt};
  if (!opt.smoothed) panStep = gainStep = feedbackStep = 0.0;
  if (!opt.saturation) saturation = saturationStep = 0.0;
  const float level = s.FreezeFade[tap];
  const float step = s.FreezeFadeStep[tap];
  const bool shuffle = s.ShuffleActive[tap] != 0;
  float reached;
  if (channels == 2) {
    reached = shuffle ? loops.Stereo<true>(s, pan, panStep, gain, gainStep, saturation, saturationStep, feedback,
                                           feedbackStep, tap, inputs, outputs, bases, start, count, level, step)
                      : loops.Stereo<false>(s, pan, panStep, gain, gainStep, saturation, saturationStep, feedback,
                                            feedbackStep, tap, inputs, outputs, bases, start, count, level, step);
  } else {
    reached = shuffle ? loops.PerChannel<true>(s, channels, gain, gainStep, saturation, saturationStep, feedback,
                                               feedbackStep, tap, inputs, outputs, bases, start, count, level, step)
                      : loops.PerChannel<false>(s, channels, gain, gainStep, saturation, saturationStep, feedback,
                                                feedbackStep, tap, inputs, outputs, bases, start, count, level, step);
  }
  if (opt.freeze) s.FreezeFade[tap] = reached;
}

} // namespace ZDelayTapKernelDetail

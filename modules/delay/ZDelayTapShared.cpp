// The one routine every tap kernel hands shuffled stereo taps and other channel counts to:
// the same loops as the members, with the options read at run time.
#include "modules/delay/ZDelayTapKernel.h"

namespace ZDelayTapKernelDetail {

namespace {

// Neither the two stages' lines nor the offset lines in use glide or crossfade in this call.
bool SteadyShuffled(const Dynamic& opt, const State& s, int32_t tap) {
  return Steady(s.Lines[tap][0]) && Steady(s.Lines[tap][1]) && Steady(s.ShuffleLines[tap][0]) &&
         Steady(s.ShuffleLines[tap][1]) && (!opt.offsetA || Steady(s.OffsetLines[tap][0])) &&
         (!opt.offsetB || Steady(s.OffsetLines[tap][1]));
}

} // namespace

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
  if (channels == 2 && shuffle && SteadyShuffled(opt, s, tap)) {
    // A shuffled tap whose lines stay put: their rings in locals, as the members' own loops.
    reached = loops.Stereo<true, RingAccess>(s, pan, panStep, gain, gainStep, saturation, saturationStep, feedback,
                                             feedbackStep, tap, inputs, outputs, bases, start, count, level, step);
  } else if (channels == 2) {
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

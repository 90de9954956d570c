/*
 * Readies the flanger's memory for a channel count and sample rate, so that later blocks can
 * change delay lengths within storage already held. Prepare sizes and clears the rings, passes
 * each delay line through Reserve, then zeroes the filter and saturator memories and the glide.
 */
#include "modules/flanger/ZFlangerState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The line keeps its length and content's place; its storage can hold `most` samples.
void Reserve(ZDelayLine& line, int32_t most) {
  const int32_t length = line.GetLength();
  if (most > length && line.GetAllocatedCount() < most) {
    const int32_t requested = line.GetRequestedLength();
    // Growing to the longest length and back leaves the larger storage behind; an empty line
    // returns to 0.
    line.SetLength(most);
    line.SetLength(length > 0 ? requested : 0);
  }
  if (line.GetLength() > 0) line.Zero();
}


} // namespace

void ZFlangerState::Prepare(int32_t channels, double sampleRate, double tenMilliseconds, bool sinc) {
  const int32_t C = std::max(channels, 0);
  const double fs = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
  Phase = 0.0;
  Increment = 0.0;
  Ramps.Setup(C, fs);

  const int32_t margin = sinc ? 39 : 5;
  // The upper bound keeps 2 * S + 2 + margin within int32_t.
  const double ten = std::isfinite(tenMilliseconds) ? std::clamp(tenMilliseconds, 0.0, 1.0e7) : 0.0;
  const int32_t S = int32_t(ten);
  // For 480 samples without sinc, 2 * 480 + 2 + 5 = 967 gives 1024. A power of two lets the ring
  // position wrap with a mask.
  int32_t size = 1;
  while (size < 2 * S + 2 + margin) size <<= 1;
  Rings.resize(size_t(C));
  for (ZInterpolatedRing& ring : Rings) {
    ring.ring.SetSize(size);
    ring.ring.Zero();
    ring.ring.SetPosition(0);
    ring.SetPoints(sinc);
  }
  RingSinc = sinc;

  PreDelays.resize(size_t(C));
  DryLines.resize(size_t(C));
  const int32_t longestPreDelay = int32_t(std::min(fs * kMaxPreDelay, 1.0e7));
  for (ZDelayLine& line : PreDelays) Reserve(line, std::max(longestPreDelay, 1));
  // A tape delay is at most the range, and the range at most S samples.
  for (ZDelayLine& line : DryLines) Reserve(line, S + 18);

  ZSetZeroedRecords(LowPassStates, C);
  ZSetZeroedRecords(HighPassStates, C);
  Saturator.EvenHarmonics = 1.0f;
  Saturator.Setup(5, 0.0, true, false);
  ZSetZeroedRecords(SaturatorStates, C);

  DelayedDry = false;
  CurrentRange = RangeTarget = RangeStep = LastTarget = 0.0;
}

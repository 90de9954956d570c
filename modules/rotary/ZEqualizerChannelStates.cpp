/*
 * Keeps equaliser and saturator states in step with the channel count; existing equaliser states
 * are reused, but all are reset on each call.
 */
#include "modules/rotary/ZEqualizerChannelStates.h"

#include "plugin/equalizer/ZDynamicEqualizer.h"

#include <algorithm>

ZEqualizerChannelStates::~ZEqualizerChannelStates() { saturatorStates.Free(); }

void ZEqualizerChannelStates::SetChannelCount(ZDynamicEqualizer& equalizer, int32_t n) {
  n = std::max(0, n);
  if (equalizerStates.Count() > n) equalizerStates.Truncate(n);
  while (equalizerStates.Count() < n) equalizerStates.Add(new ZDynamicEqualizerChannelState());
  for (ZDynamicEqualizerChannelState* state : equalizerStates) equalizer.ResetChannelState(*state);
  // Three channels reserve 4 and five reserve 8.
  int32_t capacity = n;
  if (n >= 3) {
    capacity = 4;
    while (capacity < n) capacity <<= 1;
  }
  if (n == 0) {
    saturatorStates.Free();
    return;
  }
  if (saturatorStates.Capacity() != capacity) {
    const bool growing = capacity > saturatorStates.Capacity();
    // Shrinking always resizes, while growing does so only when the present storage cannot hold n.
    if (!growing || saturatorStates.Capacity() < n) saturatorStates.SetCapacity(capacity);
  }
  saturatorStates.Forget();
  for (int32_t i = 0; i < n; ++i) saturatorStates.Append(ZSaturatorState{});
}

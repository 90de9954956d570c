/*
 * Returns a phaser state to silence at phase 0 for a channel count, treating a negative count, or
 * a rate not finite and positive, as 0.
 */
#include "modules/phaser/ZPhaserState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void ZPhaserState::Prepare(int32_t channels, double sampleRate) {
  const int32_t C = std::max(channels, 0);
  Phase = 0.0;
  Increment = 0.0;
  Ramps.Setup(C, std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0);
  ZSetZeroedRecords(FeedbackMemories, C);
  ZSetZeroedRecords(AllpassMemories, C);
  Saturator.EvenHarmonics = 1.0f;
  Saturator.Setup(5, 0.0, true, false);
  ZSetZeroedRecords(SaturatorStates, C);
}

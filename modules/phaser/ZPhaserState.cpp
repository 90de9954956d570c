#include "modules/phaser/ZPhaserState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// n zeroed records; storage of the same count is kept.
template <class Array>
void Clear(Array& array, int32_t n) {
  if (array.Count() != n) array.SetCount(n);
  if (n > 0) std::memset(static_cast<void*>(array.Items()), 0, sizeof(array[0]) * size_t(n));
}

} // namespace

void ZPhaserState::Prepare(int32_t channels, double sampleRate) {
  const int32_t C = std::max(channels, 0);
  Phase = 0.0;
  Increment = 0.0;
  Ramps.Setup(C, std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0);
  Clear(FeedbackMemories, C);
  Clear(AllpassMemories, C);
  Saturator.EvenHarmonics = 1.0f;
  Saturator.Setup(5, 0.0, true, false);
  Clear(SaturatorStates, C);
}

// The block processing of ZEqualizer.
#include "plugin/equalizer/ZEqualizer.h"

#include "library/core/containers/ZTempBuffer.h"
#include "library/dsp/ZFilterCascade.h"

#include <cstring>

namespace {

constexpr int32_t kStackFrames = 1024;

void Copy(float* to, const float* from, int32_t n) {
  if (to != from && n > 0) std::memmove(to, from, sizeof(float) * size_t(n));
}

void Add(float* to, const float* from, int32_t n) {
  for (int32_t i = 0; i < n; ++i) to[i] += from[i];
}

void Scale(float* to, float k, int32_t n) {
  for (int32_t i = 0; i < n; ++i) to[i] *= k;
}

} // namespace

void ZEqualizer::Process(int32_t channel, ZEqualizerChannelState* state, const float* x, float* y, int32_t n) {
  if (n <= 0) return;
  if (!state) {
    Copy(y, x, n);
    return;
  }
  const int32_t stages = StagesInUse;
  // Within the capacity PrepareChannelState reserved this allocates nothing; entries
  // added or dropped are zeroed.
  const size_t had = state->Stages.size();
  if (size_t(stages) < had)
    for (size_t i = size_t(stages); i < had; ++i) state->Stages[i] = BiquadState{};
  state->Stages.resize(size_t(stages));
  const int32_t ch = channel & 1;
  const float* cur = x;
  if (stages > 0 && Parallel && MixMode != 0) {
    alignas(32) float stack1[kStackFrames];
    alignas(32) float stack2[kStackFrames];
    ZTempBuffer pool1;
    ZTempBuffer pool2;
    float* t1 = stack1;
    float* t2 = stack2;
    if (n > kStackFrames) {
      t1 = static_cast<float*>(pool1.Acquire(n * int32_t(sizeof(float)))->data);
      t2 = static_cast<float*>(pool2.Acquire(n * int32_t(sizeof(float)))->data);
    }
    float* sum = x == y ? t2 : y;
    for (int32_t i = 0; i < stages; ++i) {
      ZEqualizerStage& stage = Stages[i];
      float* to = i == 0 ? sum : t1;
      if (stage.ActiveOnChannel[ch]) BiquadFloat(&stage.Section, &state->Stages[size_t(i)], x, to, n);
      else std::memcpy(to, x, sizeof(float) * size_t(n));
      if (i > 0) Add(sum, t1, n);
    }
    if (sum != y) std::memcpy(y, sum, sizeof(float) * size_t(n));
    if (MixMode != 2) Scale(y, 1.0f / float(stages), n);
    cur = y;
  } else if (stages > 0) {
    ZEqualizerStage& first = Stages[0];
    if (first.ActiveOnChannel[ch]) BiquadFloat(&first.Section, &state->Stages[0], x, y, n);
    else Copy(y, x, n);
    for (int32_t i = 1; i < stages; ++i) {
      ZEqualizerStage& stage = Stages[i];
      if (stage.ActiveOnChannel[ch]) BiquadFloat(&stage.Section, &state->Stages[size_t(i)], y, y, n);
    }
    cur = y;
  }
  if (HighPassActive) {
    ProcessFilterCascade(HighPassCascade.Stages, state->HighPass, HighPassCascade.Count, cur, y, n, true);
    cur = y;
  }
  if (LowPassActive) {
    ProcessFilterCascade(LowPassCascade.Stages, state->LowPass, LowPassCascade.Count, cur, y, n, true);
    cur = y;
  }
  Copy(y, cur, n);
}

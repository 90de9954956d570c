// The block processing of ZEqualizer.
#include "plugin/equalizer/ZEqualizer.h"

#include "library/dsp/ZFilterCascade.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kStackFrames = 1024;

// memmove allows the two buffers to overlap; the same pointer needs no work.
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

// Runs one channel's block: bands first, then high-pass, then low-pass, with the filter memory
// kept in state between calls. cur names the buffer that holds the latest result, x until
// something has written y.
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
    // The parallel sums in stack scratch, kStackFrames at a time: processing borrows
    // nothing another thread could be holding.
    alignas(32) float t1[kStackFrames];
    alignas(32) float t2[kStackFrames];
    for (int32_t at = 0; at < n; at += kStackFrames) {
      const int32_t m = std::min(kStackFrames, n - at);
      const float* in = x + at;
      float* out = y + at;
      // In place, the first stage must not write to out, as later stages still read the input from
      // it; the sum then builds in t2.
      float* sum = x == y ? t2 : out;
      for (int32_t i = 0; i < stages; ++i) {
        ZEqualizerStage& stage = Stages[i];
        float* to = i == 0 ? sum : t1;
        if (stage.ActiveOnChannel[ch]) BiquadFloat(&stage.Section, &state->Stages[size_t(i)], in, to, m);
        else std::memcpy(to, in, sizeof(float) * size_t(m));
        if (i > 0) Add(sum, t1, m);
      }
      if (sum != out) std::memcpy(out, sum, sizeof(float) * size_t(m));
      // Divides by the stage count, switched-off ones included; mode 2 keeps the plain sum.
      if (MixMode != 2) Scale(out, 1.0f / float(stages), m);
    }
    cur = y;
  } else if (stages > 0) {
    ZEqualizerStage& first = Stages[0];
    // The first stage moves the signal from x to y; the others work in place on y.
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
  // Does work only if no stage or cut ran and cur is still x.
  Copy(y, cur, n);
}

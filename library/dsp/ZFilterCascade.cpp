#include "library/dsp/ZFilterCascade.h"

#include "library/dsp/ZBiquadFilter.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kChunk = 256;
constexpr double kLimit = 100000.0;

// min(y, limit) then max(., -limit), the bound winning when a comparison fails: NaN
// becomes +limit. The test in front keeps the two comparisons off the recursion's
// critical path for the values that need no limit.
inline double Limit(double y) {
  if (std::fabs(y) <= kLimit) [[likely]]
    return y;
  y = y < kLimit ? y : kLimit;
  return y > -kLimit ? y : -kLimit;
}

// G consecutive stages over a chunk in place, sample by sample: stage k of one sample
// overlaps stage k + 1 of the sample before, so the recursions of the group run side by
// side. Each output sums its feed-forward terms and y2 first and adds C1 y1 last, which
// leaves one product and one sum on the path from one output to the next.
template <int G, class StageAt, class HistoryAt>
void RunGroup(StageAt stage, HistoryAt history, int first, double* x, int count) {
  double b0[G], b1[G], b2[G], c1[G], c2[G], x1[G], x2[G], y1[G], y2[G];
  for (int k = 0; k < G; ++k) {
    const ZBiquadFilter& f = stage(first + k);
    const BiquadState& h = history(first + k);
    b0[k] = f.B0, b1[k] = f.B1, b2[k] = f.B2, c1[k] = f.C1, c2[k] = f.C2;
    x1[k] = h.x1, x2[k] = h.x2, y1[k] = h.y1, y2[k] = h.y2;
  }
  for (int i = 0; i < count; ++i) {
    double v = x[i];
    for (int k = 0; k < G; ++k) {
      const double y = Limit((b0[k] * v + b1[k] * x1[k] + b2[k] * x2[k] + c2[k] * y2[k]) + c1[k] * y1[k]);
      x2[k] = x1[k];
      x1[k] = v;
      y2[k] = y1[k];
      y1[k] = y;
      v = y;
    }
    x[i] = v;
  }
  for (int k = 0; k < G; ++k) {
    BiquadState& h = history(first + k);
    h.x1 = x1[k], h.x2 = x2[k], h.y1 = y1[k], h.y2 = y2[k];
  }
}

template <class StageAt, class HistoryAt>
void Cascade(StageAt stage, HistoryAt history, int stageCount, const float* in, float* out, int count) {
  if (count <= 0) return;
  if (stageCount <= 0) {
    if (in != out) std::memmove(out, in, size_t(count) * sizeof(float));
    return;
  }
  double chunk[kChunk];
  for (int done = 0; done < count; done += kChunk) {
    const int n = count - done < kChunk ? count - done : kChunk;
    for (int i = 0; i < n; ++i) chunk[i] = double(in[done + i]);
    int s = 0;
    for (; s + 4 <= stageCount; s += 4) RunGroup<4>(stage, history, s, chunk, n);
    switch (stageCount - s) {
      case 3: RunGroup<3>(stage, history, s, chunk, n); break;
      case 2: RunGroup<2>(stage, history, s, chunk, n); break;
      case 1: RunGroup<1>(stage, history, s, chunk, n); break;
      default: break;
    }
    for (int i = 0; i < n; ++i) out[done + i] = float(chunk[i]);
  }
}

} // namespace

int ProcessFilterCascade(ZBiquadFilter* stages, BiquadState* histories, int stageCount, const float* in, float* out,
                         int count, bool /*allowPairs*/) {
  Cascade([stages](int s) -> ZBiquadFilter& { return stages[s]; },
          [histories](int s) -> BiquadState& { return histories[s]; }, stageCount, in, out, count);
  return 0;
}

int ProcessFilterCascadeIndirect(ZBiquadFilter** stages, BiquadState** histories, int stageCount, const float* in,
                                 float* out, int count, bool /*allowPairs*/) {
  Cascade([stages](int s) -> ZBiquadFilter& { return *stages[s]; },
          [histories](int s) -> BiquadState& { return *histories[s]; }, stageCount, in, out, count);
  return 0;
}

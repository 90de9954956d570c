#include "library/kernels/ZVectorInterpolate.h"

#include <cstring>
#include <memory>

namespace {

constexpr double kFixedOne = 4294967296.0;
constexpr int kStackPositions = 1024;

ResamplePosition FromFixed(int64_t v) {
  return ResamplePosition{uint32_t(uint64_t(v)), int32_t(uint32_t(uint64_t(v) >> 32))};
}

float Cubic(float ym1, float y0, float y1, float y2, float t) {
  const float a = 3.0f * (y0 - y1) - ym1 + y2;
  const float b = ym1 + 2.0f * y1 - (5.0f * y0 + y2) / 2.0f;
  const float c = (y1 - ym1) / 2.0f;
  return ((t / 2.0f * a + b) * t + c) * t + y0;
}

} // namespace

SORVELIN_KERNEL_POINTER(ZResampleCubicFn, ResampleCubic, ResampleCubicScalar);

int64_t FillResamplePositions(ResamplePosition* positions, int count, int64_t start, int64_t step, int64_t end,
                              int* usable) {
  if (count <= 0) {
    *usable = count;
    return start;
  }
  int64_t p = start;
  for (int i = 0;; ++i) {
    positions[i] = FromFixed(p);
    // Wrapping addition: a position past the 64-bit range simply fails the end test.
    p = int64_t(uint64_t(p) + uint64_t(step));
    if (p > end) {
      *usable = i;
      return p;
    }
    if (i + 1 == count) {
      *usable = count;
      return p;
    }
  }
}

void ResampleCubicAtPositions(CubicSourceRef source, float* out, const ResamplePosition* positions, int count) {
  const float* s = source.samples;
  for (int i = 0; i < count; ++i) {
    const int64_t k = positions[i].index;
    const float t = float(double(positions[i].fraction) * (1.0 / kFixedOne));
    out[i] = Cubic(s[k], s[k + 1], s[k + 2], s[k + 3], t);
  }
}

void ResampleCubicScalar(float* out, int count, const float* source, int length, double start, double step) {
  if (count <= 0) return;
  ResamplePosition onStack[kStackPositions];
  std::unique_ptr<ResamplePosition[]> onHeap;
  ResamplePosition* positions = onStack;
  if (count > kStackPositions) {
    onHeap.reset(new ResamplePosition[size_t(count)]);
    positions = onHeap.get();
  }
  int usable = 0;
  FillResamplePositions(positions, count, int64_t(start * kFixedOne), int64_t(step * kFixedOne),
                        int64_t(double(length) * kFixedOne), &usable);
  ResampleCubicAtPositions(CubicSourceRef{source - 1, 1}, out, positions, usable);
  if (usable < count) std::memset(out + usable, 0, size_t(count - usable) * sizeof(float));
}

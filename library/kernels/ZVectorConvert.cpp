#include "library/kernels/ZVectorConvert.h"

namespace {

// One variant so far; every thread that resolves stores the same value.
void ResolveClamp(float* out, const float* in, int count, float lo, float hi) {
  g_Clamp.store(ClampScalar, std::memory_order_relaxed);
  ClampScalar(out, in, count, lo, hi);
}

void ResolveDeinterleaveStereo(float* left, float* right, const float* in, int count) {
  g_DeinterleaveStereo.store(DeinterleaveStereoScalar, std::memory_order_relaxed);
  DeinterleaveStereoScalar(left, right, in, count);
}

} // namespace

std::atomic<ZClampFn> g_Clamp{ResolveClamp};
std::atomic<ZDeinterleaveStereoFn> g_DeinterleaveStereo{ResolveDeinterleaveStereo};

void ClampScalar(float* out, const float* in, int count, float lo, float hi) {
  for (int i = 0; i < count; ++i) {
    float t = in[i];
    t = t < hi ? t : hi;
    out[i] = t > lo ? t : lo;
  }
}

void DeinterleaveStereoScalar(float* left, float* right, const float* in, int count) {
  const int frames = count / 2;
  for (int i = 0; i < frames; ++i) {
    left[i] = in[2 * i];
    right[i] = in[2 * i + 1];
  }
}

// The AVX2 level's lane functions (ZLaneMath.h) over arrays, for the lane tests: whole
// groups of `width` lanes (4 or 8), the rest left untouched.
#pragma GCC target("avx2,fma")
#define ZSIMD_AVX2 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZLaneMath.h"

using namespace zsimd_avx2;

template <class L, bool kLog>
static void Lanes(float* out, const float* in, int count) {
  for (int i = 0; i + L::W <= count; i += L::W)
    L::Store(out + i, kLog ? zlane::Log(L{}, L::Load(in + i)) : zlane::Exp(L{}, L::Load(in + i)));
}

void LaneExpAvx2(float* out, const float* in, int count, int width) {
  if (width == 4) Lanes<zlane::L4, false>(out, in, count);
  else Lanes<zlane::L8, false>(out, in, count);
}
void LaneLogAvx2(float* out, const float* in, int count, int width) {
  if (width == 4) Lanes<zlane::L4, true>(out, in, count);
  else Lanes<zlane::L8, true>(out, in, count);
}

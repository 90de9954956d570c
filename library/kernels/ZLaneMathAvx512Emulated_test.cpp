// The AVX-512 level's lane functions (ZLaneMath.h) over arrays, the 16-lane form on
// 256-bit halves, for the lane tests: whole groups of `width` lanes (4, 8 or 16).
#pragma GCC target("avx2,fma")
#define ZSIMD_AVX512_EMULATED 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZLaneMath.h"

using namespace zsimd_avx512_emulated;

template <class L, bool kLog>
static void Lanes(float* out, const float* in, int count) {
  for (int i = 0; i + L::W <= count; i += L::W)
    L::Store(out + i, kLog ? zlane::Log(L{}, L::Load(in + i)) : zlane::Exp(L{}, L::Load(in + i)));
}

void LaneExpAvx512Emulated(float* out, const float* in, int count, int width) {
  if (width == 4) Lanes<zlane::L4, false>(out, in, count);
  else if (width == 8) Lanes<zlane::L8, false>(out, in, count);
  else Lanes<zlane::L16, false>(out, in, count);
}
void LaneLogAvx512Emulated(float* out, const float* in, int count, int width) {
  if (width == 4) Lanes<zlane::L4, true>(out, in, count);
  else if (width == 8) Lanes<zlane::L8, true>(out, in, count);
  else Lanes<zlane::L16, true>(out, in, count);
}

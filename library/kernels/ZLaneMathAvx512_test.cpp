// The AVX-512 level's lane functions (ZLaneMath.h) over arrays in the real 512-bit forms,
// for the lane tests where the processor has AVX-512 F, DQ, BW and VL: whole groups of
// `width` lanes (4, 8 or 16; the 16 lanes take the 14-bit reciprocal estimate).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512vl,avx512dq,avx512bw,avx2,fma"))), apply_to = function)
#else
#pragma GCC target("avx512f,avx512vl,avx512dq,avx512bw,avx2,fma")
#endif
#define ZSIMD_AVX512 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZLaneMath.h"

using namespace zsimd_avx512;

// function: 0 exp, 1 log, 2 sine, 3 cosine, 4 a^b, 5 tanh, 6 atan.
template <class L>
static void Lanes(int function, float* out, const float* a, const float* b, int count) {
  for (int i = 0; i + L::W <= count; i += L::W) {
    const typename L::F x = L::Load(a + i);
    typename L::F y;
    switch (function) {
      case 0: y = zlane::Exp(L{}, x); break;
      case 1: y = zlane::Log(L{}, x); break;
      case 2: y = zlane::Sin(L{}, x); break;
      case 3: y = zlane::Cos(L{}, x); break;
      case 5: y = zlane::Tanh(L{}, x); break;
      case 6: y = zlane::Atan(L{}, x); break;
      default: y = zlane::Pow(L{}, x, L::Load(b + i)); break;
    }
    L::Store(out + i, y);
  }
}

void LaneFunctionAvx512(int function, float* out, const float* a, const float* b, int count, int width) {
  if (width == 4) Lanes<zlane::L4>(function, out, a, b, count);
  else if (width == 8) Lanes<zlane::L8>(function, out, a, b, count);
  else Lanes<zlane::L16>(function, out, a, b, count);
}

// The double lanes: function 0 exp, 1 log, 2 sine over whole groups of `width` lanes.
template <class L>
static void Lanes(int function, double* out, const double* a, int count) {
  for (int i = 0; i + L::W <= count; i += L::W) {
    const typename L::F x = L::Load(a + i);
    L::Store(out + i, function == 0 ? zlane::ExpDouble(L{}, x) : function == 1 ? zlane::LogDouble(L{}, x)
                                                                               : zlane::SinDouble(L{}, x));
  }
}

void LaneDoubleFunctionAvx512(int function, double* out, const double* a, int count, int width) {
  if (width == 2) Lanes<zlane::D2>(function, out, a, count);
  else if (width == 4) Lanes<zlane::D4>(function, out, a, count);
  else Lanes<zlane::D8>(function, out, a, count);
}

#if defined(__clang__)
#pragma clang attribute pop
#endif

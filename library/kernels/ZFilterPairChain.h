// ZFilterPairChain.h
//
// Two fourth-order sections (pairs of ZBiquadKernels.h) in series over a double block in
// place, as BiquadPairDouble twice, but with the second pair one step of four samples
// behind the first inside one loop, so the two recursions run side by side instead of
// one after the other. Called through its kernel pointer (ZKernelResolver.h):
//
//   BiquadTwoPairsDouble(first, firstHistory8, second, secondHistory8, chunk, n);
//
// The histories are laid out as BiquadPairDouble's. The SSE2 copy is BiquadPairDouble
// twice; the AVX copies equal that within rounding (each block of four the same matrix
// step, a block that needs the limit redone sample by sample). A count of 0 or less does
// nothing. Real-time safe: no allocation; a stale pair matrix is rebuilt under its lock,
// which is only tried (RefreshPairMatrix).
#pragma once

#include "library/kernels/ZBiquadKernels.h"

using ZBiquadTwoPairsDoubleFn = void (*)(ZFilterPairState* first, double* firstHistory8, ZFilterPairState* second,
                                         double* secondHistory8, double* signal, int count);

extern ZKernelPointer<ZBiquadTwoPairsDoubleFn> g_BiquadTwoPairsDouble;

inline void BiquadTwoPairsDouble(ZFilterPairState* first, double* firstHistory8, ZFilterPairState* second,
                                 double* secondHistory8, double* signal, int count) {
  g_BiquadTwoPairsDouble(first, firstHistory8, second, secondHistory8, signal, count);
}

// The reference: BiquadPairDoubleScalar for the first pair, then for the second.
void BiquadTwoPairsDoubleScalar(ZFilterPairState* first, double* firstHistory8, ZFilterPairState* second,
                                double* secondHistory8, double* signal, int count);

#define ZFILTER_PAIR_CHAIN_COPY(S)                                                                                 \
  void BiquadTwoPairsDouble##S(ZFilterPairState* first, double* firstHistory8, ZFilterPairState* second,          \
                               double* secondHistory8, double* signal, int count);
ZFILTER_PAIR_CHAIN_COPY(Sse2)
ZFILTER_PAIR_CHAIN_COPY(Avx2)
ZFILTER_PAIR_CHAIN_COPY(Avx512)
ZFILTER_PAIR_CHAIN_COPY(Avx512Emulated)  // test builds: the AVX-512 body on 256-bit halves
#undef ZFILTER_PAIR_CHAIN_COPY

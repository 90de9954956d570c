// ZFilterPairChainSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZFilterPairChain.h (see ZSimd.h).
// The AVX copies step each pair four samples at a time from its block matrix with
// BiquadPairDouble's own step (ZPairBlocksSimd.h).
#include "library/kernels/ZBiquadStep.h"
#include "library/kernels/ZFilterPairChain.h"


using namespace zbiquad;

#if !defined(ZSIMD_SSE2)
#include "library/kernels/ZPairBlocksSimd.h"
#endif

void ZSIMD_COPY(BiquadTwoPairsDouble)(ZFilterPairState* first, double* firstHistory8, ZFilterPairState* second,
                                      double* secondHistory8, double* signal, int count) {
  if (count <= 0) return;
#if defined(ZSIMD_SSE2)
  BiquadPairDoubleSse2(first, firstHistory8, signal, count);
  BiquadPairDoubleSse2(second, secondHistory8, signal, count);
#else
  using namespace ZSIMD_NAMESPACE;
  const int blocks = count & ~3;
  // Both matrices must be current; a pair whose lock another channel holds for its
  // rebuild leaves the work to BiquadPairDouble, which does not wait for it either.
  if (blocks >= 8 && RefreshPairMatrix(first, g_BuildBiquadPairBlockMatrix.Get()) &&
      RefreshPairMatrix(second, g_BuildBiquadPairBlockMatrix.Get())) {
    PairBlocks a(first, firstHistory8), b(second, secondHistory8);
    // The second pair takes the first pair's block from the step before.
    __m256d pending = a.Step(_mm256_loadu_pd(signal));
    for (int i = 4; i < blocks; i += 4) {
      const __m256d next = a.Step(_mm256_loadu_pd(signal + i));
      _mm256_storeu_pd(signal + i - 4, b.Step(pending));
      pending = next;
    }
    _mm256_storeu_pd(signal + blocks - 4, b.Step(pending));
    a.History().Store(firstHistory8);
    b.History().Store(secondHistory8);
    signal += blocks;
    count -= blocks;
  }
  g_BiquadPairDouble(first, firstHistory8, signal, count);
  g_BiquadPairDouble(second, secondHistory8, signal, count);
#endif
}

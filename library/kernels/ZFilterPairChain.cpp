/*
 * Defines the kernel pointer for two filter pairs in series and the scalar reference, which sends
 * the whole block through the first pair before the second.
 */
#include "library/kernels/ZFilterPairChain.h"

SORVELIN_KERNEL_POINTER(ZBiquadTwoPairsDoubleFn, BiquadTwoPairsDouble, BiquadTwoPairsDoubleSse2,
                        BiquadTwoPairsDoubleAvx2, BiquadTwoPairsDoubleAvx512);

void BiquadTwoPairsDoubleScalar(ZFilterPairState* first, double* firstHistory8, ZFilterPairState* second,
                                double* secondHistory8, double* signal, int count) {
  BiquadPairDoubleScalar(first, firstHistory8, signal, count);
  BiquadPairDoubleScalar(second, secondHistory8, signal, count);
}

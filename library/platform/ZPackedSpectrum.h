// ZPackedSpectrum.h
//
// Products of two real spectra in the packed layout of ZRealFFT (R(0) and R(N/2) first,
// then Re(k), Im(k) for k = 1 .. N/2 - 1): the frequency-domain step of a convolution.
// The two leading values are real and multiply as such; every following pair is a
// complex number.
//
//   PackedSpectrumMultiply(product, signal, response0, 2 * P);
//   PackedSpectrumMultiplyAdd(product, older, response1, 2 * P);
//
// `count` is the number of floats (N), even; odd or non-positive counts do nothing. Each
// complex product is (ar br - ai bi, ar bi + ai br) with every product rounded before the
// sum (no fused multiply-add), so the scalar reference, the SSE2 and the AVX2 copies give
// the same bits. `out` may be `a` or `b`; other overlaps are not supported. Copies are
// chosen once by DispatchLevel(). Real-time safe: no allocation, no lock, any thread.
#pragma once

#include <cstdint>

// out = a x b.
void PackedSpectrumMultiply(float* out, const float* a, const float* b, int32_t count);
// acc = acc + a x b.
void PackedSpectrumMultiplyAdd(float* acc, const float* a, const float* b, int32_t count);

// The written-out references and the compiled copies, for tests and benchmarks.
void PackedSpectrumMultiplyScalar(float* out, const float* a, const float* b, int32_t count);
void PackedSpectrumMultiplyAddScalar(float* acc, const float* a, const float* b, int32_t count);
void PackedSpectrumMultiplySse2(float* out, const float* a, const float* b, int32_t count);
void PackedSpectrumMultiplyAddSse2(float* acc, const float* a, const float* b, int32_t count);
void PackedSpectrumMultiplyAvx2(float* out, const float* a, const float* b, int32_t count);
void PackedSpectrumMultiplyAddAvx2(float* acc, const float* a, const float* b, int32_t count);

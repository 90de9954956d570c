// ZBilinearRow.h
//
// One destination row of bilinear samples between two source rows: sample i mixes the
// pixels columns[i] and columns[i] + 1 of both rows with the 8-bit weights weights[i]
// (across) and wy (down), all four bytes, exactly as ZSampleBilinear does. The scaled blit
// fills its sample buffer with it. SSE2 copy two samples a step; the scalar reference is
// the sampler's own arithmetic.
//
//   SampleBilinearRow(row0, row1, columns, weights, wy, samples, count);
//
// columns[i] + 1 must lie inside the rows. No allocation; any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

#include <cstdint>

using ZBilinearRowFn = void (*)(const uint32_t* row0, const uint32_t* row1, const int32_t* columns,
                                const uint8_t* weights, uint32_t wy, uint32_t* samples, int32_t count);

extern ZKernelPointer<ZBilinearRowFn> g_SampleBilinearRow;

inline void SampleBilinearRow(const uint32_t* row0, const uint32_t* row1, const int32_t* columns,
                              const uint8_t* weights, uint32_t wy, uint32_t* samples, int32_t count) {
  g_SampleBilinearRow(row0, row1, columns, weights, wy, samples, count);
}

void SampleBilinearRowScalar(const uint32_t* row0, const uint32_t* row1, const int32_t* columns,
                             const uint8_t* weights, uint32_t wy, uint32_t* samples, int32_t count);
void SampleBilinearRowSse2(const uint32_t* row0, const uint32_t* row1, const int32_t* columns,
                           const uint8_t* weights, uint32_t wy, uint32_t* samples, int32_t count);

#include "library/gui/drawer/ZBilinearRow.h"

#include "library/gui/graphics/ZBitmapSampler.h"

void SampleBilinearRowScalar(const uint32_t* row0, const uint32_t* row1, const int32_t* columns,
                             const uint8_t* weights, uint32_t wy, uint32_t* samples, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x0 = columns[i];
    const uint32_t wx = weights[i];
    samples[i] = zsampler::MixPixels(zsampler::MixPixels(row0[x0], row0[x0 + 1], wx),
                                     zsampler::MixPixels(row1[x0], row1[x0 + 1], wx), wy);
  }
}

// The SSE2 copy serves every level (the AVX2 machines gain little from wider lanes with
// two scattered loads per sample).
SORVELIN_KERNEL_POINTER(ZBilinearRowFn, SampleBilinearRow, SampleBilinearRowSse2, SampleBilinearRowSse2,
                        SampleBilinearRowSse2);

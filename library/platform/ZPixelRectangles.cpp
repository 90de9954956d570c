/*
 * Fills and copies rectangles of 32-bit pixels row by row, stepping between rows by strides
 * counted in pixels. Fills use aligned SSE2 stores with single pixels at the row ends, and copies
 * choose a row order that suits overlapping buffers.
 */
#include "library/platform/ZPixelRectangles.h"

#include <emmintrin.h>

#include <cstring>

// Each row finds its own alignment, since a stride need not be a multiple of four pixels. A row of
// 23 pixels starting 8 bytes past a boundary takes 2 single pixels, one block of 16, one vector of
// 4 and 1 last pixel.
void ZPixelFill32(uint32_t* dst, int64_t stride, int32_t width, int32_t height, uint32_t value) {
  if (width <= 0 || height <= 0) return;
  const __m128i v = _mm_set1_epi32(int32_t(value));
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* p = dst + y * stride;
    int32_t x = 0;
    // Up to the first 16-byte boundary, then whole vectors.
    while (x < width && (reinterpret_cast<uintptr_t>(p + x) & 15) != 0) p[x++] = value;
    for (; x + 16 <= width; x += 16) {
      // The aligned store faults on an address that is not a multiple of 16, so the single-pixel
      // loop must come first.
      _mm_store_si128(reinterpret_cast<__m128i*>(p + x), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(p + x + 4), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(p + x + 8), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(p + x + 12), v);
    }
    for (; x + 4 <= width; x += 4) _mm_store_si128(reinterpret_cast<__m128i*>(p + x), v);
    for (; x < width; ++x) p[x] = value;
  }
}

void ZPixelCopy32(uint32_t* dst, int64_t dstStride, const uint32_t* src, int64_t srcStride, int32_t width,
                  int32_t height) {
  if (width <= 0 || height <= 0) return;
  const size_t bytes = size_t(width) * 4;
  // Overlapping rows of one buffer: walk upwards when the destination lies below.
  if (dst > src && dst < src + int64_t(height) * srcStride) {
    // With the destination one row after the source, going forwards would overwrite row 1 before
    // it was read. The last row therefore moves first.
    for (int32_t y = height - 1; y >= 0; --y) std::memmove(dst + y * dstStride, src + y * srcStride, bytes);
    return;
  }
  for (int32_t y = 0; y < height; ++y) std::memmove(dst + y * dstStride, src + y * srcStride, bytes);
}

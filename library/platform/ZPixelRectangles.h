// ZPixelRectangles.h
//
// Rectangles of 4-byte pixels: set every pixel to one value, and copy between buffers with
// their own row strides (in pixels). The bitmaps' plain fills and copies go through them.
//
//   ZPixelFill32(pixels + x + y * width, width, w, h, 0xFF336699);
//   ZPixelCopy32(dst, dstStride, src, srcStride, w, h);   // rows may not overlap
//
// A width or height of 0 or less does nothing. No allocation; any thread.
#pragma once

#include <cstdint>

void ZPixelFill32(uint32_t* dst, int64_t stride, int32_t width, int32_t height, uint32_t value);
// Rows are moved as with memmove, so a copy within one buffer is safe when the source rows
// lie below the destination rows or in the same rows.
void ZPixelCopy32(uint32_t* dst, int64_t dstStride, const uint32_t* src, int64_t srcStride, int32_t width,
                  int32_t height);

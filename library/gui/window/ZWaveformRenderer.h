// ZWaveformRenderer.h
//
// Draws the channels of a sample buffer into a bitmap as lines (few samples per pixel)
// or min-max columns (more samples than pixels), even channels in one colour and odd
// ones in another, on a linear, squared or logarithmic value scale; and the small
// antialiased line it uses, which averages its colour into pixels already drawn so that
// overlapping channels stay visible.
//
//   ZWaveformRenderer::DrawWaveform(samples, bitmap, false, 0, samples.GetLength() - 1, -1.0, 1.0,
//                                   0xFF40C0FFu, 0xFFFFC040u, 0);
//
// Any thread that owns the bitmap; no allocation.
#pragma once

#include <cstdint>

class ZBitmap;
class ZSampleBuffer;

class ZWaveformRenderer {
public:
  // Scale modes: 0 linear, 1 |x|, 2 x squared, 3 80 dB and 4 120 dB onto 0..1.
  static double MapValue(double x, int32_t scaleMode);
  // Throws "Bitmap is not initialized." for a bitmap without pixels; a buffer without
  // frames, or a value range of no size, draws nothing. The frames are limited to the
  // buffer.
  static void DrawWaveform(ZSampleBuffer& buffer, ZBitmap& bitmap, bool vertical, int32_t firstFrame,
                           int32_t lastFrame, double minimum, double maximum, uint32_t evenColor, uint32_t oddColor,
                           int32_t scaleMode);
  // From the bitmap's pen position to (x, y) unless both are equal; the pen moves there.
  static void LineTo(ZBitmap& bitmap, int32_t x, int32_t y, uint32_t color, uint8_t alpha);
  // Antialiased, clipped to the bitmap's clip rectangle: each step along the longer axis
  // splits the coverage between the two pixels across the line.
  static void DrawLineAA(ZBitmap& bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color,
                         uint8_t alpha);
  // Into an empty (alpha 0) pixel the colour with alpha a; otherwise the average of the
  // two colours mixed in by a, the pixel's alpha kept.
  static void BlendPixel(uint32_t& pixel, uint32_t color, uint8_t alpha);
};

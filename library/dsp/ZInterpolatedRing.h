// ZInterpolatedRing.h
//
// A power-of-two ring read at fractional positions, for modulated delays (flanger,
// chorus, signal merger). The ring's position is its write index; a read at x looks
// `readOffset` samples behind it, which leaves room for the interpolation points.
// Owners size and fill the ring themselves.
//
//   ZInterpolatedRing line;
//   line.ring.SetSize(1024); line.ring.Zero();
//   line.SetPoints(false);                        // 5 points, read offset 1024 - 3
//   float y = ZRingBuffer::ReadCubic(line, 12.25);
//
// Not synchronised; reads never allocate.
#pragma once

#include "library/dsp/ZRingBuffer.h"

struct ZInterpolatedRing {
  ZRingBuffer ring;
  int32_t usableLength = 0;   // ring size minus points
  int32_t points = 0;         // 39 with sinc, else 5
  bool sinc = false;
  double ringSize = 0.0;
  double readOffset = 0.0;    // ring size - points + points / 2

  // Takes the ring's current length as its size and derives the other fields.
  void SetPoints(bool withSinc) {
    sinc = withSinc;
    points = withSinc ? 39 : 5;
    usableLength = ring.GetLength() - points;
    ringSize = double(ring.GetLength());
    readOffset = ringSize - double(points) + double(points / 2);
  }

  // The windowed-sinc read over 39 points at x plus the read offset. Stand-in until the
  // flanger's sinc kernel exists: the four-point cubic read at the same position.
  static float ReadSinc(const ZInterpolatedRing& line, double x) { return ZRingBuffer::ReadCubic(line, x); }
};

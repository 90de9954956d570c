// ZInterpolatedRing.h
//
// A power-of-two ring read at fractional positions, for modulated delays (flanger,
// chorus, signal merger). The ring's position is its write index; a read at x looks
// `readOffset` samples behind it, which leaves room for the interpolation points.
// Owners size and fill the ring themselves, and choose the reader by the kind the ring
// was sized for (`sinc`): a ring sized with the 5-point margin must not be read by the
// 37-point sinc reader, which would reach the samples just written.
//
//   ZInterpolatedRing line;
//   line.ring.SetSize(1024); line.ring.Zero();
//   line.SetPoints(false);                        // 5 points, read offset 1024 - 3
//   float y = ZRingBuffer::ReadCubic(line, 12.25);
//   line.SetPoints(true);                         // 39 points, read offset 1024 - 20
//   float z = ReadSincInterpolated(line, -7.5);   // 20 + 7.5 samples behind the write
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

  // The windowed-sinc read at x plus the read offset (ReadSincInterpolated).
  static float ReadSinc(const ZInterpolatedRing& line, double x);
};

// The band-limited value between ring samples `index` and `index` + 1 (any integer: it is
// wrapped into the ring, whose length must be a power of two) at `fraction` in [0, 1):
// w(f) s[j] + sum over k = 1..18 of w(k + f) s[j - k] + w(k - f) s[j + k], summed in
// double precision, with w the resampler's windowed-sinc table (ResampleSincTable, 128
// entries per sample of distance) read with linear interpolation. Rings longer than 36
// samples are read in place away from their ends; elsewhere the 37 indices are wrapped.
float ReadSincInterpolated(const ZInterpolatedRing& line, int32_t index, double fraction);
// The same at x + the read offset behind the write index: the integer part (floor) plus
// the write index and the fraction.
float ReadSincInterpolated(const ZInterpolatedRing& line, double x);

// ZDelayCursor.h
//
// A ring's samples, length and position held in locals for a sample loop, written back
// once after it. ZDelayCursor uses a ZRingBuffer as a fixed delay of its length (the
// sample at the position is read, the new one stored there, the position advances and
// wraps at the length); ZModulatedRingCursor writes a power-of-two modulation ring and
// reads it at fractional positions behind the write index with the reader the ring was
// sized for (ZInterpolatedRing).
//
//   ZDelayCursor dry(state.DryLines[c]);
//   for (...) out[i] = dry.Exchange(in[i]);
//   dry.Store(state.DryLines[c]);
//
// Audio thread; no allocation. The ring must have a length of at least 1.
#pragma once

#include "library/dsp/ZInterpolatedRing.h"
#include "library/dsp/ZRingBuffer.h"

#include <cmath>
#include <cstdint>

struct ZDelayCursor {
  explicit ZDelayCursor(ZRingBuffer& ring)
      : samples(ring.Samples()), length(ring.GetLength()), position(ring.GetPosition()) {}
  // The sample `length` writes old; x takes its place.
  float Exchange(float x) {
    const float y = samples[position];
    samples[position] = x;
    if (++position >= length) position = 0;
    return y;
  }
  float Peek() const { return samples[position]; }
  void Store(ZRingBuffer& ring) const { ring.SetPosition(position); }

  float* samples;
  int32_t length;
  int32_t position;
};

struct ZModulatedRingCursor {
  explicit ZModulatedRingCursor(ZInterpolatedRing& line)
      : ring(line),
        samples(line.ring.Samples()),
        length(line.ring.GetLength()),
        mask(line.ring.GetLength() - 1),
        position(line.ring.GetPosition()),
        readOffset(line.readOffset) {}
  // The four-point cubic read at x <= 0 samples plus the read offset behind the write
  // index.
  float ReadCubic(double x) const { return ZRingBuffer::ReadCubicAt(samples, mask, position, length, x + readOffset); }
  // The windowed-sinc read at the same position.
  float ReadSinc(double x) const {
    const double c = x + readOffset;
    const double whole = std::floor(c);
    return ReadSincInterpolated(ring, int32_t(whole) + position, c - whole);
  }
  void Write(float x) {
    samples[position] = x;
    position = (position + 1) & mask;
  }
  void Store() const { ring.ring.SetPosition(position); }

  ZInterpolatedRing& ring;
  float* samples;
  int32_t length;
  int32_t mask;
  int32_t position;
  double readOffset;
};

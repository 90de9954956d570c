// ZSignalWindow.h
//
// A table of window coefficients of one of nine shapes, with its sum and sum of squares
// for normalising overlap-add. Types: 0 Rectangular, 1 Hamming (0.53836 / 0.46164),
// 2 Hann, 3 Blackman, 4 Cosine, 5 Lanczos (sin x / x over -1..1), 6 Bartlett, 7 Gauss,
// 8 Kaiser (side-lobe attenuation KaiserAttenuation dB, centred on N / 2).
//
//   ZSignalWindow window;                   // Hann, empty
//   window.Update(1024, 2, true);           // complementary: halves sum to 1
//   for (int i = 0; i < 1024; ++i) frame[i] *= window.Data[i];
//
// Threads: one owner; Update and Generate allocate (set-up only).
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZSignalWindow {
public:
  static constexpr int32_t kTypeCount = 9;

  // Regenerates only when the size or the type differs from the stored ones.
  void Update(int32_t size, int32_t type, bool complementary);
  // Always regenerates. A type outside 0..8 throws ZException "Unknown signal window
  // type." (when the size is at least 1), keeping the new type and size and the resized
  // table. With complementary set, w(i) = 1 - w(size / 2 + i) for the first half.
  void Generate(int32_t size, int32_t type, bool complementary);

  ZAlignedArray<float> Data;
  int32_t Type = 2;
  int32_t Size = 0;
  float Sum = 0.0f;
  float SumOfSquares = 0.0f;
  double KaiserAttenuation = 170.0;
};

// ZPanoramaSplitter.h
//
// The "Panorama" and "Mid/Side" crossovers: every band is a weighted copy of a stereo
// pair. In panorama mode band k is (A(k) x L, B(k) x R), the low bands taking more of the
// left channel and the high bands more of the right; in mid/side mode it is
// (m + d, m - d) with m = A(k) (L + R) and d = B(k) (L - R), the low bands taking more of
// the mid signal. Each weight array sums to 1 (0.5 in mid/side), so the bands sum back
// to the pair. A new set-up with the same band count glides from the old weights over
// each band's next block.
//
//   ZPanoramaSplitter pan;
//   const double positions[1] = {0.5};
//   pan.Setup(2, positions, false);                  // A = 2/3, 1/3; B = 1/3, 2/3
//   pan.ProcessBand(1, l, r, bandL, bandR, n);
//
// Set up under the owner's lock; ProcessBand on the audio thread. Up to eight bands need
// no heap storage.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZPanoramaSplitter {
public:
  // positions: n - 1 split positions from 0 to 1, ascending.
  void Setup(int32_t bandCount, const double* positions, bool midSide);
  // Band count 0, no ramp pending: the next Setup starts without a glide.
  void Reset();
  // Writes band k of the pair; in place allowed. A band outside the set-up copies.
  void ProcessBand(int32_t band, const float* inL, const float* inR, float* outL, float* outR, int32_t count);

  int32_t BandCount = 0;
  bool MidSide = false;
  ZInlineArray<uint8_t, 8> RampFlags;
  ZInlineArray<double, 8> WeightsA;
  ZInlineArray<double, 8> WeightsB;
  ZInlineArray<double, 8> PreviousA;
  ZInlineArray<double, 8> PreviousB;
};

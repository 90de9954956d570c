// ZAngleIRSet.h
//
// The impulse responses of one rotating speaker at 256 angles of a revolution, at the
// processing rate, and their per-angle gains: what the rotary simulator convolves with.
// Load reads them from the angle library (ZRotaryAngleLibrary) by the rate's name
// ("ir48000"), falling back to the 44.1 kHz set resampled when the library has no set for
// the rate, and the gains from "<prefix>Gain" (all 1 when missing).
//
//   ZRotaryAngleLibrary library;
//   library.Open();
//   ZAngleIRSet set;
//   set.Load(library.Index(), "ir", 48000.0);      // count 256, length 557
//   const float* response = set.Response(k);       // length samples of angle k / count
//
// Entry layout (little-endian): int32 rate, length L, count N, reserved, total (N x L),
// then total float32 samples, response k at k x L. Gain entry: int32 count, then count
// float32 gains, normalised so that (min + max) / 2 = 1.
//
// Set-up thread only: reading allocates (at most about twice the bytes the stream holds)
// and resamples. Failures throw ZException and leave the set as it was: a short read
// "Could not read the required data from stream.", inconsistent counts or values that
// are not finite "Invalid impulse response set.".
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZResourceIndex;
class ZStream;

class ZAngleIRSet {
public:
  // Longest response after resampling, and the most responses of a set.
  static constexpr int32_t kMaxLength = 65536;
  static constexpr int32_t kMaxCount = 65536;

  // Loads the set for `rate` (see above). The fallback's failures pass to the caller;
  // the gains' failures only leave every gain at 1.
  void Load(ZResourceIndex& library, const ZString& prefix, double rate);
  // One response-set entry, resampled to `targetRate` (with the high-quality resampler
  // when quality is non-zero) unless its rate is targetRate rounded; gains become 1.
  void Read(ZStream& stream, double targetRate, int32_t quality);
  // The gain entry, normalised over the first `count` gains.
  void ReadGains(ZStream& stream);
  // An int32 count and that many float32 values into `values`. Throws the stream read
  // error for a short read or a negative count; grows only as the data arrives.
  static void ReadSamples(ZStream& stream, ZAlignedArray<float>& values);

  const float* Response(int32_t k) const { return samples.Items() + int64_t(k) * length; }

  ZAlignedArray<float> samples;  // count x length
  int32_t count = 0;             // 0 = empty
  int32_t length = 1024;
  ZAlignedArray<float> gains;
  double rate = 0.0;             // the rate the set was loaded for
  int32_t interpolation = 2;     // 0 none, 1 linear, 2 cubic between angles
  double dynamics = 1.0;
};

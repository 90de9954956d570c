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
//   set.Simulate(state, input, output, n, 48000.0, 2, 1.0);   // audio thread: one channel
//
// A loaded set is never changed while it is simulated: the speakers of every rotary in the
// process share one set per library and rate (ZAngleIRCache), each with its own states.
//
// Entry layout (little-endian): int32 rate, length L, count N, reserved, total (N x L),
// then total float32 samples, response k at k x L. Gain entry: int32 count, then count
// float32 gains, normalised so that (min + max) / 2 = 1.
//
// The simulator (Simulate) is a direct convolution whose kernel the angle at the time of
// each input sample chooses: every input sample adds its response (interpolated between
// neighbouring angles by `interpolation`, weighted by the angle's gain moved toward 1 by
// `dynamics` and by 44100 / the processing rate) into the channel's accumulation ring, and the ring's
// next sample leaves as output.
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
  // One channel of the simulator: the accumulation ring (its first `length` samples in
  // use, 32-byte aligned, capacity a power of two), the ring position, the rotation phase
  // in revolutions, its increment per sample and the limit on the response length.
  struct ChannelState {
    ZAlignedArray<float> accumulation;
    int32_t length = 0;
    int32_t position = 0;
    double phase = 0.0;
    double increment = 0.0;
    int32_t responseLimit = INT32_MAX;

    // Position, phase and increment 0, no limit, the ring freed. Set-up thread.
    void Reset();
    // Capacity for `samples` without changing the ring in use, so that a block that
    // lengthens the responses up to it does not allocate. Set-up thread.
    void Reserve(int32_t samples);
  };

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

  // One block of one channel: output[k] is the accumulation ring's sample after
  // input[k] added its response, the responses `interpolation` (0 none, 1 linear, 2
  // cubic) between angles, each angle's gain moved toward 1 by `dynamics`. N < 1 copies
  // the input. The ring grows (allocating) only when the active length min(limit, length)
  // exceeds its capacity; a longer active length within it clears the ring. Advances the
  // state's phase by n increments. input may be output. Audio thread; reads the set only.
  void Simulate(ChannelState& state, const float* input, float* output, int32_t n, double sampleRate,
                int32_t interpolation, double dynamics) const;

  const float* Response(int32_t k) const { return samples.Items() + int64_t(k) * length; }

  ZAlignedArray<float> samples;  // count x length
  int32_t count = 0;             // 0 = empty
  int32_t length = 1024;
  ZAlignedArray<float> gains;
  double rate = 0.0;             // the rate the set was loaded for
};

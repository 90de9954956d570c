// ZRotarySpeaker.h
//
// A convolution engine of the rotary effect whose impulse response is a named cabinet
// recording (ZRotaryCabinet): each speaker band owns four (ZRotaryBandCabinet), the
// module one more for the ambience. GenerateIR turns the recording into the kernels of a
// channel set: resampled to the engine's rate, optionally darkened by a high shelf
// (Damping), optionally shortened to a part of its length with a falling half-Hann fade
// (LengthFactor), then one kernel per channel.
//
//   ZRotarySpeaker speaker;
//   speaker.SetIR("RotaryIRWood1A", 1.0);   // any thread; under the speaker's lock
//   speaker.Setup(2, 48000.0);             // set-up: response built now
//   speaker.RequestUpdate();               // later changes: rebuilt on the pool, crossfaded
//   speaker.Process(inputs, outputs, n);   // audio thread
//
// An empty name, or a recording that cannot be had, gives kernels that pass the input
// through. Threads as ZConvolutionEngine; `lock` guards the four settings below against
// the preparation running on a worker, which copies them under it: write them through
// SetIR and SetDamping (or under the lock) before RequestUpdate.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/dsp/ZConvolutionEngine.h"

#include <cstdint>

class ZRotarySpeaker : public ZConvolutionEngine {
public:
  explicit ZRotarySpeaker(ZTaskPool* pool = nullptr);
  // Withdraws a preparation before anything it reads goes.
  ~ZRotarySpeaker() override;

  void ProcessSet(ChannelSet& set, const float* const* inputs, float* const* outputs, int32_t count,
                  int32_t channelCount) override;
  // Resize, stop the stages, GenerateIR, resize again (fresh pass-through kernels where
  // the generation left none), rebuild the states.
  void PrepareSet(ChannelSet& set) override;
  // Fills the set's kernels from IRName (see above). Never throws: a failure leaves an
  // empty set.
  virtual void GenerateIR(ChannelSet& set);

  // IRName under the lock; SetIR also stores the length factor. True when the name
  // changed (compared without regard to case and accents).
  bool SetIR(const ZString& name, double lengthFactor);
  ZString GetIRName();
  // Damping under the lock (the band's absorption for its away-facing engine).
  void SetDamping(double damping);

  ZCriticalSection lock;
  ZString IRName;
  double LengthFactor = 1.0;
  double Damping = 0.0;
  uint8_t ResampleQuality = 1;

private:
  void Generate(ChannelSet& set);
};

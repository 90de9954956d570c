// ZRotarySpeakerBand.h
//
// One rotating speaker of the rotary effect: a cone turning at its own rate inside a
// virtual cabinet, heard by two microphones (left: output 0, right: output 1). Two
// algorithms render it and the `algorithm` input blends them with the equal-power pair
// cos / sin of algorithm x pi/2:
//   - the simulator convolves each input sample with the angle response the cone's
//     angle selects (ZAngleIRSet::Simulate);
//   - the mathematical model places the cone sample by sample and derives Doppler
//     delays, levels, three wall reflections and the cabinet filter blend from the
//     geometry (ZRotarySpeakerBandModel.cpp).
//
//   ZRotarySpeakerBand band;
//   band.sinc = false;                       // read at Prepare: the lines' margin
//   band.Prepare(2, 48000.0);                // set-up: lines, engines, states
//   band.LoadAngles(library, ZString("ir"), 48000.0);   // the process's shared set
//   band.rotationRate = 6.0; band.algorithm = 0.5f;    // per block
//   band.Process(inputs, outputs, 256, false);         // audio thread, n <= 256
//
// The per-block inputs below are plain fields that the module's block frame writes
// before each call. The delay lines keep the interpolation their size was made for at
// Prepare (the 39-point sinc margin with `sinc` on, the 4-point cubic margin otherwise);
// a later change of `sinc` switches only the simulator's angle interpolation until the
// next Prepare.
//
// Threads: Prepare, LoadAngles and the cabinet setters on the set-up side (the plug-in's
// locks held; Prepare may wait for an engine's running regeneration). Process on the
// audio thread: no allocation, no lock but the engines' pool queue.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/ZInterpolatedRing.h"
#include "library/kernels/ZBiquadKernels.h"
#include "modules/rotary/ZAngleIRSet.h"
#include "modules/rotary/ZRotaryBandCabinet.h"

#include <cstdint>
#include <memory>

class ZRotaryAngleLibrary;
class ZString;
class ZTaskPool;

class ZRotarySpeakerBand {
public:
  static constexpr int32_t kMaxBlock = 256;
  static constexpr int32_t kPaths = 4;  // direct, back wall, near side wall, far side wall
  enum : int32_t { kTimeBasic = 0, kTimeEnhanced = 1, kTimeExtreme = 2 };
  enum : int32_t { kZipperDisabled = 0, kZipperInterpolated = 1, kZipperFiltered = 2 };

  explicit ZRotarySpeakerBand(ZTaskPool* pool = nullptr);
  ~ZRotarySpeakerBand();
  ZRotarySpeakerBand(const ZRotarySpeakerBand&) = delete;
  ZRotarySpeakerBand& operator=(const ZRotarySpeakerBand&) = delete;

  // Sizes the delay lines for 80 ms at `rate` (+ the interpolation margin of `sinc`),
  // zeroes them, resets the phase, the anti-zipper memories and the simulator states, and
  // rebuilds the four cabinet engines' responses now. Set-up thread; allocates.
  void Prepare(int32_t channels, double rate);
  // The band's angle responses: the process's shared set of the library at `rate`
  // (ZAngleIRCache, read now when nobody holds it), then room in both simulator states for
  // the whole response length, so that Process never grows them. Set-up thread; throws
  // what ZAngleIRSet::Load throws and keeps the set it had then.
  void LoadAngles(ZRotaryAngleLibrary& library, const ZString& prefix, double rate);
  // Room in both simulator states for the angle set's response length (LoadAngles does
  // it; callers that give `angles` a set themselves call it after).
  void ReserveSimulator();

  // n (at most kMaxBlock) samples of inputs[0] and inputs[1] into outputs[0] and
  // outputs[1], written, or added with `add`. Inputs and outputs may be the same
  // buffers. Audio thread.
  void Process(float* const* inputs, float* const* outputs, int32_t n, bool add);

  // The cabinet responses of the band's engines (ZRotaryBandCabinet).
  void SetCabinetIR(const ZString& name, bool regenerate, double air, double absorption) {
    cabinet.SetCabinetIR(name, regenerate, air, absorption);
  }
  void SetReflectionIR(const ZString& name, bool regenerate, double air) {
    cabinet.SetReflectionIR(name, regenerate, air);
  }
  void ApplyIRNames() { cabinet.ApplyIRNames(); }

  // How many samples of each angle response the simulator uses at a dampening sum
  // (band + global): ((int)(372 q^2 + 140) x length) / 512 with q = 1 - dampening held
  // to 0 .. 1, so all of it at 0 and 140/512 of it from 1 on.
  static int32_t SimulatorLength(double dampening, int32_t length);
  // The wall weights (back, near side, far side) of a "Reflections" value 0 .. 1,
  // interpolated over five columns: 0 gives (1, 0, 0), 0.5 (1, 1, 1), 1 (0, 0, 1).
  static void ReflectionWeights(double reflections, double weights[3]);
  // The model's level compensation for the weights: -1.5 dB per fully active wall.
  static float ReflectionCompensation(const double weights[3]);
  // The Doppler depth of the current time value and mode at a rotation rate, in seconds
  // per unit of distance (before the 4 ms limit).
  double DopplerDepth(double rate) const;

  double GetPhase() const { return phase; }
  void SetPhase(double radians) { phase = radians; }
  int32_t GetMaxDelay() const { return maxDelay; }
  int32_t GetChannelCount() const { return channels; }
  double GetSampleRate() const { return sampleRate; }
  const ZInterpolatedRing& GetLine(int32_t c) const { return lines[c]; }
  // The anti-zipper slew limiter's last delay of channel c and path p.
  float GetPreviousDelay(int32_t c, int32_t p) const { return previousDelay[c * kPaths + p]; }
  // The last model block's delays (samples, after the anti-zipper treatment) of channel c
  // and path p, and its facing factors of channel c.
  const float* GetDelays(int32_t c, int32_t p) const;
  const float* GetFacing(int32_t c) const;

  // Per-block inputs (constructor defaults in brackets).
  double rotationRate = 1.0;   // Hz
  bool reverse = false;        // clockwise: the phase decreases
  double distance = 1.0;       // microphone distance D
  double width = 1.0;          // microphone lateral offset W
  double radius = 0.5;         // 0 .. 1
  double cabinetDepth = 1.5;
  double time = 0.3;           // Doppler amount 0 .. 1
  int32_t timeMode = kTimeEnhanced;
  double tremolo = 0.5;        // 0 .. 1
  double filter = 0.5;         // cabinet filter amount 0 .. 1 (0 with the cabinet off)
  double reflections[3] = {0.5, 0.8, 0.65};  // back wall, near side wall, far side wall
  bool sinc = false;
  bool filterReflections = true;
  float bandGain = 1.0f;       // linear
  int32_t zipperMode = kZipperFiltered;
  double zipperDepth = 0.0;    // 0 .. 1
  float algorithm = 1.0f;      // 0 simulator only .. 1 mathematical only
  double dynamics = 1.0;       // the simulator's dynamics 0 .. 2
  int32_t simulatorLength[2] = {INT32_MAX, INT32_MAX};  // samples of each angle response

  // The cabinet engines and their names; the angle responses (never null: an empty set of
  // length 1024 before any load), shared and never written.
  ZRotaryBandCabinet cabinet;
  std::shared_ptr<const ZAngleIRSet> angles;
  ZAngleIRSet::ChannelState simulator[2];

private:
  struct Scratch;

  void ProcessSimulator(float* const* inputs, float* const* outputs, int32_t n, bool add);
  // The mathematical model (ZRotarySpeakerBandModel.cpp); `overwrite` when nothing was
  // written to the outputs yet.
  void ProcessModel(float* const* inputs, float* const* outputs, int32_t n, bool overwrite);
  void LimitDelays(float* delay, int32_t n, int32_t path);
  void ReadLine(int32_t c, const float* const* delays, const float* const* gains, float* const* paths,
                const float* input, int32_t n);
  void BlendCabinet(Scratch& s, int32_t n);

  ZInterpolatedRing lines[2];
  ZBiquadFilter zipperFilter;
  BiquadState zipperStates[2 * kPaths] = {};
  float previousDelay[2 * kPaths] = {};
  double phase = 0.0;      // radians, [0, 2 pi) between blocks
  int32_t maxDelay = 0;    // ceil(0.08 x rate)
  int32_t channels = 0;
  double sampleRate = 0.0;
  // The block arrays, made once with the band.
  std::unique_ptr<Scratch> scratch_;
};

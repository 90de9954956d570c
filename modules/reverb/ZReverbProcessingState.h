// ZReverbProcessingState.h
//
// Everything the reverb's processing keeps from sample to sample: the predelays, the
// absorption shelves, the four pairs of early diffusers and the four pairs of late lines
// with their filters and modulation lines, the injection and feedback matrices, the
// distance filter, the slow modulation's clock and phases, the mix gains, the saturator
// and the prime bookkeeping of the network set-up. One lives in the module; the engine
// may build more as voice states (the state is a module voice state).
//
//   ZReverbProcessingState state;
//   state.Reserve(48000.0);        // set-up: every line's longest length, no later growth
//   reverb.SetupNetwork(state);    // lengths, filters, matrices
//   reverb.ProcessBlock(state, inputs, outputs, n);
//
// Reserve allocates (set-up thread or a voice's start); everything else runs on the audio
// thread without allocating once reserved. Not synchronised.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/ZSaturator.h"
#include "library/dsp/ZVariableDelayLine.h"
#include "modules/modulation/ZModuleVoiceState.h"
#include "modules/reverb/ZReverbDelayLine.h"

#include <cstdint>

// One short modulation line of the late network: a power-of-two ring read by a cubic
// interpolation around its centre.
struct ZReverbModulationLine {
  static constexpr int32_t kLongest = 32;
  // Sets the ring size (a power of two); false when unchanged. The storage is reserved for
  // the longest size, so nothing is allocated after the first call.
  bool Resize(int32_t n);
  void Zero();

  ZAlignedArray<double> Samples;
  int32_t Length = 0;
  int32_t Requested = 0;
  int32_t WriteIndex = 0;
  int32_t Depth = 0;
  int32_t Taps = 5;
  bool Flag = false;
  double Size = 0.0;
  double Centre = 0.0;
};

struct ZReverbProcessingState : ZModuleVoiceState {
  static constexpr int32_t kPrimeCount = 1229;

  ZReverbProcessingState();
  ~ZReverbProcessingState() override;

  // Storage for the longest lines the parameter ranges allow at this rate.
  void Reserve(double sampleRate);
  // Every stored sample and filter state zeroed (lengths and storage kept; the predelays
  // emptied, so the next set-up gives them new rings), the saturator states, the modulated matrix, the clock and the phases zeroed, the recorded
  // change counter -1.
  void Reset();
  // Zeroes the samples and filter memories of the whole network (lengths kept): what a
  // non-finite value in it leaves behind.
  void ClearSignals();
  // True when a late line, late filter or modulation line holds a value that is not finite.
  bool HasNonFiniteLateState() const;

  int32_t Unused[4] = {0, 0, 0, 0};
  int32_t ChangeCounter = 0;
  double EarlyLevel[2] = {1.0, 1.0};
  ZBiquadFilter EarlyLowShelf;
  ZBiquadFilter EarlyHighShelf;
  ZVariableDelayLine Predelay[2];
  ZReverbDelayLine EarlyA[4];
  ZReverbDelayLine EarlyB[4];
  double EarlyStates[2][2][4] = {};  // shelf (low, high), channel, {x1, x2, y1, y2}
  ZReverbDelayLine LateA[4];
  ZReverbDelayLine LateB[4];
  double LateStates[4][6][4] = {};   // pair, filter, {x1, x2, y1, y2}
  ZReverbModulationLine Modulation[8];  // A0, B0, A1, B1, ...
  double Injection[4][4] = {};       // pair: a, b, c, d
  ZBiquadFilter LateFilters[4][6];   // low shelf A, B; high shelf A, B; all-pass A, B
  double Matrix[16] = {};
  double Modulated[16] = {};
  ZBiquadFilter Distance;
  double DistanceStates[2][4] = {};
  int32_t ModulationCounter = 0;
  double Phases[4] = {};
  double Sines[4] = {};
  double Increments[4] = {};
  double DryGain = 0.0;
  double EarlyGain = 0.0;
  double LateGain = 0.0;
  double Pan = 0.0;
  ZSaturator Saturator;
  ZSaturatorState SaturatorStates[2];
  uint8_t PrimeUsed[kPrimeCount] = {};
};

// ZSaturator.h
//
// The waveshaper of feedback paths and voices: one of nine static curves (types 0 to 8)
// mixed into the dry signal by `Amount`, with an added even-order term weighted by
// `EvenHarmonics`. Set-up picks the curve's constants and functions once; the inner loops
// then call `SampleFunction` per sample (after writing `Amount`) or `Process` per block.
//
//   ZSaturator saturator;                   // passes through until set up
//   saturator.Setup(4);                     // tanh, no threshold, normalised
//   saturator.EvenHarmonics = 0.7f;         // the owner's choice, after Setup
//   saturator.Amount = 0.5f;
//   float y = saturator.SampleFunction(&saturator, &state, x);
//
// Types: 0 sine, 1 cubic polynomial, 2 parabola, 3 rational, 4 tanh, 5 rational cubic,
// 6 arctangent; 7 and 8 fold the inputs beyond full scale back into it (curves of 1 and 6)
// where the others hold full scale. Any other type passes the signal through.
//
// Anti-aliasing (first-order antiderivative) is used when asked for, the global option
// "SaturationAntialiasing" is on, the threshold is 0 and the type is below 7; it keeps
// three doubles per channel in a ZSaturatorState, which the owner zeroes at reset.
//
// Threads: a record and its states belong to one processing thread; nothing is locked.
// Setup reads the global option and never allocates; processing never allocates.
#pragma once

#include "library/kernels/ZSaturatorKernels.h"

#include <cstdint>

// Per channel and stream; only the anti-aliased curves read or write it.
struct ZSaturatorState {
  double LastScaledInput = 0.0;
  double LastIntegral = 0.0;
  double LastRatio = 0.0;
};

class ZSaturator {
public:
  using SampleFn = SaturatorSampleFunction;
  using BlockFn = SaturatorKernel;

  ZSaturator() = default;

  // Chooses the curve, its constants and functions. Returns at once when nothing that
  // matters changed (type, effective anti-aliasing, normalisation, threshold). The
  // threshold is limited to 0..1 (a value that is not a number counts as 0).
  void Setup(int32_t type, double threshold = 0.0, bool normalize = true, bool antialias = false);
  // Shapes a block with the amount ramping from `amount` by `amountStep` per sample; a
  // step below 1e-10 runs the block kernel at `amount`. Afterwards `Amount` holds the last
  // sample's amount. input and output may be the same buffer.
  void Process(ZSaturatorState* state, double amount, double amountStep, const float* input, float* output,
               int32_t count);

  float Amount = 1.0f;         // mix of the shaped signal, 0 to 1
  float Threshold = 0.0f;      // below |x| = Threshold the curve is linear
  float EvenHarmonics = 0.0f;  // weight of the even-order term; set by the owner
  int32_t Type = -1;           // -1 until set up
  uint8_t Antialiased = 1;
  uint8_t Normalized = 1;
  float OutputGain = 0.0f;     // factor applied to the curve (includes CurveScale when anti-aliased)
  float ClipLevel = 0.0f;      // magnitude returned for inputs of magnitude 1 and above
  float InputScale = 0.0f;     // drive x the type's input constant
  float CurveScale = 0.0f;     // (1 - threshold) x the type's output constant
  float FoldDrive = 0.0f;      // min(drive, 100000): the folding types with a threshold
  SampleFn SampleFunction = SaturatePassThroughSample;
  BlockFn BlockKernel = SaturatePassThrough;  // SelectSaturatorKernel's choice
};

// ZFilterCascade.h
//
// Runs a float block through a cascade of ZBiquadFilter stages, each with its own
// history, in one call: the stages and histories as two arrays (ProcessFilterCascade) or
// as two arrays of pointers (ProcessFilterCascadeIndirect). Samples pass the stages in
// double precision and every stage output is limited to +-100000 (a NaN becomes +100000),
// so an unstable or fed-NaN section settles at the limit instead of poisoning the
// history.
//
//   BiquadState history[2] = {};
//   ProcessFilterCascade(cascade.Stages, history, 2, in, out, frames, true);
//
// Each stage computes ((B0 x + B1 x1 + B2 x2 + C2 y2) + C1 y1); up to four stages run
// sample by sample side by side. These are the plain forms: one body in this file, no
// per-processor copies, no pair mode (allowPairs is accepted and ignored). The kernel library's dispatched copies take
// the same names and arguments and replace this file.
//
// `in` may be `out`. No stage: `out` receives a copy of `in`. A count of 0 or less does
// nothing. Real-time safe: no allocation, no lock; stack scratch of 2 KiB.
#pragma once

#include <cstdint>

class ZBiquadFilter;

// The history of one stage for one channel: last output, last input, second-last
// output, second-last input. Zeroed by its owner; carried from block to block.
struct BiquadState {
  double y1 = 0.0;
  double x1 = 0.0;
  double y2 = 0.0;
  double x2 = 0.0;
};

int ProcessFilterCascade(ZBiquadFilter* stages, BiquadState* histories, int stageCount, const float* in, float* out,
                         int count, bool allowPairs);
int ProcessFilterCascadeIndirect(ZBiquadFilter** stages, BiquadState** histories, int stageCount, const float* in,
                                 float* out, int count, bool allowPairs);

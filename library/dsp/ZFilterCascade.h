// ZFilterCascade.h
//
// The cascade kernels and the per-stage history, for the filter owners of this area:
// ProcessFilterCascade and ProcessFilterCascadeIndirect (library/kernels/
// ZFilterCascadeKernels.h) run a float block through a cascade of ZBiquadFilter stages,
// each with its own BiquadState per channel.
//
//   BiquadState history[2] = {};
//   ProcessFilterCascade(cascade.Stages, history, 2, in, out, frames, true);
#pragma once

#include "library/kernels/ZFilterCascadeKernels.h"

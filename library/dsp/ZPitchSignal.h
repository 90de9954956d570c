// ZPitchSignal.h
//
// Two signal routines of the tuner's pitch detection: the peaks of an analysis curve
// (each higher than its two neighbours on either side) with the valleys between them, and
// a smoothing of a curve by three cascaded forward-backward one-pole passes.
//
//   int32_t peaks[16], valleys[17];
//   int32_t found = FindPitchPeaks(curve, n, 16, peaks, valleys);
//   SmoothPitchCurve(raw, smooth, 12.0, n);
//
// No allocation; any thread.
#pragma once

#include <cstdint>

// Peak indexes 2 .. n - 3 in order, at most min(maxPeaks, n); returns their count j.
// valleys (may be null) gets j + 1 entries: 1, the lowest point between each two
// neighbouring peaks (the later peak when they are adjacent), and n; [n] without peaks.
int32_t FindPitchPeaks(const float* x, int32_t n, int32_t maxPeaks, int32_t* peaks, int32_t* valleys);
// target := source smoothed over `width` (three one-pole coefficients from
// width x 0.021333 / n, each run backward, then forward). Source and target may not overlap.
void SmoothPitchCurve(const float* source, float* target, double width, int32_t n);

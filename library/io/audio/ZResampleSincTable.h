// ZResampleSincTable.h
//
// The high-quality resampler's kernel: one side of a windowed sinc lowpass with cutoff
// fc = 0.8314723729548406, sampled at 128 phases per input sample over 19.25 samples.
// Entry j is h(j / 128) with h(t) = fc * sinc(fc * t) * w(t); the last entry is 0. The
// window w keeps the kernel's established rows exactly and is Kaiser-shaped between
// them.
//
//   const double* T = ResampleSincTable();
//   double tap = T[j * kResampleSincPhases + d];
//
// Built once on first use (thread-safe); read-only afterwards.
#pragma once

inline constexpr int kResampleSincPhases = 128;
inline constexpr int kResampleSincTableSize = 2464;
// Input samples weighed on each side of the one at or before the read position.
inline constexpr int kResampleSincSideTaps = 18;

const double* ResampleSincTable();

// ZRampLanes.h
//
// The stepping scheme shared by the ramp kernels. Over the first `whole` elements (a
// multiple of Lanes) the values come from Lanes running lanes, lane j starting at
// start + j * step and advancing by Lanes * step after each group; from `whole` on they
// continue one element at a time from whole * step + start (start itself when there is
// no lane part), adding step per element. Several ramps, such as a gain and a pan, may
// run side by side. The rounding of this scheme is part of each kernel's result, so every
// ramp kernel walks its values through here.
//
//   double next = WalkRamp<4>(count, count >= 8 ? count & ~7 : 0, start, step,
//                             [&](int i, double r) { out[i] = float(r); });
//
// Returns the running tail value after the last element (start when count <= 0).
// Header-only, no allocation.
#pragma once

#include <array>
#include <cstddef>

template <int Lanes, class T, std::size_t N, class Visit>
std::array<T, N> WalkRamps(int count, int whole, const std::array<T, N>& start, const std::array<T, N>& step,
                           Visit&& visit) {
  if (count <= 0) return start;
  std::array<T, N> lane[Lanes];
  std::array<T, N> advance;
  for (std::size_t k = 0; k < N; ++k) {
    for (int j = 0; j < Lanes; ++j) lane[j][k] = start[k] + T(j) * step[k];
    advance[k] = T(Lanes) * step[k];
  }
  for (int i = 0; i < whole; i += Lanes) {
    for (int j = 0; j < Lanes; ++j) {
      visit(i + j, lane[j]);
      for (std::size_t k = 0; k < N; ++k) lane[j][k] += advance[k];
    }
  }
  // Without a lane part the tail starts from start itself (0 * step is NaN for an
  // infinite step).
  std::array<T, N> value = start;
  if (whole > 0) {
    for (std::size_t k = 0; k < N; ++k) value[k] = T(whole) * step[k] + start[k];
  }
  for (int i = whole; i < count; ++i) {
    visit(i, value);
    for (std::size_t k = 0; k < N; ++k) value[k] += step[k];
  }
  return value;
}

// One ramp: visit(i, value).
template <int Lanes, class T, class Visit>
T WalkRamp(int count, int whole, T start, T step, Visit&& visit) {
  return WalkRamps<Lanes>(count, whole, std::array<T, 1>{start}, std::array<T, 1>{step},
                          [&](int i, const std::array<T, 1>& r) { visit(i, r[0]); })[0];
}

// ZRampModels.h
//
// Test-only scalar models of the AVX2 and AVX-512 ramp stepping, written from their
// documents with std::fma: the copies of each level must equal them bit for bit.
//
//   double next = RampModelAvx2By16(count, start, step, [&](int i, double r) { out[i] = float(r); });
//
// visit(i, r) receives element i's ramp value in double; each model returns the ramp's
// next value as its level's kernels do.
#pragma once

#include <cmath>
#include <vector>

// AVX2, steps of 16: v_k = fma(k, step, start) (k < 8) for elements 16j + k, v_k + 8 step
// for 16j + 8 + k, then v_k = (v_k + 8 step) + 8 step; the rest one at a time from
// fma(n, step, start), or from start when no step ran.
template <class Visit>
double RampModelAvx2By16(int count, double start, double step, Visit&& visit) {
  if (count <= 0) return start;
  int n = 0;
  if (count >= 16) {
    double v[8];
    const double d = step * 8;
    for (int k = 0; k < 8; ++k) v[k] = std::fma(double(k), step, start);
    for (; n + 16 <= count; n += 16) {
      for (int k = 0; k < 8; ++k) visit(n + k, v[k]);
      for (int k = 0; k < 8; ++k) visit(n + 8 + k, v[k] + d);
      for (int k = 0; k < 8; ++k) v[k] = (v[k] + d) + d;
    }
  }
  double t = n > 0 ? std::fma(double(n), step, start) : start;
  for (int i = n; i < count; ++i) {
    visit(i, t);
    t += step;
  }
  return t;
}

// AVX2, steps of 8, two ramps side by side (the crossfade): lanes fma(k, step, start),
// grown by 8 step after each step, the rest one at a time from fma(n, step, start).
template <class Visit>
void RampModelAvx2By8(int count, const double start[2], const double step[2], Visit&& visit) {
  if (count <= 0) return;
  double v[2][8];
  for (int q = 0; q < 2; ++q)
    for (int k = 0; k < 8; ++k) v[q][k] = std::fma(double(k), step[q], start[q]);
  int n = 0;
  for (; n + 8 <= count; n += 8) {
    for (int k = 0; k < 8; ++k) visit(n + k, v[0][k], v[1][k]);
    for (int q = 0; q < 2; ++q)
      for (int k = 0; k < 8; ++k) v[q][k] += step[q] * 8;
  }
  double t[2];
  for (int q = 0; q < 2; ++q) t[q] = n > 0 ? std::fma(double(n), step[q], start[q]) : start[q];
  for (int i = n; i < count; ++i) {
    visit(i, t[0], t[1]);
    for (int q = 0; q < 2; ++q) t[q] += step[q];
  }
}

// The AVX-512 ramp rule for up to two ramps: a wide stage over the whole multiples of
// `wide` (values fma(j, step, base) for its first 16, then the value 16 before plus
// 16 step), an 8-lane stage when `eightStage` and 8 or more remain (the same with 8),
// single elements; every stage restarts at fma(K, step, start) (start at K = 0). Returns
// the first ramp's next value: fma(count, step, start) when no single element ran.
template <class Visit>
double RampModelAvx512(int count, int wide, bool eightStage, int ramps, const double start[2], const double step[2],
                       Visit&& visit) {
  if (count <= 0) return start[0];
  auto base = [&](int k, int q) { return k == 0 ? start[q] : std::fma(double(k), step[q], start[q]); };
  std::vector<double> value[2] = {std::vector<double>(size_t(count)), std::vector<double>(size_t(count))};
  int k = 0;
  auto stage = [&](int end, int lanes) {
    for (int q = 0; q < ramps; ++q) {
      const double b = base(k, q);
      for (int i = k; i < end; ++i) {
        value[q][size_t(i)] = i - k < lanes ? std::fma(double(i - k), step[q], b)
                                            : value[q][size_t(i - lanes)] + double(lanes) * step[q];
      }
    }
    k = end;
  };
  if (count >= wide) stage(count - count % wide, 16);
  if (eightStage && count - k >= 8) stage(k + (count - k) / 8 * 8, 8);
  const bool singles = k < count;
  double last[2] = {0, 0};
  for (int q = 0; q < ramps; ++q) {
    double t = base(k, q);
    for (int i = k; i < count; ++i, t += step[q]) value[q][size_t(i)] = t;
    last[q] = t;
  }
  for (int i = 0; i < count; ++i) visit(i, value[0][size_t(i)], value[1][size_t(i)]);
  return singles ? last[0] : std::fma(double(count), step[0], start[0]);
}

// FillRampDouble at the AVX levels: groups of four vectors of W lanes (AVX2 W = 4, groups
// of 16; AVX-512 W = 8, groups of 32), the first vector fma(j, step, start), each later one
// the one before plus W step, from group to group; the rest one at a time from
// fma(n, step, start) adding step. Returns fma(count, step, start) after whole groups
// alone, else the last value plus step.
template <bool kAvx512>
double FillRampDoubleModel(double* out, int count, double start, double step) {
  if (count <= 0) return start;
  const int W = kAvx512 ? 8 : 4, G = 4 * W;
  int n = 0;
  if (count >= G) {
    std::vector<double> v(static_cast<size_t>(W));
    for (int j = 0; j < W; ++j) v[size_t(j)] = std::fma(double(j), step, start);
    for (; n + G <= count; n += G) {
      for (int e = 0; e < G; ++e) {
        out[n + e] = v[size_t(e % W)];
        v[size_t(e % W)] += double(W) * step;
      }
    }
  }
  if (n == count) return std::fma(double(count), step, start);
  double t = std::fma(double(n), step, start);
  for (; n < count; ++n, t += step) out[n] = t;
  return t;
}

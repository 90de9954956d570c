// ZVectorMixModels.h
//
// Test-only models of the AVX2 and AVX-512 copies of the mix kernels (ZVectorMix.h),
// from their levels' documents: a weighted sum rounds its first product and fuses the
// second, the accumulating forms fuse both, the ramped weights step as ZRampModels.h
// says, and the cubic mix chains its products into the accumulator.
#pragma once

#include "library/kernels/testing/ZRampModels.h"

#include <cmath>

inline void MixTwoModel(float* out, const float* a, const float* b, int count, float ka, float kb) {
  for (int i = 0; i < count; ++i) out[i] = std::fma(kb, b[i], ka * a[i]);
}

inline void MixTwoInPlaceModel(float* io, const float* b, int count, float ka, float kb) {
  for (int i = 0; i < count; ++i) io[i] = std::fma(kb, b[i], ka * io[i]);
}

inline void AddMixTwoModel(float* acc, const float* a, const float* b, int count, float ka, float kb) {
  for (int i = 0; i < count; ++i) acc[i] = std::fma(kb, b[i], std::fma(ka, a[i], acc[i]));
}

inline void MixTwoPerSampleInPlaceModel(float* io, const float* b, int count, const float* wa, const float* wb) {
  for (int i = 0; i < count; ++i) io[i] = std::fma(wb[i], b[i], wa[i] * io[i]);
}

inline void MixTwoRampedModelAvx2(float* out, const float* a, const float* b, int count, double ga0, double dga,
                                  double gb0, double dgb) {
  const double start[2] = {ga0, gb0}, step[2] = {dga, dgb};
  RampModelAvx2By8(count, start, step,
                   [=](int i, double ga, double gb) { out[i] = std::fma(float(gb), b[i], float(ga) * a[i]); });
}

inline void MixTwoRampedModelAvx512(float* out, const float* a, const float* b, int count, double ga0, double dga,
                                    double gb0, double dgb) {
  const double start[2] = {ga0, gb0}, step[2] = {dga, dgb};
  RampModelAvx512(count, 16, true, 2, start, step,
                  [=](int i, double ga, double gb) { out[i] = std::fma(float(gb), b[i], float(ga) * a[i]); });
}

// The cubic weights, each operation rounded in the documents' order.
struct ZCubicWeightsModel {
  float w0, w1, w2, w3;
  ZCubicWeightsModel(float t, float g0, float g1, float g2, float g3) {
    const float t2 = t * t, t3 = t2 * t, d = t2 + t2;
    w0 = (d - (t3 + t)) * g0;
    w1 = ((1.0f - d) + t3) * g1;
    w2 = ((t2 + t) - t3) * g2;
    w3 = (t3 - t2) * g3;
  }
};

// Elements below `chained` fuse w0 p0, w1 p1, w2 p2, w3 p3 into the accumulator in turn;
// the rest sum ((w2 p2 + w0 p0) + w1 p1) + w3 p3 (the first and last product rounded),
// then add the accumulator.
inline void AddMixFourCubicModel(float* acc, const float* p0, const float* p1, const float* p2, const float* p3,
                                 int count, int chained, float t, float g0, float g1, float g2, float g3) {
  const ZCubicWeightsModel w(t, g0, g1, g2, g3);
  for (int i = 0; i < count; ++i) {
    if (i < chained) {
      float s = std::fma(w.w0, p0[i], acc[i]);
      s = std::fma(w.w1, p1[i], s);
      s = std::fma(w.w2, p2[i], s);
      acc[i] = std::fma(w.w3, p3[i], s);
    } else {
      float s = std::fma(w.w0, p0[i], w.w2 * p2[i]);
      s = std::fma(w.w1, p1[i], s);
      s = s + w.w3 * p3[i];
      acc[i] = s + acc[i];
    }
  }
}

// AVX2: every element chained. AVX-512: the 32- and 8-lane steps chained, the last count
// mod 8 elements summed apart.
inline void AddMixFourCubicModelAvx2(float* acc, const float* p0, const float* p1, const float* p2, const float* p3,
                                     int count, float t, float g0, float g1, float g2, float g3) {
  AddMixFourCubicModel(acc, p0, p1, p2, p3, count, count, t, g0, g1, g2, g3);
}

inline void AddMixFourCubicModelAvx512(float* acc, const float* p0, const float* p1, const float* p2, const float* p3,
                                       int count, float t, float g0, float g1, float g2, float g3) {
  AddMixFourCubicModel(acc, p0, p1, p2, p3, count, count - count % 8, t, g0, g1, g2, g3);
}

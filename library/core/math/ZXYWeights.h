// ZXYWeights.h
//
// The anchor points of an XY pad and the weight of each at a handle position: the four
// corners weighted bilinearly, or n points on a circle weighted by inverse distance to a
// power. The pad draws its lines with these weights; a multiparameter's vector mode mixes
// its banks with them, so both agree on what the pad shows.
//
//   ZPointF points[5];  double w[5];
//   ComputeXYAnchorPoints(5, points);
//   ComputeXYWeights(5, 0.5, 0.5, 2.0, points, w);   // 0.2 each
//
// Plain functions; no allocation (safe on the audio thread).
#pragma once

#include "library/core/math/ZPointF.h"

#include <cstdint>

// n = 4: the corners (0, 0), (1, 0), (0, 1), (1, 1); else n points on the circle of radius
// 0.5 around (0.5, 0.5), y downwards: for n = 3 the first at the top, then bottom-left and
// bottom-right; otherwise the first at the right, then clockwise on screen.
void ComputeXYAnchorPoints(int32_t n, ZPointF* points);

// Weights summing to 1 at (x, y). n = 4: bilinear; else 1 / max(d^exponent, 1e-10)
// normalised, d the distance to each point, so a handle on a point gives it (almost) all.
void ComputeXYWeights(int32_t n, double x, double y, double exponent, const ZPointF* points, double* weights);

// ZCurveSegment.h
//
// One piece of a built envelope curve (ZPointArrayEvaluator): a kind, the X at which the
// piece ends, and the kind's parameters, evaluated one value at a time or over whole
// blocks through the curve segment kernels. Every kind has the same size and no pointers,
// so a row of segments is stored by value and copied as bytes.
//
//   ZCurveSegment s = ZCurveSegment::Linear(0, 0, 1, 2, 1.0);   // (0, 0) to (1, 2), ends at 1
//   double y = s.GetValue(0.25);                                 // 0.5
//   s.RenderRampFloat(out, 0.0, 1.0 / 64, 64);
//
// Block operations equal GetValue element by element up to the kernels' rounding (the
// float forms of some kinds compute in single precision; the AVX kernel copies fuse).
// Everything here is real-time safe: no allocation, no lock.
#pragma once

#include "library/kernels/ZCurveSegmentBlocks.h"
#include "library/modulation/ZEnvelopePoint.h"

#include <cstdint>

struct ZCurveSegment {
  enum Kind : int32_t {
    kConstant,
    kStairs,
    kPulses,
    kSaw,
    kTriangles,
    kSines,
    kLinear,
    kQuadratic,
    kQuartic,
    kPower,
    kBezier,
    kDoubleQuartic,
    kDoublePower,
    kCubic,
  };
  static constexpr double kFarRight = 1.7e308;

  ZCurveSegment() : value(0.0) {}

  int32_t kind = kConstant;
  double EndX = kFarRight;
  union {
    double value; // kConstant
    ZStairsSegment stairs;
    ZPulseSegment pulse;
    ZSawSegment saw;
    ZTriangleSegment triangle;
    ZSineSegment sine;
    ZLinearSegment linear;
    ZQuadraticSegment quadratic;
    ZQuarticSegment quartic;
    ZPowerSegment power;
    ZQuadBezierSegment bezier;
    ZQuarticPairSegment quarticPair;
    ZPowerPairSegment powerPair;
    ZCubicSegment cubic;
  };

  // Makers. p and q are the stretch's start and end points; the segment ends at endX.
  static ZCurveSegment Constant(double value, double endX);
  static ZCurveSegment Linear(double x0, double y0, double x1, double y1, double endX);
  // The stretch from p to q shaped by p's type (0 to 5 or 8 to 12), with p's curvature.
  // Types 0-5 always give their own kind (the builder picks constants and lines first).
  static ZCurveSegment ForType(const ZShapePoint& p, const ZShapePoint& q);
  // The quadratic Bezier from (x0, y0) over (xc, yc) to (x1, y1).
  static ZCurveSegment Bezier(double x0, double y0, double xc, double yc, double x1, double y1, double endX);
  // The cubic from (x1, y1) with slope m1 to (x2, y2) with slope m2.
  static ZCurveSegment Hermite(double x1, double y1, double m1, double x2, double y2, double m2, double endX);
  // The repeating count of the types 8 to 12 for a point (also its curvature label).
  static double RepeatCount(const ZShapePoint& p);

  double GetValue(double x) const;
  // out[i] = value(i·dx + x0).
  void RenderRampFloat(float* out, double x0, double dx, int32_t count) const;
  void RenderRampDouble(double* out, double x0, double dx, int32_t count) const;
  // out[i] = value(in[i]); out may be in.
  void MapBlockFloat(float* out, const float* in, int32_t count) const;
  void MapBlockDouble(double* out, const double* in, int32_t count) const;
  double GetSlopeLeft(double x) const;
  double GetSlopeRight(double x) const;
};

// ZCurveSegmentBlocks.h
//
// The parameter blocks of the curve segment kernels (ZCurveSegmentKernels.h): plain
// records that a curve's segment objects fill when they are built and hand to a kernel
// by pointer to their first field. The quadratic Bezier, cubic and quartic blocks are
// the records of library/core/math; the others are here. Kernels only read them.
//
//   ZPowerSegment power{-x0, 1 / (x1 - x0), y0, y1 - y0, p, 1 / p};
//   SegmentPowerRampDouble(&power, out, x0, dx, n);
#pragma once

#include "library/core/math/ZCubicSegment.h"
#include "library/core/math/ZQuadBezierSegment.h"
#include "library/core/math/ZQuarticSegment.h"

// y = slope·x + intercept.
struct ZLinearSegment {
  double intercept = 0;
  double slope = 0;
};

// y = (A·x + B)·x + C, x absolute.
struct ZQuadraticSegment {
  double A = 0;
  double B = 0;
  double C = 0;
};

// The quadratic in x that a Bezier block with its plain flag set holds in its first
// three fields: its segment evaluates through the quadratic kernels with it.
inline ZQuadraticSegment PlainQuadratic(const ZQuadBezierSegment& s) { return {s.A, s.B, s.C}; }

// Two quartics: `first` for x < split, `second` from split on.
struct ZQuarticPairSegment {
  ZQuarticSegment first;
  ZQuarticSegment second;
  double split = 0;
};

// t = (x + offset)·scale runs from 0 at the segment's start to 1 at its end;
// y = (1 - max(1 - t^p, 0)^q)·range + base.
struct ZPowerSegment {
  double offset = 0;
  double scale = 0;
  double base = 0;
  double range = 0;
  double p = 1;
  double q = 1;
};

// Two power curves: `first` for x < split, `second` from split on.
struct ZPowerPairSegment {
  ZPowerSegment first;
  ZPowerSegment second;
  double split = 0;
};

// y = trunc((x - x0)·stepsPerUnit)·stepHeight + y0 (stepWidth is not read by the kernels).
struct ZStairsSegment {
  double x0 = 0;
  double y0 = 0;
  double stepWidth = 0;
  double stepsPerUnit = 0;
  double stepHeight = 0;
};

// valueA where trunc((x - x0)·halvesPerUnit) is even, valueB where it is odd (halfPeriod is
// not read by the kernels).
struct ZPulseSegment {
  double x0 = 0;
  double valueA = 0;
  double valueB = 0;
  double halfPeriod = 0;
  double halvesPerUnit = 0;
};

// y = frac((x - x0)·cyclesPerUnit)·range + base.
struct ZSawSegment {
  double x0 = 0;
  double base = 0;
  double range = 0;
  double cyclesPerUnit = 0;
};

// With r = frac((x - x0)·cyclesPerUnit): y = (1 - |2·r - 1|)·range + base.
struct ZTriangleSegment {
  double x0 = 0;
  double base = 0;
  double range = 0;
  double cyclesPerUnit = 0;
};

// y = sin((x - x0)·angularRate - pi/2)·amplitude + centre.
struct ZSineSegment {
  double x0 = 0;
  double centre = 0;
  double amplitude = 0;
  double angularRate = 0;
};

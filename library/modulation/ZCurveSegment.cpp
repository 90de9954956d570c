/*
 * Turns the stretch between two shape points into the coefficients of one formula and evaluates
 * it, one x at a time, along an even ramp or over a block of given x values. The factories choose
 * the kind and fill the block of coefficients that belongs to it, ForType by the type of the left
 * point. Every later call switches on kind and hands that block to the matching kernel. A new kind
 * needs a case in each of those switches, since their default treats it as a constant, or takes a
 * numeric slope.
 */
#include "library/modulation/ZCurveSegment.h"

#include "library/kernels/ZCurveSegmentKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Copying bytes is defined for trivially copyable types alone, so no member may gain a destructor
// or a copy constructor of its own.
static_assert(std::is_trivially_copyable_v<ZCurveSegment>, "segments are copied as bytes");

namespace {

// The slope functions multiply by the literal 1e10 in place of dividing by this, so the two have
// to change together.
constexpr double kSlopeDelta = 1e-10;

// The families without their own ramp forms split a ramp where the second half begins:
// the first g elements, g = min(count, trunc((split - x0) / dx) + 1) when x0 < split.
int32_t FirstHalfCount(double split, double x0, double dx, int32_t count) {
  if (!(x0 < split)) return 0;
  // A ramp that starts before the split and does not rise stays before it.
  if (!(dx > 0.0)) return count;
  const double g = std::trunc((split - x0) / dx) + 1.0;
  // The comparison is made in double, because a tiny dx can give a g too large for int32_t.
  return g >= double(count) ? count : int32_t(g);
}

ZQuarticSegment QuarticFrom(double x0, double y0, double x1, double y1, double c) {
  const double d = y1 - y0;
  // The floor keeps the division by h^4 finite for points that almost coincide. A stretch narrower
  // than 1e-5 then covers just part of the curve.
  const double h = std::max(x1 - x0, 1e-5);
  ZQuarticSegment q;
  q.offset = -x0;
  q.c0 = y0;
  q.c4 = c * d / (h * h * h * h);
  if (c > 0.0) {
    // This branch has no square or cubic term, so c2 and c3 must be zero from construction.
    q.c1 = (1.0 - c) * d / h;
  } else {
    q.c1 = (1.0 - 3.0 * c) * d / h;
    q.c2 = 6.0 * c * d / (h * h);
    q.c3 = -4.0 * c * d / (h * h * h);
  }
  return q;
}

// The curve is base + range * u^e with u from 0 to 1. Both x1 - x0 and e are divided by, so
// neither may be zero.
ZPowerSegment PowerFrom(double x0, double y0, double x1, double y1, double e) {
  ZPowerSegment s;
  s.offset = -x0;
  s.scale = 1.0 / (x1 - x0);
  s.base = y0;
  s.range = y1 - y0;
  s.p = e;
  s.q = 1.0 / e;
  return s;
}

// The exponent of a "Double 2" half that passes through (p, 1 - p) of its box.
double HalfExponent(double p) {
  return std::numbers::ln2 / std::max(std::log(1.0 / std::max(p, 1e-10)), 1e-10);
}

template <class Block, class Fn>
double One(Fn kernel, const Block& block, double x) {
  double y;
  kernel(&block, &y, &x, 1);
  return y;
}

} // namespace

ZCurveSegment ZCurveSegment::Constant(double value, double endX) {
  ZCurveSegment s;
  s.kind = kConstant;
  s.EndX = endX;
  s.value = value;
  return s;
}

// The line is kept as slope and intercept at x = 0: (2, 1) to (4, 5) gives slope 2 and intercept
// -3. The two x must differ. endX is separate, so a segment may end elsewhere than the points that
// define it.
ZCurveSegment ZCurveSegment::Linear(double x0, double y0, double x1, double y1, double endX) {
  ZCurveSegment s;
  s.kind = kLinear;
  s.EndX = endX;
  s.linear.slope = (y1 - y0) / (x1 - x0);
  s.linear.intercept = y0 - s.linear.slope * x0;
  return s;
}

ZCurveSegment ZCurveSegment::Bezier(double x0, double y0, double xc, double yc, double x1, double y1, double endX) {
  ZCurveSegment s;
  s.kind = kBezier;
  s.EndX = endX;
  s.bezier = ZQuadBezierSegment();
  s.bezier.Set({x0, y0}, {xc, yc}, {x1, y1});
  return s;
}

// Cubic with value y1 and slope m1 at x1, and value y2 and slope m2 at x2. c2 and c3 belong to the
// local form y1 + m1 t + c2 t^2 + c3 t^3 with t = x - x1. From (0, 0) to (1, 1) with both slopes 0
// they are 3 and -2.
ZCurveSegment ZCurveSegment::Hermite(double x1, double y1, double m1, double x2, double y2, double m2, double endX) {
  const double h = x2 - x1, d = y2 - y1;
  const double c2 = (3.0 * d - (2.0 * m1 + m2) * h) / (h * h);
  const double c3 = (d - (c2 * h * h + m1 * h)) / (h * h * h);
  ZCurveSegment s;
  s.kind = kCubic;
  s.EndX = endX;
  // The local form is multiplied out into powers of x itself, so the stored block needs no offset.
  s.cubic.a3 = c3;
  s.cubic.a2 = c2 - 3.0 * c3 * x1;
  s.cubic.a1 = 3.0 * c3 * x1 * x1 - 2.0 * c2 * x1 + m1;
  s.cubic.a0 = c2 * x1 * x1 + y1 - (c3 * x1 * x1 + m1) * x1;
  return s;
}

// The square drops the sign of the curvature, which ForType uses for the direction. A curvature of
// 0.5 gives 16 repeats and 1 gives 64; with the integral flag 0.2 gives 2.56, rounded to 3. The
// lower limits keep the divisions by the count finite, and 0.5 is also the least for which the
// triangle and sine rates are not negative.
double ZCurveSegment::RepeatCount(const ZShapePoint& p) {
  const double v = p.Curvature * p.Curvature * 64.0;
  if (p.Flags & ZShapePoint::kIntegralCurvature) return std::max(std::floor(v + 0.5), 1.0);
  return std::max(v, 0.5);
}

// The type, curvature and flags come from p, the left point; q supplies the end position and
// level. The width h is a divisor in most types, so q.X has to lie to the right of p.X.
ZCurveSegment ZCurveSegment::ForType(const ZShapePoint& p, const ZShapePoint& q) {
  const double h = q.X - p.X, d = q.Y - p.Y, c = p.Curvature;
  ZCurveSegment s;
  s.EndX = q.X;
  // Saw, triangles and sines run from Q to P when the curvature is negative.
  const ZShapePoint& a = c < -1e-10 ? q : p;
  const ZShapePoint& b = c < -1e-10 ? p : q;
  switch (p.Type) {
  case 0: {
    // m is the slope at P. A curvature of 0 gives the slope of the straight line and so A = 0; a
    // curvature of 1 starts flat. A then makes the curve meet Q.
    const double m = (1.0 - c) * d / h;
    s.kind = kQuadratic;
    s.quadratic.A = (d - m * h) / (h * h);
    s.quadratic.B = m - 2.0 * s.quadratic.A * p.X;
    s.quadratic.C = p.Y - m * p.X + s.quadratic.A * p.X * p.X;
    break;
  }
  case 1:
    s.kind = kQuartic;
    s.quartic = QuarticFrom(p.X, p.Y, q.X, q.Y, c);
    break;
  case 2:
    s.kind = kPower;
    // The exponent is 1 for a curvature of 0, about 20 for 1 and about 0.05 for -1, so opposite
    // curvatures have reciprocal exponents.
    s.power = PowerFrom(p.X, p.Y, q.X, q.Y, std::exp(3.0 * c));
    break;
  case 3: {
    // Both curvatures place the control point in the box of P and Q: -1 is P's side, 1 is Q's.
    // With both at 0 it is the centre and the curve is a straight line.
    const double cx = p.X + (p.CurvatureX / 2.0 + 0.5) * h;
    const double cy = p.Y + (c + 1.0) * d / 2.0;
    s = Bezier(p.X, p.Y, cx, cy, q.X, q.Y, q.X);
    break;
  }
  case 4: {
    const double mx = (p.X + q.X) / 2.0, my = (p.Y + q.Y) / 2.0;
    s.kind = kDoubleQuartic;
    s.quarticPair.first = QuarticFrom(p.X, p.Y, mx, my, c);
    // The opposite sign makes an S and lets the slopes agree in the middle: for c = 0.5 the first
    // half ends at 1 - c + 4c = 2.5 times the straight slope, and the second starts at 1 + 3c =
    // 2.5 times.
    s.quarticPair.second = QuarticFrom(mx, my, q.X, q.Y, -c);
    s.quarticPair.split = mx;
    break;
  }
  case 5: {
    const double mx = (p.X + q.X) / 2.0, my = (p.Y + q.Y) / 2.0;
    s.kind = kDoublePower;
    // The two arguments add up to 1. A curvature of 0 gives exponent 1 twice, a straight line; 0.5
    // gives about 2.41 and then 0.5.
    s.powerPair.first = PowerFrom(p.X, p.Y, mx, my, HalfExponent(c / 2.0 + 0.5));
    s.powerPair.second = PowerFrom(mx, my, q.X, q.Y, HalfExponent(0.5 - c / 2.0));
    s.powerPair.split = mx;
    break;
  }
  case 8: {
    const double n = RepeatCount(p);
    s.kind = kStairs;
    s.stairs.x0 = p.X;
    s.stairs.y0 = p.Y;
    // The count need not be whole, in which case the last step is cut off at Q. A curvature of 0.5
    // over a width of 32 gives 16 steps of width 2.
    s.stairs.stepWidth = h / n;
    s.stairs.stepsPerUnit = 1.0 / s.stairs.stepWidth;
    s.stairs.stepHeight = d / n;
    break;
  }
  case 9: {
    const double n = RepeatCount(p);
    s.kind = kPulses;
    s.pulse.x0 = p.X;
    // The test is for a positive curvature here, so one near 0 goes with the negative ones.
    s.pulse.valueA = c > 1e-10 ? q.Y : p.Y;
    s.pulse.valueB = c > 1e-10 ? p.Y : q.Y;
    s.pulse.halfPeriod = h / (2.0 * n);
    s.pulse.halvesPerUnit = 1.0 / s.pulse.halfPeriod;
    break;
  }
  case 10:
    s.kind = kSaw;
    s.saw = {p.X, a.Y, b.Y - a.Y, RepeatCount(p) / h};
    break;
  case 11:
    s.kind = kTriangles;
    // Half a cycle less than the count, so that a whole count leaves the wave half a cycle from
    // where it began, at the opposite level.
    s.triangle = {p.X, a.Y, b.Y - a.Y, (RepeatCount(p) - 0.5) / h};
    break;
  case 12: {
    const double half = (b.Y - a.Y) / 2.0;
    s.kind = kSines;
    // The same n - 0.5 cycles as the triangles, in radians: 2 pi n - pi. The sine swings by half
    // the height around the middle level.
    s.sine = {p.X, a.Y + half, half, (2.0 * std::numbers::pi * RepeatCount(p) - std::numbers::pi) / h};
    break;
  }
  // Types without a case of their own, such as 6 and 7, become straight lines.
  default:
    s = Linear(p.X, p.Y, q.X, q.Y, q.X);
    break;
  }
  return s;
}

double ZCurveSegment::GetValue(double x) const {
  switch (kind) {
  case kStairs: return One(SegmentStairsAtDoubleScalar, stairs, x);
  case kPulses: return One(SegmentPulseAtDoubleScalar, pulse, x);
  case kSaw: return One(SegmentSawAtDoubleScalar, saw, x);
  case kTriangles: return One(SegmentTriangleAtDoubleScalar, triangle, x);
  case kSines: return One(SegmentSineAtDoubleScalar, sine, x);
  case kLinear: return One(SegmentLinearAtDoubleScalar, linear, x);
  case kQuadratic: return One(SegmentQuadraticAtDoubleScalar, quadratic, x);
  case kQuartic: return One(SegmentQuarticAtDoubleScalar, quartic, x);
  case kPower: return One(SegmentPowerAtDoubleScalar, power, x);
  case kBezier:
    // The temporary from PlainQuadratic lives until the call to One has returned, so its address
    // is valid inside the kernel.
    if (bezier.plain) return One(SegmentQuadraticAtDoubleScalar, PlainQuadratic(bezier), x);
    return One(SegmentQuadBezierAtDoubleScalar, bezier, x);
  case kDoubleQuartic: return One(SegmentQuarticPairAtDoubleScalar, quarticPair, x);
  case kDoublePower: return One(SegmentPowerPairAtDoubleScalar, powerPair, x);
  case kCubic: return One(SegmentCubicAtDoubleScalar, cubic, x);
  default: return value;
  }
}

// Writes the values at x0, x0 + dx and so on. A count of 0 or less writes nothing.
void ZCurveSegment::RenderRampFloat(float* out, double x0, double dx, int32_t count) const {
  if (count <= 0) return;
  switch (kind) {
  case kStairs: return SegmentStairsRampFloat(&stairs, out, x0, dx, count);
  case kPulses: return SegmentPulseRampFloat(&pulse, out, x0, dx, count);
  case kSaw: return SegmentSawRampFloat(&saw, out, x0, dx, count);
  case kTriangles: return SegmentTriangleRampFloat(&triangle, out, x0, dx, count);
  case kSines: return SegmentSineRampFloat(&sine, out, x0, dx, count);
  case kLinear: return SegmentLinearRampFloat(&linear, out, x0, dx, count);
  case kQuadratic: return SegmentQuadraticRampFloat(&quadratic, out, x0, dx, count);
  case kQuartic: return SegmentQuarticRampFloat(&quartic, out, x0, dx, count);
  case kPower: return SegmentPowerRampFloat(&power, out, x0, dx, count);
  case kBezier:
    if (bezier.plain) {
      const ZQuadraticSegment q = PlainQuadratic(bezier);
      return SegmentQuadraticRampFloat(&q, out, x0, dx, count);
    }
    return SegmentQuadBezierRampFloat(&bezier, out, x0, dx, count);
  case kDoubleQuartic: {
    // Each half has its own formula, so the ramp is drawn in two runs. With g = 3 of 10 the second
    // run fills the remaining 7 from x0 + 3 dx. When g is 0 or count, one of the runs has length
    // 0, which the kernels must accept.
    const int32_t g = FirstHalfCount(quarticPair.split, x0, dx, count);
    SegmentQuarticRampFloat(&quarticPair.first, out, x0, dx, g);
    return SegmentQuarticRampFloat(&quarticPair.second, out + g, x0 + g * dx, dx, count - g);
  }
  case kDoublePower: {
    const int32_t g = FirstHalfCount(powerPair.split, x0, dx, count);
    SegmentPowerRampFloat(&powerPair.first, out, x0, dx, g);
    return SegmentPowerRampFloat(&powerPair.second, out + g, x0 + g * dx, dx, count - g);
  }
  case kCubic: return SegmentCubicRampFloat(&cubic, out, x0, dx, count);
  default: std::fill_n(out, count, float(value));
  }
}

// Has to choose the same formula as RenderRampFloat for each kind, or the two precisions would
// draw different curves.
void ZCurveSegment::RenderRampDouble(double* out, double x0, double dx, int32_t count) const {
  if (count <= 0) return;
  switch (kind) {
  case kStairs: return SegmentStairsRampDouble(&stairs, out, x0, dx, count);
  case kPulses: return SegmentPulseRampDouble(&pulse, out, x0, dx, count);
  case kSaw: return SegmentSawRampDouble(&saw, out, x0, dx, count);
  case kTriangles: return SegmentTriangleRampDouble(&triangle, out, x0, dx, count);
  case kSines: return SegmentSineRampDouble(&sine, out, x0, dx, count);
  case kLinear: return SegmentLinearRampDouble(&linear, out, x0, dx, count);
  case kQuadratic: return SegmentQuadraticRampDouble(&quadratic, out, x0, dx, count);
  case kQuartic: return SegmentQuarticRampDouble(&quartic, out, x0, dx, count);
  case kPower: return SegmentPowerRampDouble(&power, out, x0, dx, count);
  case kBezier:
    if (bezier.plain) {
      const ZQuadraticSegment q = PlainQuadratic(bezier);
      return SegmentQuadraticRampDouble(&q, out, x0, dx, count);
    }
    return SegmentQuadBezierRampDouble(&bezier, out, x0, dx, count);
  case kDoubleQuartic: {
    const int32_t g = FirstHalfCount(quarticPair.split, x0, dx, count);
    SegmentQuarticRampDouble(&quarticPair.first, out, x0, dx, g);
    return SegmentQuarticRampDouble(&quarticPair.second, out + g, x0 + g * dx, dx, count - g);
  }
  case kDoublePower: {
    const int32_t g = FirstHalfCount(powerPair.split, x0, dx, count);
    SegmentPowerRampDouble(&powerPair.first, out, x0, dx, g);
    return SegmentPowerRampDouble(&powerPair.second, out + g, x0 + g * dx, dx, count - g);
  }
  case kCubic: return SegmentCubicRampDouble(&cubic, out, x0, dx, count);
  default: std::fill_n(out, count, value);
  }
}

// The x values may come in any order, so there is no single place to split a pair; its kernel gets
// both halves and the whole block.
void ZCurveSegment::MapBlockFloat(float* out, const float* in, int32_t count) const {
  if (count <= 0) return;
  switch (kind) {
  case kStairs: return SegmentStairsAtFloat(&stairs, out, in, count);
  case kPulses: return SegmentPulseAtFloat(&pulse, out, in, count);
  case kSaw: return SegmentSawAtFloat(&saw, out, in, count);
  case kTriangles: return SegmentTriangleAtFloat(&triangle, out, in, count);
  case kSines: return SegmentSineAtFloat(&sine, out, in, count);
  case kLinear: return SegmentLinearAtFloat(&linear, out, in, count);
  case kQuadratic: return SegmentQuadraticAtFloat(&quadratic, out, in, count);
  case kQuartic: return SegmentQuarticAtFloat(&quartic, out, in, count);
  case kPower: return SegmentPowerAtFloat(&power, out, in, count);
  case kBezier:
    if (bezier.plain) {
      const ZQuadraticSegment q = PlainQuadratic(bezier);
      return SegmentQuadraticAtFloat(&q, out, in, count);
    }
    return SegmentQuadBezierAtFloat(&bezier, out, in, count);
  case kDoubleQuartic: return SegmentQuarticPairAtFloat(&quarticPair, out, in, count);
  case kDoublePower: return SegmentPowerPairAtFloat(&powerPair, out, in, count);
  case kCubic: return SegmentCubicAtFloat(&cubic, out, in, count);
  default: std::fill_n(out, count, float(value));
  }
}

void ZCurveSegment::MapBlockDouble(double* out, const double* in, int32_t count) const {
  if (count <= 0) return;
  switch (kind) {
  case kStairs: return SegmentStairsAtDouble(&stairs, out, in, count);
  case kPulses: return SegmentPulseAtDouble(&pulse, out, in, count);
  case kSaw: return SegmentSawAtDouble(&saw, out, in, count);
  case kTriangles: return SegmentTriangleAtDouble(&triangle, out, in, count);
  case kSines: return SegmentSineAtDouble(&sine, out, in, count);
  case kLinear: return SegmentLinearAtDouble(&linear, out, in, count);
  case kQuadratic: return SegmentQuadraticAtDouble(&quadratic, out, in, count);
  case kQuartic: return SegmentQuarticAtDouble(&quartic, out, in, count);
  case kPower: return SegmentPowerAtDouble(&power, out, in, count);
  case kBezier:
    if (bezier.plain) {
      const ZQuadraticSegment q = PlainQuadratic(bezier);
      return SegmentQuadraticAtDouble(&q, out, in, count);
    }
    return SegmentQuadBezierAtDouble(&bezier, out, in, count);
  case kDoubleQuartic: return SegmentQuarticPairAtDouble(&quarticPair, out, in, count);
  case kDoublePower: return SegmentPowerPairAtDouble(&powerPair, out, in, count);
  case kCubic: return SegmentCubicAtDouble(&cubic, out, in, count);
  default: std::fill_n(out, count, value);
  }
}

// Polynomial kinds use their exact derivative. Stairs and pulses report 0 even at a jump.
double ZCurveSegment::GetSlopeLeft(double x) const {
  switch (kind) {
  case kConstant:
  case kStairs:
  case kPulses: return 0.0;
  case kLinear: return linear.slope;
  case kQuadratic: return 2.0 * quadratic.A * x + quadratic.B;
  case kQuartic: {
    // The quartic is stored relative to its left point, so x is shifted before the derivative is
    // taken.
    const double t = x + quartic.offset;
    return quartic.c1 + 2.0 * quartic.c2 * t + 3.0 * quartic.c3 * t * t + 4.0 * quartic.c4 * t * t * t;
  }
  case kCubic: return (3.0 * cubic.a3 * x + 2.0 * cubic.a2) * x + cubic.a1;
  // The second sample lies to the left of x, so at the end of a segment it is still taken from
  // inside.
  default: return (GetValue(x) - GetValue(x - kSlopeDelta)) * 1e10;
  }
}

// A polynomial has the same slope on both sides, so those kinds share the code above. The others
// are sampled to the right of x, which matters at the corners of a triangle or the jump of a saw.
double ZCurveSegment::GetSlopeRight(double x) const {
  switch (kind) {
  case kConstant:
  case kStairs:
  case kPulses:
  case kLinear:
  case kQuadratic:
  case kQuartic:
  case kCubic: return GetSlopeLeft(x);
  default: return (GetValue(x + kSlopeDelta) - GetValue(x)) * 1e10;
  }
}

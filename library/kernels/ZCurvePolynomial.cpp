// The kernel pointers and written-out references of the polynomial curve segment
// families (ZCurveSegmentKernels.h); the copies are in ZCurvePolynomialSimd.h.
#include "library/kernels/ZCurveSegmentKernels.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorValueMapping.h"

#include <cmath>

// Names the copies each polynomial curve segment kernel can run as and defines its scalar
// reference. A call such as SegmentCubicRampFloat goes through its kernel pointer to one of those
// copies. The scalar forms are plain loops: a ramp builds its position from the index, an At form
// reads it from the array, and a small helper in the unnamed namespace turns it into a value.
// Blocks are only read and no state lasts between calls. The SSE2 copies must match these
// references bit for bit, so the grouping and rounding of the helpers are part of the contract.
#define ZCURVE_POINTER(Name, FnAlias, Block)                                                                       \
  SORVELIN_KERNEL_POINTER(FnAlias<Block>, Name, Name##Sse2, Name##Avx2, Name##Avx512)
// Expands to a family's two ramp and two At pointers. The last one has no semicolon, so the line
// that uses the macro supplies it.
#define ZCURVE_POINTERS(Family, Block)                                                                             \
  ZCURVE_POINTER(Segment##Family##RampFloat, ZSegmentRampFloatFn, Block);                                          \
  ZCURVE_POINTER(Segment##Family##RampDouble, ZSegmentRampDoubleFn, Block);                                        \
  ZCURVE_POINTER(Segment##Family##AtFloat, ZSegmentAtFloatFn, Block);                                              \
  ZCURVE_POINTER(Segment##Family##AtDouble, ZSegmentAtDoubleFn, Block)

// The linear pointers are written out one by one because only the ramps have a copy per level; the
// At maps name a forward instead.
ZCURVE_POINTER(SegmentLinearRampFloat, ZSegmentRampFloatFn, ZLinearSegment);
ZCURVE_POINTER(SegmentLinearRampDouble, ZSegmentRampDoubleFn, ZLinearSegment);
// The linear maps' AVX-512 members serve level 8 as well: built without AVX-512 code, they
// hand the block to the scale-and-offset kernels' own pointers.
SORVELIN_KERNEL_POINTER(ZSegmentAtFloatFn<ZLinearSegment>, SegmentLinearAtFloat, SegmentLinearAtFloatSse2,
                        SegmentLinearAtFloatForward, SegmentLinearAtFloatForward);
SORVELIN_KERNEL_POINTER(ZSegmentAtDoubleFn<ZLinearSegment>, SegmentLinearAtDouble, SegmentLinearAtDoubleSse2,
                        SegmentLinearAtDoubleForward, SegmentLinearAtDoubleForward);

// Slope and intercept are rounded to float before the call, so the map runs in single precision.
// The argument order changes too: out comes first, and slope precedes intercept although the block
// stores intercept first.
void SegmentLinearAtFloatForward(const ZLinearSegment* block, float* out, const float* positions, int32_t count) {
  ScaleAndOffset(out, positions, count, float(block->slope), float(block->intercept));
}
void SegmentLinearAtDoubleForward(const ZLinearSegment* block, double* out, const double* positions,
                                  int32_t count) {
  ScaleOffsetDouble(out, positions, count, block->slope, block->intercept);
}
ZCURVE_POINTERS(Quadratic, ZQuadraticSegment);
ZCURVE_POINTERS(QuadBezier, ZQuadBezierSegment);
ZCURVE_POINTERS(Cubic, ZCubicSegment);
ZCURVE_POINTERS(Quartic, ZQuarticSegment);
// ZCURVE_POINTERS would also name ramp kernels, and the pair family has none, so its two At
// pointers stand alone.
ZCURVE_POINTER(SegmentQuarticPairAtFloat, ZSegmentAtFloatFn, ZQuarticPairSegment);
ZCURVE_POINTER(SegmentQuarticPairAtDouble, ZSegmentAtDoubleFn, ZQuarticPairSegment);

namespace {

// Horner form, for example a = 2, b = 3, c = 1, x = 2 gives (4 + 3)·2 + 1 = 15.
double Quadratic(double a, double b, double c, double x) { return (a * x + b) * x + c; }
// The coefficients are narrowed before any arithmetic. Computing in double and rounding at the end
// would give different low bits from the single-precision lanes.
float Quadratic(const ZQuadraticSegment* s, float x) {
  const float a = float(s->A), b = float(s->B), c = float(s->C);
  return (a * x + b) * x + c;
}

double Bezier(const ZQuadBezierSegment* s, double x) {
  double radicand = s->M * x + s->K;
  // NaN > 0.0 is false, so the comparison sends NaN to 0.0 as well, and t then falls back to t0.
  radicand = radicand > 0.0 ? radicand : 0.0; // negative and NaN radicands count as 0
  const double t = std::sqrt(radicand) * s->S + s->t0;
  return Quadratic(s->A, s->B, s->C, t);
}

// With a3..a0 = 1, 2, 3, 4 and x = 2: ((2 + 2)·2 + 3)·2 + 4 = 26.
double Cubic(const ZCubicSegment* s, double x) { return ((s->a3 * x + s->a2) * x + s->a1) * x + s->a0; }

double Quartic(const ZQuarticSegment* s, double x) {
  const double u = x + s->offset;
  const double u2 = u * u;
  // Splits the polynomial into a low part and u² times a high part. With all coefficients 1 and u
  // = 2: 3 + 4·(3 + 4) = 31.
  return (s->c1 * u + s->c0) + u2 * ((s->c3 * u + s->c2) + s->c4 * u2);
}

// x equal to split takes the second quartic, and so does NaN, as the comparison is false. Each
// quartic then adds its own offset.
double QuarticPair(const ZQuarticPairSegment* s, double x) { return Quartic(x < s->split ? &s->first : &s->second, x); }

// Computed afresh from i rather than by adding step repeatedly, so rounding errors do not pile up
// along the ramp.
double RampPosition(int32_t i, double start, double step) { return double(i) * step + start; }

} // namespace

void SegmentLinearRampFloatScalar(const ZLinearSegment* block, float* out, double start, double step,
                                  int32_t count) {
  // A line over a ramp is itself a ramp: slope 2, intercept 1, start 3, step 0.5 gives first = 7
  // and increment = 1, so 7, 8, 9. Evaluating slope·x + intercept per element could round
  // differently.
  const double first = block->slope * start + block->intercept, increment = block->slope * step;
  for (int32_t i = 0; i < count; ++i) out[i] = float(RampPosition(i, first, increment));
}
void SegmentLinearRampDoubleScalar(const ZLinearSegment* block, double* out, double start, double step,
                                   int32_t count) {
  const double first = block->slope * start + block->intercept, increment = block->slope * step;
  for (int32_t i = 0; i < count; ++i) out[i] = RampPosition(i, first, increment);
}
void SegmentLinearAtFloatScalar(const ZLinearSegment* block, float* out, const float* positions, int32_t count) {
  // Calls the scalar reference directly, not the kernel pointer, so the result does not depend on
  // the level in use.
  ScaleAndOffsetScalar(out, positions, count, float(block->slope), float(block->intercept));
}
void SegmentLinearAtDoubleScalar(const ZLinearSegment* block, double* out, const double* positions,
                                 int32_t count) {
  ScaleOffsetDoubleScalar(out, positions, count, block->slope, block->intercept);
}

void SegmentQuadraticRampFloatScalar(const ZQuadraticSegment* block, float* out, double start, double step,
                                     int32_t count) {
  // The position is formed in double and rounded to float once, just before the single-precision
  // formula.
  for (int32_t i = 0; i < count; ++i) out[i] = Quadratic(block, float(RampPosition(i, start, step)));
}
void SegmentQuadraticRampDoubleScalar(const ZQuadraticSegment* block, double* out, double start, double step,
                                      int32_t count) {
  // The fields are passed separately to pick the double overload; passing the block would pick the
  // float one and silently narrow the position.
  for (int32_t i = 0; i < count; ++i) out[i] = Quadratic(block->A, block->B, block->C, RampPosition(i, start, step));
}
void SegmentQuadraticAtFloatScalar(const ZQuadraticSegment* block, float* out, const float* positions,
                                   int32_t count) {
  for (int32_t i = 0; i < count; ++i) out[i] = Quadratic(block, positions[i]);
}
void SegmentQuadraticAtDoubleScalar(const ZQuadraticSegment* block, double* out, const double* positions,
                                    int32_t count) {
  for (int32_t i = 0; i < count; ++i) out[i] = Quadratic(block->A, block->B, block->C, positions[i]);
}

// The double-arithmetic families: one formula, four forms.
#define ZCURVE_DOUBLE_FORMS(Family, Block, Formula)                                                                \
  void Segment##Family##RampFloatScalar(const Block* block, float* out, double start, double step,                 \
                                        int32_t count) {                                                           \
    for (int32_t i = 0; i < count; ++i) out[i] = float(Formula(block, RampPosition(i, start, step)));              \
  }                                                                                                                \
  void Segment##Family##RampDoubleScalar(const Block* block, double* out, double start, double step,               \
                                         int32_t count) {                                                          \
    for (int32_t i = 0; i < count; ++i) out[i] = Formula(block, RampPosition(i, start, step));                     \
  }                                                                                                                \
  ZCURVE_DOUBLE_AT_FORMS(Family, Block, Formula)
// Separate from the ramp forms so that the pair family can use it alone. Float positions are
// widened first and the result is rounded once. Each position is read before its element is
// written, so out may be positions.
#define ZCURVE_DOUBLE_AT_FORMS(Family, Block, Formula)                                                             \
  void Segment##Family##AtFloatScalar(const Block* block, float* out, const float* positions, int32_t count) {     \
    for (int32_t i = 0; i < count; ++i) out[i] = float(Formula(block, double(positions[i])));                      \
  }                                                                                                                \
  void Segment##Family##AtDoubleScalar(const Block* block, double* out, const double* positions, int32_t count) {  \
    for (int32_t i = 0; i < count; ++i) out[i] = Formula(block, positions[i]);                                     \
  }

// The quadratic family is not generated here because its float forms compute in single precision.
ZCURVE_DOUBLE_FORMS(QuadBezier, ZQuadBezierSegment, Bezier)
ZCURVE_DOUBLE_FORMS(Cubic, ZCubicSegment, Cubic)
ZCURVE_DOUBLE_FORMS(Quartic, ZQuarticSegment, Quartic)
ZCURVE_DOUBLE_AT_FORMS(QuarticPair, ZQuarticPairSegment, QuarticPair)

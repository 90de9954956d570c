// The kernel pointers and written-out references of the power and periodic curve segment
// families (ZCurveSegmentKernels.h); the copies are in ZCurvePeriodicSimd.h.
#include "library/kernels/ZCurveSegmentKernels.h"

#include <emmintrin.h>

#include <cmath>

// The copies' names are pasted from Name, so they must match the ones ZSIMD_COPY defines for the
// same family and form; a renamed family has to change in both places.
#define ZCURVE_POINTER(Name, FnAlias, Block)                                                                       \
  SORVELIN_KERNEL_POINTER(FnAlias<Block>, Name, Name##Sse2, Name##Avx2, Name##Avx512)
// The last line has no semicolon because each use supplies it.
#define ZCURVE_POINTERS(Family, Block)                                                                             \
  ZCURVE_POINTER(Segment##Family##RampFloat, ZSegmentRampFloatFn, Block);                                          \
  ZCURVE_POINTER(Segment##Family##RampDouble, ZSegmentRampDoubleFn, Block);                                        \
  ZCURVE_POINTER(Segment##Family##AtFloat, ZSegmentAtFloatFn, Block);                                              \
  ZCURVE_POINTER(Segment##Family##AtDouble, ZSegmentAtDoubleFn, Block)

ZCURVE_POINTERS(Power, ZPowerSegment);
// The pair exists only in the two position forms, so it can't use ZCURVE_POINTERS, which would
// also name ramp kernels.
ZCURVE_POINTER(SegmentPowerPairAtFloat, ZSegmentAtFloatFn, ZPowerPairSegment);
ZCURVE_POINTER(SegmentPowerPairAtDouble, ZSegmentAtDoubleFn, ZPowerPairSegment);
ZCURVE_POINTERS(Stairs, ZStairsSegment);
ZCURVE_POINTERS(Pulse, ZPulseSegment);
ZCURVE_POINTERS(Saw, ZSawSegment);
ZCURVE_POINTERS(Triangle, ZTriangleSegment);
ZCURVE_POINTERS(Sine, ZSineSegment);

namespace {

// Truncation toward zero as the processor does it: NaN and values outside the int32 range
// give 0x80000000 (a plain conversion would be undefined there).
int32_t Truncate(double x) { return _mm_cvttsd_si32(_mm_set_sd(x)); }
int32_t Truncate(float x) { return _mm_cvttss_si32(_mm_set_ss(x)); }

double Power(const ZPowerSegment* s, double x) {
  const double t = (x + s->offset) * s->scale;
  double g = 1.0 - std::pow(t, s->p);
  // With positive p and q, a t above 1 makes g negative and the clamp holds the curve at base +
  // range. A negative t with a fractional p makes pow return NaN, which fails the comparison and
  // ends at the same value.
  g = g > 0.0 ? g : 0.0; // also for NaN
  return (1.0 - std::pow(g, s->q)) * s->range + s->base;
}
// The fields are rounded to float before use, and each pow runs in double on the widened floats
// and is rounded straight back. PowerS in the copies keeps the same order, so moving a rounding
// step here would change the reference's last bits.
float Power(const ZPowerSegment* s, float x) {
  const float offset = float(s->offset), scale = float(s->scale), p = float(s->p), q = float(s->q);
  const float t = (x + offset) * scale;
  float g = 1.0f - float(std::pow(double(t), double(p)));
  g = g > 0.0f ? g : 0.0f;
  return (1.0f - float(std::pow(double(g), double(q)))) * float(s->range) + float(s->base);
}
// A position equal to split belongs to the second block, and so does NaN, because the comparison
// is then false.
double PowerPair(const ZPowerPairSegment* s, double x) { return Power(x < s->split ? &s->first : &s->second, x); }

// With x0 = 0, 4 steps per unit, height 0.25 and y0 = 1, x = 0.6 gives 2.4, truncated to 2, so
// 1.5. Truncation goes toward zero, so x = -0.2 (-0.8 steps) is still on step 0.
double Stairs(const ZStairsSegment* s, double x) {
  return double(Truncate((x - s->x0) * s->stepsPerUnit)) * s->stepHeight + s->y0;
}
float Stairs(const ZStairsSegment* s, float x) {
  const float steps = float(Truncate((x - float(s->x0)) * float(s->stepsPerUnit)));
  return steps * float(s->stepHeight) + float(s->y0);
}

// The low bit also works for negative indexes: -1 is odd and gives valueB. Indexes just either
// side of x0 truncate to 0 and give valueA, as does 0x80000000, which is even.
double Pulse(const ZPulseSegment* s, double x) {
  return (Truncate((x - s->x0) * s->halvesPerUnit) & 1) != 0 ? s->valueB : s->valueA;
}
float Pulse(const ZPulseSegment* s, float x) {
  return (Truncate((x - float(s->x0)) * float(s->halvesPerUnit)) & 1) != 0 ? float(s->valueB) : float(s->valueA);
}

// Floor rather than truncation keeps the saw rising left of x0: f = -0.25 gives -0.25 + 1 = 0.75.
// For a tiny negative f the subtraction can round to exactly 1, so base + range can be reached.
double Saw(const ZSawSegment* s, double x) {
  const double f = (x - s->x0) * s->cyclesPerUnit;
  return (f - std::floor(f)) * s->range + s->base;
}
float Saw(const ZSawSegment* s, float x) {
  const float f = (x - float(s->x0)) * float(s->cyclesPerUnit);
  return (f - std::floor(f)) * float(s->range) + float(s->base);
}

// The fold turns r = 0, 0.25, 0.5 and 0.75 into 0, 0.5, 1 and 0.5, so a cycle starts at base and
// peaks halfway at base + range.
double Triangle(const ZTriangleSegment* s, double x) {
  const double f = (x - s->x0) * s->cyclesPerUnit;
  const double r = f - std::floor(f);
  return (1.0 - std::fabs(2.0 * r - 1.0)) * s->range + s->base;
}
float Triangle(const ZTriangleSegment* s, float x) {
  const float f = (x - float(s->x0)) * float(s->cyclesPerUnit);
  const float r = f - std::floor(f);
  return (1.0f - std::fabs(2.0f * r - 1.0f)) * float(s->range) + float(s->base);
}

// The quarter turn taken off puts the trough at x0, where the value is centre - amplitude.
double Sine(const ZSineSegment* s, double x) {
  const double angle = (x - s->x0) * s->angularRate - 1.5707963267948966;
  return std::sin(angle) * s->amplitude + s->centre;
}
float Sine(const ZSineSegment* s, float x) {
  // The angle is rounded to float before the sine is taken in double, as in SineS; a double angle
  // would give other results.
  const float angle = (x - float(s->x0)) * float(s->angularRate) - 1.5707964f;
  return float(std::sin(double(angle))) * float(s->amplitude) + float(s->centre);
}

// Each position is its own product, not a running sum, so rounding errors don't build up along the
// ramp.
double RampPosition(int32_t i, double start, double step) { return double(i) * step + start; }

// Power, stairs and sine ramps hold a step below 1e-10: every output is the value at start.
double HeldStep(double step) { return std::fabs(step) < 1e-10 ? 0.0 : step; }

} // namespace

// Four forms of a family; Step is HeldStep or nothing.
#define ZCURVE_FORMS(Family, Block, Formula, Step)                                                                 \
  void Segment##Family##RampFloatScalar(const Block* block, float* out, double start, double step,                 \
                                        int32_t count) {                                                           \
    step = Step(step);                                                                                             \
    for (int32_t i = 0; i < count; ++i) out[i] = Formula(block, float(RampPosition(i, start, step)));              \
  }                                                                                                                \
  void Segment##Family##RampDoubleScalar(const Block* block, double* out, double start, double step,               \
                                         int32_t count) {                                                          \
    step = Step(step);                                                                                             \
    for (int32_t i = 0; i < count; ++i) out[i] = Formula(block, RampPosition(i, start, step));                     \
  }                                                                                                                \
  void Segment##Family##AtFloatScalar(const Block* block, float* out, const float* positions, int32_t count) {     \
    for (int32_t i = 0; i < count; ++i) out[i] = Formula(block, positions[i]);                                     \
  }                                                                                                                \
  void Segment##Family##AtDoubleScalar(const Block* block, double* out, const double* positions, int32_t count) {  \
    for (int32_t i = 0; i < count; ++i) out[i] = Formula(block, positions[i]);                                     \
  }

// Where the last argument is empty, the macro's step line becomes step = (step), so pulse, saw and
// triangle ramps walk even a tiny step.
ZCURVE_FORMS(Power, ZPowerSegment, Power, HeldStep)
ZCURVE_FORMS(Stairs, ZStairsSegment, Stairs, HeldStep)
ZCURVE_FORMS(Pulse, ZPulseSegment, Pulse, )
ZCURVE_FORMS(Saw, ZSawSegment, Saw, )
ZCURVE_FORMS(Triangle, ZTriangleSegment, Triangle, )
ZCURVE_FORMS(Sine, ZSineSegment, Sine, HeldStep)

void SegmentPowerPairAtFloatScalar(const ZPowerPairSegment* block, float* out, const float* positions,
                                   int32_t count) {
  // The split is compared in double: 0.7f widens to slightly less than 0.7, so with split 0.7 it
  // takes the first block, where a float comparison would see them as equal and take the second.
  for (int32_t i = 0; i < count; ++i) out[i] = float(PowerPair(block, double(positions[i])));
}
void SegmentPowerPairAtDoubleScalar(const ZPowerPairSegment* block, double* out, const double* positions,
                                    int32_t count) {
  // Each position is read before its output is written, so out may be the positions array itself;
  // a count of zero or less writes nothing.
  for (int32_t i = 0; i < count; ++i) out[i] = PowerPair(block, positions[i]);
}

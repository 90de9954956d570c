// ZCurvePolynomialSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the polynomial curve segment
// kernels (linear, quadratic, quadratic Bezier, cubic, quartic, quartic pair), compiled
// once per instruction set by ZCurvePolynomial_sse2.cpp, _avx2.cpp and _avx512.cpp.
#include "library/kernels/ZCurveFormsSimd.h"
#include "library/kernels/ZCurveSegmentKernels.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorValueMapping.h"

namespace ZSIMD_NAMESPACE {
namespace {

// (A·x + B)·x + C in double.
ZSIMD_INLINE auto QuadraticD(double a, double b, double c) {
  // The coefficients are captured by value, so the formula keeps no pointer to the block. The
  // argument k serves only to carry the type K, which sets the lane width, so one body serves
  // whole vectors and single elements.
  return [=](auto k, auto x) {
    using K = decltype(k);
    // The nesting follows the scalar Quadratic. The SSE2 copy has to round product and sum
    // separately to equal it, while the AVX copies fuse each step.
    return K::MulAdd(K::MulAdd(K::SetD(a), x, K::SetD(b)), x, K::SetD(c));
  };
}

// The same in single precision.
ZSIMD_INLINE auto QuadraticS(const ZQuadraticSegment* s) {
  // Narrowing happens once, at capture, and before any arithmetic, as in the scalar float
  // overload.
  return [a = float(s->A), b = float(s->B), c = float(s->C)](auto k, auto x) {
    using K = decltype(k);
    return K::MulAdd(K::MulAdd(K::Set(a), x, K::Set(b)), x, K::Set(c));
  };
}

// t = sqrt(max(M·x + K, 0))·S + t0 (a NaN radicand counts as 0), then (A·t + B)·t + C.
ZSIMD_INLINE auto Bezier(const ZQuadBezierSegment* s) {
  // The outer polynomial reuses QuadraticD, evaluated at t instead of x.
  return [m = s->M, kk = s->K, sc = s->S, t0 = s->t0, quadratic = QuadraticD(s->A, s->B, s->C)](auto k, auto x) {
    using K = decltype(k);
    // The order of the operands matters: x86 max instructions return their second operand when
    // either one is NaN, so the zero stands second to replace a NaN radicand. It also keeps
    // negative values away from the square root.
    const auto radicand = K::Max(K::MulAdd(K::SetD(m), x, K::SetD(kk)), K::SetD(0.0));
    // Passing the same k on keeps the inner quadratic at the lane width of the outer formula.
    return quadratic(k, K::MulAdd(K::Sqrt(radicand), K::SetD(sc), K::SetD(t0)));
  };
}

ZSIMD_INLINE auto Cubic(const ZCubicSegment* s) {
  return [a3 = s->a3, a2 = s->a2, a1 = s->a1, a0 = s->a0](auto k, auto x) {
    using K = decltype(k);
    // Horner steps from the highest coefficient down, in the order of the scalar Cubic; regrouping
    // them would change the rounding and break the SSE2 match.
    return K::MulAdd(K::MulAdd(K::MulAdd(K::SetD(a3), x, K::SetD(a2)), x, K::SetD(a1)), x, K::SetD(a0));
  };
}

// u = x + offset; (c1·u + c0) + u²·((c3·u + c2) + c4·u²), from coefficient vectors. The
// AVX copies' single elements group it as u²·((c2 + u·c3) + u²·c4) + (c1·u + c0), only the
// outer step fused.
template <class K, class D>
ZSIMD_INLINE D QuarticAt(D x, D offset, D c4, D c3, D c2, D c1, D c0) {
  // The offset is added in a rounded step of its own, not fused into what follows.
  const D u = K::Add(x, offset);
  const D u2 = K::Mul(u, u);
  // True only for single elements of the AVX copies. SSE2 stays with the other branch at every
  // width, because it must equal the scalar Quartic. Both groupings are the same polynomial: with
  // all coefficients 1 and u = 2 each gives 4·7 + 3 = 31, and they differ only in rounding.
  if constexpr (!kSse2 && K::W == 1) {
    // The products and sums here round separately on purpose; fusing them would change the results
    // of the last elements.
    const D inner = K::Add(K::Add(c2, K::Mul(u, c3)), K::Mul(u2, c4));
    return K::MulAdd(u2, inner, K::Add(K::Mul(c1, u), c0));
  } else {
    const D low = K::MulAdd(c1, u, c0);
    // The scalar form adds the c4 term second and this one multiplies it first, but addition
    // commutes, so the unfused SSE2 result keeps the same bits.
    const D high = K::MulAdd(c4, u2, K::MulAdd(c3, u, c2));
    return K::MulAdd(u2, high, low);
  }
}

// The offset is a parameter apart from the block so that a caller which has already shifted its
// positions can pass 0. The copy's own offset field is not read here.
ZSIMD_INLINE auto Quartic(const ZQuarticSegment* s, double offset) {
  return [q = *s, offset](auto k, auto x) {
    using K = decltype(k);
    return QuarticAt<K>(x, K::SetD(offset), K::SetD(q.c4), K::SetD(q.c3), K::SetD(q.c2), K::SetD(q.c1),
                        K::SetD(q.c0));
  };
}
// For callers whose x is still a plain position.
ZSIMD_INLINE auto Quartic(const ZQuarticSegment* s) { return Quartic(s, s->offset); }

// Each lane takes the first quartic below split, the second from split on (and for NaN).
ZSIMD_INLINE auto QuarticPair(const ZQuarticPairSegment* s) {
  // Both quartics are copied into the formula, since lanes of one vector may fall on different
  // sides of split.
  return [a = s->first, b = s->second, split = s->split](auto k, auto x) {
    using K = decltype(k);
    const auto first = K::Lt(x, K::SetD(split));
    // Choosing coefficients per lane means one evaluation instead of two blended results. With
    // split = 0.5, lanes at 0.2 and 0.5 get the first and the second quartic's values.
    const auto pick = [&](double fa, double fb) { return K::Select(first, K::SetD(fa), K::SetD(fb)); };
    // The arguments run from offset through c4 down to c0. They share one type, so the compiler
    // would not notice two of them swapped.
    return QuarticAt<K>(x, pick(a.offset, b.offset), pick(a.c4, b.c4), pick(a.c3, b.c3), pick(a.c2, b.c2),
                        pick(a.c1, b.c1), pick(a.c0, b.c0));
  };
}

// The value itself: the linear ramps walk first + i·increment.
constexpr auto kIdentity = [](auto, auto x) { return x; };

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

// Linear: first = a·start + b (fused at the AVX levels) and increment = a·step, then the
// ramp from first by increment.
void ZSIMD_COPY(SegmentLinearRampFloat)(const ZLinearSegment* block, float* out, double start, double step,
                                        int32_t count) {
  // SSE2 keeps the separate product and sum of the scalar reference; a fused step there could
  // change the last bit of first and with it the whole ramp.
  const double first = kSse2 ? block->slope * start + block->intercept
                             : __builtin_fma(block->slope, start, block->intercept);
  // The ramp already holds output values, not positions, so the identity is the whole formula.
  LevelRampFloatD(out, count, first, block->slope * step, kIdentity);
}
void ZSIMD_COPY(SegmentLinearRampDouble)(const ZLinearSegment* block, double* out, double start, double step,
                                         int32_t count) {
  const double first = kSse2 ? block->slope * start + block->intercept
                             : __builtin_fma(block->slope, start, block->intercept);
  LevelRampDouble<16, 32>(out, count, first, block->slope * step, kIdentity);
}
#if defined(ZSIMD_SSE2)
// The AVX levels take SegmentLinearAtFloatForward and SegmentLinearAtDoubleForward.
void ZSIMD_COPY(SegmentLinearAtFloat)(const ZLinearSegment* block, float* out, const float* positions,
                                      int32_t count) {
  // Calls the SSE2 copy by name rather than through the kernel pointer, so this copy stays at its
  // own level.
  ZSIMD_COPY(ScaleAndOffset)(out, positions, count, float(block->slope), float(block->intercept));
}
void ZSIMD_COPY(SegmentLinearAtDouble)(const ZLinearSegment* block, double* out, const double* positions,
                                       int32_t count) {
  ZSIMD_COPY(ScaleOffsetDouble)(out, positions, count, block->slope, block->intercept);
}
#endif

void ZSIMD_COPY(SegmentQuadraticRampFloat)(const ZQuadraticSegment* block, float* out, double start, double step,
                                           int32_t count) {
  // QuadraticS holds float coefficients and so goes with the single-precision helpers; QuadraticD
  // goes with the double ones. The two must not be mixed.
  LevelRampFloatS(out, count, start, step, QuadraticS(block));
}
void ZSIMD_COPY(SegmentQuadraticRampDouble)(const ZQuadraticSegment* block, double* out, double start,
                                            double step, int32_t count) {
  LevelRampDouble<16, 32>(out, count, start, step, QuadraticD(block->A, block->B, block->C));
}
void ZSIMD_COPY(SegmentQuadraticAtFloat)(const ZQuadraticSegment* block, float* out, const float* positions,
                                         int32_t count) {
  AtFloatS(out, positions, count, QuadraticS(block));
}
void ZSIMD_COPY(SegmentQuadraticAtDouble)(const ZQuadraticSegment* block, double* out, const double* positions,
                                          int32_t count) {
  AtDoubleD(out, positions, count, QuadraticD(block->A, block->B, block->C));
}

void ZSIMD_COPY(SegmentQuadBezierRampFloat)(const ZQuadBezierSegment* block, float* out, double start, double step,
                                            int32_t count) {
  // Float output, but the root and the quadratic are taken in double and the result is rounded
  // once, as in the scalar form.
  LevelRampFloatD(out, count, start, step, Bezier(block));
}
void ZSIMD_COPY(SegmentQuadBezierRampDouble)(const ZQuadBezierSegment* block, double* out, double start,
                                             double step, int32_t count) {
  LevelRampDouble<4, 8>(out, count, start, step, Bezier(block));
}
void ZSIMD_COPY(SegmentQuadBezierAtFloat)(const ZQuadBezierSegment* block, float* out, const float* positions,
                                          int32_t count) {
  AtFloatD(out, positions, count, Bezier(block));
}
void ZSIMD_COPY(SegmentQuadBezierAtDouble)(const ZQuadBezierSegment* block, double* out, const double* positions,
                                           int32_t count) {
  AtDoubleD(out, positions, count, Bezier(block));
}

void ZSIMD_COPY(SegmentCubicRampFloat)(const ZCubicSegment* block, float* out, double start, double step,
                                       int32_t count) {
  // Computed in double like the scalar reference, unlike the quadratic float ramp.
  LevelRampFloatD(out, count, start, step, Cubic(block));
}
void ZSIMD_COPY(SegmentCubicRampDouble)(const ZCubicSegment* block, double* out, double start, double step,
                                        int32_t count) {
  LevelRampDouble<8, 16>(out, count, start, step, Cubic(block));
}
void ZSIMD_COPY(SegmentCubicAtFloat)(const ZCubicSegment* block, float* out, const float* positions,
                                     int32_t count) {
  AtFloatD(out, positions, count, Cubic(block));
}
void ZSIMD_COPY(SegmentCubicAtDouble)(const ZCubicSegment* block, double* out, const double* positions,
                                      int32_t count) {
  AtDoubleD(out, positions, count, Cubic(block));
}

// The AVX-512 copy adds the offset to start once and runs the ramp in u.
void ZSIMD_COPY(SegmentQuarticRampFloat)(const ZQuarticSegment* block, float* out, double start, double step,
                                         int32_t count) {
  // The shifted start and the zero offset belong together: changing one alone would add the offset
  // twice or not at all. With offset = -2, start = 2 and step = 0.25, u runs 0, 0.25, 0.5.
  // Rounding start + offset first can change low bits compared with adding the offset to each
  // position.
  if constexpr (kAvx512) {
    LevelRampFloatD(out, count, start + block->offset, step, Quartic(block, 0.0));
  } else {
    // The offset is added to each position here, which for SSE2 is the order the scalar reference
    // uses.
    LevelRampFloatD(out, count, start, step, Quartic(block));
  }
}
void ZSIMD_COPY(SegmentQuarticRampDouble)(const ZQuarticSegment* block, double* out, double start, double step,
                                          int32_t count) {
  if constexpr (kAvx512) {
    // The same shift as in the float ramp, with the same pairing of start and offset.
    LevelRampDouble<4, 8>(out, count, start + block->offset, step, Quartic(block, 0.0));
  } else {
    LevelRampDouble<4, 8>(out, count, start, step, Quartic(block));
  }
}
// Float maps in groups of 8 (AVX2) or 16, then single elements (the quartic's two forms).
void ZSIMD_COPY(SegmentQuarticAtFloat)(const ZQuarticSegment* block, float* out, const float* positions,
                                       int32_t count) {
#if defined(ZSIMD_SSE2)
  // SSE2 has one grouping for all widths, so it needs no separate treatment of the last elements.
  AtFloatD(out, positions, count, Quartic(block));
#else
  GroupsAtFloatD(out, positions, count, Quartic(block));
#endif
}
void ZSIMD_COPY(SegmentQuarticAtDouble)(const ZQuarticSegment* block, double* out, const double* positions,
                                        int32_t count) {
  AtDoubleD(out, positions, count, Quartic(block));
}

void ZSIMD_COPY(SegmentQuarticPairAtFloat)(const ZQuarticPairSegment* block, float* out, const float* positions,
                                           int32_t count) {
#if defined(ZSIMD_SSE2)
  AtFloatD(out, positions, count, QuarticPair(block));
#else
  // The pair also evaluates through QuarticAt, so its single elements use the other grouping and
  // it takes the same route as the single quartic.
  GroupsAtFloatD(out, positions, count, QuarticPair(block));
#endif
}
void ZSIMD_COPY(SegmentQuarticPairAtDouble)(const ZQuarticPairSegment* block, double* out,
                                            const double* positions, int32_t count) {
  // Positions may lie on both sides of split in any order, as each lane chooses for itself.
  AtDoubleD(out, positions, count, QuarticPair(block));
}

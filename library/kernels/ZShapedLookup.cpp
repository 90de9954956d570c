/*
 * Reads a wavetable at phases, or turns the read values, under a control value taken per element
 * from param. LookupShaped is the entry: type 0 goes to the plain lookup, the other types through
 * a table of kernel pointers. Below it stand the one-at-a-time forms of those types, where a few
 * templates own the loops, the order of reading and the scratch memory, and the definitions at the
 * end pass in just the per-sample formula. The output buffer doubles as storage for warped
 * positions and intermediate readings, so the order of steps and the asserts on overlapping
 * buffers matter throughout.
 */
#include "library/kernels/ZShapedLookup.h"

#include <cassert>

#include "library/kernels/ZShapedRead.h"
#include "library/kernels/ZWaveTableKernels.h"

using namespace zkernels_detail;

// The address table below takes g_ShapedLookup plus the type's name, so this expansion has to
// define a pointer of exactly that name.
#define ZSHAPED_LOOKUP_POINTER(Name)                                                                             \
  SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookup##Name, ShapedLookup##Name##Sse2, ShapedLookup##Name##Avx2, \
                          ShapedLookup##Name##Avx512);
ZSHAPED_LOOKUP_TYPES(ZSHAPED_LOOKUP_POINTER)
#undef ZSHAPED_LOOKUP_POINTER

ZKernelPointer<ZShapedLookupFn>* ShapedLookupPointer(int type) {
#define ZSHAPED_LOOKUP_ADDRESS(Name) &g_ShapedLookup##Name,
  // The type number is the position in ZSHAPED_LOOKUP_TYPES, counted from 1 because slot 0 is
  // null. Inserting a name in the middle of that list renumbers the types after it.
  static ZKernelPointer<ZShapedLookupFn>* const kTypes[kShapedLookupTypes] = {
      nullptr, ZSHAPED_LOOKUP_TYPES(ZSHAPED_LOOKUP_ADDRESS)};
#undef ZSHAPED_LOOKUP_ADDRESS
  return type >= 1 && type < kShapedLookupTypes ? kTypes[type] : nullptr;
}

// A type outside the table finds no kernel, and the call then returns with out untouched.
void LookupShaped(WaveTableRef table, int type, float* out, const float* x, const float* param, int shift, int count,
                  bool cubic) {
  // The plain lookup has no control value, so param and shift are ignored here.
  if (type == 0) {
    if (cubic) {
      WaveTableLookupCubic(table, out, x, count);
    } else {
      WaveTableLookupLinear(table, out, x, count);
    }
    return;
  }
  if (ZKernelPointer<ZShapedLookupFn>* kernel = ShapedLookupPointer(type)) (*kernel)(table, out, x, param, shift, count, cubic);
}

namespace {

using K = ShapeOne;

// Several callers pass the same buffer as out and x, so the scalar lookups must have read a
// position before they overwrite it.
void LookUp(WaveTableRef table, float* out, const float* x, int count, bool cubic) {
  if (cubic) {
    WaveTableLookupCubicScalar(table, out, x, count);
  } else {
    WaveTableLookupLinearScalar(table, out, x, count);
  }
}

// The elements from `whole` on belong to the one-at-a-time tail.
int WholeSteps(int count) { return count > 0 ? count - count % 4 : 0; }

// Warps every position (four per step, then the tail), then looks the warped positions up
// in place.
template <class Warp>
void WarpThenLookUp(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                    bool cubic, Warp warp) {
  // For count 10, whole is 8 and elements 8 and 9 are flagged as tail; for count 3 it is 0 and all
  // three are.
  const int whole = WholeSteps(count);
  for (int i = 0; i < count; ++i) out[i] = warp(x[i], ShapeParam(param, i, shift), i >= whole);
  LookUp(table, out, out, count, cubic);
}

// The same, then every value times window(x[i]).
template <class Warp, class Window>
void WarpLookUpAndWindow(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                         bool cubic, Warp warp, Window window) {
  // The window is evaluated at the original phases after out has been overwritten twice. In place
  // it would be evaluated at the table readings instead.
  assert(out != x);
  WarpThenLookUp(table, out, x, param, shift, count, cubic, warp);
  for (int i = 0; i < count; ++i) out[i] = window(x[i]) * out[i];
}

// Looks the positions up into `out`, then reshapes every value in place.
template <class Shape>
void LookUpThenShape(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                     bool cubic, Shape shape) {
  // After this call x survives only if it is a separate buffer. Shapes that use the phase
  // therefore assert out != x, while those that use just the value can run in place.
  LookUp(table, out, x, count, cubic);
  const int whole = WholeSteps(count);
  for (int i = 0; i < count; ++i) out[i] = shape(out[i], x[i], ShapeParam(param, i, shift), i >= whole);
}

// Blocks of 256: A = position(x, c) for the block, out = L(x), B = L(A), out = combine(out, B, c).
template <class Position, class Combine>
void ReadTwiceInBlocks(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                       bool cubic, Position position, Combine combine) {
  float a[kShapedBlock], b[kShapedBlock];
  // A count of 600 runs as blocks of 256, 256 and 88, which keeps the scratch arrays at a fixed
  // size on the stack.
  for (int s = 0; s < count; s += kShapedBlock) {
    const int n = count - s < kShapedBlock ? count - s : kShapedBlock;
    // The second positions are taken before the first lookup, which destroys this block of x when
    // out is x. The control index is s + i, not i, since ShapeParam's rule applies to the whole
    // array.
    for (int i = 0; i < n; ++i) a[i] = position(x[s + i], ShapeParam(param, s + i, shift));
    LookUp(table, out + s, x + s, n, cubic);
    LookUp(table, b, a, n, cubic);
    for (int i = 0; i < n; ++i) out[s + i] = combine(out[s + i], b[i], ShapeParam(param, s + i, shift));
  }
}

// Types 26 and 27: out = L(x), then per block of 256 the reading mapped onto a period and
// read again (`rounds` times), blended in by c.
void SelfMix(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count, bool cubic,
             int rounds) {
  // The blend at the end reads the control values after out has been written, so they must not lie
  // in it.
  assert(ParamApart(out, param, shift, count));
  LookUp(table, out, x, count, cubic);
  float a[kShapedBlock], b[kShapedBlock];
  for (int s = 0; s < count; s += kShapedBlock) {
    const int n = count - s < kShapedBlock ? count - s : kShapedBlock;
    // The first round reads from out and later ones from b. The first reading stays in out for the
    // blend, and a holds the mapped positions, so b can be overwritten while it is also the
    // source. At least one round is needed, or b would be blended unset.
    const float* reading = out + s;
    for (int round = 0; round < rounds; ++round) {
      for (int i = 0; i < n; ++i) a[i] = UnitPosition<K>(reading[i]);
      LookUp(table, b, a, n, cubic);
      reading = b;
    }
    for (int i = 0; i < n; ++i) out[s + i] = Blend<K>(out[s + i], b[i], ShapeParam(param, s + i, shift));
  }
}

// Types 28 and 29: out = L(x), then `rounds` times the reading spread over 2 depth(c)
// periods and read again, in place.
template <class Depth>
void SelfModulate(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                  bool cubic, int rounds, Depth depth) {
  assert(ParamApart(out, param, shift, count));
  LookUp(table, out, x, count, cubic);
  if (count <= 0) return;
  for (int round = 0; round < rounds; ++round) {
    // The control value is read again in each round, after out has changed, hence the assert
    // above. Unlike in SelfMix no earlier reading is kept: the last round's reading is the result.
    for (int i = 0; i < count; ++i) out[i] = SpanPosition<K>(out[i], depth(ShapeParam(param, i, shift)));
    LookUp(table, out, out, count, cubic);
  }
}

} // namespace

#define ZSHAPED_REFERENCE(Name)                                                                                  \
  void ShapedLookup##Name##Scalar(WaveTableRef table, float* out, const float* x, const float* param, int shift, \
                                  int count, bool cubic)

ZSHAPED_REFERENCE(Bend) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](float p, float c, bool tail) { return Bend<K>(p, c, tail); });
}

// The last count % 4 elements use a different formula, so an element's path depends on where it
// falls in the call: six elements in one call send two through the tail step, two calls of three
// send all six.
ZSHAPED_REFERENCE(PowerCurve) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](float p, float c, bool tail) {
    return tail ? PowerCurveTailStep(p, c) : PowerCurveStep(p, c);
  });
}

ZSHAPED_REFERENCE(Squeeze) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](float p, float c, bool) { return Squeeze<K>(p, c); });
}

ZSHAPED_REFERENCE(Sync) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](float p, float c, bool) { return SyncWarp<K>(p, c); });
}

// The fade follows the unwarped phase, so it spans one cycle of x however often the warp runs
// through the table.
ZSHAPED_REFERENCE(SyncFaded) {
  WarpLookUpAndWindow(
      table, out, x, param, shift, count, cubic, [](float p, float c, bool) { return SyncWarp<K>(p, c); }, [](float v) { return TukeyWindow(v); });
}

ZSHAPED_REFERENCE(SyncWindowed) {
  WarpLookUpAndWindow(
      table, out, x, param, shift, count, cubic, [](float p, float c, bool) { return SyncWarp<K>(p, c); }, [](float v) { return HannWindow(v); });
}

// The sine multiplies the reading and needs the phase after the lookup, hence separate buffers.
ZSHAPED_REFERENCE(Ring) {
  assert(out != x);
  LookUpThenShape(table, out, x, param, shift, count, cubic,
                  [](float y, float p, float c, bool) { return RingSine(p, c) * y; });
}

// By the formulas for types 8 to 10 in ZShapedGroups.h, control 0.2 takes phase 0.5 to 0.25 * 3 +
// 0.5 = 1.25, where the linear warp of types 4 to 6 gives 2.
ZSHAPED_REFERENCE(SyncQuadratic) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](float p, float c, bool) { return QuadraticWarp<K>(p, c); });
}

ZSHAPED_REFERENCE(SyncQuadraticFaded) {
  WarpLookUpAndWindow(
      table, out, x, param, shift, count, cubic, [](float p, float c, bool) { return QuadraticWarp<K>(p, c); },
      [](float v) { return TukeyWindow(v); });
}

ZSHAPED_REFERENCE(SyncQuadraticWindowed) {
  WarpLookUpAndWindow(
      table, out, x, param, shift, count, cubic, [](float p, float c, bool) { return QuadraticWarp<K>(p, c); },
      [](float v) { return HannWindow(v); });
}

ZSHAPED_REFERENCE(SCurve) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](float p, float c, bool) { return PhaseBendSymmetric(p, c); });
}

// The sum is not wrapped: 0.75 + 0.5 goes to the lookup as 1.25, so the lookup has to accept
// positions beyond one period.
ZSHAPED_REFERENCE(PhaseOffset) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](float p, float c, bool) { return p + c; });
}

// With type 13's split at 0.5 (control 0.5), phases 0.25 and 0.75 both read position 0.5, one in
// each of the two cycles.
ZSHAPED_REFERENCE(TwoCycleSplit) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](float p, float c, bool tail) { return TwoCycleSplitWarp<K>(p, c, tail); });
}

ZSHAPED_REFERENCE(FoldedBend) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](float p, float c, bool tail) { return PhaseWidthMirrored(p, c, tail); });
}

ZSHAPED_REFERENCE(FoldedPowerCurve) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](float p, float c, bool tail) { return PhaseBendMirrored(p, c, tail); });
}

ZSHAPED_REFERENCE(SplitReverse) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](float p, float c, bool) { return SplitReverseWarp<K>(p, c); });
}

// The control value sets only the blend; the second position depends on the phase alone.
ZSHAPED_REFERENCE(ReverseMix) {
  ReadTwiceInBlocks(
      table, out, x, param, shift, count, cubic, [](float p, float) { return Mirror<K>(p); },
      [](float y, float r, float c) { return Blend<K>(y, r, c); });
}

ZSHAPED_REFERENCE(SplitInvert) {
  assert(out != x);
  LookUpThenShape(table, out, x, param, shift, count, cubic,
                  [](float y, float p, float c, bool) { return SplitInvertStep(y, p, c); });
}

ZSHAPED_REFERENCE(FlipTop) {
  LookUpThenShape(table, out, x, param, shift, count, cubic,
                  [](float y, float, float c, bool tail) { return FlipTopStep(y, c, tail); });
}

ZSHAPED_REFERENCE(ClipBottom) {
  LookUpThenShape(table, out, x, param, shift, count, cubic, [](float y, float, float c, bool) { return ClipBottom<K>(y, c); });
}

ZSHAPED_REFERENCE(Gate) {
  LookUpThenShape(table, out, x, param, shift, count, cubic, [](float y, float, float c, bool) { return Gate<K>(y, c); });
}

ZSHAPED_REFERENCE(Power) {
  LookUpThenShape(table, out, x, param, shift, count, cubic,
                  [](float y, float, float c, bool tail) { return SignedPowerStep(y, c, tail); });
}

// By type 23's formula control 0.5 gives 0.25 * 100 + 2 = 27 steps, so phase 0.5 becomes 13 / 27.
// The count is at least 2, which keeps the divisor away from zero.
ZSHAPED_REFERENCE(Steps) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](float p, float c, bool) { return StepsWarp<K>(p, c); });
}

ZSHAPED_REFERENCE(ShiftedProduct) {
  // From the second block on, the offsets are read after earlier blocks of out were written, so
  // the two must not overlap.
  assert(ParamApart(out, param, shift, count));
  ReadTwiceInBlocks(
      table, out, x, param, shift, count, cubic, [](float p, float c) { return p + c; },
      [](float y, float r, float) { return y * r; });
}

ZSHAPED_REFERENCE(ReverseProduct) {
  assert(ParamApart(out, param, shift, count));
  ReadTwiceInBlocks(
      table, out, x, param, shift, count, cubic, [](float p, float) { return Mirror<K>(p); },
      [](float y, float r, float c) { return ReverseProduct<K>(y, r, c); });
}

ZSHAPED_REFERENCE(SelfMix) { SelfMix(table, out, x, param, shift, count, cubic, 1); }

ZSHAPED_REFERENCE(SelfMixTwice) { SelfMix(table, out, x, param, shift, count, cubic, 2); }

ZSHAPED_REFERENCE(SelfModulate) {
  SelfModulate(table, out, x, param, shift, count, cubic, 1, [](float c) { return SelfModulateDepth<K>(c); });
}

ZSHAPED_REFERENCE(SelfModulateTwice) {
  SelfModulate(table, out, x, param, shift, count, cubic, 2, [](float c) { return SelfModulateTwiceDepth<K>(c); });
}

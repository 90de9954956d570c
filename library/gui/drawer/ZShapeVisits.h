// ZShapeVisits.h
//
// How the shape kernels hand pixels to their operator: one pixel at a coverage through
// Apply, and runs at full coverage through the operator's span step (the vector copies for
// AlphaBlend, Add and Subtract). An operator without a Blend step (a test's recorder) gets
// every pixel of a run through Apply, in order.
#pragma once

#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/graphics/ZBitmap.h"

#include <cstdint>

template <class Op>
inline void ZVisit(const Op& op, ZBitmap& target, int32_t x, int32_t y, uint8_t coverage) {
  op.Apply(target, x, y, coverage);
}

// Pixels x0..x1 of row y (inside the clip rectangle) at coverage 255.
template <class Op>
inline void ZVisitRun(const Op& op, ZBitmap& target, int32_t y, int32_t x0, int32_t x1) {
  if (x1 < x0) return;
  if constexpr (requires(uint32_t* p) { Op::Blend(p, 0u, 0u); }) {
    ZBlendSpanT<Op>(target.PixelAt(x0, y), int64_t(x1) - x0 + 1, op.Color.GetValue(), op.CoverageWeight(255));
  } else {
    for (int32_t x = x0; x <= x1; ++x) op.Apply(target, x, y, 255);
  }
}

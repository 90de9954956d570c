// Rounded rectangles and circles of the bitmap drawer. Radii are lowered to the bound the
// kernels' squares need (r x r, (r + 1)^2 within 32 bits), so no radius overflows; the
// kernels keep every write inside the clip rectangle whatever the coordinates.
#include "library/gui/drawer/ZDrawerToZBitmap.h"

#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerObserver.h"
#include "library/gui/graphics/ZBitmap.h"

#include <algorithm>

namespace {

// 46340 squared is 2147395600, just under the int32 limit of 2147483647; 46341 squared is already
// over it.
constexpr int32_t kMaxSquareRadius = 46340;  // r x r within int32
// One less than the bound above, since the square taken is that of r + 1: 46339 + 1 is again
// 46340.
constexpr int32_t kMaxDiscRadius = 46339;    // (r + 1)^2 within int32

} // namespace

// The corners may come in either order, as the drawing body sorts them before calling the kernel.
// The record is filled from the arguments as given, so it holds the unsorted call and the
// unlimited cornerSize.
void ZDrawerToZBitmap::RoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerSize,
                                      ZColor color, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kRoundedOutline;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    o.radius = cornerSize;
    o.color = color;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::RoundRectangle", [&] {
    if (!HasDrawableTarget()) return;
    const ZRect r = ZRect(left, top, right, bottom).Ordered();
    // A negative radius draws the plain outline.
    const int32_t radius = std::clamp(cornerSize, 0, kMaxSquareRadius);
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->RoundRectangle<Op>(r.left, r.top, r.right, r.bottom, radius, Op(color));
    });
  });
}

// Unlike RoundRectangle, this also limits the radius by the rectangle's shorter side, so that two
// corners fit along it.
void ZDrawerToZBitmap::FillRoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerSize,
                                          ZColor color, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kRoundedFill;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    o.radius = cornerSize;
    o.color = color;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::FillRoundRectangle", [&] {
    if (!HasDrawableTarget()) return;
    const ZRect r = ZRect(left, top, right, bottom).Ordered();
    // With a Width() of 21 and a Height() of 11 the bound is (11 - 1) / 2 = 5, so two radii take
    // 10 of the 11. For a shorter side of 0 the division truncates -1 / 2 to 0.
    const int64_t bound = (std::min(r.Width(), r.Height()) - 1) / 2;
    // The smallest of the three wins, compared as int64_t because bound has that type. There is no
    // lower limit, so a negative cornerSize is passed on as it is.
    const int32_t radius = int32_t(std::min<int64_t>({cornerSize, bound, kMaxSquareRadius}));
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->FillRoundRectangleT<Op>(r.left, r.top, r.right, r.bottom, radius, Op(color));
    });
  });
}

void ZDrawerToZBitmap::Circle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kCircleOutline;
    // Widening the centre first makes the whole sum 64-bit: a cx of 2147483647 with a radius of 10
    // would overflow in int32.
    o.bounds = ZDrawerOperation::Box(int64_t(cx) - radius, int64_t(cy) - radius, int64_t(cx) + radius,
                                     int64_t(cy) + radius, 1);
    o.radius = radius;
    o.color = color;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::Circle", [&] {
    if (!HasDrawableTarget()) return;
    const ZPoint centre(cx, cy);
    // Limits from above only; a negative radius goes to the kernel unchanged. The record keeps the
    // radius as asked for.
    const int32_t r = std::min(radius, kMaxSquareRadius);
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->CircleT<Op>(centre, r, Op(color));
    });
  });
}

// Follows Circle step by step but uses the smaller disc limit: a radius of 50000 is drawn as 46339
// here and as 46340 there. Swapping the two constants would let (r + 1)^2 pass the int32 range.
void ZDrawerToZBitmap::FillCircle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kDisc;
    o.bounds = ZDrawerOperation::Box(int64_t(cx) - radius, int64_t(cy) - radius, int64_t(cx) + radius,
                                     int64_t(cy) + radius, 1);
    o.radius = radius;
    o.color = color;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::FillCircle", [&] {
    if (!HasDrawableTarget()) return;
    const ZPoint centre(cx, cy);
    const int32_t r = std::min(radius, kMaxDiscRadius);
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->FillCircleT<Op>(centre, r, Op(color));
    });
  });
}

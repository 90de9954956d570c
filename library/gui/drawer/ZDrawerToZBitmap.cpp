/*
 * Carries out drawing calls on a ZBitmap. A drawing operation first describes itself to the
 * observer, then enters a guard, checks its target and picture, and has ZVisitBlendOp turn the
 * blend number into an operator type for the bitmap's templated kernel. The gradient is built from
 * one-pixel-wide FillRectangle calls, and some overloads only convert their arguments and pass
 * them on. Questions about fonts, colours, metrics and state go to StyleDrawer when there is one.
 * The clip rectangle is kept in the target bitmap, not here.
 */
#include "library/gui/drawer/ZDrawerToZBitmap.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerObserver.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/styles/ZStyle.h"

#include <algorithm>
#include <cmath>

namespace {

// The colour value that carries a blit's opacity to the kernels.
ZColor OpacityColor(uint8_t opacity) { return ZColor::FromValue(uint32_t(opacity) << 24 | 0x00FFFFFFu); }

// One byte of the gradient's mix.
uint8_t GradientByte(uint8_t from, uint8_t to, uint32_t f) {
  // The ends are returned directly because the mix falls one short of them: from 200 at f 0 would
  // give (200 x 255) >> 8 = 199. In between, 0 to 200 at f 127 gives 25400 >> 8 = 99.
  if (f == 0) return from;
  if (f == 255) return to;
  return uint8_t((to * f + from * (255 - f)) >> 8);
}

// Alpha is mixed like the colours, so a gradient can also fade between two opacities.
ZColor GradientColor(ZColor from, ZColor to, uint32_t f) {
  return ZColor(GradientByte(from.red, to.red, f), GradientByte(from.green, to.green, f),
                GradientByte(from.blue, to.blue, f), GradientByte(from.alpha, to.alpha, f));
}

} // namespace

// The pointers are only stored, and a null target is accepted: the sizes then read 0 and drawing
// does nothing.
ZDrawerToZBitmap::ZDrawerToZBitmap(ZBitmap* target, ZControl* control, uint8_t state, ZStyle* style)
    : Target(target), Control(control), State(state), Style(style) {}

// Indexed bitmaps count as not drawable, as do ones without pixels.
bool ZDrawerToZBitmap::HasDrawableTarget() const { return Target && Target->Pixels && !Target->Indexed; }

int32_t ZDrawerToZBitmap::GetWidth() { return Target ? Target->Width : 0; }

int32_t ZDrawerToZBitmap::GetHeight() { return Target ? Target->Height : 0; }

// Style services: the window drawer's StyleDrawer answers them; else the style, with the
// control being painted and the state; without either, the neutral values.
ZAlphaMask* ZDrawerToZBitmap::GetStdIcon(int32_t index) {
  if (StyleDrawer) return StyleDrawer->GetStdIcon(index);
  return Style ? Style->GetStdIcon(index, Control, State) : nullptr;
}

ZBitmap* ZDrawerToZBitmap::GetStdBitmap(int32_t index) {
  if (StyleDrawer) return StyleDrawer->GetStdBitmap(index);
  return Style ? Style->GetMessageBitmap(index, Control, State) : nullptr;
}

ZFont* ZDrawerToZBitmap::GetStdFont(int32_t index) {
  if (StyleDrawer) return StyleDrawer->GetStdFont(index);
  // The index is first translated for the control being painted; the style gets the translated
  // one.
  return Style ? Style->GetFont(ZControl::DrawerFontIndex(Control, index), Control, State) : nullptr;
}

ZColor ZDrawerToZBitmap::GetStdColor(int32_t index) {
  if (StyleDrawer) return StyleDrawer->GetStdColor(index);
  // White is both the colour handed to the style and the answer when there is no style.
  ZColor c(255, 255, 255);
  return Style ? Style->GetColor(c, index, Control, State) : c;
}

ZColor ZDrawerToZBitmap::AdjustColor(ZColor color) {
  if (StyleDrawer) return StyleDrawer->AdjustColor(color);
  ZColor c;
  // Without a style the colour comes back unchanged.
  return Style ? Style->GetReadableColor(c, color, Control, State) : color;
}

int32_t ZDrawerToZBitmap::GetStdMetric(int32_t index) {
  if (StyleDrawer) return StyleDrawer->GetStdMetric(index);
  return Style ? Style->GetMetric(index) : 0;
}

int32_t ZDrawerToZBitmap::ScaleX(int32_t length) {
  if (StyleDrawer) return StyleDrawer->ScaleX(length);
  // With nobody to ask, lengths stay unscaled.
  return Style ? Style->ScaleX(length) : length;
}

int32_t ZDrawerToZBitmap::ScaleY(int32_t length) {
  if (StyleDrawer) return StyleDrawer->ScaleY(length);
  return Style ? Style->ScaleY(length) : length;
}

uint8_t ZDrawerToZBitmap::GetState() { return StyleDrawer ? StyleDrawer->GetState() : State; }

// Writes to the same place GetState reads from. While StyleDrawer is set, State here is left alone
// and may hold an older value.
void ZDrawerToZBitmap::SetState(uint8_t state) {
  if (StyleDrawer)
    StyleDrawer->SetState(state);
  else
    State = state;
}

// Edges are inclusive, so right -1 with left 0 is an empty rectangle: without a target the
// gradient's loops run no step.
ZRect ZDrawerToZBitmap::GetClipRect() { return Target ? Target->ClipRect : ZRect(0, 0, -1, -1); }

void ZDrawerToZBitmap::SetClipRect(const ZRect& rect) {
  if (Target) Target->SetClipRect(rect);
}

void ZDrawerToZBitmap::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor color,
                                 int32_t blendOp) {
  // The observer object stands outside the guard, so After comes when the guarded drawing has
  // ended. Before and After also come for a bitmap that turns out not to be drawable, since only a
  // null target is left out.
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kOutline;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    o.color = color;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::Rectangle", [&] {
    if (!HasDrawableTarget()) return;
    const ZRect r = ZRect(left, top, right, bottom).Ordered();
    // The generic lambda is compiled once per operator type, so the choice of operator is made
    // once per call and not for each pixel.
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->DrawRectangle<Op>(r, Op(color));
    });
  });
}

void ZDrawerToZBitmap::FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor color,
                                     int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kFill;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    o.color = color;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::FillRectangle", [&] {
    if (!HasDrawableTarget()) return;
    const ZRect r = ZRect(left, top, right, bottom).Ordered();
    // Plain stores: Copy, and AlphaBlend of an opaque colour (which so also makes the
    // pixels opaque).
    if (blendOp == 12 || (blendOp == 1 && color.alpha == 255)) {
      Target->FillRect(r, color);
      return;
    }
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      // See-through colours and the other operators take the blending kernel.
      Target->FillRectangle<Op>(r, Op(color));
    });
  });
}

void ZDrawerToZBitmap::FillRectangleGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor from,
                                             ZColor to, int32_t direction, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kGradient;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    // The description holds one colour, so the one with the lower alpha is reported, and `to` when
    // both are equal.
    o.color = from.alpha < to.alpha ? from : to;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::FillRectangleGradient", [&] {
    // The number is checked before the loops, so a bad one costs no row-by-row calls. The target
    // is not checked here; FillRectangle does that for each strip.
    if (blendOp < 1 || blendOp > 26) return;
    const ZRect r = ZRect(left, top, right, bottom).Ordered();
    const ZRect clip = GetClipRect();
    // F is measured from the rectangle's own edge, whatever the clip cuts off.
    if (direction == 1) {
      // n is the last column's distance from the first, so the last column reaches f 255. For
      // columns 0 to 10, n is 10 and column 5 gets 1275 / 10 = 127. A single column has n 1
      // instead of a division by zero, and takes `from`.
      const int64_t n = std::max<int64_t>(int64_t(r.right) - r.left < 2 ? 1 : int64_t(r.right) - r.left, 1);
      const int32_t first = std::max(r.left, clip.left), last = std::min(r.right, clip.right);
      // The counter is 64-bit because last may be the largest int32, which a 32-bit counter could
      // never pass.
      for (int64_t x = first; x <= last; ++x) {
        const uint32_t f = uint32_t(((x - r.left) * 255) / n);
        // This call builds its own observer object, but the gradient's is still alive, so the
        // depth is above zero and the strip is not reported.
        FillRectangle(int32_t(x), r.top, int32_t(x), r.bottom, GradientColor(from, to, f), blendOp);
      }
      return;
    }
    const int64_t n = int64_t(r.bottom) - r.top < 2 ? 1 : int64_t(r.bottom) - r.top;
    const int32_t first = std::max(r.top, clip.top), last = std::min(r.bottom, clip.bottom);
    for (int64_t y = first; y <= last; ++y) {
      const uint32_t f = uint32_t(((y - r.top) * 255) / n);
      FillRectangle(r.left, int32_t(y), r.right, int32_t(y), GradientColor(from, to, f), blendOp);
    }
  });
}

void ZDrawerToZBitmap::PatBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                              int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                              uint8_t opacity, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kPattern;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    o.source = ZRect(sourceLeft, sourceTop, sourceRight, sourceBottom);
    o.picture = source;
    o.opacity = opacity;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::PatBlt", [&] {
    // A picture without width or height has nothing to repeat and is refused.
    if (!HasDrawableTarget() || !source || source->Width < 1 || source->Height < 1) return;
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      // The opacity travels in the alpha byte of a white colour: 128 becomes 0x80FFFFFF.
      Target->PatBlt<Op>(left, top, right, bottom, *source, sourceLeft, sourceTop, sourceRight, sourceBottom,
                         Op(OpacityColor(opacity)), left, top);
    });
  });
}

void ZDrawerToZBitmap::BitBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sx,
                              int32_t sy, uint8_t opacity, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kBlit;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    // The source has the destination's size: columns 10 to 19 with sx 5 read 5 to 14. The sums are
    // 64-bit, and Box then holds them in the int32 range.
    o.source = ZDrawerOperation::Box(sx, sy, int64_t(sx) + o.bounds.right - o.bounds.left,
                                     int64_t(sy) + o.bounds.bottom - o.bounds.top);
    // The description is made before the null check below, so an observer may receive a null
    // picture.
    o.picture = source;
    o.opacity = opacity;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::BitBlt", [&] {
    if (!HasDrawableTarget() || !source) return;
    if (blendOp == 12) {
      // All four bytes of every source pixel; the opacity takes no part.
      Target->CopyRect(left, top, right, bottom, *source, sx, sy);
      return;
    }
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->BitBlt<Op>(left, top, right, bottom, *source, sx, sy, Op(OpacityColor(opacity)));
    });
  });
}

void ZDrawerToZBitmap::BitBlt(ZRect rect, ZBitmap* source, ZPoint origin, uint8_t opacity, int32_t blendOp) {
  // No observer object here: the overload it calls reports the operation, once.
  BitBlt(rect.left, rect.top, rect.right, rect.bottom, source, origin.x, origin.y, opacity, blendOp);
}

void ZDrawerToZBitmap::AlphaMask(int32_t left, int32_t top, int32_t right, int32_t bottom, ZAlphaMask* mask,
                                 int32_t mx, int32_t my, ZColor color, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    // The description has no field for the mask, so an observer learns the area, colour and
    // operator but not the shape.
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kMask;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    o.color = color;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::AlphaMask", [&] {
    // A mask object without mask data draws nothing.
    if (!HasDrawableTarget() || !mask || !mask->Mask) return;
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->AlphaMaskBlt<Op>(left, top, right, bottom, *mask, mx, my, Op(color));
    });
  });
}

void ZDrawerToZBitmap::AlphaMask(ZRect rect, ZAlphaMask* mask, ZPoint origin, ZColor color, int32_t blendOp) {
  AlphaMask(rect.left, rect.top, rect.right, rect.bottom, mask, origin.x, origin.y, color, blendOp);
}

void ZDrawerToZBitmap::StretchBlt(double left, double top, double right, double bottom, ZBitmap* source,
                                  int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                                  uint8_t opacity, int32_t blendOp) {
  // To the nearest pixel, ties to even; a corner that is no number, or lies beyond the
  // int32 range, draws nothing rather than wrapping around.
  const double corners[4] = {std::nearbyint(left), std::nearbyint(top), std::nearbyint(right), std::nearbyint(bottom)};
  for (double c : corners) {
    // The test is written as a negated "inside" because comparisons with a NaN are false, so a NaN
    // lands in the return. It looks at the rounded corners: 2147483647.4 rounds to 2147483647 and
    // is accepted.
    if (!(c >= -2147483648.0 && c <= 2147483647.0)) return;
  }
  // The range check must come first, as converting a double outside int32 is undefined. The
  // converted corners select the int32_t overload.
  StretchBlt(int32_t(corners[0]), int32_t(corners[1]), int32_t(corners[2]), int32_t(corners[3]), source, sourceLeft,
             sourceTop, sourceRight, sourceBottom, opacity, blendOp);
}

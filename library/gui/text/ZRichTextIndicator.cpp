/*
 * Draws a level bar by turning values into columns of the box: first the gradient between Middle
 * and Value, then the outline and the marker on top of it. The natural size is the base class's 1
 * by 1, so the mark-up has to give a width and height for the bar to be visible.
 */
#include "library/gui/text/ZRichTextIndicator.h"

#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/text/ZRichTextAttributes.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

double Number(const ZXMLAttribute& a) {
  const double v = ZRichTextAttributes::Text(a).ToDouble();
  // Infinity and NaN become 0, because a NaN position could not be converted to an integer.
  return std::isfinite(v) ? v : 0.0;
}

} // namespace

void ZRichTextIndicator::LoadAttribute(const ZXMLAttribute& a) {
  if (ZRichTextAttributes::Is(a, "color")) Color = ZColor::FromString(ZRichTextAttributes::Text(a));
  else if (ZRichTextAttributes::Is(a, "bordercolor")) BorderColor = ZColor::FromString(ZRichTextAttributes::Text(a));
  else if (ZRichTextAttributes::Is(a, "value")) Value = Number(a);
  else if (ZRichTextAttributes::Is(a, "min")) Min = Number(a);
  else if (ZRichTextAttributes::Is(a, "max")) Max = Number(a);
  else if (ZRichTextAttributes::Is(a, "middle")) Middle = Number(a);
}

void ZRichTextIndicator::PaintContent(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                      bool) {
  ZDrawer* drawer = context.Drawer;
  if (!drawer || x2 < x1 || y2 < y1) return;
  // The distance between the first and last column, so that Min falls on x1 and Max on x2.
  const double span = double(x2) - x1;
  // Positions truncated toward zero and held inside the box (a middle outside the range
  // would otherwise reach far beyond it).
  auto position = [&](double v) {
    // An empty range would divide by zero; everything then sits at the left edge.
    if (Max == Min) return x1;
    // In columns 0 to 100 with the range 0 to 1, the value 0.25 gives column 25.
    const double p = std::trunc((v - Min) * span / (Max - Min));
    return ZSaturate32(int64_t(x1) + int64_t(std::clamp(p, -span - 2, 2 * span + 2)));
  };
  const int32_t m = position(Middle);
  if (Color.alpha != 0) {
    // std::clamp needs ordered bounds, and Min may be larger than Max. The bar then runs from
    // right to left: with Min 1 and Max 0, 0.25 lands on column 75 of 100.
    const int32_t p = position(std::clamp(Value, std::min(Min, Max), std::max(Min, Max)));
    FillSoft(context, std::min(m, p), ZSaturate32(int64_t(y1) + 1), std::max(m, p), ZSaturate32(int64_t(y2) - 1),
             Color);
  }
  if (BorderColor.alpha != 0) {
    const ZColor border = drawer->AdjustColor(BorderColor);
    drawer->Rectangle(ZSaturate32(int64_t(x1) + 1), ZSaturate32(int64_t(y1) + 1), ZSaturate32(int64_t(x2) - 1),
                      ZSaturate32(int64_t(y2) - 1), border, 1);
    // The marker keeps one row clear of the outline's top and bottom rows, and disappears together
    // with the outline when BorderColor has alpha 0.
    drawer->FillRectangle(ZSaturate32(int64_t(m) - 1), ZSaturate32(int64_t(y1) + 2), ZSaturate32(int64_t(m) + 1),
                          ZSaturate32(int64_t(y2) - 2), border, 1);
  }
}

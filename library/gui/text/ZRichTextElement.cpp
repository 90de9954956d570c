/*
 * Reads the fill attributes common to rich-text elements and paints the background they describe.
 * PaintBackground picks one fill, draws it through FillSoft and returns the inversion state that
 * the content on top has to use.
 */
#include "library/gui/text/ZRichTextElement.h"

#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/text/ZRichTextAttributes.h"
#include "library/gui/text/ZRichTextColors.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

constexpr int32_t kAlphaBlend = 1;

ZColor WithAlpha(ZColor c, int32_t alpha) {
  c.alpha = uint8_t(alpha);
  return c;
}

} // namespace

ZRichTextElement::~ZRichTextElement() = default;

// Attributes not given keep their current values, and of duplicates the last one counts. fillalpha
// is hexadecimal, so "80" means 128.
void ZRichTextElement::LoadFillAttributes(const ZXMLAttributeList* attributes) {
  if (!attributes) return;
  for (const ZXMLAttribute* a = attributes->First(); a; a = a->next) {
    if (ZRichTextAttributes::Is(*a, "invert")) Invert = ZRichTextAttributes::Int(*a) != 0 ? 1 : 0;
    else if (ZRichTextAttributes::Is(*a, "fillalpha")) FillAlpha = ZRichTextAttributes::Hex8(*a);
    else if (ZRichTextAttributes::Is(*a, "fill")) Fill = ZColor::FromString(ZRichTextAttributes::Text(*a));
  }
}

// The gradient runs between the colour and its Brightness variant.
void ZRichTextElement::FillSoft(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                ZColor color) {
  if (!context.Drawer || color.alpha == 0) return;
  context.Drawer->FillRectangleGradientSymmetric(x1, y1, x2, y2, color, ZRichTextColors::Brightness(color), 2,
                                                 kAlphaBlend);
}

// Invert comes first and leaves out the border; then FillAlpha takes precedence over Fill. The
// alpha products add 1 before the shift so that full values survive: (255 + 1) * 80 >> 8 is 80.
bool ZRichTextElement::PaintBackground(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                       bool inverted, int32_t borderCount, uint8_t borderAlpha) const {
  // Without a drawer nothing is painted, but the caller still gets the toggled state.
  if (!context.Drawer) return Invert ? !inverted : inverted;
  ZColor text = context.StdColor(0);
  if (inverted) text = ZRichTextColors::InvertRGB(text);
  if (Invert) {
    FillSoft(context, x1, y1, x2, y2, WithAlpha(text, (255 * text.alpha + 255) >> 8));
    return !inverted;
  }
  if (borderCount > 0) {
    const ZColor border = WithAlpha(text, ((text.alpha + 1) * borderAlpha) >> 8);
    // Outlines nested inward; those past the middle of a small box are not drawn.
    for (int32_t i = 0; i < borderCount && int64_t(x1) + i <= int64_t(x2) - i && int64_t(y1) + i <= int64_t(y2) - i;
         ++i) {
      context.Drawer->Rectangle(x1 + i, y1 + i, x2 - i, y2 - i, border, kAlphaBlend);
    }
  }
  if (FillAlpha != 0) {
    FillSoft(context, x1, y1, x2, y2, WithAlpha(text, ((text.alpha + 1) * FillAlpha) >> 8));
    return inverted;
  }
  if (Fill.alpha != 0) {
    FillSoft(context, x1, y1, x2, y2, inverted ? ZRichTextColors::Contrast(Fill) : Fill);
    // Inversion is already used up by the contrasting fill, so the content is drawn as not
    // inverted.
    return false;
  }
  return inverted;
}

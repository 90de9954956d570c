/*
 * Reads the attributes of a horizontal rule, reports the space it needs and draws it as one filled
 * rectangle. The base class handles width, height and alignment and hands the remaining attributes
 * to LoadAttribute. When painting, it calls GetNaturalSize, widens the result to the block through
 * the default width of 100 percent, and passes the placed box to PaintContent.
 */
#include "library/gui/text/ZRichTextHLine.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/text/ZRichTextAttributes.h"
#include "library/gui/text/ZRichTextColors.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

// Margins and thickness come from the mark-up unscaled; they are held to a size a rule
// can have, so that the sums below stay in range.
constexpr int32_t kLargest = 1 << 20;

// Negative values become 0. At the upper bound 2 * VSpace + Size is 3 * 2^20, well within 32 bits.
int32_t Held(int32_t v) { return std::clamp(v, 0, kLargest); }

} // namespace

void ZRichTextHLine::LoadAttribute(const ZXMLAttribute& a) {
  if (ZRichTextAttributes::Is(a, "size")) Size = Held(ZRichTextAttributes::Int(a));
  else if (ZRichTextAttributes::Is(a, "color")) {
    static const char* const kNames[] = {"text", "shape", "red", "green", "blue"};
    static ZStringSwitch<5> names(kNames);
    const int32_t index = names.Find(ZRichTextAttributes::Text(a));
    // The order of kNames is the numbering of Color; an unknown name gives the shape colour.
    Color = index < 0 ? 1 : index;
  } else if (ZRichTextAttributes::Is(a, "alpha")) Alpha = uint8_t(ZRichTextAttributes::Int(a));
  else if (ZRichTextAttributes::Is(a, "hspace")) HSpace = Held(ZRichTextAttributes::Int(a));
  else if (ZRichTextAttributes::Is(a, "vspace")) VSpace = Held(ZRichTextAttributes::Int(a));
}

void ZRichTextHLine::GetNaturalSize(const ZRichTextContext&, int32_t* width, int32_t* height) const {
  *width = 2 * HSpace + 1;
  *height = 2 * VSpace + Size;
}

void ZRichTextHLine::PaintContent(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  bool inverted) {
  if (!context.Drawer || Size <= 0) return;
  ZColor color = context.StdColor(Color);
  // The + 1 lets an opaque colour keep Alpha unchanged: 200 * 256 >> 8 is 200, and at colour alpha
  // 128 it is 200 * 129 >> 8 = 100.
  color.alpha = uint8_t((Alpha * (color.alpha + 1)) >> 8);
  if (color.alpha == 0) return;
  if (inverted) color = ZRichTextColors::InvertRGB(color);
  // Centres the rule in the box: rows 0 to 12 with Size 1 give row 6, with six rows on either
  // side.
  const int32_t y = ZSaturate32((int64_t(y1) + y2 - Size + 1) / 2);
  const int32_t left = ZSaturate32(int64_t(x1) + HSpace), right = ZSaturate32(int64_t(x2) - HSpace);
  // A box narrower than the two margins leaves no room for a line.
  if (left > right) return;
  context.Drawer->FillRectangle(left, y, right, ZSaturate32(int64_t(y) + Size - 1), color, 1);
}

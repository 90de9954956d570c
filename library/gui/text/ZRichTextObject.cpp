/*
 * Gives pictures, rules and similar objects their common sizing and placement, while derived
 * classes supply a natural size and draw the content. LoadAttributes keeps the size and alignment
 * attributes and passes the others on. Layout reserves the height; Paint later enlarges the
 * natural size by the given one, aligns it in the box it receives and calls PaintContent with the
 * inclusive result.
 */
#include "library/gui/text/ZRichTextObject.h"

#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/text/ZRichTextAttributes.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

// The given size against the box extent: a metric or a scaled value no larger than the
// box, or a share of it.
int32_t Placed(const ZRichTextContext& context, const ZRichTextSize& size, int32_t extent, bool vertical) {
  const int32_t v = size.Resolve(context.Drawer, extent, vertical);
  // In a box of 200, a fixed size of 300 is held to 200, whereas a percentage is already a share
  // of the box.
  return size.IsPercent() ? v : std::min(extent, v);
}

// Alignment 0 is the near edge, 2 the far edge, and other values centre. For 20 pixels in 0 to 99
// the results are 0, 80 and 40. Content that fills or exceeds the box starts at lo, so that its
// beginning stays visible.
int32_t Start(int32_t align, int32_t lo, int32_t hi, int32_t size, int32_t extent) {
  if (size >= extent) return lo;
  if (align == 0) return lo;
  if (align == 2) return ZSaturate32(int64_t(hi) + 1 - size);
  return ZSaturate32((int64_t(lo) + hi + 1 - size) / 2);
}

} // namespace

ZRichTextObject::~ZRichTextObject() = default;

void ZRichTextObject::GetNaturalSize(const ZRichTextContext&, int32_t* width, int32_t* height) const {
  *width = 1;
  *height = 1;
}

int32_t ZRichTextObject::Layout(const ZRichTextContext& context, int32_t, int32_t) {
  int32_t w = 0, h = 0;
  GetNaturalSize(context, &w, &h);
  // A percentage has no box to refer to yet, so it waits until Paint. Other heights can raise the
  // natural height but not lower it. The height limit is not applied; the container cuts its own
  // sum.
  if (!HeightSize.IsPercent()) h = std::max(h, HeightSize.Resolve(context.Drawer, 0, true));
  Height = h;
  return Height;
}

// Reports the natural size alone: a given width or height does not enter here, and Height is not
// changed.
int32_t ZRichTextObject::Measure(const ZRichTextContext& context, int32_t, int32_t* usedWidth) {
  int32_t w = 0, h = 0;
  GetNaturalSize(context, &w, &h);
  if (usedWidth) *usedWidth = w;
  return h;
}

int32_t ZRichTextObject::GetMinWidth(const ZRichTextContext& context) {
  int32_t w = 0, h = 0;
  GetNaturalSize(context, &w, &h);
  return w;
}

int32_t ZRichTextObject::GetMinHeight(const ZRichTextContext& context) {
  int32_t w = 0, h = 0;
  GetNaturalSize(context, &w, &h);
  return h;
}

void ZRichTextObject::Paint(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            bool inverted) {
  if (!context.Drawer) return;
  const int32_t boxW = ZSaturate32(int64_t(x2) - x1 + 1), boxH = ZSaturate32(int64_t(y2) - y1 + 1);
  int32_t w = 0, h = 0;
  GetNaturalSize(context, &w, &h);
  // A given size can enlarge the object but not shrink it below its natural size. A default rule,
  // 13 wide by nature, becomes 200 wide in a box of 200.
  if (WidthSize.IsGiven()) w = std::max(w, Placed(context, WidthSize, boxW, false));
  if (HeightSize.IsGiven()) h = std::max(h, Placed(context, HeightSize, boxH, true));
  const int32_t x = Start(Align, x1, x2, w, boxW), y = Start(VAlign, y1, y2, h, boxH);
  // Content larger than the box is cut at the far edges, so PaintContent gets a smaller rectangle
  // and a picture is scaled down into it.
  const int32_t right = ZSaturate32(std::min<int64_t>(int64_t(x) + w - 1, x2));
  const int32_t bottom = ZSaturate32(std::min<int64_t>(int64_t(y) + h - 1, y2));
  PaintContent(context, std::max(x, x1), std::max(y, y1), right, bottom, inverted);
}

// The names tested here do not reach LoadAttribute, so a derived class cannot give them another
// meaning. If a name is repeated, the later one replaces the earlier.
void ZRichTextObject::LoadAttributes(const ZXMLAttributeList* attributes) {
  if (!attributes) return;
  for (const ZXMLAttribute* a = attributes->First(); a; a = a->next) {
    if (ZRichTextAttributes::Is(*a, "width")) WidthSize = ZRichTextSize::Parse(ZRichTextAttributes::Text(*a));
    else if (ZRichTextAttributes::Is(*a, "height")) HeightSize = ZRichTextSize::Parse(ZRichTextAttributes::Text(*a));
    else if (ZRichTextAttributes::Is(*a, "align")) Align = ZRichTextAttributes::Align(*a);
    else if (ZRichTextAttributes::Is(*a, "valign")) VAlign = ZRichTextAttributes::VAlign(*a);
    else LoadAttribute(*a);
  }
}

// Attributes that no class knows are ignored.
void ZRichTextObject::LoadAttribute(const ZXMLAttribute&) {}

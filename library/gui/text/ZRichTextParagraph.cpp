/*
 * Measures and paints a paragraph by handing its runs to ZTextLayout through a ZRichTextRunSource.
 * Each measuring or painting pass builds its own source, because the source holds the reading
 * position and the current colour. Paint walks the glyphs in step with that source, which tells it
 * the run and colour of each one.
 */
#include "library/gui/text/ZRichTextParagraph.h"

#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/text/ZRichTextAttributes.h"
#include "library/gui/text/ZRichTextColors.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/gui/text/ZRichTextObject.h"
#include "library/gui/text/ZRichTextRunSource.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t kAlphaBlend = 1;

} // namespace

// ZRichTextRun's copy constructor clones an inline object, so the two paragraphs share none;
// release hands each new run over to Runs.
ZRichTextParagraph::ZRichTextParagraph(const ZRichTextParagraph& other) : ZRichTextElement(other), Flags(other.Flags) {
  for (const ZRichTextRun* run : other.Runs) {
    auto copy = std::make_unique<ZRichTextRun>(*run);
    Runs.Add(copy.release());
  }
}

ZRichTextParagraph::~ZRichTextParagraph() = default;

ZRichTextElement* ZRichTextParagraph::Clone() const { return new ZRichTextParagraph(*this); }

int32_t ZRichTextParagraph::FirstLineHeight(const ZRichTextContext& context) const {
  return Runs.Count() > 0 ? context.LineHeight(Runs[0]->Font) : context.LineHeight(-1);
}

int32_t ZRichTextParagraph::Layout(const ZRichTextContext& context, int32_t width, int32_t) {
  Height = Measure(context, width, nullptr);
  return Height;
}

int32_t ZRichTextParagraph::Measure(const ZRichTextContext& context, int32_t width, int32_t* usedWidth) {
  int32_t used = 0;
  int32_t h = 0;
  if (context.Drawer) {
    ZRichTextRunSource source(context, *this);
    h = ZTextLayout::GetHeightForWidth(&source, width, &used, Flags);
  }
  if (usedWidth) *usedWidth = used;
  // A height of 0, whether the layout found nothing to set or there was no drawer, becomes one
  // line, so that an empty paragraph still takes up space.
  return h != 0 ? h : FirstLineHeight(context);
}

int32_t ZRichTextParagraph::GetMinWidth(const ZRichTextContext& context) {
  if (!context.Drawer) return 0;
  ZRichTextRunSource source(context, *this);
  return ZTextLayout::GetMinimalWidth(&source, Flags);
}

int32_t ZRichTextParagraph::GetMinHeight(const ZRichTextContext& context) {
  int32_t h = 0;
  for (const ZRichTextRun* run : Runs) {
    // Inline objects do not count; a paragraph of objects alone takes the first run's line height.
    if (!run->Object) h = std::max(h, context.LineHeight(run->Font));
  }
  return h != 0 ? h : FirstLineHeight(context);
}

void ZRichTextParagraph::LoadAttributes(const ZXMLAttributeList* attributes) {
  if (!attributes) return;
  for (const ZXMLAttribute* a = attributes->First(); a; a = a->next) {
    // The loop goes on after a match, so with the attribute given twice the last one decides.
    if (!ZRichTextAttributes::Is(*a, "singleline")) continue;
    if (ZRichTextAttributes::Int(*a) != 0) Flags |= kSingleLine;
    else Flags &= uint8_t(~kSingleLine);
  }
  LoadFillAttributes(attributes);
}

void ZRichTextParagraph::Paint(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               bool inverted) {
  ZDrawer* drawer = context.Drawer;
  if (!drawer) return;
  ZRichTextRunSource source(context, *this);
  ZTextLayout layout(x1, y1, x2, y2, &source, Flags);
  ZColor text = context.StdColor(0);
  if (inverted) text = ZRichTextColors::InvertRGB(text);
  const bool state = PaintBackground(context, x1, y1, x2, y2, inverted, 0, 255);
  ZLayoutGlyph glyph;
  while (layout.NextGlyph(&glyph)) {
    // The run and source.Color belong to the glyph just returned, so both are read before the next
    // NextGlyph.
    const ZRichTextRun* run = source.CurrentRun();
    if (!run) break;
    const bool runInverted = run->Inverted != 0;
    if (glyph.IsObject) {
      if (run->Object) {
        // Two inversions cancel: an inverted run on an inverted background paints its object
        // normally.
        run->Object->Paint(context, glyph.Cell.left, glyph.Cell.top, glyph.Cell.right, glyph.Cell.bottom,
                           runInverted != state);
      }
      continue;
    }
    // The contrast colour is used when exactly one of run and background is inverted; with both,
    // the run keeps its colour on the box.
    ZColor color = source.Color;
    if (runInverted) {
      drawer->FillRectangle(glyph.Cell.left, glyph.Cell.top, glyph.Cell.right, glyph.Cell.bottom, text, kAlphaBlend);
      if (!state) color = ZRichTextColors::Contrast(color);
    } else if (state) {
      color = ZRichTextColors::Contrast(color);
    }
    if (glyph.Mask && glyph.Mask->Width > 0 && glyph.Mask->Height > 0 && color.alpha != 0) {
      // The corners are inclusive, hence the - 1: a mask 6 wide at 10 ends at 15. The sum is made
      // in 64 bits and held to the int32 range.
      drawer->AlphaMask(glyph.MaskX, glyph.MaskY, ZSaturate32(int64_t(glyph.MaskX) + glyph.Mask->Width - 1),
                        ZSaturate32(int64_t(glyph.MaskY) + glyph.Mask->Height - 1),
                        const_cast<ZAlphaMask*>(glyph.Mask), 0, 0, color, kAlphaBlend);
    }
  }
}

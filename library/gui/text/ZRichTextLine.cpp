/*
 * Stacks blocks from top to bottom and combines their results: heights add up, widths take the
 * maximum. Layout stores a Height in each block, and painting uses these stored heights to find
 * where the next block starts, so Layout has to run before Paint and again after a change of width
 * or content. Sums are kept in 64 bits and saturated when they are returned.
 */
#include "library/gui/text/ZRichTextLine.h"

#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/text/ZRichTextContext.h"

#include <algorithm>
#include <memory>

ZRichTextLine::ZRichTextLine(const ZRichTextLine& other) : ZRichTextElement(other) {
  for (const ZRichTextElement* block : other.Blocks) {
    // Holds the clone until it is handed to the array, which owns it from then on.
    std::unique_ptr<ZRichTextElement> copy(block->Clone());
    Blocks.Add(copy.release());
  }
}

ZRichTextLine::~ZRichTextLine() = default;

ZRichTextElement* ZRichTextLine::Clone() const { return new ZRichTextLine(*this); }

int32_t ZRichTextLine::Layout(const ZRichTextContext& context, int32_t width, int32_t heightLimit) {
  int64_t sum = 0;
  // With a limit of 100 and blocks of 60 and 30, the second is offered 40. A block may return more
  // than it was offered, as rules and images do, so the rest can drop below 0 and the sum is cut
  // to the limit afterwards.
  for (ZRichTextElement* block : Blocks) sum += block->Layout(context, width, ZSaturate32(heightLimit - sum));
  Height = ZSaturate32(std::min<int64_t>(heightLimit, sum));
  return Height;
}

// Leaves this container's Height as the last Layout set it; usedWidth may be null.
int32_t ZRichTextLine::Measure(const ZRichTextContext& context, int32_t width, int32_t* usedWidth) {
  int64_t sum = 0;
  int32_t used = 0;
  for (ZRichTextElement* block : Blocks) {
    int32_t w = 0;
    sum += block->Measure(context, width, &w);
    used = std::max(used, w);
  }
  if (usedWidth) *usedWidth = used;
  return ZSaturate32(sum);
}

int32_t ZRichTextLine::GetMinWidth(const ZRichTextContext& context) {
  int32_t w = 0;
  for (ZRichTextElement* block : Blocks) w = std::max(w, block->GetMinWidth(context));
  return w;
}

int32_t ZRichTextLine::GetMinHeight(const ZRichTextContext& context) {
  int64_t sum = 0;
  for (ZRichTextElement* block : Blocks) sum += block->GetMinHeight(context);
  return ZSaturate32(sum);
}

void ZRichTextLine::Paint(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          bool inverted) {
  // No outlines here, so the border alpha of 255 has no effect. The returned state, not the one
  // passed in, applies to the blocks.
  const bool state = PaintBackground(context, x1, y1, x2, y2, inverted, 0, 255);
  PaintBlocks(context, x1, y1, x2, state);
}

void ZRichTextLine::PaintBlocks(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, bool inverted) {
  // Blocks wholly above or below the clip rectangle draw nothing: long help texts in a
  // scrolled view are not laid out glyph by glyph for nothing.
  const ZRect clip = context.Drawer ? context.Drawer->GetClipRect() : ZRect(0, 0, -1, -1);
  int64_t y = y1;
  for (ZRichTextElement* block : Blocks) {
    // Blocks follow each other downwards, so none after this one can reach the clip rectangle.
    if (y > clip.bottom) break;
    const int64_t bottom = y + block->Height - 1;
    // The bottom row is inclusive: a block of height 20 at y 10 covers rows 10 to 29.
    if (bottom >= clip.top) block->Paint(context, x1, int32_t(y), x2, ZSaturate32(bottom), inverted);
    y += block->Height;
  }
}

bool ZRichTextLine::IsWrapping() const {
  // One wrapping block is enough to make the height of the whole stack depend on the width.
  return std::any_of(Blocks.begin(), Blocks.end(), [](const ZRichTextElement* b) { return b->IsWrapping(); });
}

// ZRichTextLine.h
//
// A block container of a rich-text document: blocks (paragraphs, rows, rules, rectangles)
// stacked from top to bottom, each at the container's full width. The document and the
// table cells are block containers.
//
//   line.Blocks.Add(paragraph);
//   const int32_t h = line.Layout(context, 300, 1000);
//   line.Paint(context, 0, 0, 299, h - 1, false);
//
// Owns its blocks; copying (Clone, or the copy constructor of a derived class) copies
// them deeply. GUI thread.
#pragma once

#include "library/core/containers/ZOwnedArray.h"
#include "library/gui/text/ZRichTextElement.h"

class ZRichTextLine : public ZRichTextElement {
public:
  ZRichTextLine() = default;
  ~ZRichTextLine() override;

  ZRichTextElement* Clone() const override;
  // Each block at the width with what is left of the limit; the height is the sum, at most
  // the limit.
  int32_t Layout(const ZRichTextContext& context, int32_t width, int32_t heightLimit) override;
  int32_t Measure(const ZRichTextContext& context, int32_t width, int32_t* usedWidth) override;
  int32_t GetMinWidth(const ZRichTextContext& context) override;
  int32_t GetMinHeight(const ZRichTextContext& context) override;
  // The own background, then each block below the one before, at its laid-out height.
  void Paint(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;
  bool IsWrapping() const override;

  // The blocks alone (no background), from y1 down.
  void PaintBlocks(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, bool inverted);

  ZOwnedArray<ZRichTextElement> Blocks;

protected:
  // Copies the fields and clones every block.
  ZRichTextLine(const ZRichTextLine& other);
};

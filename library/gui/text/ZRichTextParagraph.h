// ZRichTextParagraph.h
//
// A paragraph of a rich-text document: runs of formatted text and inline objects, laid
// out by ZTextLayout (line breaks after blanks and at line feeds, alignment, or a single
// line). An empty paragraph is one line of its first run's font high.
//
//   auto* p = new ZRichTextParagraph;
//   p->Runs.Add(new ZRichTextRun)->Text = ZString("Hold Ctrl for more accuracy.");
//   p->Flags = ZRichTextParagraph::kCenter;
//
// Owns its runs. GUI thread.
#pragma once

#include "library/core/containers/ZOwnedArray.h"
#include "library/gui/text/ZRichTextElement.h"
#include "library/gui/text/ZRichTextRun.h"

#include <cstdint>

class ZRichTextParagraph final : public ZRichTextElement {
public:
  // Flags: bits 0-1 alignment, bit 4 single line (the layout's own flag values).
  enum : uint8_t { kLeft = 0, kCenter = 1, kRight = 2, kJustify = 3, kAlignMask = 3, kSingleLine = 0x10 };

  ZRichTextParagraph() = default;
  ~ZRichTextParagraph() override;

  ZRichTextElement* Clone() const override;
  int32_t Layout(const ZRichTextContext& context, int32_t width, int32_t heightLimit) override;
  int32_t Measure(const ZRichTextContext& context, int32_t width, int32_t* usedWidth) override;
  // Single line: the whole text's width; otherwise the widest word.
  int32_t GetMinWidth(const ZRichTextContext& context) override;
  // The tallest line height among the runs' fonts.
  int32_t GetMinHeight(const ZRichTextContext& context) override;
  // The background, then glyph by glyph in the run colours: "ci" runs on a box of the
  // text colour in the contrast colour, everything in the contrast colour on an inverted
  // background; inline objects paint themselves.
  void Paint(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;
  bool IsWrapping() const override { return (Flags & kSingleLine) == 0; }

  // "singleline" (signed decimal: non-zero sets it, 0 clears it), then the fill attributes.
  void LoadAttributes(const ZXMLAttributeList* attributes);
  // The line height of the first run's font (0 without runs).
  int32_t FirstLineHeight(const ZRichTextContext& context) const;

  ZOwnedArray<ZRichTextRun> Runs;
  uint8_t Flags = 0;

private:
  ZRichTextParagraph(const ZRichTextParagraph& other);
};

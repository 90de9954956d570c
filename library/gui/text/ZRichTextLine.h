// ZRichTextLine.h
//
// One line (paragraph) of a rich-text document. Lines hold plain text until the "stml"
// mark-up parser arrives; a line wraps at its document's width unless the document is
// single-line, and knows its height from the last layout.
//
//   line.Layout(context, 200, 100);
//   line.Paint(context, 0, y, 199, y + line.Height - 1, flag);
//
// GUI thread; measuring lays the text out afresh each time.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZRichTextContext;

class ZRichTextLine {
public:
  ZRichTextLine() = default;
  explicit ZRichTextLine(const ZString& text) : Text(text) {}
  virtual ~ZRichTextLine();

  // The height at the width (the line's own layout); records it as Height.
  void Layout(const ZRichTextContext& context, int32_t width, int32_t height);
  void Paint(const ZRichTextContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t flag);
  // Height at a width, with the widest line's width when asked.
  int32_t GetHeightForWidth(const ZRichTextContext& context, int32_t width, int32_t* widthUsed) const;
  int32_t GetMinimalWidth(const ZRichTextContext& context) const;
  // Natural height (only its own line breaks count).
  int32_t GetHeight(const ZRichTextContext& context) const;

  ZString Text;
  int32_t Height = 0;

private:
  uint8_t LayoutFlags(const ZRichTextContext& context) const;
};

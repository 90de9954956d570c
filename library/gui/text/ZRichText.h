// ZRichText.h
//
// A rich-text document: a list of lines painted one below the other. This is the part the
// contents and the text drawing use: the single-line option, the lines with their
// heights, laying out, painting and measuring. The lines hold plain text for now: the
// "stml" mark-up (styles, fonts, inline objects) arrives with the rich-text parser, which
// fills the same lines; until then SetMarkup keeps the text as it stands, one line per
// line feed.
//
//   ZRichText document(false);
//   document.SetMarkup("First paragraph\nSecond paragraph");
//   document.Paint(drawer, 0, 0, 199, 99, false, -1, ZColor());
//
// GUI thread. Copying deep-copies the lines.
#pragma once

#include "library/core/containers/ZOwnedArray.h"
#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/gui/text/ZRichTextLine.h"

#include <cstdint>

class ZDrawer;
class ZRichTextContext;

class ZRichText {
public:
  explicit ZRichText(bool singleLine = false) : SingleLine(singleLine) {}
  ZRichText(const ZRichText& other);
  ZRichText& operator=(const ZRichText&) = delete;
  virtual ~ZRichText();

  // Empties the document.
  void Clear();
  // Clear, then the lines of the mark-up text (see above).
  void SetMarkup(const ZString& markup);
  void AddLine(const ZString& text);

  // Lays the lines out for the size (each line records its height).
  void Layout(const ZRichTextContext& context, int32_t width, int32_t height);
  // The document's own box (none yet); returns the flag byte for its lines.
  uint8_t PaintBox(const ZRichTextContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   uint8_t flag, int32_t reserved, uint8_t alpha);
  // Lays out for the rectangle and paints the lines one below the other from its top.
  void Paint(ZDrawer* drawer, int32_t left, int32_t top, int32_t right, int32_t bottom, bool flag, int32_t fontIndex,
             ZColor color);
  // A narrower width makes the document taller (not for single-line documents).
  bool CanWrap() const { return !SingleLine; }

  uint8_t SingleLine;
  ZOwnedArray<ZRichTextLine> Lines;
};

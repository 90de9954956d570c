// ZRichTextElement.h
//
// The base of every element of a rich-text document: blocks (paragraphs, containers,
// table rows and cells, rules, rectangles, indicators) and inline objects. It keeps the
// height of the last layout and the background attributes (invert, fillalpha, fill) that
// containers, paragraphs, rows and cells paint behind their content.
//
//   int32_t h = element->Layout(context, 300, 1000);
//   element->Paint(context, 0, 0, 299, h - 1, false);
//
// Rectangles are inclusive. Sizes come from the context's drawer; without a drawer every
// measure is 0 and nothing is painted. GUI thread.
#pragma once

#include "library/core/string/ZColor.h"

#include <cstdint>

class ZRichTextContext;
class ZXMLAttributeList;

class ZRichTextElement {
public:
  ZRichTextElement() = default;
  virtual ~ZRichTextElement();

  // A deep copy.
  virtual ZRichTextElement* Clone() const = 0;
  // Lays out at the width within the height limit; stores the height and returns it.
  virtual int32_t Layout(const ZRichTextContext& context, int32_t width, int32_t heightLimit) = 0;
  // The height needed at the width; *usedWidth receives the width really used.
  virtual int32_t Measure(const ZRichTextContext& context, int32_t width, int32_t* usedWidth) = 0;
  virtual int32_t GetMinWidth(const ZRichTextContext& context) = 0;
  virtual int32_t GetMinHeight(const ZRichTextContext& context) = 0;
  // `inverted`: the inverse-video state of the enclosing block.
  virtual void Paint(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     bool inverted) = 0;
  // The height depends on the width.
  virtual bool IsWrapping() const = 0;

  // "invert" (signed decimal, non-zero on), "fillalpha" (hexadecimal byte: "50" is 80),
  // "fill" (RRGGBB or RRGGBBAA).
  void LoadFillAttributes(const ZXMLAttributeList* attributes);
  // Fills or outlines the rectangle by the background attributes and returns the
  // inverse-video state for the content: invert fills with the text colour and flips the
  // state; otherwise borderCount outlines, then a fillalpha fill, else a fill colour
  // (which leaves the content not inverted).
  bool PaintBackground(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted,
                       int32_t borderCount, uint8_t borderAlpha) const;
  // The soft vertical gradient of backgrounds and bars: the colour at the top and bottom,
  // its brightness variant in the middle, alpha-blended.
  static void FillSoft(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZColor color);

  int32_t Height = 0;
  uint8_t Invert = 0;
  uint8_t FillAlpha = 0;
  ZColor Fill = ZColor::FromValue(0x00FFFFFFu);

protected:
  ZRichTextElement(const ZRichTextElement&) = default;
  ZRichTextElement& operator=(const ZRichTextElement&) = default;
};

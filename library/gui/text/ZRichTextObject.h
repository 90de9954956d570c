// ZRichTextObject.h
//
// The base of the rich-text objects (pictures, rules, rectangles, indicators): a natural
// size, optional width and height (pixels scaled by the style, percentages of the box,
// or style metrics) and an alignment that places the sized object inside the box layout
// gives it. Pictures stand inside text as inline objects; the others are blocks.
//
//   object->LoadAttributes(attributes);   // width, height, align, valign, then its own
//   object->Paint(context, 0, 0, 99, 19, false);
//
// GUI thread.
#pragma once

#include "library/gui/text/ZRichTextElement.h"
#include "library/gui/text/ZRichTextSize.h"

#include <cstdint>

struct ZXMLAttribute;

class ZRichTextObject : public ZRichTextElement {
public:
  ~ZRichTextObject() override;

  ZRichTextElement* Clone() const override { return CloneObject(); }
  virtual ZRichTextObject* CloneObject() const = 0;
  // Natural height, at least the given height unless that is a percentage.
  int32_t Layout(const ZRichTextContext& context, int32_t width, int32_t heightLimit) override;
  int32_t Measure(const ZRichTextContext& context, int32_t width, int32_t* usedWidth) override;
  int32_t GetMinWidth(const ZRichTextContext& context) override;
  int32_t GetMinHeight(const ZRichTextContext& context) override;
  // Sizes and aligns the object in the box, then PaintContent.
  void Paint(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;
  bool IsWrapping() const override { return false; }

  virtual void GetNaturalSize(const ZRichTextContext& context, int32_t* width, int32_t* height) const;
  virtual void PaintContent(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            bool inverted) = 0;

  // "width", "height", "align", "valign", and each kind's own through LoadAttribute.
  void LoadAttributes(const ZXMLAttributeList* attributes);

  ZRichTextSize WidthSize;
  ZRichTextSize HeightSize;
  // 0 left/top, 1 centre, 2 right/bottom.
  int32_t Align = 0;
  int32_t VAlign = 1;

protected:
  ZRichTextObject() = default;
  ZRichTextObject(const ZRichTextObject&) = default;
  virtual void LoadAttribute(const ZXMLAttribute& attribute);
};

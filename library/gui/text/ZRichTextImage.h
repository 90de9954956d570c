// ZRichTextImage.h
//
// A picture in rich text ("img"): a standard icon drawn in the text colour, a standard
// message bitmap, or a picture registered with the document under a number or a
// four-character id. Without a source it is 0 by 0 and draws nothing.
//
//   auto* image = new ZRichTextImage;
//   image->Source = ZRichTextImage::kIcon;
//   image->Key = ZStandardIcons::FindByName(ZString("save"));
//
// GUI thread.
#pragma once

#include "library/gui/text/ZRichTextObject.h"

class ZRichTextImage final : public ZRichTextObject {
public:
  enum : int32_t { kNone = -1, kRegistered = 0, kIcon = 1, kBitmap = 2 };

  ZRichTextObject* CloneObject() const override { return new ZRichTextImage(*this); }
  void GetNaturalSize(const ZRichTextContext& context, int32_t* width, int32_t* height) const override;
  void PaintContent(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    bool inverted) override;

  int32_t Source = kNone;
  int32_t Key = 0;

protected:
  // "number", "id", "icon", "bitmap": the last one given counts.
  void LoadAttribute(const ZXMLAttribute& attribute) override;
};

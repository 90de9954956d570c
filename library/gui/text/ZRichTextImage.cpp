/*
 * Chooses a picture by a Source and Key pair, measures it and draws it into the box that the base
 * class has placed. The attributes store just the pair; GetNaturalSize and PaintContent each look
 * the picture up again, standard ones in the drawer and registered ones in the document. Both must
 * prefer the same form of a registered picture, AsIs before Tinted, or the size would belong to
 * another image than the one drawn.
 */
#include "library/gui/text/ZRichTextImage.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZStandardIcons.h"
#include "library/gui/text/ZRichText.h"
#include "library/gui/text/ZRichTextAttributes.h"
#include "library/gui/text/ZRichTextColors.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

constexpr int32_t kAlphaBlend = 1;

// Standard pictures come from the style at its scale; a registered picture marked as
// scalable is measured for the display, as contents measure their pictures.
void SizeOf(const ZImage* image, ZDrawer* drawer, bool registered, int32_t* width, int32_t* height) {
  // Leaves the outputs alone, so the caller has to set them to 0 first.
  if (!image) return;
  *width = image->Width;
  *height = image->Height;
  if (registered && (image->Flags & ZImage::kScaleWithStyle)) {
    // A factor of 0 or less counts as 1, which also keeps the division defined. A picture 48 wide
    // with factor 2 is measured as ScaleX(24).
    const int32_t factor = image->ResolutionFactor > 0 ? image->ResolutionFactor : 1;
    *width = drawer->ScaleX(image->Width / factor);
    *height = drawer->ScaleY(image->Height / factor);
  }
}

} // namespace

void ZRichTextImage::LoadAttribute(const ZXMLAttribute& a) {
  if (ZRichTextAttributes::Is(a, "number")) {
    // Every branch sets Source together with Key, since the same number means different pictures
    // in different sources.
    Source = kRegistered;
    Key = ZRichTextAttributes::Int(a);
  } else if (ZRichTextAttributes::Is(a, "id")) {
    Source = kRegistered;
    Key = ZRichText::ImageId(ZRichTextAttributes::Text(a));
  } else if (ZRichTextAttributes::Is(a, "icon")) {
    Source = kIcon;
    const int32_t index = ZStandardIcons::FindByName(ZRichTextAttributes::Text(a));
    // An unknown icon name falls back to icon 0, so the element still shows something and takes up
    // space.
    Key = index < 0 ? 0 : index;
  } else if (ZRichTextAttributes::Is(a, "bitmap")) {
    // The position in this list is the index passed to GetStdBitmap, so the order matters.
    static const char* const kNames[] = {"yes", "no", "notice", "question", "exclamation"};
    static ZStringSwitch<5> names(kNames);
    Source = kBitmap;
    const int32_t index = names.Find(ZRichTextAttributes::Text(a));
    Key = index < 0 ? 0 : index;
  }
}

void ZRichTextImage::GetNaturalSize(const ZRichTextContext& context, int32_t* width, int32_t* height) const {
  *width = 0;
  *height = 0;
  ZDrawer* drawer = context.Drawer;
  if (!drawer) return;
  switch (Source) {
  case kBitmap: SizeOf(drawer->GetStdBitmap(Key), drawer, false, width, height); break;
  case kIcon: SizeOf(drawer->GetStdIcon(Key), drawer, false, width, height); break;
  case kRegistered:
    // Without a document, or with a key that is not registered, the size stays 0 by 0.
    if (const ZRichText::Image* image = context.Document ? context.Document->FindImage(Key) : nullptr) {
      if (image->AsIs) SizeOf(image->AsIs, drawer, true, width, height);
      else SizeOf(image->Tinted, drawer, true, width, height);
    }
    break;
  default: break;
  }
}

void ZRichTextImage::PaintContent(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  bool inverted) {
  ZDrawer* drawer = context.Drawer;
  // A picture of size 0 with no width or height given arrives here with x2 = x1 - 1 and ends at
  // this test.
  if (!drawer || x2 < x1 || y2 < y1) return;
  ZBitmap* bitmap = nullptr;
  ZAlphaMask* mask = nullptr;
  if (Source == kBitmap) bitmap = drawer->GetStdBitmap(Key);
  else if (Source == kIcon) mask = drawer->GetStdIcon(Key);
  else if (Source == kRegistered && context.Document) {
    if (const ZRichText::Image* image = context.Document->FindImage(Key)) {
      bitmap = image->AsIs;
      if (!bitmap) mask = image->Tinted;
    }
  }
  if (bitmap && !bitmap->IsEmpty()) {
    // A bitmap keeps its own colours, whatever the inverse state; it takes just the alpha of the
    // shape colour. Source corners are inclusive, hence the - 1.
    drawer->StretchBlt(x1, y1, x2, y2, bitmap, 0, 0, bitmap->Width - 1, bitmap->Height - 1, context.StdColor(1).alpha,
                       kAlphaBlend);
  } else if (mask && !mask->IsEmpty()) {
    // A mask has no colours of its own and is drawn in the current text colour, or in its contrast
    // on an inverted background, where the text colour is the fill.
    const ZColor color = inverted ? ZRichTextColors::Contrast(context.Color) : context.Color;
    drawer->DrawImageFitted(ZRect(x1, y1, x2, y2), mask, ZRect(0, 0, mask->Width - 1, mask->Height - 1), 0, color,
                            kAlphaBlend, -1, -1);
  }
}

/*
 * Stretches one picture over the control at a fixed opacity. LoadTemplate fills the two picture
 * sets and takes the size from them; PaintBackground picks a set by the enabled state and draws it
 * through a cached scaled copy, or by stretching directly when there is no such copy.
 */
#include "library/gui/templates/ZImageControl.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/templates/ZFontTemplate.h"

ZImageControl::ZImageControl(ZControl* parent, const ZString& id) : ZControl(parent, id) {
  // A static, non-interactive control, as a static text is.
  SetFlag(kFlagTabStop, false);
  SetFlag(kFlagPassiveContainer, true);
  stateFlags[5] = uint8_t(stateFlags[5] & ~0x01);
  controlType = 7;
}

void ZImageControl::LoadTemplate(ZXMLNode& e, ZPictureMap* source) {
  ZTemplateValues::LoadPictures(pictures, e, "image", source, nullptr);
  ZTemplateValues::LoadPictures(disabledPictures, e, "imagedisabled", source, nullptr);
  alpha = ZTemplateValues::GetAlpha(e, "alpha", 255);
  disabledAlpha = uint8_t(ZFontTemplate::ReadDisabledAlpha(e));
  // The disabled pictures give the size just when there is no normal one.
  size = pictures.Count() > 0 ? ZTemplateValues::LargestSize(pictures) : ZTemplateValues::LargestSize(disabledPictures);
}

bool ZImageControl::PaintBackground(ZControlDrawer& drawer) {
  ZImageSet* set = &pictures;
  uint8_t a = 255;
  if (!IsReallyEnabled()) {
    if (disabledPictures.Count() > 0)
      set = &disabledPictures;
    else
      a = disabledAlpha;
  }
  const int32_t w = GetWidth(), h = GetHeight();
  // With a disabled picture alone, the enabled control has an empty set here and draws nothing.
  if (set->Count() == 0 || w <= 0 || h <= 0) return false;
  try {
    ZBitmap* b = set->GetBitmap(w, true);
    // The +1 makes alpha 255 neutral: (30 * 256) >> 8 = 30.
    const uint8_t opacity = uint8_t((a * (alpha + 1u)) >> 8);
    const ZScaledCopy::Piece piece{ZRect(0, 0, w - 1, h - 1), ZRect(0, 0, b->Width - 1, b->Height - 1)};
    // The copy already has the control's size, so it is blitted from its origin; on null the
    // source bitmap is stretched into the same rectangle, whose corners are inclusive.
    if (ZBitmap* copy = scaled_.Prepare(drawer, ZPoint(w, h), b, &piece, 1))
      drawer.BitBlt(piece.to, copy, ZPoint(0, 0), opacity, 1);
    else
      drawer.StretchBlt(0, 0, w - 1, h - 1, b, 0, 0, b->Width - 1, b->Height - 1, opacity, 1);
  } catch (const ZException&) {
  }
  return false;
}

/*
 * Loads an XY pad's pictures, colours and sizes from XML and paints the pad from them.
 * LoadTemplate only fills fields; Paint applies the scale, the resize factors and the disabled
 * alpha each time, so a changed scale needs no reload. Paint also stores padInset, which
 * GetPadRect takes off the base rectangle, so that rectangle reflects the latest paint and not a
 * template loaded since. SetPointCount and the circle attribute choose the circular mode, and
 * MarkBankPad turns on the corner labels.
 */
#include "library/gui/templates/ZTemplateXYPad.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/templates/ZFontTemplate.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {
using V = ZTemplateValues;
} // namespace

ZTemplateXYPad::ZTemplateXYPad(ZControl* parent, const ZString& id, ZValueBase* x, ZValueBase* y)
    : ZXYPad(parent, id, ZString("X"), x, ZString("Y"), y, false, false, 4) {}

void ZTemplateXYPad::SetPointCount(int32_t count) {
  // Returning before the base call means that 4 neither changes the stored count nor clears a
  // circle flag set earlier.
  if (count == 4) return;
  ZXYPad::SetPointCount(count);
  circle = true;
}

void ZTemplateXYPad::MarkBankPad(const double* ratioPower) {
  bankPad_ = true;
  exponent = ratioPower;
  displayFlags = uint8_t(displayFlags | kShowLabels);
}

ZRect ZTemplateXYPad::GetPadRect() {
  // The sums are made in 64 bits and then clamped, so a huge border saturates instead of
  // overflowing.
  const ZRect a = ZXYPad::GetPadRect();
  return ZRect(V::Clamp32(int64_t(a.left) + padInset.x), V::Clamp32(int64_t(a.top) + padInset.y),
               V::Clamp32(int64_t(a.right) - padInset.x), V::Clamp32(int64_t(a.bottom) - padInset.y));
}

void ZTemplateXYPad::LoadTemplate(ZXMLNode& e, ZPictureMap* pictures) {
  V::LoadColorize(handleColorize, e);
  // A missing child is added to the element, so loading can change the XML tree, even when the
  // check below throws.
  V::LoadColorize(backgroundColorize, *e.GetOrAddSubItem(ZString("colorizebg")));
  V::LoadPictures(handle, e, "image", pictures, &handleColorize);
  V::LoadPictures(handleDisabled, e, "imagedisabled", pictures, &handleColorize);
  // Only the normal handle counts; a disabled picture alone is not enough.
  if (handle.Count() == 0) throw ZException(ZString("No images are available for an XY pad."));
  V::LoadPictures(background, e, "imagebg", pictures, &backgroundColorize);
  V::LoadPictures(backgroundDisabled, e, "imagebgdisabled", pictures, &backgroundColorize);
  corner = V::GetPair(e, "corner", ZPoint());
  disabledAlpha = uint8_t(ZFontTemplate::ReadDisabledAlpha(e));
  border = V::GetPair(e, "border", border);
  backgroundColor = V::GetColor(e, "colorbg", backgroundColor);
  lineColor = V::GetColor(e, "colorlines", lineColor);
  // GetCachedAttribute takes no name and relies on the lookup just made, so no other attribute may
  // be read between the two calls.
  if (e.HasAttribute("handlesize")) {
    const int32_t side = e.GetCachedAttribute().GetInt32();
    handleSize = ZPoint(side, side);
  } else {
    handleSize = V::LargestSize(handle);
  }
  resize = V::GetDouble(e, "resize", 1.0);
  backgroundResize = V::GetDouble(e, "resizebg", 1.0);
  // Without the attribute, a circle flag set earlier by SetPointCount survives.
  if (e.HasAttribute("circle")) circle = (e.GetCachedAttribute().GetInt32() & 1) != 0;
  colouredLines = V::GetFlag(e, "coloredlines", true);
  paintLines = V::GetFlag(e, "paintlines", false);
  bitmapAlpha = V::GetAlpha(e, "bitmapalpha", 255);
  backgroundBitmapAlpha = V::GetAlpha(e, "bitmapalphabg", 255);
  size = V::GetRequiredPair(e, "size");
}

void ZTemplateXYPad::Paint(ZControlDrawer& drawer) {
  const int32_t w = GetWidth(), h = GetHeight();
  if (w < 1 || h < 1) return;
  ZDrawer& d = drawer;
  const bool enabled = IsReallyEnabled();
  const uint32_t A = enabled ? 255 : disabledAlpha;
  try {
    const ZPoint largest = V::LargestSize(handle);
    const int32_t hw = V::Round(V::Round(largest.x * scaleX) * resize);
    const int32_t hh = V::Round(V::Round(largest.y * scaleY) * resize);
    // The zone (zw, zh) only feeds the inset, while hw and hh give the drawn size: handlesize 10
    // with a picture 24 wide insets by 5 but still draws 24 pixels.
    const int32_t zw = V::Round(V::Round(handleSize.x * scaleX) * resize);
    const int32_t zh = V::Round(V::Round(handleSize.y * scaleY) * resize);
    if (backgroundColor.alpha != 0) {
      ZColor c = backgroundColor;
      // Adding 1 lets a shift replace a division by 255: 255 at A = 30 gives 256 * 30 >> 8 = 30.
      c.alpha = uint8_t(((c.alpha + 1u) * A) >> 8);
      d.FillRectangle(0, 0, w - 1, h - 1, c, 1);
    }
    if (background.Count() > 0) {
      const double s = scaleX * backgroundResize;
      ZImageSet* set = &background;
      uint32_t P = A;
      if (!enabled && backgroundDisabled.Count() > 0) {
        set = &backgroundDisabled;
        P = 255;
      }
      const ZPoint L = V::LargestSize(background);
      ZBitmap* b = corner.x != 0 ? set->GetBitmap(V::Round(L.x * s), false) : set->GetBitmap(w, true);
      // The corner is given in picture pixels and converted to pixels of the chosen bitmap: 10 of
      // a picture 100 wide becomes 20 in a bitmap 200 wide. The last argument below undoes this,
      // as 20 * 100 / 200 is 10 again, times s.
      const int32_t cx = L.x > 0 ? int32_t(int64_t(corner.x) * b->Width / L.x) : 0;
      const int32_t cy = L.y > 0 ? int32_t(int64_t(corner.y) * b->Height / L.y) : 0;
      d.DrawBitmapWithCorners(ZRect(0, 0, w - 1, h - 1), b, ZRect(0, 0, b->Width - 1, b->Height - 1), cx, cy, 0, 0, 0,
                              uint8_t((P * (backgroundBitmapAlpha + 1u)) >> 8), 1,
                              s * double(std::max(1, L.x)) / double(std::max(1, b->Width)));
    }
    ZBitmap* handleBitmap = nullptr;
    uint32_t Q = A;
    if (handle.Count() > 0) {
      ZImageSet* set = &handle;
      if (!enabled && handleDisabled.Count() > 0) {
        set = &handleDisabled;
        Q = 255;
      }
      handleBitmap = set->GetBitmap(hw, true);
    }
    // Half the zone is rounded up, so 25 pixels count as 13. This must be set before the handle
    // position and the labels are worked out.
    padInset = ZPoint(V::Clamp32(int64_t(V::Round(border.x * scaleX)) + (int64_t(zw) + 1) / 2),
                      V::Clamp32(int64_t(V::Round(border.y * scaleY)) + (int64_t(zh) + 1) / 2));
    int32_t px, py;
    if (circle && paintLines) {
      const ZPoint p = PaintLines(d, lineColor, colouredLines, 0);
      px = p.x;
      py = p.y;
    } else {
      double x = 0, y = 0;
      GetHandlePosition(x, y);
      px = int32_t(x);
      py = int32_t(y);
    }
    if (bankPad_) PaintCornerLabels(d, GetPadRect());
    if (!handleBitmap) return;
    const int32_t left = V::Clamp32(int64_t(px) - hw / 2), top = V::Clamp32(int64_t(py) - hh / 2);
    d.StretchBlt(left, top, V::Clamp32(int64_t(left) + hw - 1), V::Clamp32(int64_t(top) + hh - 1), handleBitmap, 0, 0, handleBitmap->Width - 1,
                 handleBitmap->Height - 1, uint8_t((Q * (bitmapAlpha + 1u)) >> 8), 1);
  } catch (const ZException&) {
  }
}

/*
 * Paints a parameter's display text over a stretched skin picture and an optional value bar.
 * LoadTemplate reads the font first, then pictures, corners and highlight, since later attributes
 * take their defaults from earlier ones. PaintBackground works back to front: picture, bar, text.
 * The scale the picture was really drawn at carries over to the bar's corners, and the font
 * template's disabled alpha also dims the picture and the bar.
 */
#include "library/gui/templates/ZImageButton.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZControlParameter.h"
#include "library/io/ui/ZValueBase.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {
using V = ZTemplateValues;
} // namespace

ZImageButton::ZImageButton(ZControl* parent, const ZString& id, ZControlParameterText* parameter, ZValueBase* bound)
    : ZValueControl(parent, id, bound, false), boundParameter(parameter) {}

void ZImageButton::LoadTemplate(ZXMLNode& e, ZPictureMap* source) {
  fontTemplate.Load(e);
  V::LoadColorize(colorize, e);
  // Takes the address of colorize, so the colour settings have to be loaded before either picture
  // set.
  V::LoadPictures(pictures, e, "image", source, &colorize);
  V::LoadPictures(disabledPictures, e, "imagedisabled", source, &colorize);
  corner = V::GetPair(e, "corner", corner);
  highlightCorner = V::GetPair(e, "hlcorner", corner);
  highlightOffset = V::GetPair(e, "hloffset", highlightOffset);
  highlightBorder = V::GetPair(e, "hlborder", highlightBorder);
  resize = V::GetDouble(e, "resize", 1.0);
  bitmapAlpha = V::GetAlpha(e, "bitmapalpha", 255);
  if (V::GetInt(e, "hl", 0) == 0) {
    // Zero alpha is the off switch that PaintBackground tests; the other highlight fields then
    // don't matter.
    highlightColor.alpha = 0;
  } else {
    if (e.HasAttribute("hlcolor")) {
      highlightColor = V::GetColor(e, "hlcolor", highlightColor);
    } else {
      highlightColor = fontTemplate.color;
      // The +1 lets an opaque font colour pass hlalpha on unchanged: (256 * 52) >> 8 = 52. An
      // explicit hlcolor keeps its own alpha and ignores hlalpha.
      highlightColor.alpha = uint8_t(((fontTemplate.color.alpha + 1u) * V::GetAlpha(e, "hlalpha", 52)) >> 8);
    }
    highlightRound = V::GetInt(e, "hlround", 0);
  }
  size = e.HasAttribute("size") ? V::GetPair(e, "size", ZPoint()) : V::LargestSize(pictures);
}

bool ZImageButton::PaintBackground(ZControlDrawer& drawer) {
  if (!boundParameter) return false;
  const ZString text = boundParameter->GetText();
  // No text means no picture and no bar either.
  if (text.IsEmpty()) return false;
  const int32_t w = GetWidth(), h = GetHeight();
  if (w <= 0 || h <= 0) return false;
  ZDrawer& d = drawer;
  const bool enabled = IsReallyEnabled();
  double s = scaleX * resize;
  try {
    if (pictures.Count() > 0) {
      ZImageSet* set = &pictures;
      uint8_t a = 255;
      if (!enabled) {
        if (disabledPictures.Count() > 0)
          set = &disabledPictures;
        else
          a = fontTemplate.disabledAlpha;
      }
      const ZPoint L = V::LargestSize(pictures);
      // With a fixed corner the bitmap is chosen by the picture's scaled width, otherwise by the
      // control's width.
      ZBitmap* b = corner.x != 0 ? set->GetBitmap(V::Round(L.x * s), false) : set->GetBitmap(w, true);
      const uint8_t alpha = uint8_t((a * (bitmapAlpha + 1u)) >> 8);
      // Corners are given in pixels of the largest picture: a corner of 10 in an 80 pixel picture
      // becomes 5 in a 40 pixel variant.
      const int32_t cx = L.x > 0 ? int32_t(int64_t(corner.x) * b->Width / L.x) : 0;
      const int32_t cy = L.y > 0 ? int32_t(int64_t(corner.y) * b->Height / L.y) : 0;
      const double r = double(std::max(L.x, 1)) / double(std::max(b->Width, 1));
      const double c = d.DrawBitmapWithCorners(ZRect(0, 0, w - 1, h - 1), b, ZRect(0, 0, b->Width - 1, b->Height - 1),
                                               cx, cy, 0, 0, 0, alpha, 1, s * r);
      // Undoes the factor r, so s is again relative to the largest picture for the highlight's
      // corners and rounding.
      s = c / r;
    }
    if (value && highlightColor.alpha != 0) {
      const int32_t chx = V::Round(highlightCorner.x * s), chy = V::Round(highlightCorner.y * s);
      const int32_t ox = V::Round(highlightOffset.x * scaleX), oy = V::Round(highlightOffset.y * scaleY);
      const int32_t bx = V::Round(highlightBorder.x * scaleX), by = V::Round(highlightBorder.y * scaleY);
      const int32_t L = V::Clamp32(int64_t(ox) + bx + chx), R = V::Clamp32(int64_t(w) + ox - chx - 1 - bx);
      const int32_t T = V::Clamp32(int64_t(oy) + by + chy), B = V::Clamp32(int64_t(h) - chy - 1 + oy - by);
      // Wide borders can put R left of L; std::clamp needs its bounds in order.
      const int32_t lo = std::min(L, R), hi = std::max(L, R);
      const double span = double(R) - double(L);
      const int32_t p1 = V::Clamp32(std::clamp<int64_t>(L + int64_t(V::Round(value->GetOriginNormalized() * span)), lo, hi));
      const int32_t p2 = V::Clamp32(std::clamp<int64_t>(L + int64_t(V::Round(value->GetNormalizedQuantized() * span)), lo, hi));
      // The value may lie below its origin, so the ends are sorted.
      const int32_t x0 = std::min(p1, p2), x1 = std::max(p1, p2);
      ZColor c = highlightColor;
      if (!enabled) c.alpha = V::ScaleAlpha(c.alpha, fontTemplate.disabledAlpha);
      if (highlightRound == 0) {
        d.FillRectangle(x0, T, x1, B, c, 1);
      } else {
        const ZRect saved = d.GetClipRect();
        // The rounded shape spans the whole track and is clipped to the bar, so rounding shows
        // just at the track's ends. Intersecting keeps the caller's clip in force.
        const ZRect cut = saved.Intersected(ZRect(x0, T, x1, B));
        if (!cut.IsEmpty()) {
          d.SetClipRect(cut);
          d.FillRoundRectangle(L, T, R, B, V::Round(s * highlightRound), c, 1);
          d.SetClipRect(saved);
        }
      }
    }
    fontTemplate.DrawValueText(d, *this, fontTemplate.TransformText(text), scaleX, scaleY);
  } catch (const ZException&) {
  }
  return false;
}

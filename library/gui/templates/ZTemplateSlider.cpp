/*
 * Reads a slider's skin from an XML element and paints it at the place given by the bound value.
 * LoadTemplate fills the picture sets, alphas and lengths; GetHandleRect and PaintBackground read
 * them later, so it has to run first. Painting goes from back to front: back colour, background
 * picture, colour bar, highlight, shadow, handle. For each picture Choose decides between the
 * enabled and the disabled set. Lengths stay in template units and are scaled when used, so a new
 * scale needs no reload.
 */
#include "library/gui/templates/ZTemplateSlider.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZControlParameter.h"
#include "library/io/ui/ZValueBase.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/templates/ZFontTemplate.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

using V = ZTemplateValues;

// Puts the old clip rectangle back however the scope is left. PaintBackground swallows a
// ZException, so without this a failed highlight would leave the drawer clipped to the bar.
struct ZClipGuard {
  ZDrawer& drawer;
  ZRect saved;
  ~ZClipGuard() { drawer.SetClipRect(saved); }
};

} // namespace

ZTemplateSlider::ZTemplateSlider(ZControl* parent, const ZString& id, ZValueBase* bound)
    : ZValueControl(parent, id, bound, false) {
  controlType = 1;
}

// Throws ZException when there is neither a size nor a handle picture, or when a vertical slider
// without size and background lacks "height". What was read before the throw stays in the members.
void ZTemplateSlider::LoadTemplate(ZXMLNode& e, ZPictureMap* pictures) {
  // One of the two children is enough to switch to this form. The missing one is then added empty
  // to the element, so its settings come from an empty node and not from the slider's own
  // attributes.
  if (e.HasSubItem(ZString("colorize")) || e.HasSubItem(ZString("colorizebg"))) {
    V::LoadColorize(handleColorize, *e.GetOrAddSubItem(ZString("colorize")));
    V::LoadColorize(backgroundColorize, *e.GetOrAddSubItem(ZString("colorizebg")));
  } else {
    V::LoadColorize(handleColorize, e);
    V::LoadColorize(backgroundColorize, e);
  }
  // Alpha 0 means "do not paint". These values are also the fallbacks for "color" and "colorbg"
  // below, so a reload without those attributes drops the earlier colours.
  barColor.alpha = 0;
  backgroundColor.alpha = 0;
  const bool hasSize = e.HasAttribute("size");
  ZPoint wh(1, 1);
  if (hasSize) {
    wh = V::GetPair(e, "size", ZPoint());
    size = wh;
  }
  // An explicit flag wins over the shape. Otherwise 200,20 is horizontal and a square such as
  // 20,20 is vertical. Without "size" this result is replaced further down.
  vertical = e.HasAttribute("vertical") ? uint8_t(e.GetCachedAttribute().GetInt32()) != 0 : wh.x <= wh.y;
  V::LoadPictures(handle, e, "image", pictures, &handleColorize);
  V::LoadPictures(handleDisabled, e, "imagedisabled", pictures, &handleColorize);
  V::LoadPictures(shadow, e, "imageshadow", pictures, &handleColorize);
  V::LoadPictures(shadowDisabled, e, "imageshadowdisabled", pictures, &handleColorize);
  V::LoadPictures(background, e, "imagebg", pictures, &backgroundColorize);
  V::LoadPictures(backgroundDisabled, e, "imagebgdisabled", pictures, &backgroundColorize);
  V::LoadPictures(highlight, e, "imagehighlight", pictures, &backgroundColorize);
  V::LoadPictures(highlightDisabled, e, "imagehighlightdisabled", pictures, &backgroundColorize);
  // These lengths belong to the track pictures. A slider with only a handle picture ignores
  // "border", although GetHandleRect uses it.
  if (background.Count() > 0 || highlight.Count() > 0) {
    backgroundSmaller = V::GetPair(e, "bgsmaller", ZPoint());
    backgroundShift = V::GetPair(e, "bgshift", ZPoint());
    border = V::GetInt(e, "border", 0);
    backgroundCorner = V::GetPair(e, "bgcorner", ZPoint());
    start = V::GetInt(e, "start", 0);
    if (highlight.Count() > 0) highlightAlpha = V::GetAlpha(e, "highlightalpha", 255);
  }
  subpixel = V::GetFlag(e, "subpixel", true);
  shadowAlpha = V::GetAlpha(e, "shadowalpha", 128);
  disabledAlpha = uint8_t(ZFontTemplate::ReadDisabledAlpha(e));
  bitmapAlpha = V::GetAlpha(e, "bitmapalpha", 255);
  backgroundBitmapAlpha = V::GetAlpha(e, "bitmapalphabg", 255);
  barColor = V::GetColor(e, "color", barColor);
  backgroundColor = V::GetColor(e, "colorbg", backgroundColor);
  // Without "size" the pictures decide. A background gives both dimensions and overrides "width"
  // and "height"; otherwise the handle gives the thickness and an attribute the length. A missing
  // "height" throws, while a missing "width" gives 0.
  if (!hasSize) {
    vertical = V::GetFlag(e, "vertical", true);
    if (handle.Count() == 0) throw ZException(ZString("Slider requires size if there are no images."));
    if (background.Count() > 0) {
      size = V::LargestSize(background);
    } else if (vertical) {
      size.x = V::LargestSize(handle).x;
      size.y = e.GetRequiredAttribute("height").GetInt32();
    } else {
      size.x = V::ParseLeadingInt(V::GetText(e, "width"));
      size.y = V::LargestSize(handle).y;
    }
  } else if (e.HasAttribute("pos0")) {
    positionMode = true;
    const ZPoint p[3] = {V::GetPair(e, "pos0", ZPoint()), V::ParsePair(V::GetText(e, "pos1")),
                         V::ParsePair(V::GetText(e, "pos2"))};
    for (int32_t i = 0; i < 3; ++i) positions[i] = Position{double(p[i].x), double(p[i].y)};
    // Halved as integers, so a handle 15 pixels wide has a half of 7.
    const ZPoint largest = V::LargestSize(handle);
    handleHalf = Position{double(largest.x / 2), double(largest.y / 2)};
  }
  // Both branches write the bit, so a reload without the attribute returns to vertical dragging
  // and leaves the other drag bits alone.
  if (e.HasAttribute("verticaldragging") && e.GetCachedAttribute().GetInt32() == 0)
    dragState = uint8_t(dragState | kHorizontalDrag);
  else
    dragState = uint8_t(dragState & ~kHorizontalDrag);
}

// A disabled picture of its own is painted at full alpha; without one the normal picture is faded
// to disabledAlpha. Callers test the normal set first, so a template with only a disabled picture
// paints nothing for that part.
ZImageSet& ZTemplateSlider::Choose(ZImageSet& normal, ZImageSet& disabled, uint8_t& alpha) const {
  if (IsReallyEnabled()) {
    alpha = 255;
    return normal;
  }
  if (disabled.Count() > 0) {
    alpha = 255;
    return disabled;
  }
  alpha = disabledAlpha;
  return normal;
}

// Right and bottom are inclusive, and the edges stay fractional so that painting can place the
// handle between pixels. Across the direction of travel the handle fills the control.
ZTemplateSlider::HandleRect ZTemplateSlider::GetHandleRect() {
  const double v = value ? value->GetNormalizedQuantized() : 0.0;
  const int32_t w = GetWidth(), h = GetHeight();
  const ZPoint l = V::LargestSize(handle);
  HandleRect r{0, 0, double(w - 1), double(h - 1)};
  if (positionMode) {
    // The first half of the range runs from point 0 to point 1, the second half on to point 2. For
    // v = 0.75, t is 1.5 and the result lies midway between points 1 and 2. At t = 1 both branches
    // would give point 1, so the handle does not jump.
    const double t = 2 * v;
    Position p;
    if (t <= 1) {
      p.x = t * positions[1].x + (1 - t) * positions[0].x;
      p.y = t * positions[1].y + (1 - t) * positions[0].y;
    } else {
      p.x = (2 - t) * positions[1].x + (t - 1) * positions[2].x;
      p.y = (2 - t) * positions[1].y + (t - 1) * positions[2].y;
    }
    r.left = (p.x - handleHalf.x) * scaleX;
    r.top = (p.y - handleHalf.y) * scaleY;
    r.right = r.left + V::Round(l.x * scaleX);
    r.bottom = r.top + V::Round(l.y * scaleY);
    return r;
  }
  if (!vertical) {
    const int32_t b = ScaleSize(border);
    // The handle's width follows from its proportions at the control's height. With w = 200, h =
    // 20 and a 10 by 20 picture it is 10, which leaves 190 pixels of travel: v = 0.5 puts left at
    // 95 and right at 104.
    const int32_t hw = l.y > 0 ? int32_t(int64_t(h) * l.x / l.y) : 0;
    r.left = b + v * (w - (hw + 2 * b));
    r.right = r.left + hw - 1;
  } else {
    const int32_t b = V::Round(border * scaleY);
    const int32_t hh = l.x > 0 ? int32_t(int64_t(w) * l.y / l.x) : 0;
    // Vertical sliders count from the bottom. With h = 200, a handle 10 high and a border of 5, v
    // = 0 gives bottom 194 and v = 1 gives bottom 14 and top 5.
    r.bottom = (h - 1) - (v * (h - (hh + 2 * b)) + b);
    r.top = r.bottom - hh + 1;
  }
  return r;
}

int32_t ZTemplateSlider::ScaleSize(int32_t n) const { return V::Round(n * scaleX); }

// A ZException from a picture ends the painting quietly: layers already drawn stay and the later
// ones are missing. The result is false on all paths.
bool ZTemplateSlider::PaintBackground(ZControlDrawer& drawer) {
  const int32_t w = GetWidth(), h = GetHeight();
  if (w < 1 || h < 1 || !IsReallyVisible()) return false;
  ZDrawer& d = drawer;
  try {
    const double v = value ? value->GetNormalizedQuantized() : 0.5;
    const double o = value ? value->GetOriginNormalized() : 0.0;
    const double hi = std::max(v, o), lo = std::min(v, o);
    const uint32_t e = IsReallyEnabled() ? 255 : disabledAlpha;
    if (backgroundColor.alpha != 0) {
      ZColor c = backgroundColor;
      // Adding one before the shift keeps full alpha exact: 256 * 255 >> 8 is 255. An alpha of 128
      // on a slider disabled at 30 gives 129 * 30 >> 8 = 15.
      c.alpha = uint8_t(((c.alpha + 1u) * e) >> 8);
      d.FillRectangle(0, 0, w - 1, h - 1, c, 1);
    }
    const int32_t mx = ScaleSize(backgroundSmaller.x), my = V::Round(backgroundSmaller.y * scaleY);
    const int32_t dx = ScaleSize(backgroundShift.x), dy = V::Round(backgroundShift.y * scaleY);
    // An inclusive rectangle: the inset narrows it from both sides and the shift moves it. For w =
    // 100, inset 5 and shift 2 it runs from 7 to 96. The 64-bit sums and Clamp32 stop extreme
    // template numbers from overflowing.
    const ZRect track(V::Clamp32(int64_t(dx) + mx), V::Clamp32(int64_t(dy) + my),
                      V::Clamp32(int64_t(w) + dx - mx - 1), V::Clamp32(int64_t(h) + dy - my - 1));
    // True when there is no horizontal corner, despite the name. The picture is then requested at
    // the control's width, otherwise at its own scaled width.
    const bool byCorner = backgroundCorner.x == 0;
    auto pick = [&](ZImageSet& set, const ZPoint& largest) {
      return byCorner ? set.GetBitmap(w, true) : set.GetBitmap(ScaleSize(largest.x), false);
    };
    double g = 1.0;
    if (background.Count() > 0) {
      uint8_t a = 0;
      const ZPoint L = V::LargestSize(background);
      ZBitmap* b = pick(Choose(background, backgroundDisabled, a), L);
      // Corners are given in pixels of the largest picture and converted to the one chosen: 12 of
      // 300 becomes 6 in a bitmap 150 wide.
      const int32_t cx = L.x > 0 ? int32_t(int64_t(backgroundCorner.x) * b->Width / L.x) : 0;
      const int32_t cy = L.y > 0 ? int32_t(int64_t(backgroundCorner.y) * b->Height / L.y) : 0;
      const double r = double(std::max(1, L.x)) / double(std::max(1, b->Width));
      const double c = d.DrawBitmapWithCorners(track, b, ZRect(0, 0, b->Width - 1, b->Height - 1), cx, cy, 0, 0, 0,
                                               uint8_t((a * (backgroundBitmapAlpha + 1u)) >> 8), 1, scaleX * r);
      // Divides out the picture ratio that was put into the scale argument, so "start" below is
      // measured in pixels of the largest picture. Without a background g stays 1.
      g = c / r;
    }
    // The bar spans origin to position, with "start" left free at both ends of the track. Both
    // edges are inclusive, so equal values still give a bar one pixel thick.
    const int64_t s = V::Round(start * g);
    ZRect bar;
    if (!vertical) {
      const int64_t n = int64_t(track.right) - track.left - 2 * s;
      bar = ZRect(V::Clamp32(V::Round(lo * double(n)) + track.left + s), track.top,
                  V::Clamp32(V::Round(hi * double(n)) + track.left + s), track.bottom);
    } else {
      const int64_t n = int64_t(track.bottom) - track.top - 2 * s;
      bar = ZRect(track.left, V::Clamp32(track.bottom - (V::Round(hi * double(n)) + s)), track.right,
                  V::Clamp32(track.bottom - (V::Round(lo * double(n)) + s)));
    }
    if (barColor.alpha != 0) {
      ZColor c = barColor;
      c.alpha = uint8_t(((c.alpha + 1u) * e) >> 8);
      d.FillRectangle(bar.left, bar.top, bar.right, bar.bottom, c, 1);
    }
    if (highlight.Count() > 0 && std::fabs(o - v) >= 0.001) {
      uint8_t a = 0;
      const ZPoint L = V::LargestSize(highlight);
      ZBitmap* b = pick(Choose(highlight, highlightDisabled, a), L);
      const ZRect saved = d.GetClipRect();
      // The highlight is drawn over the whole track and cut to the bar, so the picture stays still
      // while the value moves. Intersecting with the present clip keeps it inside the area the
      // caller allowed.
      const ZRect cut = saved.Intersected(bar);
      if (!cut.IsEmpty()) {
        ZClipGuard guard{d, saved};
        d.SetClipRect(cut);
        const int32_t cx = L.x > 0 ? int32_t(int64_t(backgroundCorner.x) * b->Width / L.x) : 0;
        const int32_t cy = L.y > 0 ? int32_t(int64_t(backgroundCorner.y) * b->Height / L.y) : 0;
        const uint32_t alpha = ((backgroundBitmapAlpha + 1u) * (((a + 1u) * highlightAlpha) >> 8)) >> 8;
        d.DrawBitmapWithCorners(track, b, ZRect(0, 0, b->Width - 1, b->Height - 1), cx, cy, 0, 0, 0, uint8_t(alpha), 1,
                                scaleX * double(std::max(1, L.x)) / double(std::max(1, b->Width)));
      }
    }
    // Without a handle picture the shadow is not painted either.
    if (handle.Count() == 0) return false;
    const HandleRect r = GetHandleRect();
    const int32_t hw = V::Round(r.right - r.left);
    auto draw = [&](ZBitmap* b, uint32_t alpha) {
      if (subpixel)
        d.StretchBlt(r.left, r.top, r.right, r.bottom, b, 0, 0, b->Width - 1, b->Height - 1, uint8_t(alpha), 1);
      else
        d.StretchBlt(V::Round(r.left), V::Round(r.top), V::Round(r.right), V::Round(r.bottom), b, 0, 0, b->Width - 1,
                     b->Height - 1, uint8_t(alpha), 1);
    };
    // Drawn before the handle so that it lies beneath, and stretched to the handle's own
    // rectangle.
    if (shadow.Count() > 0) {
      uint8_t a = 0;
      ZBitmap* b = Choose(shadow, shadowDisabled, a).GetBitmap(hw, true);
      draw(b, ((bitmapAlpha + 1u) * (((a + 1u) * shadowAlpha) >> 8)) >> 8);
    }
    uint8_t a = 0;
    ZBitmap* b = Choose(handle, handleDisabled, a).GetBitmap(hw, true);
    // Multiplies the state's alpha by bitmapAlpha: 255 with 128 gives 255 * 129 >> 8 = 128.
    draw(b, (a * (bitmapAlpha + 1u)) >> 8);
  } catch (const ZException&) {
  }
  return false;
}

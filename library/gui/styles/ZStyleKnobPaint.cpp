// Knob painting: value button, background, the picture for the value (a strip frame, the
// centre variant or a rotation), the value arc, the pointer on its circle and the two texts.
#include "library/gui/controls/ZControl.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleControlFacets.h"
#include "library/gui/styles/ZStyleKnob.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The control's own colour wins when the colorization gives it strength and it is not fully
// transparent. Otherwise the style's main colours apply, never both. The strength scales the
// alpha: 255 at strength 128 gives 256 * 128 >> 8 = 128.
ZColor Tinted(ZColor t, ZColor k, const ZStyleColorization& c, const ZStyle& style) {
  if (c.byColorize > 0 && k.alpha != 0) {
    ZColor setting = k;
    setting.alpha = uint8_t(((k.alpha + 1) * c.byColorize) >> 8);
    t.Colorize(ZColorizeParams{setting, c.colorizeWithSaturation != 0, c.withBrightness != 0, c.algorithm});
    return t;
  }
  return c.ApplyMainColors(t, style, false);
}

// The picture size of a state at its design size: (width, height) divided by the first
// layer's oversampling, the height the width for a value-bound strip.
void DesignSize(const ZStyleElementState& s, int32_t& w, int32_t& h) {
  // A state without layers reports 0 x 0, and callers must cope with that. A value-bound strip
  // stacks square frames, so 64 x 6400 with oversampling 1 counts as 64 x 64.
  w = h = 0;
  if (s.layers.empty()) return;
  const int32_t n = std::max(1, s.layers.front()->layout.oversampling);
  w = s.naturalWidth / n;
  h = (s.value ? s.naturalWidth : s.naturalHeight) / n;
}

} // namespace

// Uses the same steps as Paint does for its square, so layout code gets the size that is really
// painted.
int32_t ZStyleKnob::KnobSide(const ZStyle& style) const {
  int32_t w, h;
  DesignSize(image.Normal(), w, h);
  return style.ScaleY(h);
}

// Only ever raises width and height, so the caller's values act as a minimum. A control without
// the knob facet leaves them unchanged.
void ZStyleKnob::GrowTextSize(ZStyle& style, ZControl* control, int32_t& width, int32_t& height) {
  auto* facet = dynamic_cast<ZStyleKnobFacet*>(control);
  if (!facet) return;
  // Empty texts and fonts without a face add nothing. A line of 12 with a descent of 3 asks for 12
  // + 2 * 3 = 18, and a negative descent counts as 0.
  const auto grow = [&](ZFont* font, const ZString& text) {
    if (!font || !font->Face || text.Length() == 0) return;
    int32_t w = 0, h = 0;
    font->GetTextExtent(text, w, h);
    width = std::max(width, w);
    // A line's baseline sits on its last row, so descenders reach below the line; centred
    // in a box of this height, the whole of the line's ink stays inside the box.
    height = std::max(height, h + 2 * std::max(font->Face->Descent, 0));
  };
  grow(style.GetFont(valueFont, control, 1), facet->valueText);
  ZFont* label = style.GetFont(labelFont, control, 1);
  if (!label) return;
  const bool upper = label->UpperCase;
  // Measures the name in the case it will be painted in, which needs the font, the control and the
  // style all to agree on upper case. The font object outlives this call, so its flag is put back
  // afterwards.
  label->UpperCase = upper && facet->upperCase && upperCaseName;
  grow(label, facet->name);
  label->UpperCase = upper;
}

// Parts are painted back to front, so the order of the calls decides what covers what. Both
// control and facet may be missing: without a control the drawer's size is used, without a facet
// the value is 0 and no text is drawn.
void ZStyleKnob::Paint(ZStyle& style, ZDrawer& drawer, ZControl* control, uint8_t flags) {
  auto* facet = dynamic_cast<ZStyleKnobFacet*>(control);
  // 1 to 3.
  const double v = facet && facet->hasValue ? facet->value : 0.0;
  int32_t w = control ? control->GetWidth() : drawer.GetWidth();
  const int32_t h = control ? control->GetHeight() : drawer.GetHeight();
  int32_t kw, kh;
  DesignSize(image.Normal(), kw, kh);
  const int32_t side = style.ScaleY(kh);
  // The square is centred vertically with inclusive edges: height 50 and side 40 give top 5,
  // bottom 44 and cy 24.
  const int32_t top = (h - side) / 2, bottom = top + side - 1, cy = (top + bottom) / 2;
  // 4.
  int32_t left, right;
  // With a value button the knob sits at the left edge and the button runs from the knob's last
  // column to the control's last column, which is why w drops by 1. Without one the knob is
  // centred: width 100 and side 40 give columns 30 to 69.
  if (enableValueButton) {
    w -= 1;
    const ZStyleElementState& n = valueButton.Normal();
    const int32_t b = style.ScaleY(n.value ? n.rect.width : n.rect.height);
    const int32_t y = cy - b / 2 + valueButtonOffsetY;
    valueButton.PaintForState(control, drawer, side - 1 + valueButtonOffsetX, y, w, y + b - 1, flags, true);
    left = 0;
    right = side - 1;
  } else {
    left = (w - side) / 2;
    right = left + side - 1;
  }
  // 5.
  if (hasBackground) imageBackground.PaintForState(control, drawer, left, top, right, bottom, flags, true);
  // 6.
  int32_t fw = kw, fh = kh;
  // Fits the picture into the square with its proportions kept. The larger ratio decides, so
  // neither side sticks out: 80 x 80 in a square of 40 gives a ratio of 2 and a size of 40 x 40.
  // The check for zeros avoids dividing by zero when there is no picture.
  const int32_t squareWidth = right - left + 1;
  if (kh && kw && side && squareWidth) {
    const double f = std::max(double(kh) / side, double(kw) / squareWidth);
    fw = int32_t(kw * (1 / f));
    fh = int32_t(kh * (1 / f));
  }
  const int32_t y1 = std::max(cy - fh / 2, top);
  // 7 to 9.
  value = v;
  arcStart = facet && facet->hasValue ? facet->arcStart : 0.0;
  // A start of 0.5 marks a value centred on the middle of the range. The small tolerance absorbs
  // rounding in the stored number.
  ZStyleElement& picture = hasCenter && std::fabs(arcStart - 0.5) < 0.00001 ? imageCenter : image;
  picture.PaintForState(control, drawer, left, y1, right, y1 + fh - 1, flags, true);
  if (hasArc) imageArc.PaintForState(control, drawer, left, y1, right, y1 + fh - 1, flags, true);
  // 10.
  if (enablePointer) {
    const int32_t cx = (left + right) / 2;
    // The sweep leaves a gap of twice baseAngle at the bottom. With pi / 4 the angle runs from -45
    // degrees at value 0 (lower left) through 90 at 0.5 (top) to 225 at 1 (lower right).
    const double a = baseAngle - kPi / 2 + (2 * kPi - 2 * baseAngle) * v;
    const ZStyleElementState& n = pointer.Normal();
    const int32_t pw = n.layers.empty() ? 0 : n.naturalWidth;
    const int32_t ph = n.layers.empty() ? 0 : (n.value ? n.naturalWidth : n.naturalHeight);
    const int32_t px = cx - pw / 2 + int32_t(std::nearbyint(std::trunc(std::cos(a) * -(fw / 2)) * pointerRatio));
    const int32_t py = cy - ph / 2 + int32_t(std::nearbyint(std::trunc(std::sin(a) * -fh) * pointerRatio));
    pointer.PaintForState(control, drawer, px, py, px + pw - 1, py + ph - 1, flags, true);
  }
  // 11.
  if (!facet) return;
  const ZRect& r = facet->textRect;
  const int32_t m = style.GetMetric(2);
  ZColor k;
  if (control) control->GetColorize(k);
  ZColor t;
  style.GetColor(t, 1, control, flags);
  const uint8_t align = centerText ? 25 : 24;
  ZFont* labelFontObject = style.GetFont(labelFont, control, flags);
  if (labelFontObject) labelFontObject->UpperCase = labelFontObject->UpperCase && facet->upperCase && upperCaseName;
  // Unless the facet gives separate boxes, the name takes the upper half of the text rectangle and
  // the value the lower half, split at the middle row.
  const ZRect labelBox = facet->splitTexts ? facet->labelRect : ZRect(r.left, r.top, r.right, (r.top + r.bottom) / 2);
  drawer.AlignedTextOut(labelFontObject, labelBox.left + m, labelBox.top, labelBox.right - m, labelBox.bottom,
                        &facet->name, align, Tinted(t, k, labelColorization, style), 1);
  ZColor valueColour = t;
  valueColour.alpha = uint8_t(((valueColour.alpha + 1) * valueAlpha) >> 8);
  // Shifts only the V part of the colour, clamped so it cannot wrap around: 240 with a lightness
  // of 30 stays at 255. A setting of 0 skips the conversion to HSV and back.
  if (valueLightness != 0) {
    uint8_t hue, sat, val;
    valueColour.GetHSV(hue, sat, val);
    valueColour.SetHSV(hue, sat, uint8_t(std::clamp(int32_t(val) + valueLightness, 0, 255)));
  }
  // Dims the value against the name on top of valueAlpha: a full alpha ends at 256 * 180 >> 8 =
  // 180. The tint comes after this and works on the dimmed colour.
  valueColour.alpha = uint8_t(((valueColour.alpha + 1) * 180) >> 8);
  valueColour = Tinted(valueColour, k, valueColorization, style);
  const ZRect valueArea = facet->splitTexts ? facet->valueRect : ZRect(r.left, (r.top + r.bottom) / 2, r.right, r.bottom);
  const ZRect valueBox(valueArea.left + m, valueArea.top, valueArea.right - m, valueArea.bottom);
  const ZRect saved = drawer.GetClipRect();
  if (!facet->fullValueText) {
    // Intersecting with the current clip keeps the text inside both the box and the area the
    // caller allowed. The early return for an empty result comes before the clip is changed, so
    // there is nothing to restore.
    const ZRect clip = saved.Intersected(valueBox);
    if (clip.IsEmpty()) return;
    drawer.SetClipRect(clip);
  }
  drawer.AlignedTextOut(style.GetFont(valueFont, control, flags), valueBox.left, valueBox.top, valueBox.right,
                        valueBox.bottom, &facet->valueText, align, valueColour, 1);
  drawer.SetClipRect(saved);
}

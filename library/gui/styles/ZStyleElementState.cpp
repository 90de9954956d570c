/*
 * Loads, copies and paints one state of an element: picture layers with a styled rectangle over
 * them. Load reads the rectangle and layout, then the layers that inherit that layout, scales them
 * as the mode asks, and lets Finish derive sizes and tint the rectangle colours by the main
 * colours. The control's own colorize colour is applied later, at paint time, so one loaded state
 * serves controls of different colours. ApplyInversion uses the same recoloured fill to decide
 * whether a control counts as inverted.
 */
#include "library/gui/styles/ZStyleElementState.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

int32_t Sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

ZColor Recoloured(ZColor c, ZColor colorize, int32_t strength, const ZStyleColorization& k) {
  ZColor setting = colorize;
  // The strength scales the colour's alpha: strength 128 on an opaque colour gives 256 * 128 >> 8
  // = 128.
  setting.alpha = uint8_t(((colorize.alpha + 1) * strength) >> 8);
  c.Colorize(ZColorizeParams{setting, k.colorizeWithSaturation != 0, k.withBrightness != 0, k.algorithm});
  return c;
}

} // namespace

// Copying goes through the assignment, so a new field has to be added there to be copied at all.
ZStyleElementState::ZStyleElementState(const ZStyleElementState& other) { *this = other; }

ZStyleElementState& ZStyleElementState::operator=(const ZStyleElementState& other) {
  // Without this check a self-assignment would clear the very layers it is about to clone.
  if (this == &other) return *this;
  layout = other.layout;
  rect = other.rect;
  present = other.present;
  layers.clear();
  for (const auto& layer : other.layers) layers.push_back(std::make_unique<ZStyleImageLayer>(*layer));
  naturalWidth = other.naturalWidth;
  naturalHeight = other.naturalHeight;
  value = other.value;
  startValue = other.startValue;
  arc = other.arc;
  rotation = other.rotation;
  baseAngle = other.baseAngle;
  return *this;
}

int32_t ZStyleElementState::Load(ZXMLNode& node, ZStyle& style, const ZStyleElementState& defaults, int32_t mode) {
  // 1.
  ZStyleRectangle::Load(rect, node, style, defaults.rect);
  layout.Load(node, style, defaults.layout);
  // 2, 3.
  layers.clear();
  int32_t n = 1;
  ZXMLSubItemIterator images;
  images.Start(&node, "image");
  while (images.Next()) {
    layers.push_back(std::make_unique<ZStyleImageLayer>());
    ZStyleImageLayer& layer = *layers.back();
    layer.Load(*images.Current(), style, layout);
    // A factor below 1 counts as 1, which keeps the divisions below valid.
    const int32_t f = std::max(1, layer.layout.oversampling);
    if (mode == 1 || (mode == 0 && f >= 2)) {
      // The last resampled layer sets the factor that is returned.
      n = f;
      // A picture 200 wide at oversampling 2 is first taken as 100, then scaled by the style. The
      // corners follow the same steps so that they still fit the picture.
      const ZPoint size(style.ScaleX(layer.picture.Width / f), style.ScaleY(layer.picture.Height / f));
      if (size.x != layer.picture.Width || size.y != layer.picture.Height) layer.picture.Resize(size, 2);
      layer.layout.hcorner = style.ScaleX(layer.layout.hcorner / f);
      layer.layout.vcorner = style.ScaleY(layer.layout.vcorner / f);
    }
  }
  // 4.
  if (mode != 0 || n > 1) {
    // Mode 0 without an oversampled layer leaves the rectangle unscaled, just as its pictures were
    // left.
    rect.width = style.ScaleX(rect.width);
    rect.height = style.ScaleY(rect.height);
    rect.borderX = style.ScaleX(rect.borderX);
    rect.borderY = style.ScaleY(rect.borderY);
    rect.offsetX = style.ScaleX(rect.offsetX);
    rect.offsetY = style.ScaleY(rect.offsetY);
    rect.lineWidth = style.ScaleX(rect.lineWidth);
    rect.cornerSize = style.ScaleX(rect.cornerSize);
  }
  // 5, 6.
  Finish(style);
  return n;
}

void ZStyleElementState::Finish(ZStyle& style) {
  if (!layers.empty()) {
    naturalWidth = layers.front()->picture.Width;
    naturalHeight = layers.front()->picture.Height;
    // The natural size comes from the first layer, but the least size from the last one.
    rect.width = std::max(rect.width, layers.back()->picture.Width);
    rect.height = std::max(rect.height, layers.back()->picture.Height);
  }
  present = 1;
  // The colours are tinted in place, so a second Finish without reading the rectangle again would
  // tint them twice.
  rect.color = layout.colorization.ApplyMainColors(rect.color, style, false);
  rect.rectangleColor = layout.colorization.ApplyMainColors(rect.rectangleColor, style, true);
  if (!layers.empty() && rect.minimalSizeByCorners) {
    // The picture size is dropped here, and the largest minw and minh among the layers take its
    // place.
    rect.width = rect.height = 0;
    for (const auto& layer : layers) {
      rect.width = std::max(rect.width, layer->layout.minw);
      rect.height = std::max(rect.height, layer->layout.minh);
    }
  }
}

void ZStyleElementState::GetRectangleColors(ZControl* control, ZColor& fill, ZColor& outline) const {
  fill = rect.color;
  outline = rect.rectangleColor;
  ZColor k;
  if (control) control->GetColorize(k);
  if (k.alpha == 0) return;
  if (layout.colorization.byColorize > 0) fill = Recoloured(fill, k, layout.colorization.byColorize, layout.colorization);
  if (layout.colorization.rectByColorize > 0)
    outline = Recoloured(outline, k, layout.colorization.rectByColorize, layout.colorization);
}

void ZStyleElementState::Paint(ZControl* control, ZDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               uint8_t alpha, bool resizable) {
  const int64_t width = int64_t(x2) - x1 + 1, height = int64_t(y2) - y1 + 1;
  // Combines two alphas: 128 with 255 gives 128, and 255 with 255 stays 255.
  auto k = [alpha](uint8_t a) { return uint8_t((alpha * (a + 1)) >> 8); };
  // 1.
  ZColor colorize;
  if (control) control->GetColorize(colorize);
  // 2.
  ZStyleImageLayer* layer = nullptr;
  if (layers.size() == 1) {
    layer = layers.front().get();
  } else {
    // The first layer whose minimum fits wins, so larger minimums belong first. With minimums 100
    // and 50, width 80 takes the second layer and width 30 none, leaving only the rectangle. A
    // single layer is used at any size.
    for (const auto& l : layers)
      if (l->layout.minw <= width && l->layout.minh <= height) {
        layer = l.get();
        break;
      }
  }
  if (layer && !layer->picture.IsEmpty()) {
    ZBitmap* picture = &layer->picture;
    if (colorize.alpha != 0 && layout.colorization.byColorize > 0) picture = layer->GetColorized(colorize, layout.colorization);
    const int32_t w = picture->Width, h = picture->Height;
    const uint8_t opacity = k(rect.alpha);
    const ZRect box(x1, y1, x2, y2);
    const ZStyleLayout& l = layer->layout;
    if (!resizable) {
      drawer.DrawBitmapFitted(box, picture, ZRect(0, 0, w - 1, h - 1), 0, opacity, rect.op, -1, -1);
    } else if (rotation && value) {
      // The turn is negative and leaves out twice the base angle: base pi/4 and value 0.5 give
      // -0.75 pi.
      const double angle = (2 * baseAngle - 2 * kPi) * *value;
      drawer.RotatedBlt(x1, y1, x2, y2, picture, 0, 0, w - 1, h - 1, float(angle), opacity, rect.op);
    } else if (!value) {
      drawer.DrawBitmapLayout(box, picture, ZRect(0, 0, w - 1, h - 1), l.hcorner, l.vcorner, l.fill, l.hfill, l.vfill,
                              opacity, rect.op, 1.0);
    } else if (w > 0) {
      // The picture is a column of square frames. At 40 by 400 there are 10; value 0.5 gives 9 *
      // 0.5 = 4.5, rounded to index 5, so rows 200 to 239 are drawn.
      const int32_t frames = h / w;
      const double v = std::isfinite(*value) ? std::clamp(*value, 0.0, 1.0) : 0.0;
      const int32_t index = std::clamp(int32_t(std::lround((frames - 1) * v)), 0, std::max(0, frames - 1));
      const ZRect frame(0, index * w, w - 1, index * w + w - 1);
      const double start = startValue ? *startValue : 0.0;
      // A practically full range needs no arc and draws the whole frame.
      if (arc && start < 0.0001 && *value > 0.9999) {
        drawer.StretchBlt(x1, y1, x2, y2, picture, frame.left, frame.top, frame.right, frame.bottom, opacity, rect.op);
      } else if (arc) {
        // The arc leaves a gap of twice the base angle. With base pi/4 the span is 1.5 pi, so
        // position 0 lies at pi/4, 0.5 at pi and 1 at 7/4 pi.
        const double span = 2 * kPi - 2 * baseAngle;
        drawer.StretchBltArc(x1, y1, x2, y2, picture, frame.left, frame.top, frame.right, frame.bottom,
                             start * span + baseAngle, *value * span + baseAngle, opacity, rect.op);
      } else {
        drawer.DrawBitmapLayout(box, picture, frame, l.hcorner, l.vcorner, l.fill, l.hfill, l.vfill, opacity, rect.op,
                                1.0);
      }
    }
  }
  // 3.
  if (rect.color.alpha == 0 && rect.rectangleColor.alpha == 0) return;
  ZColor fill, outline;
  GetRectangleColors(control, fill, outline);
  // Fading comes after recolouring and uses only the element's alpha; rect.alpha affects the
  // picture alone.
  fill.alpha = k(fill.alpha);
  outline.alpha = k(outline.alpha);
  ZColor second = fill;
  if (rect.gradient > 0) {
    const int32_t g = rect.gradient & 0xFF;
    const int32_t m = std::max({fill.red, fill.green, fill.blue});
    // Bright fills get a darker second colour and dark fills a lighter one. With gradient 50, a
    // maximum of 200 goes to 150, so red 200 and green 100 become 150 and 75, keeping their ratio.
    const int32_t v = m >= 128 ? std::max(m - g, 0) : std::min(m + g, 255);
    // Black has no ratio to keep and would divide by zero, so it becomes a grey.
    if (m == 0) {
      second = ZColor(uint8_t(v), uint8_t(v), uint8_t(v), fill.alpha);
    } else {
      auto c = [v, m](uint8_t x) { return uint8_t(x * v / m); };
      second = ZColor(c(fill.red), c(fill.green), c(fill.blue), fill.alpha);
    }
  }
  ZStyledRect r;
  // Borders inset both sides and the offset shifts the result: 0 to 99 with border 2 and offset 3
  // becomes 5 to 100. The 64-bit sums are clamped so extreme coordinates cannot wrap.
  r.Rect = ZRect(Sat(int64_t(x1) + rect.borderX + rect.offsetX), Sat(int64_t(y1) + rect.borderY + rect.offsetY),
                 Sat(int64_t(x2) - rect.borderX + rect.offsetX), Sat(int64_t(y2) - rect.borderY + rect.offsetY));
  r.BorderColor = outline;
  r.FillColor = fill;
  r.FillColor2 = second;
  r.LineWidth = rect.lineWidth;
  r.CornerSize = rect.cornerSize;
  r.GradientType = rect.gradientType;
  r.Kind = rect.cornerType;
  r.BorderBlendOp = r.FillBlendOp = rect.op;
  if (rect.op == 12 && !layers.empty()) {
    // Outline and fill decide separately, by their faded alpha: below 255 each falls back to
    // operation 1.
    r.BorderBlendOp = outline.alpha == 255 ? 12 : 1;
    r.FillBlendOp = fill.alpha == 255 ? 12 : 1;
  }
  drawer.PaintStyledRectangle(r);
}

bool ZStyleElementState::ApplyInversion(ZControl* control, ZStyle* style) const {
  if (!control) return rect.inversion == ZStyleRectangle::kByParent;
  switch (rect.inversion) {
  case ZStyleRectangle::kNotInverted:
    ZStyleControlBits::Set(control, ZStyleControlBits::kBackgroundInverted, false);
    return false;
  case ZStyleRectangle::kInverted:
    ZStyleControlBits::Set(control, ZStyleControlBits::kBackgroundInverted, true);
    return false;
  case ZStyleRectangle::kByParent:
    // The parent's bit is read as it stands now, so the parent has to be settled before its
    // children. Without a parent the bit is cleared.
    ZStyleControlBits::Set(control, ZStyleControlBits::kBackgroundInverted,
                           control->parent && ZStyleControlBits::Has(control->parent, ZStyleControlBits::kBackgroundInverted));
    return true;
  case ZStyleRectangle::kAutomatic: {
    ZColor fill(255, 255, 255), outline(255, 255, 255);
    GetRectangleColors(control, fill, outline);
    ZStyle* own = control->GetStyle();
    // The control's own style for its window supplies the metrics; the passed style is used only
    // when there is none.
    if (own) own = own->GetStyleForWindow(control->window);
    if (!own) own = style;
    if (!own) return false;
    // The weights add up to 65535, so white gives 254, not 255. Pure green gives 149 here but 255
    // by the largest channel, so the same limit can decide differently. The fill's alpha plays no
    // part.
    const int64_t brightness = own->GetMetric(ZStyle::kMetricAutoColorInvertPhysical) != 0
                                   ? (int64_t(fill.red) * 19595 + int64_t(fill.green) * 38469 + int64_t(fill.blue) * 7471) >> 16
                                   : std::max({fill.red, fill.green, fill.blue});
    ZStyleControlBits::Set(control, ZStyleControlBits::kBackgroundInverted,
                           brightness >= own->GetMetric(ZStyle::kMetricAutoColorInvertLimit));
    return false;
  }
  default:
    return false;
  }
}

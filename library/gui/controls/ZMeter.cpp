/*
 * Draws a level meter as a dim full-range bar with the indicators' zones over it. Paint first
 * refreshes the enabled indicators, then lets each call back into ZoneColor and PaintZone.
 * PaintZone turns levels into fractions of the range through MapSpan, and PaintBar turns the
 * fractions into pixels snapped to whole segments. The background goes through PaintBar too, so it
 * shares one segment grid with the zones.
 */
#include "library/gui/controls/ZMeter.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZMeterIndicator.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/layout/ZSideLayout.h"

#include <algorithm>
#include <cmath>

namespace {
// Indices handed to GetStdMetric, not sizes or alphas themselves.
constexpr int32_t kSegmentMetric = 29, kBarAlphaMetric = 30, kBackgroundAlphaMetric = 31;
constexpr double kTiny = 1e-10;
constexpr int32_t kLongestSpan = 9999;

// The colour a little darker (bright colours) or lighter (dark ones).
ZColor Shade(ZColor c) {
  // Scales by the brightest channel so the hue stays: (200, 100, 50) has m 200 and f 168 and
  // becomes (168, 84, 42).
  const int32_t m = std::max({c.red, c.green, c.blue});
  // Black has no channel to scale and would divide by zero below.
  if (m == 0) return ZColor(32, 32, 32, c.alpha);
  const int32_t f = m >= 128 ? m - 32 : m + 32;
  const auto ch = [&](uint8_t v) { return uint8_t(std::min(255, v * f / m)); };
  return ZColor(ch(c.red), ch(c.green), ch(c.blue), c.alpha);
}

int32_t Nearest(double x) { return int32_t(std::nearbyint(x)); }
} // namespace

// Without a label the constructor stops early and label stays null, which the other methods test
// for. Only one of labelWidth and labelHeight is used, depending on the side.
ZMeter::ZMeter(ZControl* parent, const ZString& id, bool withLabel, bool labelRight, int32_t fontIndex,
               int32_t labelWidth, int32_t labelHeight)
    : ZControl(parent, id) {
  controlType = 1;
  if (!withLabel) return;
  label = new ZButton(this, ZString("text"), ZContentRef(ZString(" "), 24), this, &ZMeter::OnLabelClick);
  label->SetType(false);
  label->SetFlag(kFlagTabStop, false);
  label->SetFontIndex(fontIndex);
  auto* side = new ZSideLayout(this, labelRight ? ZSideLayout::kRight : ZSideLayout::kBottom);
  if (labelRight)
    label->minClientSize.x = labelWidth;
  else
    label->minClientSize.y = labelHeight;
  side->Add(label);
}

// Defined here because owned_ deletes its indicators, which needs their full type; the header only
// declares it.
ZMeter::~ZMeter() = default;

void ZMeter::OnLabelClick(const ZClickEventInfo& info) { clickEvent.ExecuteImmediately(info); }

// owned_ holds the lifetime and indicators the paint order. Add an indicator once only, since a
// second owner would delete it again.
void ZMeter::AddIndicator(ZMeterIndicator* indicator) {
  if (!indicator) return;
  owned_.emplace_back(indicator);
  indicators.push_back(indicator);
}

void ZMeter::AttachIndicator(ZMeterIndicator* indicator) {
  if (indicator) indicators.push_back(indicator);
}

// A non-finite end leaves the old range in place. Equal ends are accepted, but MapSpan then
// refuses every zone and only the background shows.
void ZMeter::SetRange(double minimum, double maximum) {
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) return;
  rangeMinimum = minimum;
  rangeMaximum = maximum;
  Invalidate();
}

void ZMeter::SetCaptionText(const ZString& text, uint8_t format) {
  if (!label) return;
  label->SetContent(ZContentRef(text, format));
}

// Orientation 1 is horizontal, 0 follows the shape with a square counting as vertical, and other
// values are vertical.
bool ZMeter::IsVertical() const {
  if (orientation == 1) return false;
  if (orientation == 0) return !(GetWidth() > GetHeight());
  return true;
}

void ZMeter::AdjustMinimalSize(ZPoint& minimal) {
  minimal.x = std::max(minimal.x, 10);
  minimal.y = std::max(minimal.y, 10);
}

bool ZMeter::MapSpan(double p, double q, double& lo, double& hi) const {
  // The negated comparisons also refuse NaN levels. With a range of -60 to 0, the span -60 to -24
  // maps to 0 to 0.6.
  if (!(q >= p - 0.000001)) return false;
  const double span = rangeMaximum - rangeMinimum;
  if (!(std::fabs(span) > 0)) return false;
  lo = (p - rangeMinimum) / span;
  hi = (q - rangeMinimum) / span;
  // Spans wholly outside the range are dropped before clamping, which would otherwise squash them
  // onto an end.
  if (!(lo <= 1 + kTiny) || !(hi > kTiny)) return false;
  lo = std::clamp(lo, 0.0, 1.0);
  hi = std::clamp(hi, 0.0, 1.0);
  return true;
}

ZColor ZMeter::ZoneColor(ZDrawer& drawer, int32_t index, uint32_t explicitColour) {
  ZColor c = drawer.GetStdColor(index);
  const uint32_t alpha = explicitColour >> 24;
  // Alpha 0 keeps the style colour. Otherwise the alphas multiply: style 255 with explicit 128
  // gives 255 * 129 / 256 = 128.
  if (alpha > 0) {
    const uint32_t styleAlpha = c.alpha;
    c = ZColor(uint8_t(explicitColour >> 16), uint8_t(explicitColour >> 8), uint8_t(explicitColour),
               uint8_t(styleAlpha * (alpha + 1) / 256));
  }
  return c;
}

void ZMeter::PaintZone(ZDrawer& drawer, double p, double q, ZColor colour) {
  double lo = 0, hi = 0;
  if (MapSpan(p, q, lo, hi)) PaintBar(drawer, lo, hi, colour);
}

void ZMeter::PaintBar(ZDrawer& drawer, double lo, double hi, ZColor colour) {
  int32_t s = segmentSize >= 1 ? segmentSize : drawer.GetStdMetric(kSegmentMetric);
  s = std::max(s, 1);
  // Size 1 means a solid bar and is not scaled, so it stays solid.
  if (s > 1) s = std::max(1, drawer.ScaleY(s));
  const int32_t metric = drawer.GetStdMetric(kBarAlphaMetric);
  if (metric >= 1)
    colour.alpha = uint8_t(std::min(255, metric * (colour.alpha + 1) / 256));
  else if (s == 1)
    colour.alpha = uint8_t((colour.alpha * 200 + 200) / 256);
  const ZColor shade = Shade(colour);
  // The bar's own part of the control (the label keeps its side).
  int32_t left = 0, top = 0, right = GetWidth() - 1, bottom = GetHeight() - 1;
  if (label && label->IsVisible()) {
    if (label->pos.x > 0) right = std::min(right, label->pos.x - 1);
    else if (label->pos.y > 0) bottom = std::min(bottom, label->pos.y - 1);
  }
  if (IsVertical()) {
    // Counts whole segments up from the bottom, so neighbouring zones meet on the same grid: 200
    // rows at size 4 make 50 units, and 0.6 ends 30 units, or 120 rows, up.
    const int32_t units = (bottom - top) / s;
    const int32_t y1 = bottom - Nearest(lo * units) * s, y2 = bottom - Nearest(hi * units) * s;
    if (y1 - y2 > kLongestSpan) return;
    if (s == 1) {
      drawer.FillRectangle(left, y2, right, y1, colour, 1);
    } else if (s == 2) {
      for (int32_t y = y2; y <= y1; y += 2) drawer.HorizontalLine(left, y, right, colour, 1);
    } else if (s == 4) {
      for (int32_t y = y2; y + 2 <= y1; y += 4) {
        drawer.HorizontalLine(left, y, right, shade, 1);
        drawer.HorizontalLine(left, y + 1, right, colour, 1);
        drawer.HorizontalLine(left, y + 2, right, shade, 1);
      }
    } else {
      // Each segment fills s - 1 rows and leaves one as a gap; one that would pass y1 is not
      // drawn.
      for (int32_t y = y2; y + s - 2 <= y1; y += s)
        drawer.FillRectangleGradient(left, y, right, y + s - 2, colour, shade, 0, 1);
    }
    return;
  }
  const int32_t units = (right - left) / s;
  const int32_t x1 = left + Nearest(lo * units) * s, x2 = left + Nearest(hi * units) * s;
  if (x2 - x1 > kLongestSpan) return;
  if (s == 1) {
    drawer.FillRectangle(x1, top, x2, bottom, colour, 1);
  } else if (s == 2) {
    for (int32_t x = x1; x <= x2; x += 2) drawer.VerticalLine(x, top, bottom, colour, 1);
  } else if (s == 4) {
    for (int32_t x = x1; x + 2 <= x2; x += 4) {
      drawer.VerticalLine(x, top, bottom, shade, 1);
      drawer.VerticalLine(x + 1, top, bottom, colour, 1);
      drawer.VerticalLine(x + 2, top, bottom, shade, 1);
    }
  } else {
    for (int32_t x = x1; x + s - 2 <= x2; x += s) drawer.FillRectangleGradient(x, top, x + s - 2, bottom, colour, shade, 1, 1);
  }
}

void ZMeter::Paint(ZControlDrawer& drawer) {
  ZColor background = drawer.GetStdColor(1);
  const int32_t m = drawer.GetStdMetric(kBackgroundAlphaMetric);
  // Without a style metric an alpha of 255 becomes 32. PaintBar then applies its own bar alpha on
  // top.
  background.alpha = uint8_t(m >= 1 ? std::min(255, (background.alpha + 1) * m / 256) : (background.alpha * 32 + 32) / 256);
  PaintBar(drawer, 0.0, 1.0, background);
  // Levels are read for the whole set before the first zone is drawn; later indicators paint over
  // earlier ones.
  for (ZMeterIndicator* i : indicators)
    if (i->enabled) i->Update();
  for (ZMeterIndicator* i : indicators)
    if (i->enabled) i->Paint(*this, drawer);
}

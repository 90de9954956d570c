/*
 * Turns a stream of samples into per-pixel peaks on one thread and paints them on another.
 * PushSamples fills ring_ and counts finished pixels in written_, which belongs to the feed;
 * Update copies that count to published_, and ReadColumns reads only pixels below it. Paint takes
 * visibility and colour from GetPaintState, loads the columns into curve_, and for a static graph
 * sets the write position before PaintBand reads it.
 */
#include "library/gui/ZTimeGraphItem.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/ZMeterModelBase.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/styles/ZStyle.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// A pixel that has taken no usable sample yet: below every range, so it paints at the
// bottom.
constexpr float kNoValue = -std::numeric_limits<float>::infinity();

} // namespace

ZTimeGraphItem::ZTimeGraphItem() : ring_(new std::atomic<float>[kCapacity]) {
  // Starting from 0 instead would make a first pixel of only negative samples show 0.
  peak_ = kNoValue;
}

void ZTimeGraphItem::EndPixel(float& peak) {
  ring_[written_ % kCapacity].store(peak, std::memory_order_relaxed);
  ++written_;
  filled_ = 0;
  peak = kNoValue;
}

void ZTimeGraphItem::PushSamples(const float* samples, int32_t count) {
  if (!samples || count < 1) return;
  // At least 1, since with 0 the loop below would take no samples and never advance.
  const int32_t perPixel = std::max(owner ? owner->GetSamplesPerPixel() : 1, 1);
  float peak = peak_;
  for (int32_t i = 0; i < count;) {
    // Also ends a pixel begun under a longer time base.
    if (filled_ >= perPixel) EndPixel(peak);
    const int32_t take = std::min(count - i, perPixel - filled_);
    // NaN and the infinities fail the second test and leave the peak alone.
    for (const float* s = samples + i; s < samples + i + take; ++s)
      if (*s > peak && *s <= FLT_MAX) peak = *s;
    i += take;
    filled_ += take;
  }
  // A pixel completed by the last sample is stored now, so the next Update publishes it without
  // waiting for more samples.
  if (filled_ >= perPixel) EndPixel(peak);
  peak_ = peak;
}

// The release pairs with the acquire in GetPixelCount: a reader that sees this count also sees the
// relaxed ring stores made before it.
void ZTimeGraphItem::Update() { published_.store(written_, std::memory_order_release); }

int32_t ZTimeGraphItem::ReadColumns(int32_t width, bool isStatic, ZAlignedArray<float>& out) const {
  const int32_t w = std::clamp(width, 0, kLongestPlot);
  out.SetCount(w);
  if (w == 0) return 0;
  const int64_t n = GetPixelCount();
  const float none = float(minimum);
  for (int32_t x = 0; x < w; ++x) {
    int64_t p = -1;
    if (!isStatic) p = n - w + x;
    else if (x < n) p = n - 1 - (n - 1 - x) % w;
    const float v = p >= 0 ? ring_[p % kCapacity].load(std::memory_order_relaxed) : none;
    out[x] = v == kNoValue ? none : v;
  }
  return isStatic ? int32_t(n % w) : w;
}

bool ZTimeGraphItem::IsActive() const { return model ? model->switches[0] != 0 : switches[0]; }

bool ZTimeGraphItem::IsSecondActive() const { return model ? model->switches[1] != 0 : switches[1]; }

void ZTimeGraphItem::GetPaintState(ZTimeGraphPaintState& state, const ZColor* styleColour) const {
  if (owner && !owner->IsEnabled()) {
    // Only visible is written here; the other fields keep their old values, so callers must test
    // it first.
    state.visible = false;
    return;
  }
  ZColor c = itemColor;
  // The top bit of the ARGB word (alpha 128 or more) marks a colour meant as it is.
  if (styleColour && !(c.alpha & 0x80)) {
    const int32_t brightest = std::max({c.red, c.green, c.blue});
    const int32_t target = std::min<int32_t>(128, std::max({styleColour->red, styleColour->green, styleColour->blue}));
    // Black has no channel to scale by and stays black. Otherwise 0x40, 0x20, 0x10 with target 128
    // becomes 0x80, 0x40, 0x20.
    if (brightest > 0) {
      const auto ch = [&](uint8_t v) { return uint8_t(std::min(255, v * target / brightest)); };
      c = ZColor(ch(c.red), ch(c.green), ch(c.blue), c.alpha);
    }
  }
  state.color = c;
  state.visible = IsActive() && IsSecondActive();
  state.lineWidth = lineWidth;
  state.alpha = alpha;
  state.fillValue = fillValue;
  state.gradientValue = gradientValue;
  state.gradientWeight = gradientValue > 0 ? 1.0 : 0.0;
  state.scale = scale;
}

void ZTimeGraphItem::PaintBand(ZGraphEditor& editor, ZDrawer& drawer, int32_t styleWidth) {
  ZColor c = useOwnColor ? itemColor : drawer.GetStdColor(colorIndex);
  const double a = c.alpha * intensity;
  // Converting NaN or an out-of-range double to uint8_t is undefined, hence the test and clamp
  // first.
  c.alpha = uint8_t(std::isfinite(a) ? std::clamp(a, 0.0, 255.0) : 0.0);
  if (c.alpha == 0) return;
  const int32_t right = editor.PlotRect.left + position + horizontalOffset;
  const int32_t left = right - std::max(styleWidth, 1);
  ZColor clear = c;
  clear.alpha = 0;
  drawer.FillRectangleGradient(left, editor.PlotRect.top, right, editor.PlotRect.bottom, clear, c, 1, 1);
}

void ZTimeGraphItem::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  // An item with a colour of its own is drawn in it; the others follow the style's.
  const ZColor style = drawer.GetStdColor(colorIndex);
  ZTimeGraphPaintState state;
  GetPaintState(state, useOwnColor ? nullptr : &style);
  if (!state.visible) return;
  const ZRect& plot = graph.PlotRect;
  if (plot.IsEmpty()) return;
  const bool isStatic = !owner || owner->IsTimeGraphStatic();
  // The plot's right edge is inclusive: 0 to 59 makes 60 columns.
  const int32_t next = ReadColumns(plot.right - plot.left + 1, isStatic, columns_);
  if (columns_.Count() > 0) {
    curve_.SetSource(0, &columns_[0], columns_.Count(), 0);
    curve_.Unroll();
    curve_.SetRange(0.0, 1.0, minimum, maximum);
    curve_.baseValue = minimum;
    curve_.ownColor = ZColor(state.color.red, state.color.green, state.color.blue, 255);
    curve_.opacity = 1.0f;
    const auto unit = [](double v) { return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0); };
    curve_.lineAlpha = unit(state.alpha);
    curve_.fillAlpha = unit(state.fillValue);
    curve_.lineWidth = std::isfinite(state.lineWidth) ? int32_t(std::lround(std::clamp(state.lineWidth, 1.0f, 16.0f))) : 1;
    curve_.dotAlpha = 0.0f;
    curve_.Paint(graph, drawer);
  }
  if (!isStatic) return;
  position = next;
  const ZStyle* s = graph.GetStyle();
  PaintBand(graph, drawer, s ? s->GetMetric(5) : kBandWidth);
}

/*
 * Turns queued curve lines into a scrolling picture. PushLine copies a line into a queue of
 * buffers made by Reserve; Render moves the queue into a ring with one line per pixel row and has
 * CreateBitmap colour ring rows into strips, which Paint then blits in two runs. The ring keeps
 * the curves unprocessed, so the history can be recoloured when a setting changes. Without Reserve
 * no line is accepted, and AddLine stays idle until a first Render has built the ring.
 */
#include "plugin/analysis/ZSonogramGraph.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/ZTryLock.h"
#include "library/gui/graphics/ZDrawer.h"
#include "plugin/analysis/ZCurveSettingsView.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kAlphaBlend = 1;

bool Moved(double a, double b) { return std::fabs(a - b) >= 1e-10; }

} // namespace

ZSonogramGraph::ZSonogramGraph(ZSpectrumAnalyzer& analyzer)
    : analyzer_(analyzer), scratch_(std::make_unique<ZCurveScratch>()) {}

ZSonogramGraph::~ZSonogramGraph() = default;

void ZSonogramGraph::Reserve() {
  ZScopedLock hold(lock_);
  if (pending_.size() < size_t(kMaxPending)) pending_.resize(size_t(kMaxPending));
  for (ZFloatArray& line : pending_)
    if (line.Count() != analyzer_.PointCount) line.SetCount(analyzer_.PointCount);
  if (line_.Count() != analyzer_.PointCount) line_.SetCount(analyzer_.PointCount);
  analyzer_.ReserveCurveScratch(*scratch_);
}

// Leaves the object as before its first use: a ring length of 0 stops AddLine, and the sizes of -1
// make the next Render take the full path and build a new ring.
void ZSonogramGraph::Clear() {
  ZScopedLock hold(lock_);
  pending_.clear();
  pending_.shrink_to_fit();
  pendingCount_ = 0;
  ring_.clear();
  ring_.shrink_to_fit();
  ringLength_ = 0;
  strips_.clear();
  write_ = rendered_ = scroll_ = 0;
  lastHeight_ = lastWidth_ = -1;
}

void ZSonogramGraph::AddLine() {
  // The atomic length stands in for ring_.size(), because the GUI thread may be resizing the ring
  // at this moment.
  if (ringLength_.load(std::memory_order_relaxed) == 0 || line_.Count() != analyzer_.PointCount) return;
  analyzer_.GetCurve(&analyzer_.Traces[0], line_.Items(), ZSpectrumAccumulator::kAverage, analyzer_.Deharmonization,
                     *scratch_);
  PushLine(line_.Items());
}

bool ZSonogramGraph::PushLine(const float* values) {
  if (!values) return false;
  ZTryLock hold(lock_);
  // A tried lock never makes the audio thread wait for Render. The test against pending_.size()
  // covers the time before Reserve and after Clear, when there are no buffers to copy into.
  if (!hold.Held() || pendingCount_ >= kMaxPending || pendingCount_ >= int32_t(pending_.size())) return false;
  ZFloatArray& line = pending_[size_t(pendingCount_)];
  if (line.Count() != analyzer_.PointCount) return false;
  std::memcpy(line.Items(), values, sizeof(float) * analyzer_.PointCount);
  ++pendingCount_;
  return true;
}

float ZSonogramGraph::Opacity() const { return analyzer_.Alpha * analyzer_.SonogramAlpha; }

uint32_t ZSonogramGraph::PaletteColor(const ZColor* colors, float v) {
  // Colour i sits at level i x 0.2, and everything from 0.8 up is the last colour. For v = 0.1, t
  // is 0.5, i is 0 and f is 128. NaN and infinities count as level 0.
  const float t = std::clamp(5.0f * (std::isfinite(v) ? v : 0.0f), 0.0f, 4.0f);
  // At t = 4 the index stays 3, so colors[i + 1] is still the last entry; f is then 255 and gives
  // that colour.
  const int32_t i = std::min(int32_t(t), 3);
  const int32_t f = int32_t(std::lround((t - float(i)) * 255.0f));
  const uint32_t low = colors[i].GetValue(), high = colors[i + 1].GetValue();
  // The blend divides by 256, not 255, so a full weight would turn 255 into 254; both ends
  // therefore return their colour unblended.
  if (f >= 255) return high;
  if (f <= 0) return low;
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t a = (low >> shift) & 255u, b = (high >> shift) & 255u;
    out |= ((uint32_t(f) * b + uint32_t(255 - f) * a) >> 8) << shift;
  }
  return out;
}

// Compares everything that goes into a row's pixels. Opacity is left out because only Paint
// applies it; a new setting that affects CreateBitmap has to be added here and in Remember.
bool ZSonogramGraph::SettingsChanged(int32_t width, int32_t height, double xMin, double xMax) const {
  const ZSpectrumSmoother& s = analyzer_.Smoother;
  if (height != lastHeight_ || width != lastWidth_ || Moved(analyzer_.Slope, lastSlope_) ||
      Moved(analyzer_.Gain, lastGain_) || Moved(s.GetMinWidth(), lastMinWidth_) ||
      Moved(s.GetMaxWidth(), lastMaxWidth_) || Moved(xMin, lastXMin_) || Moved(xMax, lastXMax_) ||
      Moved(double(analyzer_.ResolutiondB), lastFloor_))
    return true;
  for (int32_t i = 0; i < ZSonogramGradient::kCount; ++i)
    if (analyzer_.SonogramColors.Colors[i].GetValue() != lastColors_[i]) return true;
  return false;
}

void ZSonogramGraph::Remember(int32_t width, int32_t height, double xMin, double xMax) {
  lastHeight_ = height;
  lastWidth_ = width;
  lastSlope_ = analyzer_.Slope;
  lastGain_ = analyzer_.Gain;
  lastMinWidth_ = analyzer_.Smoother.GetMinWidth();
  lastMaxWidth_ = analyzer_.Smoother.GetMaxWidth();
  lastXMin_ = xMin;
  lastXMax_ = xMax;
  lastFloor_ = double(analyzer_.ResolutiondB);
  for (int32_t i = 0; i < ZSonogramGradient::kCount; ++i) lastColors_[i] = analyzer_.SonogramColors.Colors[i].GetValue();
}

void ZSonogramGraph::Render(int32_t width, int32_t height, double xMin, double xMax) {
  if (width <= 0 || height <= 0) return;
  xMin_ = xMin;
  xMax_ = xMax;
  width_ = width;
  const int32_t b = int32_t(ring_.size());
  // Without a ring the queue is left as it is, and its lines wait for the next Render.
  if (b > 0) {
    // Held only while lines are copied, not while rows are coloured, so few lines are dropped on
    // the audio side.
    ZScopedLock hold(lock_);
    for (int32_t p = 0; p < pendingCount_; ++p) {
      // write_ is one past the newest line, so the copy goes to the slot before it. In a ring of
      // 100, write_ stepping from 99 to 0 fills slot 99.
      write_ = write_ + 1 >= b ? 0 : write_ + 1;
      if (write_ == 0) scroll_ = 0;
      std::memcpy(ring_[size_t((write_ + b - 1) % b)].Items(), pending_[size_t(p)].Items(), sizeof(float) * analyzer_.PointCount);
    }
    pendingCount_ = 0;
  }
  const bool full = SettingsChanged(width, height, xMin, xMax);
  // Only a new height rebuilds the ring, and it discards the history; a new width keeps the lines
  // and just renders them again.
  if (full && height != b) {
    ZScopedLock hold(lock_);
    ring_.resize(size_t(height));
    for (ZFloatArray& line : ring_) {
      line.SetCount(analyzer_.PointCount);
      std::fill(line.begin(), line.end(), 0.0f);
    }
    // Rounds up: 100 rows need 2 strips.
    strips_.resize(size_t((height + kStripRows - 1) / kStripRows));
    write_ = rendered_ = scroll_ = 0;
    ringLength_ = height;
  }
  if (full) {
    Remember(width, height, xMin, xMax);
    for (int32_t row = 0; row < height; ++row) CreateBitmap(row);
    rendered_ = write_;
    return;
  }
  while (rendered_ != write_) {
    CreateBitmap(rendered_);
    rendered_ = rendered_ + 1 >= height ? 0 : rendered_ + 1;
  }
}

void ZSonogramGraph::CreateBitmap(int32_t row) {
  if (row < 0 || row >= int32_t(ring_.size()) || width_ <= 0) return;
  std::unique_ptr<ZBitmap>& strip = strips_[size_t(row / kStripRows)];
  if (!strip) strip = std::make_unique<ZBitmap>();
  // Each strip has the full 64 rows, the last one too; its surplus rows are not painted, since
  // Paint stops at the ring's size.
  if (strip->Width != width_ || strip->Height != kStripRows) strip->SetSize(width_, kStripRows);
  if (curve_.Count() != analyzer_.PointCount) curve_.SetCount(analyzer_.PointCount);
  if (levels_.Count() != analyzer_.PointCount) levels_.SetCount(analyzer_.PointCount);
  float* curve = curve_.Items();
  // The steps below work in place, so they get a copy; processing the ring's own line would apply
  // the settings again at every new rendering.
  std::memcpy(curve, ring_[size_t(row)].Items(), sizeof(float) * analyzer_.PointCount);
  analyzer_.ApplyPrefilter(curve);
  analyzer_.CurveView.Process(curve, analyzer_.PointCount);
  const double floorDb = double(analyzer_.ResolutiondB);
  float* levels = levels_.Items();
  std::memcpy(levels, curve, sizeof(float) * analyzer_.PointCount);
  MapLevelsToUnit(levels, analyzer_.PointCount, floorDb);
  const double range = xMax_ - xMin_;
  const double perPixel = range * analyzer_.PointCount / double(width_);
  uint32_t* out = strip->PixelAt(0, row % kStripRows);
  const ZColor* colors = analyzer_.SonogramColors.Colors;
  for (int32_t u = 0; u < width_; ++u) {
    // The first pixel lies on xMin_ and the last on xMax_; a width of 1 would divide by zero.
    const double x = xMin_ + (width_ > 1 ? double(u) * range / double(width_ - 1) : 0.0);
    out[u] = PaletteColor(colors, SampleCurve(levels, analyzer_.PointCount, x, perPixel));
  }
  strip->SetChanged();
  ++RowsRendered;
}

void ZSonogramGraph::Paint(ZDrawer& drawer, const ZRect& area, uint8_t styleAlpha) {
  const int32_t b = int32_t(ring_.size());
  if (b == 0 || strips_.empty()) return;
  const float opacity = std::clamp(Opacity(), 0.0f, 1.0f);
  // The + 1 lets full opacity keep the style's alpha: 255 x 256 >> 8 is 255. At opacity 0.5 the
  // result is 255 x 128 >> 8 = 127.
  const uint8_t alpha = uint8_t((uint32_t(styleAlpha) * (uint32_t(255.0f * opacity) + 1)) >> 8);
  // The slot at write_ is the next to be overwritten and so holds the oldest line; starting there
  // puts the newest at the bottom.
  const int32_t c = (scroll_ + write_) % b;
  int32_t y = area.top;
  // Ring rows c .. b - 1 from the top, then 0 .. c - 1; each blit stays inside a strip.
  const auto blit = [&](int32_t from, int32_t to) {
    for (int32_t row = from; row < to;) {
      const int32_t inStrip = row % kStripRows;
      // With c = 50 and 100 rows, the blits take rows 50 to 63, 64 to 99 and then 0 to 49.
      const int32_t rows = std::min(kStripRows - inStrip, to - row);
      ZBitmap* strip = strips_[size_t(row / kStripRows)].get();
      if (strip)
        drawer.BitBlt(area.left, y, area.left + strip->Width - 1, y + rows - 1, strip, 0, inStrip, alpha, kAlphaBlend);
      y += rows;
      row += rows;
    }
  };
  blit(c, b);
  blit(0, c);
}

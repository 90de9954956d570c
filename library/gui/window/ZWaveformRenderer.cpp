/*
 * Turns sample values into blended pixels. DrawWaveform limits the frame range and then picks one
 * of three ways for a channel: a straight line for a single frame, a polyline through LineTo while
 * there are no more frames than pixels, and otherwise one min-max run per pixel of the time axis
 * through DrawRun. Axis converts values to pixel positions, and lines and runs both end in
 * BlendPixel. Channels are drawn in index order over the same pixels, so later ones mix into
 * earlier ones. The polyline keeps its pen in the bitmap's LinePos, which has to be set before the
 * first LineTo.
 */
#include "library/gui/window/ZWaveformRenderer.h"

#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZLineWalk.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/audio/ZSampleBuffer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t kTraceAlpha = 0xF0;

// Limits a coordinate to a range far outside any bitmap, so NaN and huge values become
// ordinary numbers before they turn into integers.
int32_t ToPixel(double coordinate) {
  if (!(coordinate > -1e6)) return -1000000;  // NaN too
  if (coordinate > 1e6) return 1000000;
  // Floor rather than truncation: -0.5 becomes -1 and stays outside the bitmap instead of landing
  // on pixel 0.
  return int32_t(std::floor(coordinate));
}

// With maximum 1, minimum -1 and 40 pixels the scale is 20, so 0.5 falls on pixel 10 and -1 on 40,
// which becomes 39. Values beyond the range keep a position outside and are left to clipping.
struct Axis {
  double maximum, scale;
  int32_t mode, extent;
  // The pixel of value v along the value axis (the maximum at 0; the minimum itself on
  // the last pixel, not one past it).
  int32_t Of(double v) const { return OfMapped(ZWaveformRenderer::MapValue(v, mode)); }
  int32_t OfMapped(double g) const {
    int32_t p = ToPixel((maximum - g) * scale);
    return p == extent ? extent - 1 : p;
  }
};

// A run of the value axis [a, b] at time position t, clipped and blended.
void DrawRun(ZBitmap& bitmap, bool vertical, int32_t t, int32_t a, int32_t b, uint32_t color) {
  if (a > b) std::swap(a, b);
  // The right and bottom edges belong to the clip rectangle, hence the <= in the loops. A run
  // wholly outside ends up with a > b and draws nothing.
  const ZRect& clip = bitmap.ClipRect;
  if (vertical) {
    if (t < clip.top || t > clip.bottom) return;
    a = std::max(a, clip.left);
    b = std::min(b, clip.right);
    for (int32_t x = a; x <= b; ++x) {
      uint32_t& p = *bitmap.PixelAt(x, t);
      ZWaveformRenderer::BlendPixel(p, color, kTraceAlpha);
      // BlendPixel keeps the alpha of a pixel already drawn, so a fainter one is raised to the
      // trace's alpha here.
      if ((p >> 24) < kTraceAlpha) p = (p & 0xFFFFFFu) | uint32_t(kTraceAlpha) << 24;
    }
  } else {
    if (t < clip.left || t > clip.right) return;
    a = std::max(a, clip.top);
    b = std::min(b, clip.bottom);
    for (int32_t y = a; y <= b; ++y) {
      uint32_t& p = *bitmap.PixelAt(t, y);
      ZWaveformRenderer::BlendPixel(p, color, kTraceAlpha);
      if ((p >> 24) < kTraceAlpha) p = (p & 0xFFFFFFu) | uint32_t(kTraceAlpha) << 24;
    }
  }
}

} // namespace

double ZWaveformRenderer::MapValue(double x, int32_t scaleMode) {
  switch (scaleMode) {
  case 1: return std::fabs(x);
  case 2: return x * x;
  // The factor is 1 / ln(10000), so 0.01 gives 1 - 4.605 * 0.1086 = 0.5. Magnitudes under the
  // floor return 0 before the logarithm can run towards minus infinity.
  case 3: return std::fabs(x) < 1e-4 ? 0.0 : 1.0 + std::log(std::fabs(x)) * 0.10857362;
  case 4: return std::fabs(x) < 1e-6 ? 0.0 : 1.0 + std::log(std::fabs(x)) * 0.072382414;
  default: return x;
  }
}

void ZWaveformRenderer::BlendPixel(uint32_t& pixel, uint32_t color, uint8_t alpha) {
  if ((pixel >> 24) == 0) {
    pixel = (color & 0xFFFFFFu) | uint32_t(alpha) << 24;
    return;
  }
  if (alpha == 0) return;
  uint32_t out = pixel & 0xFF000000u;
  for (int32_t shift = 0; shift < 24; shift += 8) {
    uint32_t c = (color >> shift) & 0xFF, d = (pixel >> shift) & 0xFF;
    uint32_t mean = (c + d) >> 1;
    // The shift rounds down: mean 127 at alpha 128 over 0 gives 63. Alpha 255 takes the mean
    // directly, since 127 would otherwise arrive as 126.
    uint32_t v = alpha == 255 ? mean : (mean * alpha + d * (255u - alpha)) >> 8;
    out |= (v & 0xFF) << shift;
  }
  pixel = out;
}

void ZWaveformRenderer::DrawLineAA(ZBitmap& bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color,
                                   uint8_t alpha) {
  if (!bitmap.Pixels) return;
  // The drawer's integer walk: coverage 255 - distance for the pixel on the line and its
  // neighbour across it.
  ZWalkLine(bitmap.ClipRect, x1, y1, x2, y2, [&](int32_t x, int32_t y, uint8_t coverage) {
    // Blending with alpha 0 would still write colour bits into an empty pixel.
    if (coverage == 0) return;
    // Adding 1 to alpha lets full coverage return it exactly: 241 * 255 >> 8 is 240.
    BlendPixel(*bitmap.PixelAt(x, y), color, uint8_t(((int32_t(alpha) + 1) * coverage) >> 8));
  });
}

void ZWaveformRenderer::LineTo(ZBitmap& bitmap, int32_t x, int32_t y, uint32_t color, uint8_t alpha) {
  if (bitmap.LinePos.x != x || bitmap.LinePos.y != y) DrawLineAA(bitmap, bitmap.LinePos.x, bitmap.LinePos.y, x, y, color, alpha);
  bitmap.LinePos = ZPoint(x, y);
}

void ZWaveformRenderer::DrawWaveform(ZSampleBuffer& buffer, ZBitmap& bitmap, bool vertical, int32_t firstFrame,
                                     int32_t lastFrame, double minimum, double maximum, uint32_t evenColor,
                                     uint32_t oddColor, int32_t scaleMode) {
  if (bitmap.Width <= 0 || bitmap.Height <= 0 || !bitmap.Pixels) throw ZException("Bitmap is not initialized.");
  const int64_t frames = buffer.GetLength();
  if (frames <= 0 || buffer.GetChannelCount() <= 0) return;
  const double range = maximum - minimum;
  // The negated comparison also refuses NaN. A negative range passes and turns the value axis
  // round.
  if (!(std::fabs(range) > 0.0) || !std::isfinite(range)) return;
  const int64_t first = std::clamp<int64_t>(firstFrame, 0, frames - 1);
  // A lastFrame before the first frame is raised to it, which leaves a single frame.
  const int64_t last = std::clamp<int64_t>(lastFrame, first, frames - 1);
  const int64_t n = last - first + 1;
  const int32_t width = bitmap.Width, height = bitmap.Height;
  const int32_t timeExtent = vertical ? height : width;
  const int32_t valueExtent = vertical ? width : height;
  const Axis axis{maximum, valueExtent / range, scaleMode, valueExtent};
  for (int32_t c = 0; c < buffer.GetChannelCount(); ++c) {
    const float* s = buffer.GetChannel(c) + first;
    const uint32_t color = (c & 1) ? oddColor : evenColor;
    // One frame needs its own case because the polyline divides by n - 1.
    if (n == 1) {
      int32_t v = axis.Of(s[0]);
      if (vertical)
        DrawLineAA(bitmap, v, 0, v, height - 1, color, kTraceAlpha);
      else
        DrawLineAA(bitmap, 0, v, width - 1, v, color, kTraceAlpha);
      continue;
    }
    if (n <= timeExtent) {
      bitmap.LinePos = vertical ? ZPoint(width / 2, height - 1) : ZPoint(0, height / 2);
      for (int64_t i = 0; i < n; ++i) {
        int32_t t = int32_t(i * timeExtent / (n - 1));
        int32_t v = axis.Of(s[i]);
        if (vertical)
          LineTo(bitmap, v, height - 1 - t, color, kTraceAlpha);
        else
          LineTo(bitmap, t, v, color, kTraceAlpha);
      }
      continue;
    }
    int64_t start = 0;
    double previousMin = 0.0, previousMax = 0.0;
    for (int32_t t = 0; t < timeExtent; ++t) {
      // Columns share the frames without gaps: 21 frames on 20 pixels give one frame to each
      // column and two to the last.
      const int64_t stop = std::min<int64_t>(n, (int64_t(t) + 1) * n / timeExtent);
      // The crossed start values mark a column without numbers, and clamping later corrects them:
      // a lone sample of 2.0 leaves lo at 1 and hi at 2, which becomes 1.
      double lo = 1.0, hi = -1.0;
      for (int64_t i = start; i < stop; ++i) {
        double x = s[i];
        if (!(x == x)) continue;  // a NaN sample adds nothing
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
      if (lo > hi) lo = hi = (start < stop ? 0.0 : previousMin);
      lo = std::clamp(lo, -1.0, 1.0);
      hi = std::clamp(hi, -1.0, 1.0);
      // The widened range is what the next column compares with. The first column has no neighbour
      // and must skip this.
      if (t > 0) {
        // Touch the previous column's range so the trace stays connected.
        if (lo > previousMax) lo = previousMax;
        if (hi < previousMin) hi = previousMin;
      }
      previousMin = lo;
      previousMax = hi;
      start = stop;
      int32_t a, b;
      // A range across zero has its smallest magnitude inside it, so mapping the two ends would
      // leave a gap at the bottom. For -0.25 to 0.5 as |x| on 40 pixels over 0..1, the run goes
      // from 39 up to 20.
      if (scaleMode != 0 && lo < 0.0 && hi > 0.0) {
        a = vertical ? width - 1 : height - 1;
        b = axis.OfMapped(MapValue(std::max(-lo, hi), scaleMode));
      } else {
        a = axis.Of(hi);
        b = axis.Of(lo);
      }
      DrawRun(bitmap, vertical, vertical ? height - 1 - t : t, a, b, color);
    }
  }
}

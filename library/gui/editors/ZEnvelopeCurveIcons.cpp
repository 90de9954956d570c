/*
 * Draws small pictures of curve shapes into an alpha mask. Draw sizes and clears the mask, then
 * follows a pen through samples from Height, or through fixed corners for types 8 and 9, joining
 * them with AddLine. Some types also get a disc from AddDisc. Lines and discs both end in
 * AddPixel, which clips and adds with saturation, so overlapping shapes grow denser but never wrap
 * round.
 */
#include "library/gui/editors/ZEnvelopeCurveIcons.h"

#include "library/gui/graphics/ZAlphaMask.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

void AddPixel(ZAlphaMask& mask, int32_t x, int32_t y, int32_t value) {
  const ZRect& c = mask.ClipRect;
  // The clip rectangle's right and bottom edges are inclusive. This test must come before MaskAt,
  // so that no address is formed for a pixel outside.
  if (value <= 0 || x < c.left || x > c.right || y < c.top || y > c.bottom) return;
  uint8_t* p = mask.MaskAt(x, y);
  *p = uint8_t(std::min(255, *p + value));
}

double Frac(double v) { return v - std::floor(v); }

// 1 - (1 - t^a)^b with the base held at 0 or above.
double Power(double t, double a, double b) { return 1.0 - std::pow(std::max(0.0, 1.0 - std::pow(t, a)), b); }

} // namespace

double ZEnvelopeCurveIcons::Height(int32_t type, int32_t l) {
  const double t = l * 0.023809523809523808;
  switch (type) {
  case 0: return t * t;
  case 1: return t * t * t * t;
  case 2: return Power(t, 14.879731724872837, 0.06720551273974976);
  // The weights 1.2 and -0.2 sum to 1, so the curve still reaches exactly 1 at t = 1.
  case 3: {
    const double u = 1.0 - std::sqrt(1.0 - t);
    return 1.2 * u - 0.2 * u * u;
  }
  case 4: {
    // Two halves meet at 0.5: the lower one gives 0.5 * (0.9 + 0.1) as u nears 1, and the upper
    // one starts from 0.5 at u = 0. Changing one half's factors can open a step in the middle.
    if (t < 0.5) {
      const double u = 2.0 * t;
      return 0.5 * (0.9 * u * u * u * u + 0.1 * u);
    }
    const double u = 2.0 * t - 1.0;
    return 0.5 + 0.5 * (-0.9 * u * u * u * u + 3.6 * u * u * u - 5.4 * u * u + 3.7 * u);
  }
  case 5:
    if (t < 0.5) return 0.5 * Power(2.0 * t, 6.578813478960581, 0.15200309344505006);
    return 0.5 + 0.5 * Power(2.0 * t - 1.0, 0.30102999566398114, 3.321928094887363);
  case 6:
  case 7: return 3.0 * t * t * t - 4.0 * t * t + 2.0 * t;
  // One ramp per 14 steps, so three across the 42 steps of the picture.
  case 10: return Frac(l * 0.07142857142857142);
  // A triangle with a period of 16.8 steps. The 42 steps hold two and a half periods, so it starts
  // at the bottom and ends at the top; the sine below has the same period.
  case 11: return 1.0 - std::abs(2.0 * Frac(l * 0.05952380952380952) - 1.0);
  case 12: return 0.5 + 0.5 * std::sin(l * 0.3739991254273563 - std::numbers::pi / 2.0);
  default: return 0.0;
  }
}

void ZEnvelopeCurveIcons::Draw(int32_t type, ZAlphaMask& mask) {
  mask.SetSize(ZPoint(kSize, kSize));
  mask.Fill(0);
  if (type < 0 || type > 12) return;
  double penX = 3.0, penY = 45.0;
  auto lineTo = [&](double x, double y) {
    // Skips moves of no length. The corner tables begin at the pen's start (3, 45), so their first
    // entry draws nothing.
    if (std::abs(x - penX) <= 1e-10 && std::abs(y - penY) <= 1e-10) return;
    AddLine(mask, penX, penY, x, y, 255);
    penX = x;
    penY = y;
  };
  if (type == 8 || type == 9) {
    static const double kStairs[] = {3, 45, 13.5, 45, 13.5, 31.14, 24, 31.14, 24, 17.28, 34.5, 17.28, 34.5, 3, 45, 3};
    static const double kPulses[] = {3, 45, 3, 3, 13.5, 3, 13.5, 45, 24, 45, 24, 3, 34.5, 3, 34.5, 45, 45, 45, 45, 3};
    const double* p = type == 8 ? kStairs : kPulses;
    const int32_t n = type == 8 ? 8 : 10;
    for (int32_t i = 0; i < n; ++i) lineTo(p[2 * i], p[2 * i + 1]);
    return;
  }
  for (int32_t l = 1; l <= 41; ++l) {
    const double y = 45.0 - 42.0 * Height(type, l);
    // Mask rows grow downwards, so height 0 is row 45 and height 1 is row 3.
    lineTo(l + 3, y);
    // Step 21 is the middle, t = 0.5, and lies in column 24.
    if (l == 21 && (type <= 2 || type == 4 || type == 5)) AddDisc(mask, 24, int32_t(y), 2, 255);
  }
  // At the last sample, l = 41, this curve is only about 0.08 high, near row 42. The steep rise to
  // the top corner has to be drawn separately.
  if (type == 2) lineTo(45, 3);
  if (type == 3) AddDisc(mask, 45, 37, 2, 255);
}

void ZEnvelopeCurveIcons::AddDisc(ZAlphaMask& mask, int32_t cx, int32_t cy, int32_t r, uint8_t opacity) {
  if (mask.IsEmpty() || r < 0) return;
  const ZRect& c = mask.ClipRect;
  // Widened to 64 bits so that a centre near the limits of int32_t can't overflow when the radius
  // is added.
  if (int64_t(cx) + r < c.left || int64_t(cx) - r > c.right || int64_t(cy) + r < c.top || int64_t(cy) - r > c.bottom)
    return;
  // Adding 1 lets the shift by 8 replace a division by 255: opacity 255 gives 256 * 255 >> 8 =
  // 255, and opacity 0 gives 0.
  const int32_t a = opacity + 1;
  const int32_t full = (a * 255) >> 8;
  const int32_t firstRow = std::max(-r, c.top - cy), lastRow = std::min(r, c.bottom - cy);
  auto coverage = [&](int32_t dx, int32_t dy) {
    // Full up to distance r, then falling to 0 at r + 1. With r = 2, the pixel at (2, 1) is 2.236
    // away, so k is 0.764 and the value at full opacity is 195.
    const double k = std::min(1.0, r + 1.0 - std::sqrt(double(dx) * dx + double(dy) * dy));
    return (a * int32_t(std::lround(std::max(k, 0.0) * 255.0))) >> 8;
  };
  for (int32_t dy = firstRow; dy <= lastRow; ++dy) {
    const float d = float(std::abs(dy)) - 0.5f;
    const float square = float(r) * float(r) - d * d;
    // Half the row's width, rounded. For r = 2 the rows from top to bottom get 1, 2, 2, 2, 1.
    const int32_t w = int32_t(std::sqrt(std::max(0.0f, square)) + 0.5f);
    const int32_t first = std::max(-w, c.left - cx), last = std::min(w, c.right - cx);
    const bool edgeRow = (dy == firstRow && dy < 0) || dy == lastRow;
    for (int32_t dx = first; dx <= last; ++dx) {
      const bool ends = dx == first || dx == last;
      AddPixel(mask, cx + dx, cy + dy, edgeRow || ends ? coverage(dx, dy) : full);
    }
  }
}

void ZEnvelopeCurveIcons::AddLine(ZAlphaMask& mask, double x1, double y1, double x2, double y2, uint8_t opacity) {
  if (mask.IsEmpty()) return;
  const double dx = x2 - x1, dy = y2 - y1;
  const bool steep = std::abs(dy) > std::abs(dx);
  const double length = steep ? std::abs(dy) : std::abs(dx);
  // Written as a negated comparison so that NaN is refused too. The upper bound keeps the step
  // count within int32_t and the loop finite in practice.
  if (!(length > 0.0) || !std::isfinite(length) || length > 1e6) return;
  const int32_t steps = int32_t(std::ceil(length));
  // One sample per pixel along the longer axis, its coverage split between the two pixels
  // across the line.
  // The start pixel belongs to the segment before (joints are not drawn twice).
  for (int32_t i = 1; i <= steps; ++i) {
    const double f = double(i) / steps;
    const double x = x1 + dx * f, y = y1 + dy * f;
    const double across = steep ? x : y;
    const double base = std::floor(across);
    const double w = across - base;
    const int32_t along = int32_t(std::lround(steep ? y : x));
    // The two shares make up the opacity: at 10.25 with opacity 255, pixel 10 gets 191 and pixel
    // 11 gets 64.
    const int32_t near = int32_t(std::lround((1.0 - w) * opacity)), far = int32_t(std::lround(w * opacity));
    if (steep) {
      AddPixel(mask, int32_t(base), along, near);
      AddPixel(mask, int32_t(base) + 1, along, far);
    } else {
      AddPixel(mask, along, int32_t(base), near);
      AddPixel(mask, along, int32_t(base) + 1, far);
    }
  }
}

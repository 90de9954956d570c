// Colour work on whole bitmaps: spreading colours into transparent pixels before a
// picture is scaled, and the recolouring of skin pictures (colorize, contrast and
// brightness, hue, saturation and value). An indexed bitmap is changed through its 256
// palette entries.
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/pictures/ZColorAdjustSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kMarker = 0x00FF0000u;

// An amount times 255, to the nearest integer (ties to even), held to a range no
// picture work can overflow in (not a number counts as 0).
int32_t Scaled255(double amount) {
  const double v = std::nearbyint(amount * 255.0);
  if (!(v == v)) return 0;
  return int32_t(std::clamp(v, -1.0e6, 1.0e6));
}

uint8_t Clamp255(int64_t v) { return uint8_t(std::clamp<int64_t>(v, 0, 255)); }

// Calls f(ZColor&) on every pixel, or every palette entry of an indexed bitmap.
template <class F>
void ForEachColor(ZBitmap& bitmap, F&& f) {
  if (!bitmap.Pixels) return;
  uint32_t* colors = bitmap.Indexed ? reinterpret_cast<uint32_t*>(bitmap.GetPalette()) : bitmap.Pixels;
  const int64_t count = bitmap.Indexed ? 256 : int64_t(bitmap.Width) * bitmap.Height;
  for (int64_t i = 0; i < count; ++i) {
    ZColor c = ZColor::FromValue(colors[i]);
    f(c);
    colors[i] = c.GetValue();
  }
}

} // namespace

void ZBitmap::SpreadEdgeColours() {
  if (!Pixels || Indexed) return;
  const int32_t w = Width, h = Height;
  const int64_t count = int64_t(w) * h;
  for (int64_t i = 0; i < count; ++i) {
    if ((Pixels[i] >> 24) == 0) Pixels[i] = kMarker;
  }
  static constexpr int kDx[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  static constexpr int kDy[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
  std::vector<int64_t> work;
  // Seeds: a transparent pixel takes the colour of its most opaque visible neighbour.
  for (int32_t x = 0; x < w; ++x) {
    for (int32_t y = 0; y < h; ++y) {
      uint32_t& p = *PixelAt(x, y);
      if ((p >> 24) != 0) continue;
      uint32_t best = 0, bestAlpha = 0;
      for (int k = 0; k < 8; ++k) {
        const int32_t nx = x + kDx[k], ny = y + kDy[k];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const uint32_t n = *PixelAt(nx, ny);
        if ((n >> 24) > bestAlpha) {
          bestAlpha = n >> 24;
          best = n;
        }
      }
      if (bestAlpha == 0) continue;
      uint32_t colour = best & 0x00FFFFFFu;
      // Never the marker itself.
      if (colour == kMarker) colour = 0x00FE0000u;
      p = colour;
      work.push_back(int64_t(y) * w + x);
    }
  }
  // Spreading: each coloured pixel passes its value on to the marked neighbours.
  for (size_t i = 0; i < work.size(); ++i) {
    const int64_t at = work[i];
    const int32_t x = int32_t(at % w), y = int32_t(at / w);
    const uint32_t value = Pixels[at];
    for (int k = 0; k < 8; ++k) {
      const int32_t nx = x + kDx[k], ny = y + kDy[k];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      uint32_t& n = *PixelAt(nx, ny);
      if (n != kMarker) continue;
      n = value;
      work.push_back(int64_t(ny) * w + nx);
    }
  }
}

void ZBitmap::AdjustContrastBrightness(double contrast, double brightness) {
  const int64_t c = Scaled255(contrast), b = Scaled255(brightness);
  if (c == 255 && b == 0) return;
  ForEachColor(*this, [&](ZColor& p) {
    auto adjust = [&](uint8_t v) { return Clamp255((int64_t(v) - 127) * c / 255 + b + 127); };
    p.blue = adjust(p.blue);
    p.green = adjust(p.green);
    p.red = adjust(p.red);
  });
  SetChanged();
}

void ZBitmap::AdjustHSV(double hue, double saturation, double value) {
  const int64_t H = Scaled255(hue), S = Scaled255(saturation), V = Scaled255(value);
  if (H == 0 && S == 0 && V == 0) return;
  ForEachColor(*this, [&](ZColor& p) {
    uint8_t h = 0, s = 0, v = 0;
    p.GetHSV(h, s, v);
    p.SetHSV(uint8_t((h + H) & 255), Clamp255((S + 256) * s / 256), Clamp255(v + V));
  });
  SetChanged();
}

void ZBitmap::AdjustSaturation(int32_t offset, float factor) {
  const float f = std::isfinite(factor) ? std::clamp(factor, -1.0e6f, 1.0e6f) : 0.0f;
  ForEachColor(*this, [&](ZColor& p) {
    uint8_t h = 0, s = 0, v = 0;
    p.GetHSV(h, s, v);
    p.SetHSV(h, Clamp255(int64_t(offset) + int64_t(std::trunc(float(s) * f))), v);
  });
  SetChanged();
}

void ZBitmap::InvertValue() {
  ForEachColor(*this, [](ZColor& p) {
    const uint32_t m = std::max({p.blue, p.green, p.red});
    if (m == 0) {
      p.blue = p.green = p.red = 255;
      return;
    }
    p.blue = uint8_t(p.blue * (255 - m) / m);
    p.green = uint8_t(p.green * (255 - m) / m);
    p.red = uint8_t(p.red * (255 - m) / m);
  });
  SetChanged();
}

void ZBitmap::ApplyColorAdjust(const ZColorAdjustSettings& settings) {
  if (settings.IsNeutral()) return;
  const ZColor tint = settings.Colorize;
  const uint32_t a = tint.alpha;
  if (settings.ColorizeBrightness) {
    const ZColorizeParams params = settings.GetColorizeParams();
    ForEachColor(*this, [&](ZColor& p) { p.Colorize(params); });
  } else if (a != 0) {
    uint8_t cH = 0, cS = 0, cV = 0;
    tint.GetHSV(cH, cS, cV);
    ForEachColor(*this, [&](ZColor& p) {
      uint8_t h = 0, s = 0, v = 0;
      p.GetHSV(h, s, v);
      ZColor n = p;
      // With the colour's own saturation the value is the pixel's brightest channel,
      // which is its value.
      n.SetHSV(cH, settings.ColorizeSaturation ? cS : s, v);
      if (a == 255) {
        p.blue = n.blue;
        p.green = n.green;
        p.red = n.red;
        return;
      }
      p.blue = uint8_t(((255 - a) * p.blue + a * n.blue) >> 8);
      p.green = uint8_t(((255 - a) * p.green + a * n.green) >> 8);
      p.red = uint8_t(((255 - a) * p.red + a * n.red) >> 8);
    });
  }
  AdjustContrastBrightness(settings.AdjustContrast, settings.AdjustBrightness);
  AdjustHSV(settings.AdjustHue, settings.AdjustSaturation, 0);
  SetChanged();
}

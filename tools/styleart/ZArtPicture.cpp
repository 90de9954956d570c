/*
 * Holds the painted picture and blends one-colour layers over it, in call order, with straight
 * (not premultiplied) alpha.
 */
#include "tools/styleart/ZArtPicture.h"

#include <cmath>

ZArtPicture::ZArtPicture(int32_t width, int32_t height)
    : width_(width), height_(height), pixels_(size_t(width) * height, 0) {}

void ZArtPicture::Paint(const ZArtCanvas& c, uint32_t argb) {
  const double ca = ((argb >> 24) & 0xFF) / 255.0;
  // The canvas must be at least this large, since Coverage does not check its indices.
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) {
      const double a = c.Coverage(x, y) * ca;
      if (a <= 0) continue;
      uint32_t& p = pixels_[size_t(y) * width_ + x];
      const double pa = ((p >> 24) & 0xFF) / 255.0;
      // Source-over: an opaque colour at half coverage on an empty pixel gives alpha 0.5 and keeps
      // its own colour, because the weighted sum is divided by oa.
      const double oa = a + pa * (1 - a);
      uint32_t out = uint32_t(std::lround(oa * 255)) << 24;
      for (int32_t s = 0; s < 24; s += 8) {
        const double src = (argb >> s) & 0xFF, dst = (p >> s) & 0xFF;
        const double v = oa > 0 ? (src * a + dst * pa * (1 - a)) / oa : 0;
        out |= uint32_t(std::lround(v)) << s;
      }
      p = out;
    }
  }
}

// Discs written into alpha masks with the bitmap drawer's disc coverage.
#include "library/gui/drawer/ZShapeKernels.h"
#include "library/gui/graphics/ZAlphaMask.h"

void ZAlphaMask::FillCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t value) {
  // Radius 0 has no row with a half-width (the drawer's disc would still set the centre).
  if (!Mask || radius <= 0) return;
  const uint32_t scale = uint32_t(value) + 1;
  auto put = [&](int64_t x, int64_t y, uint32_t coverage) {
    *MaskAt(int32_t(x), int32_t(y)) = uint8_t((coverage * scale) >> 8);
  };
  zshape::Disc(ClipRect, cx, cy, std::min(radius, 46339), put, [&](int64_t y, int64_t x0, int64_t x1) {
    if (x1 < x0) return;
    uint8_t* row = MaskAt(int32_t(x0), int32_t(y));
    std::fill(row, row + (x1 - x0 + 1), uint8_t((255u * scale) >> 8));
  });
}

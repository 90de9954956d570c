// Discs drawn into alpha masks with the bitmap drawer's disc coverage.
#include "library/gui/drawer/ZShapeKernels.h"
#include "library/gui/graphics/ZAlphaMask.h"

void ZAlphaMask::FillCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t value) {
  if (!Mask) return;
  const uint32_t scale = uint32_t(value) + 1;
  auto put = [&](int64_t x, int64_t y, uint32_t coverage) {
    uint8_t& m = *MaskAt(int32_t(x), int32_t(y));
    const uint8_t v = uint8_t((coverage * scale) >> 8);
    if (v > m) m = v;
  };
  zshape::Disc(ClipRect, cx, cy, std::min(radius, 46339), put, [&](int64_t y, int64_t x0, int64_t x1) {
    for (int64_t x = x0; x <= x1; ++x) put(x, y, 255);
  });
}

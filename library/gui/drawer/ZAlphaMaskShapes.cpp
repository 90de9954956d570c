// Discs (with the bitmap drawer's disc coverage) and rounded rectangles written into alpha
// masks.
#include "library/gui/drawer/ZShapeKernels.h"
#include "library/gui/graphics/ZAlphaMask.h"

#include <algorithm>
#include <cmath>

// Overwrites mask bytes instead of adding to them, so a smaller disc of value 0 cuts a hole into a
// larger one. Disc receives the clip rectangle, as neither callback checks it.
void ZAlphaMask::FillCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t value) {
  // Radius 0 has no row with a half-width (the drawer's disc would still set the centre).
  if (!Mask || radius <= 0) return;
  const uint32_t scale = uint32_t(value) + 1;
  auto put = [&](int64_t x, int64_t y, uint32_t coverage) {
    *MaskAt(int32_t(x), int32_t(y)) = uint8_t((coverage * scale) >> 8);
  };
  zshape::Disc(ClipRect, cx, cy, std::min(radius, 46339), put, [&](int64_t y, int64_t x0, int64_t x1) {
    // An empty run must stop here, or the fill would get an end before its start.
    if (x1 < x0) return;
    uint8_t* row = MaskAt(int32_t(x0), int32_t(y));
    std::fill(row, row + (x1 - x0 + 1), uint8_t((255u * scale) >> 8));
  });
}

void ZAlphaMask::FillRoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t d,
                                    uint8_t value) {
  if (!Mask || right < left || bottom < top) return;
  // The radius d is held to half the width and height so that opposite corners cannot overlap: a
  // span from 2 to 7 allows at most 2. A negative d becomes 0.
  d = std::max(0, std::min({d, int32_t((int64_t(right) - left) / 2), int32_t((int64_t(bottom) - top) / 2)}));
  const uint8_t full = uint8_t((uint32_t(value) * 255u + 255u) >> 8);
  auto put = [&](int64_t x, int64_t y, uint8_t v) {
    if (ClipRect.Contains(int32_t(x), int32_t(y))) *MaskAt(int32_t(x), int32_t(y)) = v;
  };
  auto run = [&](int64_t y, int64_t x0, int64_t x1) {
    for (int64_t x = x0; x <= x1; ++x) put(x, y, full);
  };
  if (d == 0) {
    // No corner at all: the bands below would leave the bottom right pixel out.
    for (int64_t y = top; y <= bottom; ++y) run(y, left, right);
    return;
  }
  // Fades over the last pixel of distance. With d = 3, the offset (3, 2) lies 3.61 away, so c =
  // 0.39 and a value of 255 gives 101.
  auto coverage = [&](double dx, double dy) {
    const double c = std::clamp(d - std::sqrt(dx * dx + dy * dy) + 1.0, 0.0, 1.0);
    return uint8_t(((uint32_t(value) + 1u) * uint32_t(std::rint(255.0 * c))) >> 8);
  };
  auto halfWidth = [&](int64_t k) {
    const double a = std::fabs(double(k)) - 0.5;
    return int64_t(std::sqrt(std::max(0.0, double(d) * d - a * a)) + 0.99);
  };
  // Column cr and row cb belong to the right and lower corners, so the bands stop one short of
  // them.
  const int64_t cl = int64_t(left) + d, cr = int64_t(right) - d, ct = int64_t(top) + d, cb = int64_t(bottom) - d;
  for (int64_t y = top; y < ct; ++y) run(y, cl, cr - 1);
  for (int64_t y = cb; y <= bottom; ++y) run(y, cl, cr - 1);
  for (int64_t y = ct; y < cb; ++y) run(y, left, right);
  // Only the outermost pixel on each side is softened; those between it and the band get the full
  // value.
  auto cornerRow = [&](int64_t y, int64_t k) {
    const int64_t w = halfWidth(k);
    put(cl - w, y, coverage(double(w), double(k)));
    run(y, cl - w + 1, cl - 1);
    run(y, cr, cr + w - 1);
    put(cr + w, y, coverage(double(w), double(k)));
  };
  for (int64_t k = -(d - 1); k <= -1; ++k) cornerRow(ct + k, k);
  for (int64_t k = 0; k <= d - 1; ++k) cornerRow(cb + k, k);
  // The top and bottom rows run almost along the arc, where several neighbouring pixels are partly
  // covered, so each one gets its own coverage.
  const int64_t w = halfWidth(d);
  for (int64_t y : {int64_t(top), int64_t(bottom)}) {
    for (int64_t dx = -w; dx <= -1; ++dx) put(cl + dx, y, coverage(double(dx), double(d)));
    for (int64_t dx = 0; dx <= w; ++dx) put(cr + dx, y, coverage(double(dx), double(d)));
  }
}

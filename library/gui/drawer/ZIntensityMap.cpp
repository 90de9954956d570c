#include "library/gui/drawer/ZIntensityMap.h"

#include "library/gui/drawer/ZLineWalk.h"

void ZIntensityMap::AddLine(double x1, double y1, double x2, double y2, uint8_t v) {
  if (!Bytes || Width <= 0) return;
  // The drawer's sub-pixel walk gives each pixel its bilinear weight >> 8.
  ZWalkLineF(Clip, x1, y1, x2, y2, [&](int32_t x, int32_t y, uint8_t weight) {
    uint8_t& p = Bytes[int64_t(y) * Width + x];
    const uint32_t sum = p + (((uint32_t(v) + 1) * weight) >> 8);
    p = uint8_t(sum > 255 ? 255 : sum);
  });
}

/*
 * Scales the alpha of both fill colours in place, each on its own.
 */
#include "library/gui/ZFillColors.h"

#include <algorithm>
#include <cmath>

void ZFillColors::ScaleAlpha(double f) {
  for (ZColor* c : {&color1, &color2}) {
    // NaN has no order, so it becomes 0 before the clamp and the integer cast.
    const double a = c->alpha * f;
    c->alpha = uint8_t(std::trunc(std::isnan(a) ? 0.0 : std::clamp(a, 0.0, 255.0)));
  }
}

/*
 * Turns a position into a colour by blending two neighbouring stops of a table that the
 * constructor fills. Scaling alpha changes the stops in place, so later lookups see it.
 */
#include "library/gui/graphics/ZGradientColorSource.h"

#include <algorithm>
#include <cmath>

const uint32_t ZGradientColorSource::kStopColors[kStops] = {0x500000, 0xFF0000, 0xFF7600, 0xFFE600, 0x17B82F,
                                                            0x02DCF8, 0x1D0298, 0x8F2FE6, 0xB40AEE};

ZGradientColorSource::ZGradientColorSource(ZColor base, uint8_t alpha) : Base(base) {
  for (int32_t i = 0; i < kStops; ++i) {
    Stops[i] = ZColor::FromValue(kStopColors[i]);
    Stops[i].alpha = alpha;
  }
}

ZColor ZGradientColorSource::ColorAt(float position) const {
  double t = double(position) * 9.0;
  // NaN is caught first because clamp would pass it on to the integer conversion.
  t = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 8.0);
  const int32_t i = std::min(int32_t(t), 7);
  const int32_t k = int32_t(std::nearbyint(float(t - i) * 255.0f));
  if (k >= 255) return Stops[i + 1];
  if (k <= 0) return Stops[i];
  const ZColor a = Stops[i], b = Stops[i + 1];
  // The weights add up to 255 but the divisor is 256: channels of 200 and 200 give 51000 / 256 =
  // 199.
  auto mix = [k](uint8_t lo, uint8_t hi) { return uint8_t((hi * k + lo * (255 - k)) / 256); };
  return ZColor(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha));
}

uint8_t ZGradientColorSource::ScaleAlpha(float factor) {
  for (ZColor& s : Stops) s.alpha = ScaledAlpha(s.alpha, factor);
  return Stops[kStops - 1].alpha;
}

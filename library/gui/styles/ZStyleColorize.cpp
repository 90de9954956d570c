// Value and bar-meter colourisation: the shape colour tinted towards a main colour, the
// control's own colorize colour applied, faded by an alpha amount.
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZValueColorizeAmounts.h"

#include <algorithm>

namespace {

uint8_t Largest(ZColor c) { return std::max({c.red, c.green, c.blue}); }

// n over c; c's alpha stays.
void Blend(ZColor& c, ZColor n) {
  const int32_t a = n.alpha;
  if (a == 0) return;
  if (a == 255) {
    c = ZColor(n.red, n.green, n.blue, c.alpha);
    return;
  }
  auto mix = [a](int32_t under, int32_t over) { return uint8_t((under * (255 - a) + over * a) / 256); };
  c = ZColor(mix(c.red, n.red), mix(c.green, n.green), mix(c.blue, n.blue), c.alpha);
}

// c tinted by t with amount k (0..255): t at c's value, blended over c.
void Tint(ZColor& c, ZColor t, int32_t k) {
  t.alpha = uint8_t(((t.alpha + 1) * k) / 256);
  uint8_t h, s, v;
  t.GetHSV(h, s, v);
  t.SetHSV(h, s, Largest(c));
  Blend(c, t);
}

// The HSV floor that keeps a tint visible on near-grey or near-black colours.
void RaiseSaturationAndValue(ZColor& c, uint8_t minValue) {
  uint8_t h, s, v;
  c.GetHSV(h, s, v);
  c.SetHSV(h, std::max<uint8_t>(s, 64), std::max(v, minValue));
}

} // namespace

namespace {

ZColor ShapeColor(ZStyle& style, ZControl* control) {
  ZColor c;
  uint8_t state = 0;
  if (control) control->GetDrawState(state);
  return style.GetColor(c, 1, control, state);
}

ZColor& Colorize(ZStyle& style, ZColor& out, ZControl* control, bool secondary) {
  const auto* amounts = dynamic_cast<const ZValueColorizeAmounts*>(control);
  int32_t k = amounts ? (secondary ? amounts->altColorizeAmount : amounts->colorizeAmount) : -1;
  int32_t j = amounts ? (secondary ? amounts->altAlphaAmount : amounts->alphaAmount) : -1;
  // 1, 2.
  if (k < 0) k = style.GetMetric(ZStyle::kMetricValueButtonColorize);
  out = ShapeColor(style, control);
  // 3.
  if (k > 0) {
    RaiseSaturationAndValue(out, 64);
    Tint(out, style.MainColors[3], k & 0xFF);
  }
  // 4.
  ZColor z;
  if (control) control->GetColorize(z);
  if (z.alpha != 0) {
    uint8_t hz, sz, vz, h, s, v;
    z.GetHSV(hz, sz, vz);
    out.GetHSV(h, s, v);
    z.SetHSV(hz, uint8_t(((sz + 1) * s) / 256), Largest(out));
    Blend(out, z);
  }
  // 5. The primary indicator keeps its alpha at amount 0.
  if (j != 0 || secondary) {
    if (j < 0) j = style.GetMetric(ZStyle::kMetricValueButtonAlpha);
    out.alpha = uint8_t(((out.alpha + 1) * (j & 0xFF)) / 256);
  }
  return out;
}

} // namespace

ZColor& ZStyle::ColorizeValue(ZColor& out, ZControl* control) { return Colorize(*this, out, control, false); }

ZColor& ZStyle::ColorizeValueAlt(ZColor& out, ZControl* control) { return Colorize(*this, out, control, true); }

ZColor& ZStyle::ColorizeBarMeter(ZColor& out, ZControl* control) {
  out = ShapeColor(*this, control);
  const int32_t k = GetMetric(kMetricBarMeterColorize) & 0xFF;
  if (k == 0) return out;
  RaiseSaturationAndValue(out, uint8_t(GetMetric(kMetricBarMeterMinLightness)));
  Tint(out, MainColors[0], k);
  return out;
}

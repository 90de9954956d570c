/*
 * Converts byte colours to and from hex text and HSV, and builds tinting, indexed colours and
 * category colours on that. Hue is a byte in which 256 steps make a full turn. GetHSV and SetHSV
 * work in integers, so a round trip can be slightly off: pure blue has hue 170 and comes back as
 * (0, 3, 255). Colorize reads both colours through GetHSV, mixes the parts and converts the result
 * back with SetHSV.
 */
#include "library/core/string/ZColor.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// A float channel value: nearest integer (ties to even), kept within a byte.
uint8_t Channel(float value) {
  const float rounded = std::nearbyint(value);
  // The negated test also sends NaN to 0, before the cast to a byte.
  if (!(rounded > 0.0f)) return 0;
  return rounded >= 255.0f ? 255 : uint8_t(rounded);
}

// Red, green and blue of one of the six hue sectors from the value, the lowest level p,
// the falling level q and the rising level t.
void SetFromSector(ZColor& c, int32_t sector, uint8_t v, uint8_t p, uint8_t q, uint8_t t) {
  const uint8_t rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  c.red = rgb[sector][0];
  c.green = rgb[sector][1];
  c.blue = rgb[sector][2];
}

struct CategoryRule {
  const char* name;
  ZColor color;
};

const CategoryRule kWholeNames[] = {
    {"Dynamics", ZColor(127, 93, 0)},    {"Distortion", ZColor(127, 0, 0)},    {"Modulation", ZColor(0, 73, 127)},
    {"Stereo", ZColor(0, 127, 125)},     {"Spectral", ZColor(127, 0, 50)},     {"Special", ZColor(127, 0, 0)},
    {"Synthesis", ZColor(127, 42, 110)}, {"Instrument", ZColor(127, 42, 110)}, {"Studio", ZColor(0, 73, 127)},
    {"Guitar", ZColor(127, 0, 0)},
};

// The first word found wins, so the order matters: "Delay FX" gets the colour of Delay, not of FX.
const CategoryRule kContainedWords[] = {
    {"Reverb", ZColor(114, 127, 0)},     {"Delay", ZColor(114, 127, 0)}, {"EQ", ZColor(0, 127, 27)},
    {"Generator", ZColor(127, 42, 110)}, {"Filter", ZColor(0, 127, 27)}, {"Saturation", ZColor(127, 0, 0)},
    {"Limit", ZColor(127, 0, 0)},        {"Time", ZColor(127, 42, 110)}, {"Pitch", ZColor(127, 0, 50)},
    {"FX", ZColor(127, 0, 0)},
};

} // namespace

ZString ZColor::ToString() const {
  return Format("{0x;02}{1x;02}{2x;02}{3x;02}").Arg(red).Arg(green).Arg(blue).Arg(alpha).GetResult();
}

// Reading stops at the first character that is not a hex digit and keeps the value so far. The
// text's length alone decides whether alpha is read. Shorter text fills from the blue end, so "FF"
// is blue 255, and empty text is opaque black.
ZColor ZColor::FromString(const ZString& text) {
  uint32_t v = 0;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const int32_t digit = HexValue(text.At(i));
    if (digit < 0) break;
    v = v * 16 + uint32_t(digit);
  }
  if (text.Length() == 8) return ZColor(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
  return ZColor(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255);
}

void ZColor::GetHSV(uint8_t& hue, uint8_t& saturation, uint8_t& value) const {
  const int32_t r = red, g = green, b = blue;
  const int32_t max = r > g ? (r > b ? r : b) : (g > b ? g : b);
  const int32_t min = r < g ? (r < b ? r : b) : (g < b ? g : b);
  value = uint8_t(max);
  // Greys must leave here: max - min is a divisor below, and so is max, which is 0 for black.
  if (max == min) {
    hue = 0;
    saturation = 0;
    return;
  }
  saturation = uint8_t((max - min) * 255 / max);
  // Six times the spread limits each quotient to -42..42, one sixth of a turn either side of red
  // (0), green (85) or blue (-86).
  const int32_t d = (max - min) * 6;
  int32_t h;
  if (max == r)
    h = (g - b) * 255 / d;
  else if (max == g)
    h = (b - r) * 255 / d + 85;
  else
    h = (r - g) * 255 / d - 86;
  // The mask wraps negative hues: blue's -86 becomes 170.
  hue = uint8_t(h & 0xFF);
}

void ZColor::SetHSV(uint8_t hue, uint8_t saturation, uint8_t value) {
  const int32_t h = hue, s = saturation, v = value;
  if (s == 0) {
    red = green = blue = value;
    return;
  }
  // h * 6 is at most 1530, so the sector stays within 0..5 and the low byte is the position inside
  // it.
  const int32_t sector = (h * 6) >> 8;
  const int32_t f = (h * 6) & 0xFF;
  // Using v + 1 lets the shift by 8 reach full scale: 256 * 255 >> 8 is 255.
  const uint8_t p = uint8_t(((v + 1) * (255 - s)) >> 8);
  const uint8_t q = uint8_t(((v + 1) * (255 - (((s + 1) * f) >> 8))) >> 8);
  const uint8_t t = uint8_t(((v + 1) * (255 - (((s + 1) * (255 - f)) >> 8))) >> 8);
  SetFromSector(*this, sector, value, p, q, t);
}

void ZColor::SetHSVFloat(float hue, float saturation, float value) {
  if (saturation == 0.0f || std::isnan(saturation)) {
    // Greys are truncated while coloured channels are rounded: 0.5 gives 127 here but 128 through
    // Channel.
    const float grey = std::trunc(value * 255.0f);
    red = green = blue = !(grey > 0.0f) ? 0 : grey >= 255.0f ? 255 : uint8_t(grey);
    return;
  }
  // A hue of exactly 1 gives 6 and is rejected as well, since the table has only sectors 0 to 5.
  const float x = hue * 6.0f;
  // Hues outside one turn (NaN too) leave the colour as it is.
  if (!(x >= 0.0f && x < 6.0f)) return;
  const int32_t sector = int32_t(x);
  const float f = x - float(sector);
  const uint8_t V = Channel(value * 255.0f);
  const uint8_t P = Channel((1.0f - saturation) * value * 255.0f);
  const uint8_t Q = Channel((1.0f - f * saturation) * value * 255.0f);
  const uint8_t T = Channel((1.0f - (1.0f - f) * saturation) * value * 255.0f);
  SetFromSector(*this, sector, V, P, Q, T);
}

// The alpha of params.color is the strength of the tint; this colour's own alpha is not changed.
void ZColor::Colorize(const ZColorizeParams& params) {
  const ZColor c = params.color;
  const uint32_t a = c.alpha;
  if (a == 0) return;
  uint8_t pH = 0, pS = 0, pV = 0, cH = 0, cS = 0, cV = 0;
  GetHSV(pH, pS, pV);
  c.GetHSV(cH, cS, cV);
  int32_t v = pV;
  if (params.adjustBrightness) {
    // A brightness cV near 128 changes little in all three cases. Case 0 scales towards black or
    // white, case 1 shifts by cV - 128, and case 2 weights that shift by the squared saturation,
    // so greys keep their brightness.
    switch (params.algorithm) {
      case 0: v = cV < 128 ? ((2 * cV + 1) * (pV + 1)) >> 8 : 255 - (((511 - 2 * cV) * (256 - pV)) >> 8); break;
      case 1: v = std::clamp(pV + cV - 128, 0, 255); break;
      case 2: v = std::clamp(pV + (cV - 128) * pS * pS / 32768, 0, 255); break;
      default: break;
    }
  }
  // The product keeps greys grey: with pS = 0 it is cS >> 8, which is 0.
  const uint8_t s = params.useColorSaturation ? cS : uint8_t(((pS + 1) * cS) >> 8);
  ZColor n = c;
  n.SetHSV(cH, s, uint8_t(v));
  // Full strength needs its own path, because the blend below divides by 256 and would turn 255
  // into 254.
  if (a == 255) {
    red = n.red;
    green = n.green;
    blue = n.blue;
    return;
  }
  red = uint8_t((red * (255 - a) + n.red * a) >> 8);
  green = uint8_t((green * (255 - a) + n.green * a) >> 8);
  blue = uint8_t((blue * (255 - a) + n.blue * a) >> 8);
}

ZColor ColorForIndex(int32_t index, uint8_t saturation, uint8_t value) {
  // 64 bits keep i * 47 from overflowing for large indexes.
  const int64_t i = index < 0 ? 0 : index;
  ZColor c(0, 0, 0, 255);
  // Indexes 0, 1 and 2 get hues 255, 208 and 161. As 47 is odd, 256 successive indexes get
  // different hues.
  c.SetHSV(uint8_t(255 - (i * 47) % 256), saturation, value);
  return c;
}

ZColor GetCategoryColor(const ZString& name) {
  for (const CategoryRule& rule : kWholeNames) {
    if (CompareTextNoCase(name, ZString(rule.name)) == 0) return rule.color;
  }
  for (const CategoryRule& rule : kContainedWords) {
    if (name.Find(ZString(rule.name)) >= 0) return rule.color;
  }
  return kDefaultCategoryColor;
}

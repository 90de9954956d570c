// ZBlendOp.h
//
// The blend operators of the software drawer: one type per blend operation 1..26 (Copy,
// 12, is a store, ZBlendStoreCopy). An operator holds the drawing colour. Apply blends it
// into one pixel at a coverage, with the weight w = (coverage x (alpha + 1)) >> 8;
// ApplySource blends a picture sample instead, with w = (blit alpha x (sample alpha + 1))
// >> 8, the blit alpha being the operator colour's alpha byte (its other bytes take no
// part). Both rest on the type's static Blend (pixel, colour channels, w), which the
// kernels inline in their loops, so every kernel gives exactly these pixels.
//
// The mixed operations form a value f per channel (s the colour's, d the pixel's) and
// store f at w = 255, leave d at w = 0, else ((255 - w) d + w f) >> 8: the two shortcuts are
// part of the result. Add, Subtract, Lighten, Darken, LightenByContrast and
// DarkenByContrast fold w in and store directly. The pixel's alpha byte stays, except
// Overlay (alpha min(255, pixel alpha + w); a pixel of alpha 0 becomes the colour with
// alpha w outright) and Average (that same rule for alpha-0 pixels).
//
//   ZBlendOpAdd add{ZColor::FromValue(0x80FF0000)};
//   add.Apply(bitmap, 3, 4, 255);     // red + 128 (at most 255), green and blue kept
//
// No clipping and no bounds test: callers pass positions inside the clip rectangle. No
// allocation, no virtual dispatch; any thread that owns the bitmap.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/graphics/ZBitmap.h"

#include <cstdint>

namespace zblend {

constexpr uint32_t kAlphaMask = 0xFF000000u;
constexpr uint32_t kColorMask = 0x00FFFFFFu;

constexpr uint32_t Channel(uint32_t v, int shift) { return (v >> shift) & 255u; }
constexpr uint32_t Weight(uint32_t coverage, uint32_t alpha) { return (coverage * (alpha + 1)) >> 8; }
constexpr uint32_t MixValue(uint32_t d, uint32_t f, uint32_t w) { return ((255 - w) * d + w * f) >> 8; }
constexpr uint32_t Max3(uint32_t v) {
  const uint32_t b = v & 255u, g = (v >> 8) & 255u, r = (v >> 16) & 255u;
  const uint32_t m = b > g ? b : g;
  return m > r ? m : r;
}

// The mixed rule with f(s, d) per channel; alpha kept. Written with selects rather than
// early exits so loops over a span with one weight vectorise.
template <class F>
inline void MixChannels(uint32_t* pixel, uint32_t c, uint32_t w, F f) {
  const uint32_t p = *pixel;
  const uint32_t pb = p & 255u, pg = (p >> 8) & 255u, pr = (p >> 16) & 255u;
  const uint32_t b = f(c & 255u, pb);
  const uint32_t g = f((c >> 8) & 255u, pg);
  const uint32_t r = f((c >> 16) & 255u, pr);
  const uint32_t mixed = (p & kAlphaMask) | (w == 255 ? r : MixValue(pr, r, w)) << 16 |
                         (w == 255 ? g : MixValue(pg, g, w)) << 8 | (w == 255 ? b : MixValue(pb, b, w));
  *pixel = w == 0 ? p : mixed;
}

// The direct rule: each channel := f(s, d), alpha kept.
template <class F>
inline void DirectChannels(uint32_t* pixel, uint32_t c, F f) {
  const uint32_t p = *pixel;
  *pixel = (p & kAlphaMask) | f((c >> 16) & 255u, (p >> 16) & 255u) << 16 | f((c >> 8) & 255u, (p >> 8) & 255u) << 8 |
           f(c & 255u, p & 255u);
}

// The mix of a whole new colour's channels into the pixel (the hue, saturation and value
// operations).
inline void MixColor(uint32_t* pixel, uint32_t color, uint32_t w) {
  MixChannels(pixel, color, w, [](uint32_t s, uint32_t) { return s; });
}

inline uint32_t Modulate(uint32_t s, uint32_t d) { return (s * (d + 1)) >> 8; }
inline uint32_t Screen(uint32_t s, uint32_t d) { return 255 - (((256 - d) * (255 - s)) >> 8); }

inline ZColor HSVColor(uint8_t h, uint8_t s, uint8_t v) {
  ZColor out;
  out.SetHSV(h, s, v);
  return out;
}

} // namespace zblend

// The common entry points of an operator type Op with a static Blend(pixel, c, w).
template <class Op>
struct ZBlendOpBase {
  ZColor Color;

  constexpr ZBlendOpBase() = default;
  constexpr explicit ZBlendOpBase(ZColor color) : Color(color) {}

  // The colour at coverage k into pixel (x, y).
  void Apply(ZBitmap& target, int32_t x, int32_t y, uint8_t coverage) const {
    Op::Blend(target.PixelAt(x, y), Color.GetValue(), zblend::Weight(coverage, Color.alpha));
  }
  // The sample (0xAARRGGBB) at the blit alpha (Color.alpha) into pixel (x, y).
  void ApplySource(ZBitmap& target, int32_t x, int32_t y, uint32_t sample) const {
    Op::Blend(target.PixelAt(x, y), sample, zblend::Weight(Color.alpha, sample >> 24));
  }
  // The weight of a coverage, and of a sample, for kernels that blend pointers directly.
  uint32_t CoverageWeight(uint32_t coverage) const { return zblend::Weight(coverage, Color.alpha); }
  uint32_t SampleWeight(uint32_t sample) const { return zblend::Weight(Color.alpha, sample >> 24); }
};

#define Z_DECLARE_BLEND_OP(Name, Number)                       \
  struct Name : ZBlendOpBase<Name> {                           \
    static constexpr int32_t kOperation = Number;              \
    using ZBlendOpBase<Name>::ZBlendOpBase;                    \
    static void Blend(uint32_t* pixel, uint32_t c, uint32_t w); \
  }

Z_DECLARE_BLEND_OP(ZBlendOpAlphaBlend, 1);
Z_DECLARE_BLEND_OP(ZBlendOpCombine, 2);
Z_DECLARE_BLEND_OP(ZBlendOpModulate, 3);
Z_DECLARE_BLEND_OP(ZBlendOpScreen, 4);
Z_DECLARE_BLEND_OP(ZBlendOpModulateScreen, 5);
Z_DECLARE_BLEND_OP(ZBlendOpScreenModulate, 6);
Z_DECLARE_BLEND_OP(ZBlendOpColor, 7);
Z_DECLARE_BLEND_OP(ZBlendOpColorWithSaturation, 8);
Z_DECLARE_BLEND_OP(ZBlendOpColorMulSaturation, 9);
Z_DECLARE_BLEND_OP(ZBlendOpCopyS, 10);
Z_DECLARE_BLEND_OP(ZBlendOpCopyV, 11);
Z_DECLARE_BLEND_OP(ZBlendStoreCopy, 12);
Z_DECLARE_BLEND_OP(ZBlendOpOverlay, 13);
Z_DECLARE_BLEND_OP(ZBlendOpInvert, 14);
Z_DECLARE_BLEND_OP(ZBlendOpAdd, 15);
Z_DECLARE_BLEND_OP(ZBlendOpSubtract, 16);
Z_DECLARE_BLEND_OP(ZBlendOpAverage, 17);
Z_DECLARE_BLEND_OP(ZBlendOpMin, 18);
Z_DECLARE_BLEND_OP(ZBlendOpMax, 19);
Z_DECLARE_BLEND_OP(ZBlendOpLighten, 20);
Z_DECLARE_BLEND_OP(ZBlendOpDarken, 21);
Z_DECLARE_BLEND_OP(ZBlendOpDifference, 22);
Z_DECLARE_BLEND_OP(ZBlendOpIncContrast, 23);
Z_DECLARE_BLEND_OP(ZBlendOpDecContrast, 24);
Z_DECLARE_BLEND_OP(ZBlendOpLightenByContrast, 25);
Z_DECLARE_BLEND_OP(ZBlendOpDarkenByContrast, 26);

#undef Z_DECLARE_BLEND_OP

// Every operator type in operation order, for the kernel files' instantiation lists:
// X(type) for each.
#define Z_FOR_EACH_BLEND_OP(X)                                                                                   \
  X(ZBlendOpAlphaBlend) X(ZBlendOpCombine) X(ZBlendOpModulate) X(ZBlendOpScreen) X(ZBlendOpModulateScreen)      \
  X(ZBlendOpScreenModulate) X(ZBlendOpColor) X(ZBlendOpColorWithSaturation) X(ZBlendOpColorMulSaturation)      \
  X(ZBlendOpCopyS) X(ZBlendOpCopyV) X(ZBlendStoreCopy) X(ZBlendOpOverlay) X(ZBlendOpInvert) X(ZBlendOpAdd)     \
  X(ZBlendOpSubtract) X(ZBlendOpAverage) X(ZBlendOpMin) X(ZBlendOpMax) X(ZBlendOpLighten) X(ZBlendOpDarken)     \
  X(ZBlendOpDifference) X(ZBlendOpIncContrast) X(ZBlendOpDecContrast) X(ZBlendOpLightenByContrast)             \
  X(ZBlendOpDarkenByContrast)

// Calls f(ZBlendOpTag<Op>{}) with the operator type of blend operation op; false (and no
// call) for 0 and anything outside 1..26.
template <class Op>
struct ZBlendOpTag {
  using Type = Op;
};

template <class F>
inline bool ZVisitBlendOp(int32_t op, F&& f) {
  switch (op) {
    case 1: f(ZBlendOpTag<ZBlendOpAlphaBlend>{}); return true;
    case 2: f(ZBlendOpTag<ZBlendOpCombine>{}); return true;
    case 3: f(ZBlendOpTag<ZBlendOpModulate>{}); return true;
    case 4: f(ZBlendOpTag<ZBlendOpScreen>{}); return true;
    case 5: f(ZBlendOpTag<ZBlendOpModulateScreen>{}); return true;
    case 6: f(ZBlendOpTag<ZBlendOpScreenModulate>{}); return true;
    case 7: f(ZBlendOpTag<ZBlendOpColor>{}); return true;
    case 8: f(ZBlendOpTag<ZBlendOpColorWithSaturation>{}); return true;
    case 9: f(ZBlendOpTag<ZBlendOpColorMulSaturation>{}); return true;
    case 10: f(ZBlendOpTag<ZBlendOpCopyS>{}); return true;
    case 11: f(ZBlendOpTag<ZBlendOpCopyV>{}); return true;
    case 12: f(ZBlendOpTag<ZBlendStoreCopy>{}); return true;
    case 13: f(ZBlendOpTag<ZBlendOpOverlay>{}); return true;
    case 14: f(ZBlendOpTag<ZBlendOpInvert>{}); return true;
    case 15: f(ZBlendOpTag<ZBlendOpAdd>{}); return true;
    case 16: f(ZBlendOpTag<ZBlendOpSubtract>{}); return true;
    case 17: f(ZBlendOpTag<ZBlendOpAverage>{}); return true;
    case 18: f(ZBlendOpTag<ZBlendOpMin>{}); return true;
    case 19: f(ZBlendOpTag<ZBlendOpMax>{}); return true;
    case 20: f(ZBlendOpTag<ZBlendOpLighten>{}); return true;
    case 21: f(ZBlendOpTag<ZBlendOpDarken>{}); return true;
    case 22: f(ZBlendOpTag<ZBlendOpDifference>{}); return true;
    case 23: f(ZBlendOpTag<ZBlendOpIncContrast>{}); return true;
    case 24: f(ZBlendOpTag<ZBlendOpDecContrast>{}); return true;
    case 25: f(ZBlendOpTag<ZBlendOpLightenByContrast>{}); return true;
    case 26: f(ZBlendOpTag<ZBlendOpDarkenByContrast>{}); return true;
    default: return false;
  }
}

// The per-pixel steps.

inline void ZBlendOpAlphaBlend::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::MixChannels(pixel, c, w, [](uint32_t s, uint32_t) { return s; });
}

inline void ZBlendOpCombine::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::MixChannels(pixel, c, w, [](uint32_t s, uint32_t d) {
    return d >= 128 ? 255 - (((255 - s) * (512 - 2 * d)) >> 8) : 2 * ((s * (d + 1)) >> 8);
  });
}

inline void ZBlendOpModulate::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::MixChannels(pixel, c, w, zblend::Modulate);
}

inline void ZBlendOpScreen::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::MixChannels(pixel, c, w, zblend::Screen);
}

inline void ZBlendOpModulateScreen::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::MixChannels(pixel, c, w, [](uint32_t s, uint32_t d) {
    const uint32_t mod = zblend::Modulate(s, d), scr = zblend::Screen(s, d);
    return d == 255 ? scr : d == 0 ? mod : (mod * (255 - d) + scr * d) >> 8;
  });
}

inline void ZBlendOpScreenModulate::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::MixChannels(pixel, c, w, [](uint32_t s, uint32_t d) {
    const uint32_t mod = zblend::Modulate(s, d), scr = zblend::Screen(s, d);
    return d == 0 ? scr : d == 255 ? mod : (mod * d + scr * (255 - d)) >> 8;
  });
}

inline void ZBlendOpColor::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  if (w == 0) return;
  uint8_t ch, cs, cv, ph, ps, pv;
  ZColor::FromValue(c).GetHSV(ch, cs, cv);
  ZColor::FromValue(*pixel).GetHSV(ph, ps, pv);
  zblend::MixColor(pixel, zblend::HSVColor(ch, ps, pv).GetValue(), w);
}

inline void ZBlendOpColorWithSaturation::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  if (w == 0) return;
  uint8_t ch, cs, cv;
  ZColor::FromValue(c).GetHSV(ch, cs, cv);
  zblend::MixColor(pixel, zblend::HSVColor(ch, cs, uint8_t(zblend::Max3(*pixel))).GetValue(), w);
}

inline void ZBlendOpColorMulSaturation::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  if (w == 0) return;
  uint8_t ch, cs, cv, ph, ps, pv;
  ZColor::FromValue(c).GetHSV(ch, cs, cv);
  ZColor::FromValue(*pixel).GetHSV(ph, ps, pv);
  const uint8_t s = uint8_t((uint32_t(ps) * (uint32_t(cs) + 1)) >> 8);
  zblend::MixColor(pixel, zblend::HSVColor(ch, s, uint8_t(zblend::Max3(*pixel))).GetValue(), w);
}

inline void ZBlendOpCopyS::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  if (w == 0) return;
  uint8_t ch, cs, cv, ph, ps, pv;
  ZColor::FromValue(c).GetHSV(ch, cs, cv);
  ZColor::FromValue(*pixel).GetHSV(ph, ps, pv);
  zblend::MixColor(pixel, zblend::HSVColor(ph, cs, pv).GetValue(), w);
}

inline void ZBlendOpCopyV::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  if (w == 0) return;
  uint8_t ch, cs, cv, ph, ps, pv;
  ZColor::FromValue(c).GetHSV(ch, cs, cv);
  ZColor::FromValue(*pixel).GetHSV(ph, ps, pv);
  zblend::MixColor(pixel, zblend::HSVColor(ph, ps, cv).GetValue(), w);
}

inline void ZBlendStoreCopy::Blend(uint32_t* pixel, uint32_t c, uint32_t w) { *pixel = (c & zblend::kColorMask) | w << 24; }

inline void ZBlendOpOverlay::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  const uint32_t a = *pixel >> 24;
  if (a == 0) {
    *pixel = (c & zblend::kColorMask) | w << 24;
    return;
  }
  if (w == 0) return;
  zblend::MixChannels(pixel, c, w, [](uint32_t s, uint32_t) { return s; });
  const uint32_t sum = a + w;
  *pixel = (*pixel & zblend::kColorMask) | (sum > 255 ? 255u : sum) << 24;
}

inline void ZBlendOpInvert::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::MixChannels(pixel, c, w, [](uint32_t, uint32_t d) { return 255 - d; });
}

inline void ZBlendOpAdd::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::DirectChannels(pixel, c, [w](uint32_t s, uint32_t d) {
    const uint32_t v = d + ((w * (s + 1)) >> 8);
    return v > 255 ? 255u : v;
  });
}

inline void ZBlendOpSubtract::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::DirectChannels(pixel, c, [w](uint32_t s, uint32_t d) {
    const uint32_t k = (w * (s + 1)) >> 8;
    return d > k ? d - k : 0u;
  });
}

inline void ZBlendOpAverage::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  if ((*pixel >> 24) == 0) {
    *pixel = (c & zblend::kColorMask) | w << 24;
    return;
  }
  zblend::MixChannels(pixel, c, w, [](uint32_t s, uint32_t d) { return (s + d) >> 1; });
}

inline void ZBlendOpMin::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::MixChannels(pixel, c, w, [](uint32_t s, uint32_t d) { return s < d ? s : d; });
}

inline void ZBlendOpMax::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::MixChannels(pixel, c, w, [](uint32_t s, uint32_t d) { return s > d ? s : d; });
}

inline void ZBlendOpLighten::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  const uint32_t m = zblend::Max3(*pixel);
  const uint32_t k = zblend::Max3(c);
  const uint32_t sum = m + ((w * (k + 1)) >> 8);
  const uint32_t o = sum > 255 ? 255u : sum;
  if (m == 0) {
    *pixel = (*pixel & zblend::kAlphaMask) | o << 16 | o << 8 | o;
    return;
  }
  zblend::DirectChannels(pixel, c, [m, o](uint32_t, uint32_t d) { return (d * o) / m; });
}

inline void ZBlendOpDarken::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  const uint32_t m = zblend::Max3(*pixel);
  if (m == 0) {
    *pixel &= zblend::kAlphaMask;
    return;
  }
  const uint32_t k = zblend::Max3(c);
  const uint32_t e = (w * (256 - k)) >> 8;
  const uint32_t o = m > e ? m - e : 0u;
  zblend::DirectChannels(pixel, c, [m, o](uint32_t, uint32_t d) { return (d * o) / m; });
}

inline void ZBlendOpDifference::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::MixChannels(pixel, c, w, [](uint32_t s, uint32_t d) { return s > d ? s - d : 0u; });
}

inline void ZBlendOpIncContrast::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::MixChannels(pixel, c, w, [](uint32_t s, uint32_t d) {
    int32_t t = ((int32_t(d) - 127) * (4335 - 16 * int32_t(s))) / 255;
    t = t < -127 ? -127 : t > 128 ? 128 : t;
    return uint32_t(127 + t);
  });
}

inline void ZBlendOpDecContrast::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::MixChannels(pixel, c, w, [](uint32_t s, uint32_t d) {
    return uint32_t(127 + (int32_t(s) * (int32_t(d) - 127)) / 255);
  });
}

inline void ZBlendOpLightenByContrast::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::DirectChannels(pixel, c, [w](uint32_t s, uint32_t d) {
    const uint32_t m = (w * (s + 1)) >> 8;
    if (m == 255) return 255u;
    const uint32_t v = (d * 255) / (255 - m);
    return v > 255 ? 255u : v;
  });
}

inline void ZBlendOpDarkenByContrast::Blend(uint32_t* pixel, uint32_t c, uint32_t w) {
  zblend::DirectChannels(pixel, c, [w](uint32_t s, uint32_t d) {
    const int32_t m = int32_t((w * (256 - s)) >> 8);
    if (m == 255) return 0u;
    const int32_t v = ((int32_t(d) - m) * 255) / (255 - m);
    return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
  });
}

// A run of pixels at one colour and weight: the operator per pixel, or for AlphaBlend, Add
// and Subtract the vector copies of the same step (ZBlendSpan.h).
template <class Op>
inline void ZBlendSpanT(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  for (int64_t i = 0; i < count; ++i) Op::Blend(pixels + i, color, w);
}

void BlendSpanAlphaBlendDispatched(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);

template <>
inline void ZBlendSpanT<ZBlendOpAlphaBlend>(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  BlendSpanAlphaBlendDispatched(pixels, count, color, w);
}

void BlendSpanAddDispatched(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);
void BlendSpanSubtractDispatched(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);

template <>
inline void ZBlendSpanT<ZBlendOpAdd>(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  BlendSpanAddDispatched(pixels, count, color, w);
}

template <>
inline void ZBlendSpanT<ZBlendOpSubtract>(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  BlendSpanSubtractDispatched(pixels, count, color, w);
}

// A run of samples at one blit alpha (the blits' inner loop): ApplySource per pixel, or for
// AlphaBlend the vector copies of the same step.
template <class Op>
inline void ZBlendSamplesT(uint32_t* pixels, const uint32_t* samples, int64_t count, const Op& op) {
  for (int64_t i = 0; i < count; ++i) Op::Blend(pixels + i, samples[i], op.SampleWeight(samples[i]));
}

void BlendSamplesAlphaBlendDispatched(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga);

template <>
inline void ZBlendSamplesT<ZBlendOpAlphaBlend>(uint32_t* pixels, const uint32_t* samples, int64_t count,
                                               const ZBlendOpAlphaBlend& op) {
  BlendSamplesAlphaBlendDispatched(pixels, samples, count, op.Color.alpha);
}

void BlendSamplesAddDispatched(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga);

template <>
inline void ZBlendSamplesT<ZBlendOpAdd>(uint32_t* pixels, const uint32_t* samples, int64_t count,
                                        const ZBlendOpAdd& op) {
  BlendSamplesAddDispatched(pixels, samples, count, op.Color.alpha);
}

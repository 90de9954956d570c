// ZColor.h
//
// The framework's 32-bit colour: blue, green, red, alpha in memory, so the value read as
// a little-endian word is 0xAARRGGBB. Its text form is eight hexadecimal digits RRGGBBAA;
// six digits read as an opaque colour. HSV forms in bytes (hue 0-255 for the full circle:
// red 0, green 85, blue 170) and in floats (hue 0 to below 1).
//
//   ZColor orange(255, 128, 0);
//   orange.ToString();                       // "FF8000FF"
//   ZColor::FromString("ff8000") == orange   // true
//   GetCategoryColor("Stereo Delay");        // the delay colour
//
// A plain value; ToString and GetCategoryColor allocate, nothing throws.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

struct ZColorizeParams;

struct ZColor {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t alpha = 0;

  constexpr ZColor() = default;
  constexpr ZColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : blue(b), green(g), red(r), alpha(a) {}

  // The colour as the word 0xAARRGGBB and back.
  constexpr uint32_t GetValue() const {
    return uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
  }
  static constexpr ZColor FromValue(uint32_t argb) {
    return ZColor(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
  }

  // "RRGGBBAA", upper-case.
  ZString ToString() const;
  // Hexadecimal digits from the start of the text up to the first other character (only
  // the last eight count). A text of exactly 8 characters is RRGGBBAA, any other length
  // RRGGBB with alpha 255. No "#" prefix.
  static ZColor FromString(const ZString& text);

  void GetHSV(uint8_t& hue, uint8_t& saturation, uint8_t& value) const;
  // Alpha stays.
  void SetHSV(uint8_t hue, uint8_t saturation, uint8_t value);
  // Alpha stays; a hue outside 0 to below 1 leaves the colour unchanged.
  void SetHSVFloat(float hue, float saturation, float value);
  // Recolours this colour with the hue of the parameters' colour (see ZColorizeParams),
  // mixed in by that colour's alpha; this colour's alpha stays.
  void Colorize(const ZColorizeParams& params);

  constexpr bool operator==(const ZColor&) const = default;
};

// How ZColor::Colorize recolours: the new colour has `color`'s hue; its saturation is
// `color`'s (useColorSaturation) or the pixel's scaled by it; its value is the pixel's, or
// with adjustBrightness changed by `color`'s value: algorithm 0 "Full brightness"
// (darken like a multiplication below 128, lighten like a screen above), 1 "Linear
// brightness" (value + colour value - 128), 2 "Brightness only saturated" (the same,
// scaled by the square of the pixel's saturation); other algorithms keep the value.
struct ZColorizeParams {
  ZColor color;
  bool useColorSaturation = false;
  bool adjustBrightness = false;
  int32_t algorithm = 0;
};

// An opaque colour for a numbered item (modulators, graph entries): hue 255 minus the low
// byte of index x 47 (a negative index counts as 0), with the saturation and value.
ZColor ColorForIndex(int32_t index, uint8_t saturation, uint8_t value);

// The colour the interface gives a module or parameter category: whole names first
// ("Dynamics", "Modulation", ... letter case and accents ignored), then names containing
// a word ("Reverb", "Delay", "EQ", ...), else kDefaultCategoryColor.
ZColor GetCategoryColor(const ZString& name);

// What GetCategoryColor gives an unknown name; callers test for it to read the name as a
// colour text instead.
inline constexpr ZColor kDefaultCategoryColor(79, 108, 127);

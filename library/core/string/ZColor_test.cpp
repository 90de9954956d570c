/*
 * Pins the colour type to fixed expected values: text forms, byte and float HSV, category colours,
 * recolouring and index colours. Several tests walk a table with EXPECT checks, so a failing row
 * does not stop the later ones. The hue-mixing and index tests build their expected colours with
 * SetHSV and therefore rest on the HSV tests before them.
 */
#include "library/core/string/ZColor.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>

// Lets gtest print a colour in failure messages. It stands outside the unnamed namespace because
// argument-dependent lookup searches ZColor's own namespace, the global one. The int casts make
// the channels print as numbers; a uint8_t would be streamed as a character.
void PrintTo(const ZColor& c, std::ostream* os) {
  *os << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ", " << int(c.alpha) << ")";
}

namespace {

TEST(ZColor, TextForms) {
  const ZColor orange(255, 128, 0);
  EXPECT_EQ(orange.ToString(), "FF8000FF");
  // Small channels keep their leading zero and alpha comes last: 1, 2, 171, 0 give 01 02 AB 00.
  EXPECT_EQ(ZColor(1, 2, 171, 0).ToString(), "0102AB00");
  EXPECT_EQ(orange.GetValue(), 0xFFFF8000u);
  EXPECT_EQ(ZColor::FromValue(0x80102030u), ZColor(0x10, 0x20, 0x30, 0x80));

  // The two "#" rows differ only in length. The "#" ends the digits at once, so the value is 0 in
  // both; with 8 characters alpha is read from that 0, with 7 it is set to 255.
  const struct {
    const char* text;
    ZColor color;
  } cases[] = {
      {"FF8000FF", orange},
      {"ff8000", orange},
      {"FF8000  ", ZColor(0, 255, 128, 0)}, // eight characters: the six digits read as RRGGBBAA
      {"#FF8000", ZColor(0, 0, 0, 255)},
      {"#FF80000", ZColor(0, 0, 0, 0)},
      {"", ZColor(0, 0, 0, 255)},
      {"12345678ab", ZColor(0x56, 0x78, 0xAB, 255)}, // only the last eight digits count
      {"80ff00 light", ZColor(0x80, 0xFF, 0x00, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(ZColor::FromString(c.text), c.color) << c.text;
  EXPECT_EQ(ZColor::FromString(ZString(u"00ff00ff")), ZColor(0, 255, 0, 255));
}

TEST(ZColor, ByteHsv) {
  // Grey and black have no hue and are expected to report 0. Red with a little blue lies just
  // short of the full circle and must give 255, not wrap to 0.
  const struct {
    ZColor color;
    uint8_t h, s, v;
  } cases[] = {
      {ZColor(255, 0, 0), 0, 255, 255},   {ZColor(0, 255, 0), 85, 255, 255},   {ZColor(0, 0, 255), 170, 255, 255},
      {ZColor(128, 128, 128), 0, 0, 128}, {ZColor(255, 0, 10), 255, 255, 255}, {ZColor(0, 0, 0), 0, 0, 0},
  };
  for (const auto& c : cases) {
    uint8_t h = 1, s = 1, v = 1;
    c.color.GetHSV(h, s, v);
    EXPECT_EQ(int(h), c.h);
    EXPECT_EQ(int(s), c.s);
    EXPECT_EQ(int(v), c.v);
  }

  // Alpha 77 has to survive each SetHSV call below.
  ZColor color(1, 2, 3, 77);
  color.SetHSV(0, 255, 255);
  EXPECT_EQ(color, ZColor(255, 0, 0, 77));
  color.SetHSV(85, 255, 255);
  EXPECT_EQ(color, ZColor(1, 255, 0, 77));
  // With saturation 0 the hue has no effect: all three channels equal the value.
  color.SetHSV(200, 0, 99);
  EXPECT_EQ(color, ZColor(99, 99, 99, 77));
  // Every hue of a full colour comes back within a step of itself.
  for (int hue = 0; hue < 256; ++hue) {
    color.SetHSV(uint8_t(hue), 255, 255);
    uint8_t h, s, v;
    color.GetHSV(h, s, v);
    // The difference is taken modulo 256 and then read as signed, because hue is a circle: hue 255
    // coming back as 0 gives -255, which becomes 1, a distance of one step.
    EXPECT_LE(std::abs(int8_t(uint8_t(h - hue))), 2) << hue;
    EXPECT_EQ(int(v), 255) << hue;
  }
}

TEST(ZColor, FloatHsv) {
  ZColor color(10, 20, 30, 40);
  // 1.0 is already outside the accepted hue range, so this call and the next one with -0.5 must
  // change nothing.
  color.SetHSVFloat(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(color, ZColor(10, 20, 30, 40));
  color.SetHSVFloat(-0.5f, 1.0f, 1.0f);
  EXPECT_EQ(color, ZColor(10, 20, 30, 40));
  color.SetHSVFloat(0.5f, 1.0f, 1.0f);
  EXPECT_EQ(color, ZColor(0, 255, 255, 40));
  color.SetHSVFloat(0.0f, 0.5f, 1.0f);
  EXPECT_EQ(color, ZColor(255, 128, 128, 40)); // 127.5 rounds to even
  // Saturation 0 again ignores the hue. Here 0.5 * 255 = 127.5 is expected as 127, while the
  // coloured case above expects 128.
  color.SetHSVFloat(0.3f, 0.0f, 0.5f);
  EXPECT_EQ(color, ZColor(127, 127, 127, 40));
}

TEST(ZColor, CategoryColors) {
  const ZColor reverb(114, 127, 0);
  // "Stereo Delay" holds two known words and must take the delay colour, which equals the reverb
  // one, although "Stereo" alone has its own.
  const struct {
    const char* name;
    ZColor color;
  } cases[] = {
      {"Dynamics", ZColor(127, 93, 0)},
      {"dynamics", ZColor(127, 93, 0)},
      {"DYN\xc3\x81MICS", ZColor(127, 93, 0)}, // accents ignored
      {"Modulation", ZColor(0, 73, 127)},
      {"Reverb Hall", reverb},
      {"hall reverb", reverb},
      {"Stereo Delay", reverb},
      {"Stereo", ZColor(0, 127, 125)},
      {"Graphic EQ", ZColor(0, 127, 27)},
      {"Multi FX", ZColor(127, 0, 0)},
      {"Chorus", kDefaultCategoryColor},
      {"", kDefaultCategoryColor},
  };
  // The names are decoded from UTF-8 so that the two bytes C3 81 become one accented letter before
  // the comparison.
  for (const auto& c : cases) EXPECT_EQ(GetCategoryColor(ZStringOfUtf8(c.name)), c.color) << c.name;
  EXPECT_EQ(kDefaultCategoryColor, ZColor(79, 108, 127, 255));
}

// The value (brightest channel) a colorize gives a pixel, by algorithm and colour value.
TEST(ZColor, ColorizeBrightnessAlgorithms) {
  struct Case {
    int32_t algorithm;
    uint8_t colorValue;
    ZColor pixel;
    uint8_t value;
  };
  const ZColor value200(200, 100, 50), value100(100, 100, 100), value0(0, 0, 0), value255(255, 255, 255);
  // Algorithm 1 adds the offset from 128 and stops at 0: 100 + 200 - 128 = 172, while 50 + 20 -
  // 128 = -58 gives 0. The unknown algorithm 7 keeps the pixel's value.
  const Case cases[] = {
      {0, 64, value200, 101},  {0, 192, value100, 178}, {0, 128, value100, 100}, {0, 0, value255, 1},
      {0, 255, value0, 254},   {1, 200, value100, 172}, {1, 20, ZColor(50, 50, 50), 0},
      // Only saturated pixels move: grey keeps its value, full saturation nearly twice
      // the colour's offset, saturation 127 (value 100) a quarter of it.
      {2, 255, ZColor(100, 0, 0), 255}, {2, 255, ZColor(100, 50, 50), 162}, {2, 255, value100, 100},
      {7, 255, value100, 100},
  };
  for (const Case& c : cases) {
    ZColor pixel = c.pixel;
    pixel.alpha = 99;
    // A colour with only red set has that channel as its HSV value, and its default alpha of 255
    // applies the result in full. Hue and saturation do not matter here, since only the brightest
    // channel is compared.
    pixel.Colorize(ZColorizeParams{ZColor(c.colorValue, 0, 0), false, true, c.algorithm});
    EXPECT_EQ(std::max({pixel.red, pixel.green, pixel.blue}), c.value) << c.algorithm << " " << int(c.colorValue);
    EXPECT_EQ(pixel.alpha, 99);
  }
}

TEST(ZColor, ColorizeTakesTheHueAndMixesByAlpha) {
  uint8_t h = 0, s = 0, v = 0;
  ZColor(0, 0, 255).GetHSV(h, s, v);
  EXPECT_EQ(h, 170);
  EXPECT_EQ(s, 255);
  ZColor(200, 100, 50).GetHSV(h, s, v);
  EXPECT_EQ(v, 200);
  EXPECT_EQ(s, 191);
  // Both flags off: the colour's hue with the pixel's value and its saturation scaled.
  ZColor pixel(200, 100, 50, 7);
  pixel.Colorize(ZColorizeParams{ZColor(0, 0, 255), false, false, 0});
  ZColor expected(0, 0, 0, 7);
  // The pixel's saturation 191 scaled by the colour's 255 is (192 * 255) >> 8 = 191, so a fully
  // saturated colour leaves it as it was.
  expected.SetHSV(170, ((191 + 1) * 255) >> 8, 200);
  EXPECT_EQ(pixel, expected);
  // Alpha 0 leaves the pixel; alpha 128 mixes halfway.
  ZColor kept(200, 100, 50);
  // All options are on here, to show that alpha 0 overrides them.
  kept.Colorize(ZColorizeParams{ZColor(0, 0, 255, 0), true, true, 2});
  EXPECT_EQ(kept, ZColor(200, 100, 50));
  ZColor half(200, 100, 50);
  half.Colorize(ZColorizeParams{ZColor(0, 0, 255, 128), false, false, 0});
  // The weights 127 and 128 add up to 255 but the shift divides by 256, so a mix can come out one
  // lower: 200 with 200 gives 51000 >> 8 = 199.
  EXPECT_EQ(half.red, uint8_t((200 * 127 + expected.red * 128) >> 8));
  EXPECT_EQ(half.blue, uint8_t((50 * 127 + expected.blue * 128) >> 8));
}

TEST(ZColor, ColorForIndexSpreadsHues) {
  // Each step lowers the hue by 47, starting from 255; the sixth value, 20, is the last before the
  // hue wraps.
  const uint8_t hues[] = {255, 208, 161, 114, 67, 20};
  for (int32_t i = 0; i < 6; ++i) {
    ZColor expected(0, 0, 0, 255);
    expected.SetHSV(hues[i], 200, 180);
    EXPECT_EQ(ColorForIndex(i, 200, 180), expected) << i;
  }
  EXPECT_EQ(ColorForIndex(-5, 200, 180), ColorForIndex(0, 200, 180));
  // For the largest index only the opaque alpha is checked, not the hue.
  EXPECT_EQ(ColorForIndex(INT32_MAX, 10, 10).alpha, 255);
}

} // namespace

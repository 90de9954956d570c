#include "library/core/string/ZColor.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const ZColor& c, std::ostream* os) {
  *os << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ", " << int(c.alpha) << ")";
}

namespace {

TEST(ZColor, TextForms) {
  const ZColor orange(255, 128, 0);
  EXPECT_EQ(orange.ToString(), "FF8000FF");
  EXPECT_EQ(ZColor(1, 2, 171, 0).ToString(), "0102AB00");
  EXPECT_EQ(orange.GetValue(), 0xFFFF8000u);
  EXPECT_EQ(ZColor::FromValue(0x80102030u), ZColor(0x10, 0x20, 0x30, 0x80));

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

  ZColor color(1, 2, 3, 77);
  color.SetHSV(0, 255, 255);
  EXPECT_EQ(color, ZColor(255, 0, 0, 77));
  color.SetHSV(85, 255, 255);
  EXPECT_EQ(color, ZColor(1, 255, 0, 77));
  color.SetHSV(200, 0, 99);
  EXPECT_EQ(color, ZColor(99, 99, 99, 77));
  // Every hue of a full colour comes back within a step of itself.
  for (int hue = 0; hue < 256; ++hue) {
    color.SetHSV(uint8_t(hue), 255, 255);
    uint8_t h, s, v;
    color.GetHSV(h, s, v);
    EXPECT_LE(std::abs(int8_t(uint8_t(h - hue))), 2) << hue;
    EXPECT_EQ(int(v), 255) << hue;
  }
}

TEST(ZColor, FloatHsv) {
  ZColor color(10, 20, 30, 40);
  color.SetHSVFloat(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(color, ZColor(10, 20, 30, 40));
  color.SetHSVFloat(-0.5f, 1.0f, 1.0f);
  EXPECT_EQ(color, ZColor(10, 20, 30, 40));
  color.SetHSVFloat(0.5f, 1.0f, 1.0f);
  EXPECT_EQ(color, ZColor(0, 255, 255, 40));
  color.SetHSVFloat(0.0f, 0.5f, 1.0f);
  EXPECT_EQ(color, ZColor(255, 128, 128, 40)); // 127.5 rounds to even
  color.SetHSVFloat(0.3f, 0.0f, 0.5f);
  EXPECT_EQ(color, ZColor(127, 127, 127, 40));
}

TEST(ZColor, CategoryColors) {
  const ZColor reverb(114, 127, 0);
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
  for (const auto& c : cases) EXPECT_EQ(GetCategoryColor(ZStringOfUtf8(c.name)), c.color) << c.name;
  EXPECT_EQ(kDefaultCategoryColor, ZColor(79, 108, 127, 255));
}

} // namespace

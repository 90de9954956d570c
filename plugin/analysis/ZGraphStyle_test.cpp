// The analyzer's display settings in their stored form: curve styles, the comparison
// curve, the sonogram colours and the enumeration names.
#include "plugin/analysis/ZGraphStyle.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/analysis/ZAnalyzerNames.h"
#include "plugin/analysis/ZComparisonCurve.h"
#include "plugin/analysis/ZSonogramGradient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The value -999 marks a missing key, so that a stored 0 can be told from no attribute.
double Number(ZXMLNode& node, const char* key) {
  return node.HasAttribute(ZHashedString(key)) ? node.GetCachedAttribute().GetDouble() : -999.0;
}

// Returns a marker for a missing key, which keeps it distinct from a stored empty text.
std::string Attribute(ZXMLNode& node, const char* key) {
  if (!node.HasAttribute(ZHashedString(key))) return "<none>";
  const ZString s = node.GetCachedAttribute().ToString();
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += char(s[i]);
  return out;
}

void SetText(ZXMLNode& node, const char* key, const char* value) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(value)));
}

ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

TEST(ZGraphStyle, MissingKeysLoadTheirAbsentValuesAndColourDefaults) {
  ZGraphStyle style;
  style.SetDefaultColors(ZColor::FromValue(0xFF102030), ZColor::FromValue(0xFF405060));
  // The fields are first moved away from their defaults, so a field that loading skipped would
  // show.
  style.Fill = 0.3f;
  style.Line = 0.0f;
  style.LineWidth = 4;
  style.Peaks = style.ShowColorValues = style.ShowColorValuesFill = true;
  style.Color0 = style.Color1 = ZColor::FromValue(0x80FFFFFF);
  ZXMLNode empty(ZString("AP0"));
  style.Store(Loading(empty));
  EXPECT_FLOAT_EQ(style.Fill, 1.0f);
  EXPECT_FLOAT_EQ(style.Line, 1.0f);
  EXPECT_EQ(style.LineWidth, 1);
  EXPECT_FALSE(style.Peaks || style.ShowColorValues || style.ShowColorValuesFill);
  EXPECT_EQ(style.Color0.GetValue(), 0xFF102030u);
  EXPECT_EQ(style.Color1.GetValue(), 0xFF405060u);
  // At those values nothing is written.
  style.Store(Saving(empty));
  // The values loaded from an empty node and the values left out when saving must be the same set;
  // otherwise a save followed by a load would change the style.
  EXPECT_EQ(empty.GetAttributeCount(), 0);
}

TEST(ZGraphStyle, SavesWhatDiffersAndReadsColourTexts) {
  ZGraphStyle style;
  style.SetDefaultColors(ZColor::FromValue(0xFF102030), ZColor::FromValue(0xFF405060));
  // Zero differs from the absent value 1, so it has to be written; dropping it would load as full
  // opacity.
  style.Fill = 0.0f;
  style.LineWidth = 2;
  style.Peaks = true;
  style.Color1 = ZColor::FromValue(0xEE9B54FF);
  ZXMLNode node(ZString("AP0"));
  style.Store(Saving(node));
  EXPECT_EQ(Number(node, "Fill"), 0.0);
  EXPECT_EQ(Attribute(node, "Line"), "<none>");
  EXPECT_EQ(Attribute(node, "LineWidth"), "2");
  EXPECT_EQ(Attribute(node, "Peaks"), "1");
  EXPECT_EQ(Attribute(node, "ShowColorValues"), "<none>");
  EXPECT_EQ(Attribute(node, "Color0"), "<none>");  // equal to its default
  // The number 0xEE9B54FF has its alpha first, while the text has it last: 9B54FFEE.
  EXPECT_EQ(Attribute(node, "Color1"), "9B54FFEE");

  // The node keeps the attributes saved above; just the two colours are replaced, so the checks
  // below also cover the round trip of Fill, LineWidth and Peaks.
  SetText(node, "Color0", "693274FF");
  SetText(node, "Color1", "77FFFF");  // six digits: opaque
  ZGraphStyle loaded;
  loaded.Store(Loading(node));
  EXPECT_EQ(loaded.Color0.red, 0x69);
  EXPECT_EQ(loaded.Color0.green, 0x32);
  EXPECT_EQ(loaded.Color0.blue, 0x74);
  EXPECT_EQ(loaded.Color0.alpha, 0xFF);
  EXPECT_EQ(loaded.Color1.GetValue(), 0xFF77FFFFu);
  EXPECT_FLOAT_EQ(loaded.Fill, 0.0f);
  EXPECT_EQ(loaded.LineWidth, 2);
  EXPECT_TRUE(loaded.Peaks);
}

TEST(ZComparisonCurve, StoredCurvesOfAnyLengthLoadAsTheCurve) {
  std::vector<float> curve(1024);
  // Multiples of 0.5 are exact as floats, so the round trip can be compared for equality.
  for (size_t i = 0; i < curve.size(); ++i) curve[i] = float(i) * 0.5f;
  ZXMLNode node(ZString("Comparison"));
  ZComparisonCurve::Store(curve.data(), 1024, Saving(node));
  // Filled with -1, which the curve does not contain, so a value the load missed would be noticed.
  std::vector<float> back(1024, -1.0f);
  ZComparisonCurve::Store(back.data(), 1024, Loading(node));
  EXPECT_EQ(back, curve);

  // 2048 bytes: 512 floats stretched to 1024 by linear interpolation.
  std::vector<float> half(512);
  for (size_t i = 0; i < half.size(); ++i) half[i] = float(i);
  node.SetValueBuffer(half.data(), 2048, false);
  ZComparisonCurve::Store(back.data(), 1024, Loading(node));
  EXPECT_FLOAT_EQ(back[0], 0.0f);
  EXPECT_FLOAT_EQ(back[1023], 511.0f);
  // The ends land on the ends, so index k reads the source at k x 511 / 1023: point 517 lies at
  // 258.25 and takes a quarter of the step from 258 to 259.
  for (int32_t k : {1, 100, 517, 1022}) EXPECT_NEAR(back[size_t(k)], k * 511.0 / 1023.0, 1e-3) << k;

  // A 4096-point curve squeezed into 1024 values keeps its ends and its straight line.
  std::vector<float> longer(4096);
  for (size_t i = 0; i < longer.size(); ++i) longer[i] = float(i) * 2.0f;
  node.SetValueBuffer(longer.data(), 4096 * 4, true);
  ZComparisonCurve::Store(back.data(), 1024, Loading(node));
  EXPECT_FLOAT_EQ(back[0], 0.0f);
  // The last source value is 4095 x 2 = 8190. Point 512 should hold about 4099, its place on the
  // line between the two ends.
  EXPECT_NEAR(back[1023], 8190.0f, 1e-2);
  EXPECT_NEAR(back[512], 512 * 8190.0 / 1023.0, 1e-1);

  // Less than one float changes nothing.
  const std::vector<float> before = back;
  // Three bytes do not fill one float, and the node after it has no buffer at all; in both cases
  // the current curve must survive.
  const uint8_t three[3] = {1, 2, 3};
  node.SetValueBuffer(three, 3, false);
  ZComparisonCurve::Store(back.data(), 1024, Loading(node));
  EXPECT_EQ(back, before);
  ZXMLNode empty(ZString("Comparison"));
  ZComparisonCurve::Store(back.data(), 1024, Loading(empty));
  EXPECT_EQ(back, before);
}

TEST(ZSonogramGradient, TheDefaultIsKnownAndMissingColoursStay) {
  ZSonogramGradient colors;
  EXPECT_TRUE(colors.IsDefault());
  ZXMLNode node(ZString("Colors"));
  colors.Store(Saving(node));
  EXPECT_EQ(Attribute(node, "Color0"), "00000000");
  // The stored text again has the alpha last, so 143C78FF stands for 0xFF143C78.
  EXPECT_EQ(Attribute(node, "Color1"), "143C78FF");
  EXPECT_EQ(Attribute(node, "Color4"), "FFFFFFFF");

  ZXMLNode partial(ZString("Colors"));
  SetText(partial, "Color2", "11223344");
  // Changed from its default before loading, so the check below can tell a kept colour from one
  // reset to the default. This differs from the curve styles, where a missing colour key loads the
  // default.
  colors.Colors[0] = ZColor::FromValue(0xFF000001);
  colors.Store(Loading(partial));
  // The last two digits, 44, are the alpha and become the top byte.
  EXPECT_EQ(colors.Colors[2].GetValue(), 0x44112233u);
  EXPECT_EQ(colors.Colors[0].GetValue(), 0xFF000001u);  // missing: unchanged
  EXPECT_EQ(colors.Colors[1].GetValue(), 0xFF143C78u);
  EXPECT_FALSE(colors.IsDefault());
}

TEST(ZAnalyzerNames, LookupsIgnoreCaseAndRefuseOtherTexts) {
  // A function pointer in each row lets one table cover three lookups. Names must match as a whole
  // apart from case: "Left and" is the start of a channel mode and still gives -1, as does the
  // empty text.
  const struct {
    int32_t (*find)(const ZString&);
    const char* text;
    int32_t index;
  } cases[] = {
      {FindWindowTypeName, "hann", 2},
      {FindWindowTypeName, "KAISER", 8},
      {FindWindowTypeName, "Rectangular", 0},
      {FindWindowTypeName, "Hanning", -1},
      {FindWindowTypeName, "Triangle", -1},
      {FindWindowTypeName, "", -1},
      {FindChannelModeName, "LEFT AND RIGHT", 3},
      {FindChannelModeName, "mix", 2},
      {FindChannelModeName, "Left and", -1},
      {FindCrossoverTypeName, "Tonal/Transient", 9},
      {FindCrossoverTypeName, "reserved 4", 13},
      {FindCrossoverTypeName, "Reserved 1", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.find(ZString(c.text)), c.index) << c.text;
  EXPECT_STREQ(GetWindowTypeName(2), "Hann");
  EXPECT_STREQ(GetChannelModeName(3), "Left and right");
  // An index that has no name gives an empty text and not a null pointer.
  EXPECT_STREQ(GetWindowTypeName(9), "");
}

} // namespace

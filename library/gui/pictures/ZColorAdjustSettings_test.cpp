/*
 * Checks the stored form of the settings, their loading with defaults, and the key text. Saved and
 * Loaded wrap one Store call each around a throwaway element, so a test compares plain attribute
 * text or plain fields.
 */
#include "library/gui/pictures/ZColorAdjustSettings.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes a copy because Store is not const. Attributes come out in the order in which they were
// set, each followed by a blank.
std::string Saved(ZColorAdjustSettings s) {
  ZXMLNode node("picture");
  s.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node});
  std::string out;
  for (ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) {
    out += Utf8Of(a->name.GetKey()) + "=" + Utf8Of(a->value.ToString()) + " ";
  }
  return out;
}

ZColorAdjustSettings Loaded(std::initializer_list<std::pair<const char*, const char*>> attributes) {
  ZXMLNode node("picture");
  for (const auto& [name, value] : attributes) node.SetAttribute(ZString(name), ZVariant::FromString(value));
  ZColorAdjustSettings s;
  // An impossible starting value, so a load that left the field alone would show up as 9 and not
  // pass for the default 0.
  s.ColorizeAlgorithm = 9;
  s.Store(ZXMLStoreContext{0, &node});
  return s;
}

TEST(ColorAdjustSettings, SavesOnlyWhatDiffersFromTheDefaults) {
  ZColorAdjustSettings s;
  EXPECT_EQ(Saved(s), "");
  // Less than 1e-10 away from 1 is still the default.
  s.AdjustContrast = 1.00000000001;
  EXPECT_EQ(Saved(s), "");
  s.ColorizeEnable = true;
  s.Colorize = ZColor(0x11, 0x22, 0x33);
  s.ColorizeBrightness = true;
  s.AdjustHue = 0.25;
  s.ColorizeAlgorithm = 2;
  // The order follows the calls in Store, and the untouched fields are absent. The colour text
  // puts the alpha last: 112233FF.
  EXPECT_EQ(Saved(s),
            "ColorizeEnable=1 Colorize=112233FF ColorizeBrightness=1 AdjustHue=0.25 "
            "ColorizeAlgorithm=Brightness only saturated ");
  ZXMLNode node("picture");
  s.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node});
  ZColorAdjustSettings back;
  back.Store(ZXMLStoreContext{0, &node});
  EXPECT_TRUE(back.ColorizeEnable);
  EXPECT_EQ(back.Colorize, s.Colorize);
  EXPECT_TRUE(back.ColorizeBrightness);
  EXPECT_FALSE(back.ColorizeSaturation);
  EXPECT_DOUBLE_EQ(back.AdjustHue, 0.25);
  EXPECT_DOUBLE_EQ(back.AdjustContrast, 1);
  EXPECT_EQ(back.ColorizeAlgorithm, 2);
}

TEST(ColorAdjustSettings, AlgorithmNamesIgnoreCase) {
  EXPECT_EQ(Loaded({{"ColorizeAlgorithm", "linear BRIGHTNESS"}}).ColorizeAlgorithm, 1);
  // The whole name has to match; its beginning is not enough.
  EXPECT_EQ(Loaded({{"ColorizeAlgorithm", "Linear"}}).ColorizeAlgorithm, 0);
  EXPECT_EQ(Loaded({{"ColorizeAlgorithm", ""}}).ColorizeAlgorithm, 0);
  EXPECT_EQ(Loaded({}).ColorizeAlgorithm, 0);
  const ZColorAdjustSettings missing = Loaded({});
  EXPECT_EQ(missing.Colorize.GetValue(), 0xFF800000u);
  // Six digits carry no alpha and give an opaque colour.
  EXPECT_EQ(Loaded({{"Colorize", "00ff00"}}).Colorize.GetValue(), 0xFF00FF00u);
}

TEST(ColorAdjustSettings, KeysNameEveryDifference) {
  ZColorAdjustSettings s;
  // The default 0xFF800000 has its alpha first as a number and last as text.
  EXPECT_EQ(Utf8Of(s.GetKey()), "800000FF");
  s.AdjustBrightness = 0.1;
  EXPECT_EQ(Utf8Of(s.GetKey()), "800000FF"); // disabled: the colour only
  s.ColorizeEnable = true;
  s.ColorizeSaturation = true;
  s.ColorizeAlgorithm = 2;
  // The colour, then 0.1000, 1.0000, 0.0000 and 0.0000, then 1 and 0 for the flags, then algorithm
  // 2, all without separators.
  EXPECT_EQ(Utf8Of(s.GetKey()), "800000FF0.10001.00000.00000.0000102");
  ZColorAdjustSettings flagsOnly;
  flagsOnly.ColorizeEnable = true;
  flagsOnly.AdjustContrast = 1.00000000001;
  EXPECT_EQ(Utf8Of(flagsOnly.GetKey()), "800000FF");
  // The contrast is within the tolerance, so only the opaque colorize colour keeps these settings
  // from being neutral.
  EXPECT_FALSE(flagsOnly.IsNeutral());
  flagsOnly.Colorize.alpha = 0;
  EXPECT_TRUE(flagsOnly.IsNeutral());
}

} // namespace

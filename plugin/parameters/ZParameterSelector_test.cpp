/*
 * Checks the selector against a fixed list of four options: mapping positions to indexes, the form
 * a save writes, and what each stored form loads as. Prepare sets up a selector without Init, so
 * each test chooses text or index mode itself and the default index stays at 0 unless the test
 * changes it.
 */
#include "plugin/parameters/ZParameterSelector.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

namespace {

ZString Text(const char* s) { return ZString(s); }

const char* const kModes[] = {"Default", "Classic", "PingPong", "Dual"};

void Prepare(ZParameterSelector& p, bool textMode) {
  p.Register(nullptr, Text("Delay mode"), Text("Mode"), ZString());
  p.Value().SetOptions(kModes, 4);
  p.SetSelectorOptions(textMode ? ZParameterSelector::kStoreText : 0);
}

TEST(ZParameterSelector, PositionsPickTheOptionsShare) {
  ZParameterSelector p;
  Prepare(p, true);
  struct Case {
    double position;
    int32_t index;
  };
  // rint(4n - 0.5): 0.25 gives rint(0.5) = 0 (half to even).
  const Case cases[] = {{0.0, 0}, {0.25, 0}, {0.3, 1}, {0.5, 2}, {0.625, 2}, {0.8, 3}, {1.0, 3}, {-1.0, 0}, {7.0, 3}};
  for (const Case& c : cases) {
    // Starts from a different index than the expected one, so the first call has to report a
    // change and the repeated call has to report none.
    p.Value().Set(c.index == 0 ? 3 : 0);
    EXPECT_TRUE(p.SetValueNormalized(c.position)) << c.position;
    EXPECT_EQ(p.Value().Get(), c.index) << c.position;
    EXPECT_FALSE(p.SetValueNormalized(c.position)) << c.position;
  }
  p.Value().Set(3);
  EXPECT_EQ(p.GetAutomationValue(), 1.0);
  EXPECT_EQ(p.GetNormalized(), 1.0);
  EXPECT_EQ(p.GetItemCount(), 4);
  EXPECT_EQ(p.GetText(), Text("Dual"));
  EXPECT_EQ(p.NormalizedToText(0.3), Text("Classic"));
  // The match ignores case: "pingpong" is index 2 of 4, so its position is 2 / 3. An unknown text
  // gives position 0.0 although FindOption reports -1 for it.
  EXPECT_EQ(p.TextToNormalized(Text("pingpong")), 2.0 / 3.0);
  EXPECT_EQ(p.TextToNormalized(Text("Tape")), 0.0);
  EXPECT_EQ(p.FindOption(Text("Tape")), -1);
}

TEST(ZParameterSelector, StoresTextOrIndex) {
  ZParameterSelector text, index;
  Prepare(text, true);
  Prepare(index, false);
  text.Value().Set(2);
  index.Value().Set(2);
  ZXMLNode node("Plugin");
  text.Store({ZXMLStoreContext::kSave, &node}, false);
  // HasAttribute also selects the attribute that GetCachedAttribute returns, so it has to run
  // before the type and value checks.
  ASSERT_TRUE(node.HasAttribute("#Mode"));
  EXPECT_EQ(node.GetCachedAttribute().GetType(), ZVariant::kText);
  EXPECT_EQ(node.GetCachedAttribute().ToString(), Text("PingPong"));
  ZXMLNode other("Plugin");
  index.Store({ZXMLStoreContext::kSave, &other}, false);
  ASSERT_TRUE(other.HasAttribute("#Mode"));
  EXPECT_EQ(other.GetCachedAttribute().GetType(), ZVariant::kInt32);
  EXPECT_EQ(other.GetCachedAttribute().GetInt32(), 2);

  text.Value().Set(0);  // the default index: nothing unless full
  ZXMLNode none("Plugin");
  text.Store({ZXMLStoreContext::kSave, &none}, false);
  EXPECT_EQ(none.GetAttributeCount(), 0);
}

TEST(ZParameterSelector, LoadsEveryStoredForm) {
  struct Case {
    const char* name;
    bool textMode;
    uint8_t flags;
    std::vector<std::pair<const char*, const char*>> attributes;
    int32_t index;
  };
  // With this flag a load looks for the "#Mode" key; rows with flags 0 use the older
  // "parameterMode" names. Where an old state holds both text and index, the text wins: "Dual"
  // gives 3 despite the index 1.
  const uint8_t hash = ZXMLStoreContext::kOption;
  const Case cases[] = {
      {"text", true, hash, {{"#Mode", "classic"}}, 1},
      {"text no longer an option", true, hash, {{"#Mode", "Tape"}}, 0},
      {"text missing: default", true, hash, {}, 2},
      {"index", false, hash, {{"#Mode", "3"}}, 3},
      {"index out of range", false, hash, {{"#Mode", "9"}}, 3},
      {"index negative", false, hash, {{"#Mode", "-2"}}, 0},
      {"old text form", true, 0, {{"parameterModeEnum", "Dual"}, {"parameterMode", "1"}}, 3},
      {"old index form", true, 0, {{"parameterMode", "1"}}, 1},
      {"old form missing", true, 0, {}, 2},
  };
  for (const Case& c : cases) {
    ZParameterSelector p;
    Prepare(p, c.textMode);
    p.Value().SetDefault(2);
    // Default 2 and start 1 differ, so a missing attribute shows up as a move to 2.
    p.Value().Set(1);
    // Cleared so that the load itself has to mark the value changed, even in the row that loads
    // index 1 over index 1.
    p.Value().GetStorage().ClearChanged();
    ZXMLNode node("Plugin");
    for (const auto& [key, value] : c.attributes) node.SetAttribute(ZHashedString(ZString(key)), ZVariant::FromString(value));
    p.Store({c.flags, &node}, false);
    EXPECT_EQ(p.Value().Get(), c.index) << c.name;
    EXPECT_TRUE(p.Value().GetStorage().IsChanged()) << c.name;
  }
}

TEST(ZParameterSelector, EmptyOptionListStaysAtIndexZero) {
  ZParameterSelector p;
  p.Register(nullptr, Text("Mode"), ZString(), ZString());
  EXPECT_EQ(p.GetAutomationValue(), 0.0);
  EXPECT_FALSE(p.SetValueNormalized(0.7));
  ZXMLNode node("Plugin");
  node.SetAttribute("#Mode", ZVariant::FromString("5"));
  // The selector is in index mode here, so the stored 5 is read and then limited; with no options
  // it ends at 0.
  p.Store({ZXMLStoreContext::kOption, &node}, false);
  EXPECT_EQ(p.Value().Get(), 0);
}

} // namespace

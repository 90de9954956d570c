/*
 * Runs name-list values through loading, text lookup, positions and steps, using the real GUI
 * lists. The expected numbers are therefore indices into those lists, and reordering or extending
 * a list changes them. Each case builds its own value or sets a known index first, so no result
 * depends on an earlier case.
 */
#include "plugin/parameters/ZNameListValue.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

TEST(ZNameListValue, AFreshValueHoldsIndexZeroWithTheListsDefault) {
  ZNameListValue language(ZGUINameLists::kLanguage);
  // With neither attribute on the node, loading leaves index 0 and the list's default as they were
  // built, so the value does not start at its default.
  ZXMLNode bare("value");
  language.LoadAttributes(bare);
  EXPECT_EQ(language.Get(), 0);
  EXPECT_EQ(language.GetDefault(), 31);
  EXPECT_FALSE(language.IsDefault());
  EXPECT_TRUE(language.ResetToDefault());
  EXPECT_EQ(language.ToText(), ZString("English"));
  EXPECT_EQ(language.GetItemCount(), 142);
}

TEST(ZNameListValue, DefaultAndValueAttributes) {
  ZNameListValue font(ZGUINameLists::kStandardFont);
  ZXMLNode node("value");
  node.SetAttribute("default", ZVariant::FromString("bold"));
  // The lookup ignores case: "ITALIC" finds index 2, and the default stays at "bold", index 1.
  node.SetAttribute("value", ZVariant::FromString("ITALIC"));
  font.LoadAttributes(node);
  EXPECT_EQ(font.Get(), 2);
  EXPECT_EQ(font.GetDefault(), 1);
  ZNameListValue type(ZGUINameLists::kControlType);
  ZXMLNode unknown("value");
  // An unknown name falls back to the list's default, index 2, and also becomes the value's
  // default because the node has no "default".
  unknown.SetAttribute("value", ZVariant::FromString("gizmo"));
  type.LoadAttributes(unknown);
  EXPECT_EQ(type.Get(), 2);
  EXPECT_EQ(type.GetDefault(), 2);
  EXPECT_TRUE(type.FromText(ZString("KNOB")));
  EXPECT_EQ(type.Get(), 14);
  EXPECT_TRUE(type.FromText(ZString()));
  EXPECT_EQ(type.Get(), 2);
}

TEST(ZNameListValue, PositionsAndSteps) {
  ZNameListValue priority(ZGUINameLists::kThreadPriority);
  priority.SetNormalized(1.0);
  EXPECT_EQ(priority.Get(), 6);
  // The list has seven entries, so a position is index / 6: 0.5 gives 3 and index 4 gives 4/6.
  priority.SetNormalized(0.5);
  EXPECT_EQ(priority.Get(), 3);
  priority.Set(4);
  EXPECT_DOUBLE_EQ(priority.GetNormalized(), 4.0 / 6.0);
  // Unlike SetNormalized, this works in plain indices: "High" gives 4.0 rather than 4/6, and an
  // unknown name gives the default index 3.
  EXPECT_EQ(priority.TextToNormalized(ZString("High")), 4.0);
  EXPECT_EQ(priority.TextToNormalized(ZString("nonsense")), 3.0);
  struct Case {
    // Counts are scaled down to entries: 1 and 7 both move one entry, 8 moves two, and -3 moves
    // one back.
    int32_t count, moved;
  } cases[] = {{1, 1}, {7, 1}, {8, 2}, {-3, -1}};
  for (const Case& c : cases) {
    priority.Set(3);
    priority.IncrementSteps(c.count);
    EXPECT_EQ(priority.Get(), 3 + c.moved) << c.count;
  }
  ZNameListValue caption(ZGUINameLists::kCaptionType);
  caption.Increment(200, 0);
  EXPECT_EQ(caption.Get(), 3);
  ZNameListValue box(ZGUINameLists::kCheckBoxState);
  // SetItem stores 9 although the list ends at 2; only the Clamp below brings it into range.
  box.SetItem(9);
  EXPECT_EQ(box.Get(), 9);
  box.Clamp();
  EXPECT_EQ(box.Get(), 2);
  // The cursor positions without a name show nothing.
  ZNameListValue cursor(ZGUINameLists::kStandardCursor);
  EXPECT_EQ(cursor.GetItemCount(), 16);
  cursor.Set(15);
  EXPECT_EQ(cursor.Get(), 15);
  EXPECT_TRUE(cursor.ToText().IsEmpty());
}

// The enumeration elements of GUI descriptions.
void Element(ZXMLNode& node, const char* value, const char* defaultName) {
  // A null pointer leaves the attribute out altogether, which loading treats differently from a
  // name it cannot find.
  if (value) node.SetAttribute("value", ZVariant::FromString(value));
  if (defaultName) node.SetAttribute("default", ZVariant::FromString(defaultName));
}

TEST(ZEnumValue, ElementsFallBackAndTakeTheirValueAsDefault) {
  // Every row ends with value and default equal: a lone "value" sets both, a lone "default" sets
  // both, and an unknown name puts both on the list's default.
  struct Case {
    ZGUINameLists::Kind kind;
    const char* value;
    const char* defaultName;
    int32_t index, defaultIndex;
    const char* text;
  } cases[] = {
      {ZGUINameLists::kStandardColor, "purple", nullptr, 1, 1, "shape"},
      {ZGUINameLists::kStandardColor, "", nullptr, 1, 1, "shape"},
      {ZGUINameLists::kLanguage, nullptr, "german", 42, 42, "German"},
      {ZGUINameLists::kHorizontalObjectLayout, "Right", nullptr, 2, 2, "Right"},
  };
  for (const Case& c : cases) {
    ZNameListValue v(c.kind);
    ZXMLNode node("value");
    Element(node, c.value, c.defaultName);
    v.LoadAttributes(node);
    EXPECT_EQ(v.Get(), c.index) << c.value;
    EXPECT_EQ(v.GetDefault(), c.defaultIndex) << c.value;
    EXPECT_TRUE(v.IsDefault());
    EXPECT_EQ(v.ToText(), ZString(c.text));
  }
}

TEST(ZEnumValue, StepsAndPositions) {
  ZNameListValue priority(ZGUINameLists::kThreadPriority);
  struct Case {
    int32_t steps, moved;
  } cases[] = {{3, 1}, {-9, -2}, {0, 0}};
  for (const Case& c : cases) {
    priority.Set(3);
    // The flag is cleared after Set, so that the check below sees only what IncrementSteps does.
    priority.GetStorage().ClearChanged();
    priority.IncrementSteps(c.steps);
    EXPECT_EQ(priority.Get(), 3 + c.moved) << c.steps;
    // This holds for a count of 0 too: the storage is marked changed although the index stays at
    // 3.
    EXPECT_TRUE(priority.GetStorage().IsChanged()) << c.steps;
  }
  ZNameListValue three(ZGUINameLists::kCheckBoxState);
  three.SetNormalized(1.0);
  EXPECT_EQ(three.Get(), 2);
  EXPECT_EQ(three.GetNormalized(), 1.0);
  three.SetNormalized(0.5);
  EXPECT_EQ(three.Get(), 1);
}

} // namespace

/*
 * Checks the name tables handed out by ZGUINameLists::Get, through Find, Name and the hash details
 * each list exposes. One test walks the lists by Kind up to kKindCount and looks names up in
 * several letter cases. The others hold expected prefix lengths, sizes, defaults and positions as
 * plain numbers, so a deliberate change to one of those lists has to be made here as well. The
 * tests share no state and can run in any order.
 */
#include "library/gui/controls/ZGUINameLists.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/gui/graphics/ZStandardIcons.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// The cast to unsigned char matters: toupper and tolower are undefined for the negative values a
// signed char gives for bytes above 127.
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The loop ends at `named`, not `count`, because the positions after it have no text to look up.
// Expecting exactly i also rules out two names in one list that differ only in case, since a
// lookup returns a single position.
TEST(ZGUINameLists, EveryNameIsFoundInAnyCaseAndOnlyWhole) {
  for (int32_t k = 0; k < ZGUINameLists::kKindCount; ++k) {
    const ZNameList& list = ZGUINameLists::Get(ZGUINameLists::Kind(k));
    for (int32_t i = 0; i < list.named; ++i) {
      std::string name = list.names[i];
      EXPECT_EQ(list.Find(ZString(name.c_str())), i) << k << " " << name;
      EXPECT_EQ(list.Find(ZString(Upper(name).c_str())), i) << k << " " << name;
      EXPECT_EQ(list.Find(ZString(Lower(name).c_str())), i) << k << " " << name;
      // A longer text lands in the same chain (same prefix) but is no name.
      EXPECT_EQ(list.Find(ZString((name + "x").c_str())), -1) << k << " " << name;
      EXPECT_LE(list.linksPastHome(i), 3) << k << " " << name;
      EXPECT_GE(list.linksPastHome(i), 0) << k << " " << name;
    }
    EXPECT_EQ(list.Find(ZString()), -1) << k;
    EXPECT_EQ(list.Find(ZString("no such name")), -1) << k;
  }
}

// The prefix length is the number of leading characters that are hashed, so adding or renaming a
// name can change the value expected here.
TEST(ZGUINameLists, PrefixLengthsAsTheBuildArrivesAtThem) {
  struct Case {
    ZGUINameLists::Kind kind;
    int32_t prefix;
  } cases[] = {
      {ZGUINameLists::kStandardIcon, 8},          {ZGUINameLists::kLanguage, 9},
      {ZGUINameLists::kCountry, 10},              {ZGUINameLists::kControlType, 6},
      {ZGUINameLists::kStandardFont, 6},          {ZGUINameLists::kStandardBitmap, 2},
      {ZGUINameLists::kStandardColor, 2},         {ZGUINameLists::kModalValue, 2},
      {ZGUINameLists::kVerticalObjectLayout, 2},  {ZGUINameLists::kHorizontalObjectLayout, 1},
      {ZGUINameLists::kThreadPriority, 1},        {ZGUINameLists::kCaptionType, 1},
      {ZGUINameLists::kCheckBoxState, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ZGUINameLists::Get(c.kind).prefixLength(), c.prefix) << c.kind;
}

TEST(ZGUINameLists, ListsHaveTheirSizesDefaultsAndNames) {
  struct Case {
    ZGUINameLists::Kind kind;
    int32_t count, defaultIndex, index;
    const char* name;
  } cases[] = {
      {ZGUINameLists::kStandardIcon, 138, 0, 137, "stepsequencer"},
      {ZGUINameLists::kStandardCursor, 16, 0, 13, "hollow"},
      {ZGUINameLists::kStandardColor, 5, 1, 1, "shape"},
      {ZGUINameLists::kLanguage, 142, 31, 31, "English"},
      {ZGUINameLists::kLanguage, 142, 31, 141, "Nynorsk"},
      {ZGUINameLists::kCountry, 241, 0, 240, "Zimbabwe"},
      {ZGUINameLists::kThreadPriority, 7, 3, 6, "Critical"},
      {ZGUINameLists::kControlType, 25, 2, 24, "menubar"},
      {ZGUINameLists::kLayoutPlacement, 11, 0, 10, "right,bottom"},
  };
  for (const Case& c : cases) {
    const ZNameList& list = ZGUINameLists::Get(c.kind);
    EXPECT_EQ(list.count, c.count) << c.name;
    EXPECT_EQ(list.defaultIndex, c.defaultIndex) << c.name;
    EXPECT_TRUE(list.Name(c.index) == c.name) << c.name;
  }
  // The cursor positions without a name show nothing.
  EXPECT_TRUE(ZGUINameLists::Get(ZGUINameLists::kStandardCursor).Name(14).IsEmpty());
  // These lookups go through ZStandardIcons; the hyphen is part of the name and case is ignored
  // here too.
  EXPECT_EQ(ZStandardIcons::FindByName(ZString("PRESETS")), 111);
  EXPECT_EQ(ZStandardIcons::FindByName(ZString("rotate-left")), 18);
}

TEST(ZGUINameLists, HorizontalLayoutsShareTheirHomeSlotAsDefined) {
  // "Left" and "Right" hash to slot 1 with one character; "Right" goes to the free slot 0.
  const ZNameList& h = ZGUINameLists::Get(ZGUINameLists::kHorizontalObjectLayout);
  EXPECT_EQ(h.Find(ZString("LEFT")), 0);
  EXPECT_EQ(h.linksPastHome(0), 0);
  EXPECT_EQ(h.linksPastHome(1), 0);
  EXPECT_EQ(h.linksPastHome(2), 1);
  // A slot is the prefix hash modulo the list's three names. The homes 1, 1 and 2 leave slot 0
  // free, which explains the single link expected for position 2.
  EXPECT_EQ(ZStringSwitchCore::Hash("Left", 1) % 3, 1u);
  EXPECT_EQ(ZStringSwitchCore::Hash("Right", 1) % 3, 1u);
  EXPECT_EQ(ZStringSwitchCore::Hash("Center", 1) % 3, 2u);
}

} // namespace

/*
 * Builds small trees in memory and checks the stepping order and the paths made from it. The order
 * cases compare names; the path cases compare list indexes, because twins share both name and
 * path.
 */
#include "library/presets/ZPresetNavigation.h"

#include "library/io/xml/ZXMLNode.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> ListNames(ZXMLNode& root) {
  std::vector<ZXMLNode*> list;
  ZPresetNavigation::CollectPresets(root, list, true);
  std::vector<std::string> names;
  for (ZXMLNode* p : list) names.push_back(AttributeText(*p, "name"));
  return names;
}

TEST(ZPresetNavigation, PresetsComeBeforeFoldersSortedByNameAndTheRandomizerFoldersStayOut) {
  ZXMLNode root(ZString("r"));
  AddPlainPreset(*AddFolder(root, "b"), "in b");
  AddPlainPreset(root, "A");
  AddPlainPreset(*AddFolder(root, "Randomizer"), "hidden");
  // This is "Ä": with accents ignored it sorts before "b", although it was added later.
  ZXMLNode* upper = AddFolder(root, "\xc3\x84");
  AddPlainPreset(*upper, "in A");
  AddPlainPreset(*AddFolder(*upper, "Randomizer"), "nested random");
  AddPlainPreset(*AddFolder(root, "Randomizer Multi"), "hidden too");
  AddPlainPreset(root, "B");
  EXPECT_EQ(ListNames(root), (std::vector<std::string>{"A", "B", "in A", "nested random", "in b"}));
}

TEST(ZPresetNavigation, PathsNameFoldersAndPresetsAndFindTheFirstOfTwins) {
  ZXMLNode root(ZString("r"));
  AddPlainPreset(root, "A");
  ZXMLNode* f = AddFolder(root, "F");
  ZXMLNode* c1 = AddPlainPreset(*f, "C");
  ZXMLNode* c2 = AddPlainPreset(*f, "C");
  // Added after folder F but listed before its contents: A is 0, this one 1, and the twins are 2
  // and 3.
  ZXMLNode* nameless = AddPlainPreset(root, nullptr);
  std::vector<ZXMLNode*> list;
  ZPresetNavigation::CollectPresets(root, list, true);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(Utf8Of(ZPresetNavigation::MakePresetPath(*c2, list)), "F~C");
  EXPECT_EQ(Utf8Of(ZPresetNavigation::MakePresetPath(*nameless, list)), "~1");
  struct Case {
    const char* path;
    int32_t index;
  };
  // "~x" has no digits and reads as 0, while "C" fails because a bare name is looked up at the
  // root only.
  const Case cases[] = {{"", -1},   {"A", 0},    {"F~C", 2},  {"~1", 1},   {"~3", 3},  {"~4", -1},
                        {"~-1", -1}, {"~x", 0},   {"G~C", -1}, {"F~D", -1}, {"C", -1}, {"~99999999999", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(ZPresetNavigation::FindPresetIndex(root, list, ZStringOfUtf8(c.path)), c.index) << c.path;
  // Together with "F~C" giving 2, this shows that the path of the second twin leads to the first.
  EXPECT_EQ(list[2], c1);
}

} // namespace

/*
 * Checks merging, marking, keys, reordering and folder paths on small trees built in memory. Most
 * merge tests fill a destination and a source, merge once, then compare the returned count, the
 * order of the child names and single attributes, so that a wrong count and a wrong tree show up
 * separately. The "level" attribute tells which side a preset's content came from. The last test
 * also runs a folder path through the preset navigation, which has to join names the same way.
 */
#include "library/presets/ZPresetMerge.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetNavigation.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ZPresetMerge, ARestoreReplacesInPlaceAndAppendsTheNewWithExchangeMarks) {
  ZXMLNode dest(ZString("d")), src(ZString("s"));
  AddPlainPreset(dest, "Pad");
  AddPlainPreset(dest, "Lead 1", "old");
  AddPlainPreset(dest, "Keys");
  AddPlainPreset(src, "Lead 1", "new");
  AddPlainPreset(src, "Lead 2");
  EXPECT_EQ(ZPresetMerge::MergePresets(dest, src, 0, ZPresetMerge::kReplace), 2);
  EXPECT_EQ(ChildNames(dest), (std::vector<std::string>{"Pad", "Lead 1", "Keys", "Lead 2"}));
  ZXMLNode* lead1 = dest.GetFirstChild()->GetNext();
  EXPECT_EQ(AttributeText(*lead1, "level"), "new");
  for (ZXMLNode* p : {lead1, dest.GetLastChild()}) {
    ASSERT_TRUE(p->HasAttribute(ZKey("ExchangeIndex")));
    // A preset merged singly gets its mark as an integer; those inside a folder copied whole get
    // text, as the folder test below expects.
    EXPECT_EQ(p->GetCachedAttribute().GetType(), ZVariant::kInt32);
    EXPECT_EQ(p->GetCachedAttribute().GetInt32(), 0);
  }
  // "Pad" has no counterpart in the source, so the merge must leave it unmarked.
  EXPECT_FALSE(dest.GetFirstChild()->HasAttribute(ZKey("ExchangeIndex")));
}

TEST(ZPresetMerge, ModesDecideOverPresetsOfTheSameKey) {
  struct Case {
    int32_t mode;
    std::vector<std::string> names;
    int32_t count;
  };
  // The source brings one "Pad" and two "Twin". Skipping passes over "Pad" and adds both twins, 2;
  // replacing overwrites "Pad" and adds both, 3; adding all appends the three, 3. The twins never
  // match each other, because only presets present before the merge are looked up.
  const Case cases[] = {{ZPresetMerge::kSkipExisting, {"Pad", "Twin", "Twin"}, 2},
                        {ZPresetMerge::kReplace, {"Pad", "Twin", "Twin"}, 3},
                        {ZPresetMerge::kAddAll, {"Pad", "Pad", "Twin", "Twin"}, 3}};
  for (const Case& c : cases) {
    ZXMLNode dest(ZString("d")), src(ZString("s"));
    AddPlainPreset(dest, "Pad", "mine");
    AddPlainPreset(src, "Pad", "theirs");
    AddPlainPreset(src, "Twin");
    AddPlainPreset(src, "Twin");
    EXPECT_EQ(ZPresetMerge::MergePresets(dest, src, -1, c.mode), c.count) << c.mode;
    EXPECT_EQ(ChildNames(dest), c.names) << c.mode;
    EXPECT_EQ(AttributeText(*dest.GetFirstChild(), "level"), c.mode == ZPresetMerge::kReplace ? "theirs" : "mine");
    EXPECT_FALSE(dest.GetLastChild()->HasAttribute(ZKey("ExchangeIndex"))) << c.mode;
  }
}

TEST(ZPresetMerge, AReplacedCompressedPresetTakesTheValueAndKeepsItsOwnAttributes) {
  ZXMLNode dest(ZString("d")), src(ZString("s"));
  ZXMLNode* mine = AddPlainPreset(dest, "Pad", "mine");
  ZVariant on;
  on.SetBool(true);
  // Set on the destination's preset alone, so finding it after the merge proves that the node's
  // attributes were not overwritten.
  mine->SetAttribute(ZKey("Favourite"), on);
  AddPlainPreset(src, "Pad", "theirs");
  // Both sides are compressed so that the merge takes its value-only branch instead of assigning
  // the whole node.
  ZPresetFile::CompressPresets(dest);
  ZPresetFile::CompressPresets(src);
  EXPECT_EQ(ZPresetMerge::MergePresets(dest, src, 0, ZPresetMerge::kReplace), 1);
  EXPECT_TRUE(mine->HasAttribute(ZKey("Favourite")));
  ZXMLNode content;
  ZPresetFile::GetPresetContent(*mine, content);
  EXPECT_EQ(AttributeText(content, "level"), "theirs");
}

TEST(ZPresetMerge, FoldersMergeByNameAndNewFoldersComeWholeWithTheirMarks) {
  ZXMLNode dest(ZString("d")), src(ZString("s"));
  AddPlainPreset(*AddFolder(dest, "Bass"), "Sub");
  ZXMLNode* srcBass = AddFolder(src, "Bass");
  AddPlainPreset(*srcBass, "Sub");
  AddPlainPreset(*srcBass, "Deep");
  ZXMLNode* leads = AddFolder(src, "Leads");
  AddPlainPreset(*leads, "Saw");
  AddPlainPreset(*AddFolder(*leads, "Mono"), "Square");
  // "Sub" exists in "Bass" and is skipped, so that folder adds only "Deep", 1. "Leads" is new and
  // copied whole with "Saw" and, one level down, "Square", 2.
  EXPECT_EQ(ZPresetMerge::MergePresets(dest, src, 4, ZPresetMerge::kSkipExisting), 1 + 2);
  EXPECT_EQ(ChildNames(dest), (std::vector<std::string>{"Bass", "Leads"}));
  EXPECT_EQ(ChildNames(*dest.GetFirstChild()), (std::vector<std::string>{"Sub", "Deep"}));
  ZXMLNode* square = dest.GetLastChild()->GetLastChild()->GetFirstChild();
  ASSERT_TRUE(square->HasAttribute(ZKey("ExchangeIndex")));
  EXPECT_EQ(square->GetCachedAttribute().GetType(), ZVariant::kText); // a folder copied whole: text
  EXPECT_EQ(AttributeText(*square, "ExchangeIndex"), "4");
  // Without an exchange index a copied folder counts its presets at any depth.
  ZXMLNode other(ZString("o"));
  // An empty destination takes both folders whole: "Sub", "Deep", "Saw" and "Square" make 4.
  EXPECT_EQ(ZPresetMerge::MergePresets(other, src, -1, ZPresetMerge::kAddAll), 4);
}

TEST(ZPresetMerge, NamelessPresetsAndFoldersFail) {
  ZXMLNode dest(ZString("d")), src(ZString("s"));
  // The message below comes only for a nameless preset that has children; the bare one further
  // down has none and gets a key.
  AddPlainPreset(src, nullptr);
  EXPECT_EQ(ZThrownMessage([&] { ZPresetMerge::MergePresets(dest, src, 0, ZPresetMerge::kReplace); }),
            "Cannot merge presets without names.");
  ZXMLNode folderless(ZString("s"));
  AddFolder(folderless, nullptr);
  EXPECT_EQ(ZThrownMessage([&] { ZPresetMerge::MergePresets(dest, folderless, 0, ZPresetMerge::kReplace); }),
            "Could not find required attribute (Name).");
  // A nameless preset without children is keyed by its attributes, "ExchangeIndex" left out.
  ZXMLNode bare(ZString("preset"));
  bare.SetAttribute(ZKey("a"), ZVariant::FromString(ZString("1")));
  bare.SetAttribute(ZKey("ExchangeIndex"), ZVariant::FromString(ZString("3")));
  bare.SetAttribute(ZKey("b"), ZVariant::FromString(ZString("x")));
  EXPECT_EQ(Utf8Of(ZPresetMerge::GetPresetKey(bare)), "a=1;b=x;");
}

TEST(ZPresetMerge, MoveSubItemPlacesTheChild) {
  struct Case {
    int32_t from, to;
    const char* order;
  };
  // `to` is the final index: 3 to 1 takes d out of abcde and puts it before b, giving adbce. 100
  // is clamped to the last place, index 4, and -5 to the first. The pair 0, -5 is not the early
  // return of equal positions: a is taken out and put back in front.
  const Case cases[] = {{0, 100, "bcdea"}, {4, 0, "eabcd"}, {1, 3, "acdbe"}, {3, 1, "adbce"}, {2, 2, "abcde"},
                        {0, -5, "abcde"}, {1, 4, "acdeb"}};
  for (const Case& c : cases) {
    ZXMLNode parent(ZString("p"));
    for (const char* n : {"a", "b", "c", "d", "e"}) AddPlainPreset(parent, n);
    ZPresetMerge::MoveSubItem(parent.GetChildren(), c.from, c.to);
    std::string order;
    for (const std::string& n : ChildNames(parent)) order += n;
    EXPECT_EQ(order, c.order) << c.from << " to " << c.to;
    EXPECT_EQ(parent.GetChildCount(), 5);
    // The children are unlinked and appended again, so both ends of the chain are checked for
    // links left over from the old order.
    EXPECT_EQ(parent.GetLastChild()->GetNext(), nullptr);
    EXPECT_EQ(parent.GetFirstChild()->GetPrevious(), nullptr);
  }
}

TEST(ZPresetMerge, FolderPathsLeaveTheRootOut) {
  ZXMLNode root(ZString("zenvelopepresets"));
  // The root gets a "Name" of its own, so a path that wrongly included it would start with
  // "Root~".
  root.SetAttribute(ZKey("Name"), ZVariant::FromString(ZString("Root")));
  ZXMLNode* bass = AddFolder(root, "Bass");
  ZXMLNode* deep = AddFolder(*bass, "Deep");
  EXPECT_EQ(Utf8Of(ZPresetMerge::GetFolderPath(*deep)), "Bass~Deep");
  EXPECT_EQ(Utf8Of(ZPresetMerge::GetFolderPath(*bass)), "Bass");
  std::vector<ZXMLNode*> list;
  ZXMLNode* sub = AddPlainPreset(*deep, "Sub");
  ZPresetNavigation::CollectPresets(root, list, true);
  EXPECT_EQ(Utf8Of(ZPresetNavigation::MakePresetPath(*sub, list)), "Bass~Deep~Sub");
}

} // namespace

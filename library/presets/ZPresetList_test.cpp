/*
 * Exercises the list functions on small trees built in memory, with a test owner that supplies the
 * row names. Most cases go through Fill, which runs AddPresetRows and reduces the rows to their
 * texts, so that filtering, renaming and order show up in one comparison. Where a call also
 * changes the tree, the tree is checked as well. Folder labels and the folder and name queries are
 * tested directly.
 */
#include "library/presets/ZPresetList.h"

#include "library/core/string/ZSearchFilter.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> RowTexts(const std::vector<ZPresetList::Row>& rows) {
  std::vector<std::string> texts;
  for (const ZPresetList::Row& r : rows) texts.push_back(Utf8Of(r.content.GetText()));
  return texts;
}

// The rows point into `folder`, but only their texts are returned, so the result stays usable
// after the tree is gone.
std::vector<std::string> Fill(ZXMLNode& folder, ZPresetList::Options options, ZPresetObject* owner, int32_t* renamed = nullptr,
                              bool all = false) {
  std::vector<ZPresetList::Row> rows;
  const int32_t n = ZPresetList::AddPresetRows(folder, all, options, owner, nullptr, rows);
  if (renamed) *renamed = n;
  return RowTexts(rows);
}

TEST(ZPresetList, EqualNamesOfOnePassBecomeUniqueInTheTree) {
  ZTestPresetOwner owner;
  struct Case {
    std::vector<const char*> names;
    std::vector<std::string> shown;
    int32_t renamed;
  };
  // In the last case the second "A 1" becomes "A 1 A", which pushes the real "A 1 A" on to "A 1
  // B". In the case of empty names the first stays empty in the tree and is only shown as "Unnamed
  // preset"; the second becomes "X", and the third passes "X" to reach "Y".
  const Case cases[] = {
      {{"Pad", "Pad", "pad"}, {"Pad", "Pad A", "pad B"}, 2},
      {{"FM", "FM"}, {"FM", "FN"}, 1},
      {{"Mix Z", "Mix Z"}, {"Mix Z", "Mix Z A"}, 1},
      {{"", "", ""}, {"Unnamed preset", "X", "Y"}, 2},
      {{"A 1", "A 1", "A 1 A"}, {"A 1", "A 1 A", "A 1 B"}, 2},
  };
  for (const Case& c : cases) {
    ZXMLNode folder(ZString("f"));
    for (const char* n : c.names) AddPlainPreset(folder, n);
    // Starts at a value the call cannot return, so a count that was never written would be
    // noticed.
    int32_t renamed = -1;
    EXPECT_EQ(Fill(folder, {}, &owner, &renamed), c.shown) << c.names[0];
    EXPECT_EQ(renamed, c.renamed) << c.names[0];
    // Looks at the tree rather than the rows: the new name must be stored in the preset, while the
    // placeholder for an empty name must not be.
    EXPECT_EQ(ChildNames(folder).back(), c.shown.back() == "Unnamed preset" ? "" : c.shown.back());
  }
  // With Auto-open names stay as they are.
  ZXMLNode folder(ZString("f"));
  AddPlainPreset(folder, "Pad");
  AddPlainPreset(folder, "Pad");
  ZPresetList::Options open;
  open.autoOpen = true;
  int32_t renamed = -1;
  EXPECT_EQ(Fill(folder, open, &owner, &renamed), (std::vector<std::string>{"Pad", "Pad"}));
  EXPECT_EQ(renamed, 0);
}

TEST(ZPresetList, ASearchAsksForEveryWordOfOneAlternativeInNameAndInformation) {
  ZTestPresetOwner owner;
  ZXMLNode folder(ZString("f"));
  AddPlainPreset(folder, "Bass one");
  AddPlainPreset(folder, "Lead two");
  ZXMLNode* both = AddPlainPreset(folder, "Deep");
  // "Deep" has neither word in its name, so it can be found only through its information, and
  // there only if case is ignored.
  both->SetAttribute(ZKey("info"), ZVariant::FromString(ZString("bass and LEAD")));
  AddPlainPreset(*AddFolder(folder, "Sub"), "Sub bass");
  struct Case {
    const char* search;
    bool all;
    std::vector<std::string> shown;
  };
  // The blank in "bass lead" becomes "&", so both words are required and only "Deep" has them. The
  // "|" accepts either word. Empty terms, as in "bass&" or a search of blanks, demand nothing. The
  // last case also walks into "Sub", which the others leave out.
  const Case cases[] = {{"bass lead", false, {"Deep"}},
                        {"bass|lead", false, {"Bass one", "Lead two", "Deep"}},
                        {"bass&", false, {"Bass one", "Deep"}},
                        {"   ", false, {"Bass one", "Lead two", "Deep"}},
                        {"bass", true, {"Bass one", "Deep", "Sub bass"}}};
  for (const Case& c : cases) {
    ZSearchFilter query;
    // Holds for the blank search too, since only an empty text counts as no search.
    ASSERT_TRUE(ZPresetList::ParseSearch(ZString(c.search), query));
    ZPresetList::Options options;
    options.query = &query;
    EXPECT_EQ(Fill(folder, options, &owner, nullptr, c.all), c.shown) << c.search;
  }
  ZSearchFilter none;
  EXPECT_FALSE(ZPresetList::ParseSearch(ZString(), none));
  // Only blanks: the labels still count in the "of" form.
  ZSearchFilter blanks;
  ZPresetList::ParseSearch(ZString("  "), blanks);
  // The label form depends on whether a query is passed, not on what it asks for, so blanks give
  // "1 of 1" instead of "1".
  EXPECT_EQ(Utf8Of(ZPresetList::FolderLabelMarkup(*folder.GetLastChild(), ZString("Sub"), &blanks)),
            "<p singleline=1>Sub <alpha value=120><i>(1 of 1)");
}

TEST(ZPresetList, FavouritesSortingAndUnnamablePresets) {
  ZTestPresetOwner owner;
  ZXMLNode folder(ZString("f"));
  for (const char* n : {"Gamma", "alpha", "Beta"}) AddPlainPreset(folder, n);
  ZVariant on;
  on.SetBool(true);
  // "Beta" was added last, so it is the one marked. The filter asks only whether the attribute
  // exists.
  folder.GetLastChild()->SetAttribute(ZKey("Favourite"), on);
  ZPresetList::Options sorted;
  sorted.sorted = true;
  EXPECT_EQ(Fill(folder, sorted, &owner), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
  std::vector<ZPresetList::Row> rows;
  ZPresetList::Options favourites;
  favourites.favouritesOnly = true;
  ZPresetList::AddPresetRows(folder, false, favourites, &owner, nullptr, rows);
  ASSERT_EQ(RowTexts(rows), (std::vector<std::string>{"Beta"}));
  // The favourite icon is set because namedPresets is on by default.
  EXPECT_EQ(rows[0].content->ImageIndex, ZPresetList::kFavouriteIcon);
  ZXMLNode plain(ZString("f"));
  AddPlainPreset(plain, "Only");
  EXPECT_TRUE(Fill(plain, favourites, &owner).empty());
  // The base owner names nothing without a "name": no row.
  ZPresetObject base;
  ZXMLNode nameless(ZString("f"));
  AddPlainPreset(nameless, nullptr);
  AddPlainPreset(nameless, "Named");
  ZPresetList::Options unnamed;
  // Switches off the naming step as well, so the nameless preset is not given a name before the
  // owner is asked and refuses.
  unnamed.namedPresets = false;
  EXPECT_EQ(Fill(nameless, unnamed, &base), (std::vector<std::string>{"Named"}));
}

TEST(ZPresetList, ADamagedPresetKeepsItsRowByItsPlainName) {
  ZTestPresetOwner owner;
  // Makes the owner ask for decoded content, which leads NameRow to the decoding that can fail.
  owner.decodedNames = true;
  ZXMLNode folder(ZString("f"));
  AddPlainPreset(folder, "Fine");
  AddPlainPreset(folder, "Broken");
  ZPresetFile::CompressPresets(folder);
  // Replaces the packed value after compression while the "name" attribute stays readable, which
  // is what the fallback row is named by.
  folder.GetLastChild()->SetValue(ZVariant::FromString(ZString("$AAAA")));
  EXPECT_EQ(Fill(folder, {}, &owner), (std::vector<std::string>{"Fine", "Broken"}));
}

TEST(ZPresetList, FolderLabelsCountPresetsAndLeaveTheRandomizerListsOutOfTheRoot) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Top");
  ZXMLNode* leads = AddFolder(root, "Leads");
  // The first three of the twelve names contain "Bass", which gives the 3 in the searched label.
  for (int i = 0; i < 12; ++i) {
    const std::string name = (i < 3 ? "Bass lead " : "Lead ") + std::string(1, char('a' + i));
    AddPlainPreset(*leads, name.c_str());
  }
  AddPlainPreset(*AddFolder(root, "Randomizer"), "R1");
  AddPlainPreset(*AddFolder(root, "Randomizer Multi"), "R2");
  // A "Randomizer" below another folder is not hidden: it brings "Leads" to 13 and stays in the
  // root's count. The root holds 1 + 13 + 1 + 1 = 16 presets and shows 14 after its own two lists
  // are taken off.
  AddPlainPreset(*AddFolder(*leads, "Randomizer"), "nested");
  // A name with mark-up characters has to appear escaped, or the label would read it as tags.
  ZXMLNode* odd = AddFolder(root, "<b>x&");
  ZSearchFilter bass;
  ZPresetList::ParseSearch(ZString("bass"), bass);
  struct Case {
    ZXMLNode* folder;
    const char* name;
    const ZSearchFilter* query;
    const char* markup;
  };
  const Case cases[] = {
      {&root, "", nullptr, "<p singleline=1>Root <alpha value=120><i>(14)"},
      {leads, "Leads", nullptr, "<p singleline=1>Leads <alpha value=120><i>(13)"},
      {leads, "Leads", &bass, "<p singleline=1>Leads <alpha value=120><i>(3 of 13)"},
      {odd, "<b>x&", nullptr, "<p singleline=1>&lt;b&gt;x&amp; <alpha value=120><i>(0)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8Of(ZPresetList::FolderLabelMarkup(*c.folder, ZStringOfUtf8(c.name), c.query)), c.markup) << c.name;
  // A node without a parent is labelled "Root" whatever its own name, and having no randomizer
  // folders it keeps its full count.
  ZXMLNode bare(ZString("x"));
  AddPlainPreset(bare, "a");
  AddPlainPreset(bare, "b");
  EXPECT_EQ(Utf8Of(ZPresetList::FolderLabelMarkup(bare, ZString(), nullptr)), "<p singleline=1>Root <alpha value=120><i>(2)");
}

TEST(ZPresetList, NamedPresetsAndFolderCounts) {
  ZXMLNode root(ZString("r"));
  ZXMLNode* f = AddFolder(root, "F");
  AddPlainPreset(*f, nullptr);
  // This one has a name but comes after the contents of "F", so it must not influence the answer.
  AddPlainPreset(root, "Later");
  EXPECT_FALSE(ZPresetList::HasNamedPresets(root)); // depth first: the nameless one in F
  ZXMLNode named(ZString("r"));
  AddPlainPreset(*AddFolder(named, "F"), "First");
  EXPECT_TRUE(ZPresetList::HasNamedPresets(named));
  ZXMLNode empty(ZString("r"));
  EXPECT_FALSE(ZPresetList::HasNamedPresets(empty));
  ZXMLNode folders(ZString("r"));
  ZXMLNode* at = &folders;
  // Odd steps add a folder at the top and even steps after the first nest one in the folder just
  // made, so 11 lie at the top and 9 one level down. A count of direct children alone would miss
  // the 9.
  for (int i = 0; i < 20; ++i) at = AddFolder(i % 2 ? folders : *at, "d");
  EXPECT_EQ(ZPresetList::CountFolders(folders), 20);
}

} // namespace

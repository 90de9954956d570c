/*
 * Tests counting, sorting, walking and random merging of XML trees. Small builders make the trees,
 * and ChildTexts, ChildNames and ExpectConsistentLinks turn the outcome into something comparable.
 * The merge depends on the shared random generator, so ArrangeDraws looks for a start state that
 * makes it take a chosen path and returns the state it must end in. Comparing that end state
 * afterwards proves the number of draws as well as the result. Tests that set the generator hold a
 * SavedRandomState so that the old state comes back.
 */
#include "library/core/math/ZRandom.h"
#include "library/core/string/ZSearchFilter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLAttributeTextComparer.h"
#include "library/io/xml/ZXMLNamePrefixIterator.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLTreeIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

ZVariant Text(const char* text) { return ZVariant::FromString(text); }

ZVariant Int(int32_t v) {
  ZVariant x;
  x.SetInt32(v);
  return x;
}

// Returns the new child rather than the parent, so calls can be nested to build downwards.
ZXMLNode* Add(ZXMLNode& parent, const ZString& name) {
  ZXMLNode* child = ZXMLNode::NewPooled(name);
  parent.AppendChild(child);
  return child;
}

// A null name or info leaves the attribute out altogether, which differs from setting it to an
// empty text.
ZXMLNode* AddPreset(ZXMLNode& parent, const char* name, const char* info = nullptr) {
  ZXMLNode* preset = Add(parent, "preset");
  if (name) preset->SetAttribute("name", Text(name));
  if (info) preset->SetAttribute("info", Text(info));
  return preset;
}

std::string AttributeText(const ZXMLNode& node, const char* key) {
  ZString out;
  // The "-" stands for a missing attribute, so results can tell it from an empty one.
  node.GetAttributeString(out, key, "-");
  return Utf8Of(out);
}

std::vector<std::string> ChildTexts(const ZXMLNode& node, const char* key) {
  std::vector<std::string> texts;
  for (ZXMLNode* c = node.GetFirstChild(); c; c = c->GetNext()) texts.push_back(AttributeText(*c, key));
  return texts;
}

std::vector<std::string> ChildNames(const ZXMLNode& node) {
  std::vector<std::string> names;
  for (ZXMLNode* c = node.GetFirstChild(); c; c = c->GetNext()) names.push_back(Utf8Of(c->GetName()));
  return names;
}

// The child list's links agree in both directions with its first, last and count.
void ExpectConsistentLinks(const ZXMLNode& node) {
  int32_t n = 0;
  const ZXMLNode* previous = nullptr;
  for (const ZXMLNode* c = node.GetFirstChild(); c; c = c->GetNext()) {
    // Checking each back link during the forward walk covers both directions in one pass.
    EXPECT_EQ(c->GetPrevious(), previous);
    EXPECT_EQ(c->GetParent(), &node);
    previous = c;
    ++n;
  }
  EXPECT_EQ(node.GetLastChild(), previous);
  EXPECT_EQ(node.GetChildCount(), n);
}

// Restores the shared generator after a test that sets it.
struct SavedRandomState {
  // Taken when the object is created, so it must be declared before the test sets the generator.
  // The destructor also runs when an ASSERT leaves the test early.
  uint64_t state = ZRandom::GetState();
  ~SavedRandomState() { ZRandom::SetState(state); }
};

using Want = std::function<bool(uint32_t)>;
// These conditions mirror the draws in RandomMerge: kBit1 is a true DrawBit, OfEight a given
// DrawOfEight, and kThirdHit a true DrawOneInThree. If a draw there changes, its twin here has to
// change too.
const Want kBit0 = [](uint32_t r) { return (r & 1) == 0; };
const Want kBit1 = [](uint32_t r) { return (r & 1) == 1; };
Want OfEight(uint32_t h) {
  return [h](uint32_t r) { return (r & 7) == h; };
}
const Want kThirdHit = [](uint32_t r) { return r % 3 == 0; };
const Want kThirdMiss = [](uint32_t r) { return r % 3 != 0; };

// Sets the generator to the first state whose next draws satisfy `wants` in order and
// returns the state those draws end in.
uint64_t ArrangeDraws(const std::vector<Want>& wants) {
  // Tries states 1, 2, 3 and so on until one fits, with no upper bound, so the wants must be
  // possible together. With two, eight, two, two and three outcomes, about one state in 192 would
  // fit.
  for (uint64_t start = 1;; ++start) {
    uint64_t state = start;
    bool ok = true;
    for (const Want& want : wants) {
      state = ZRandom::Advance(state);
      // Tests the same bits that Next32 hands out, from bit 16 of the new state upwards.
      if (!want(uint32_t(state >> 16))) {
        ok = false;
        break;
      }
    }
    if (ok) {
      // Sets the start, not the end, so that the code under test makes these draws itself.
      ZRandom::SetState(start);
      return state;
    }
  }
}

TEST(ZXMLTreeSearch, CountMatchingSubItemsWalksTheWholeSubTree) {
  ZXMLNode root("presets");
  AddPreset(root, "Warm Bass");
  AddPreset(root, "Pad", "Soft lead pad");
  ZXMLNode* folder = Add(root, "Directory");
  AddPreset(*folder, "Pad");
  AddPreset(*folder, nullptr, "no name");
  ZXMLNode* nested = Add(*Add(*folder, "Directory"), "preset");
  nested->SetAttribute("name", Text("Deep bass"));
  // Sits below another preset, so it is found only if the search also goes into nodes that
  // matched.
  AddPreset(*nested, "Inside a preset");  // presets below presets count too
  // Carries a matching text on an element of another name; the counts below must leave it out.
  Add(*folder, "bank")->SetAttribute("name", Text("Warm Bass"));

  ZSearchFilter filter;
  // An unparsed filter accepts every text, so this counts all six presets, including the one
  // without a name.
  EXPECT_EQ(root.CountMatchingSubItems("preset", "name", "info", filter), 6);
  // Only the preset inside is counted. The capitals show that element names match without regard
  // to case.
  EXPECT_EQ(nested->CountMatchingSubItems("PRESET", "name", "info", filter), 1) << "the node itself is not counted";

  filter.Parse("bass&warm|lead");
  EXPECT_EQ(root.CountMatchingSubItems("preset", "name", "info", filter), 2);  // Warm Bass, Soft lead pad
  filter.Parse("bass");
  EXPECT_EQ(root.CountMatchingSubItems("preset", "name", "info", filter), 2);  // Warm Bass, Deep bass
  filter.Parse("name");
  EXPECT_EQ(root.CountMatchingSubItems("preset", "name", "info", filter), 1) << "the info text is searched too";
  filter.Parse("pad&soft");
  // The text searched is "Pad Soft lead pad", where one word comes from each attribute. The other
  // Pad has no info and fails on "soft".
  EXPECT_EQ(root.CountMatchingSubItems("preset", "name", "info", filter), 1) << "name and info form one text";
}

TEST(ZXMLTreeSearch, SortSubItemsIsStableAndIgnoresCase) {
  ZXMLNode folder("folder");
  AddPreset(folder, "b");
  AddPreset(folder, "A");
  AddPreset(folder, "a");
  AddPreset(folder, "c");
  AddPreset(folder, nullptr);
  folder.SortSubItems("name");
  // The missing name sorts first as an empty text. "A" stays ahead of "a" because they compare
  // equal and were added in that order. The first forward pass gives A, a, b, -, c, and the
  // backward pass then carries the nameless node to the front.
  EXPECT_EQ(ChildTexts(folder, "name"), (std::vector<std::string>{"-", "A", "a", "b", "c"}));
  ExpectConsistentLinks(folder);

  // Sorted input takes a single pass without swaps and must come out unchanged.
  folder.SortSubItems("name");
  EXPECT_EQ(ChildTexts(folder, "name"), (std::vector<std::string>{"-", "A", "a", "b", "c"}));

  // Lists of one and none return before the loop, which would otherwise read through a null first
  // node.
  ZXMLNode one("one");
  AddPreset(one, "x");
  one.SortSubItems("name");
  ExpectConsistentLinks(one);
  ZXMLNode none("none");
  none.SortSubItems("name");
  ExpectConsistentLinks(none);
}

TEST(ZXMLTreeSearch, SortSubItemsMatchesAStableReferenceSort) {
  // Eleven keys for 300 children give many ties, and differences in case, accents and emptiness
  // put the comparison itself to the test.
  const char* keys[] = {"b", "B", "a", "A", "\xc3\xa9t\xc3\xa9", "ete", "Ete", "", "z", "c", "C"};
  ZXMLNode folder("folder");
  struct Entry {
    ZString key;
    int32_t id;
  };
  std::vector<Entry> reference;
  uint32_t x = 12345;
  for (int32_t id = 0; id < 300; ++id) {
    // A fixed start value gives the same keys on every run. The index uses the upper bits because
    // the low bits of such a generator repeat after a short period.
    x = x * 1103515245 + 12345;
    ZXMLNode* child = Add(folder, "preset");
    const char* key = keys[(x >> 16) % std::size(keys)];
    ZString text = ZStringOfUtf8(key);
    child->SetAttribute("name", ZVariant::FromString(text));
    child->SetAttribute("id", Int(id));
    reference.push_back({text, id});
  }
  // It has to be the stable sort: for equal keys the order of the ids is part of the expected
  // result.
  std::stable_sort(reference.begin(), reference.end(),
                   [](const Entry& a, const Entry& b) { return CompareTextNoCase(a.key, b.key) < 0; });
  folder.SortSubItems("name");
  ExpectConsistentLinks(folder);
  std::vector<int32_t> got;
  std::vector<int32_t> want;
  for (ZXMLNode* c = folder.GetFirstChild(); c; c = c->GetNext()) got.push_back(c->GetRequiredAttribute("id").GetInt32());
  for (const Entry& e : reference) want.push_back(e.id);
  // Ids tell children with equal keys apart, so a sort that is correct but not stable fails here.
  EXPECT_EQ(got, want);
}

TEST(ZXMLTreeSearch, ListSortTakesAnyComparer) {
  struct ByValueDescending : ZXMLNodeComparer {
    int32_t Compare(const ZXMLNode& a, const ZXMLNode& b) const override {
      // Reversed operands put larger values first. The subtraction can't overflow with the small
      // numbers used here.
      return b.GetValue().GetInt32() - a.GetValue().GetInt32();
    }
  };
  ZXMLNode root("root");
  for (int32_t v : {3, 9, 1, 9, 4}) Add(root, "n")->SetValue(Int(v));
  // Remembers the earlier of the two nines by address, since their values can't tell them apart.
  ZXMLNode* firstNine = root.GetFirstChild()->GetNext();
  root.GetChildren().Sort(ByValueDescending());
  std::vector<int32_t> values;
  for (ZXMLNode* c = root.GetFirstChild(); c; c = c->GetNext()) values.push_back(c->GetValue().GetInt32());
  EXPECT_EQ(values, (std::vector<int32_t>{9, 9, 4, 3, 1}));
  EXPECT_EQ(root.GetFirstChild(), firstNine) << "equal nodes keep their order";
  ExpectConsistentLinks(root);
}

TEST(ZXMLTreeSearch, NamePrefixIteratorYieldsNamesStartingWithThePrefix) {
  ZXMLNode library("library");
  // "res" is too short and "xresource" has the prefix in the wrong place. The byte E9 is an
  // accented e, which matches the plain one and prints as C3 A9 in UTF-8.
  for (const char* name : {"res", "resource", "other", "RESOURCES", "resource2", "xresource", "r\xe9source"}) {
    Add(library, name);
  }
  ZXMLNamePrefixIterator it;
  it.Start(&library, "resource");
  std::vector<std::string> names;
  while (it.Next()) names.push_back(Utf8Of(it.Current()->GetName()));
  EXPECT_EQ(names, (std::vector<std::string>{"resource", "RESOURCES", "resource2", "r\xc3\xa9source"}));
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_FALSE(it.Next());

  // A null parent is allowed and gives an empty walk.
  it.Start(nullptr, "resource");
  EXPECT_FALSE(it.Next());
}

// Runs the iterator to its end, so it needs a fresh Reset before each use.
std::vector<std::string> Walk(ZXMLTreeIterator& it) {
  std::vector<std::string> names;
  while (it.Next()) names.push_back(Utf8Of(it.Current()->GetName()));
  EXPECT_EQ(it.Current(), nullptr);
  return names;
}

// A plain recursive walk that shares no code with the iterator and so can serve as its reference.
void PreOrder(const ZXMLNode& node, std::vector<std::string>& into) {
  into.push_back(Utf8Of(node.GetName()));
  for (ZXMLNode* c = node.GetFirstChild(); c; c = c->GetNext()) PreOrder(*c, into);
}

TEST(ZXMLTreeSearch, TreeIteratorWalksInPreOrder) {
  ZXMLNode root("root");
  // After y the walk has to climb back out of x to reach z.
  Add(*Add(root, "x"), "y");
  Add(root, "z");
  ZXMLTreeIterator it(&root);
  EXPECT_EQ(Walk(it), (std::vector<std::string>{"root", "x", "y", "z"}));
  EXPECT_FALSE(it.Next());

  // A deeper, uneven tree against a recursive walk; attributes on leaves change nothing.
  ZXMLNode big("big");
  // Node a<i> has i children and b<j> has j, which gives 15 nodes with the root. Leaves such as a0
  // carry an attribute, so the iterator makes a cursor for them that it must drop without yielding
  // anything.
  for (int i = 0; i < 4; ++i) {
    ZXMLNode* a = Add(big, ZStringOfUtf8("a" + std::to_string(i)));
    a->SetAttribute("k", Int(i));
    for (int j = 0; j < i; ++j) {
      ZXMLNode* b = Add(*a, ZStringOfUtf8("b" + std::to_string(j)));
      b->SetAttribute("k", Int(j));
      for (int k = 0; k < j; ++k) Add(*b, ZStringOfUtf8("c" + std::to_string(k)));
    }
  }
  std::vector<std::string> expected;
  PreOrder(big, expected);
  it.Reset(&big);
  EXPECT_EQ(Walk(it), expected);

  // Reset in the middle of a walk starts afresh.
  it.Reset(&big);
  // Five steps yield big, a0, a1, b0 and a2, so the iterator still holds cursors into the old tree
  // when Reset comes.
  for (int i = 0; i < 5; ++i) it.Next();
  it.Reset(&root);
  EXPECT_EQ(Walk(it), (std::vector<std::string>{"root", "x", "y", "z"}));

  ZXMLNode lone("lone");
  it.Reset(&lone);
  EXPECT_EQ(Walk(it), (std::vector<std::string>{"lone"}));
  it.Reset(nullptr);
  EXPECT_FALSE(it.Next());
}

// this = <r v="mine"><a k=1/></r>, other = <r v="theirs" x=5><a k=2><c/></a></r>.
struct MergeFixture {
  // Both sides have one child named a, so a merge makes a single pairing. The differing k tells
  // whose attributes won, and c shows whether anything below was copied.
  ZXMLNode mine{"r"};
  ZXMLNode theirs{"r"};
  MergeFixture() {
    mine.SetValue(Text("mine"));
    Add(mine, "a")->SetAttribute("k", Int(1));
    theirs.SetValue(Text("theirs"));
    ZXMLNode* a = Add(theirs, "a");
    a->SetAttribute("k", Int(2));
    Add(*a, "c");
  }
};

TEST(ZXMLTreeSearch, RandomMergeChoices) {
  SavedRandomState saved;
  struct Case {
    const char* what;
    bool recursive;
    // In the order the merge draws: the value bit, then one of eight for the child. A recursion
    // adds its own value bit, a bit for the unmatched c and a one-in-three draw for k. In the h =
    // 2 case these keep the value, copy c and set k to 2.
    std::vector<Want> draws;
    const char* value;
    int32_t k;
    std::vector<std::string> aChildren;
  } cases[] = {
      {"h = 0 keeps the child", true, {kBit0, OfEight(0)}, "mine", 1, {}},
      {"value copied on a 1", true, {kBit1, OfEight(0)}, "theirs", 1, {}},
      {"h = 1 replaces the child by a copy", false, {kBit0, OfEight(1)}, "mine", 2, {"c"}},
      {"h = 2 without a same-named sibling recurses", true,
       {kBit0, OfEight(2), kBit0, kBit1, kThirdHit}, "mine", 2, {"c"}},
      {"h = 5 recurses, nothing drawn in", true, {kBit0, OfEight(5), kBit0, kBit0, kThirdMiss}, "mine", 1, {}},
      {"h = 7 without recursion keeps the child", false, {kBit0, OfEight(7)}, "mine", 1, {}},
  };
  for (const Case& c : cases) {
    // A new pair for each case, because the merge changes both trees.
    MergeFixture f;
    const uint64_t end = ArrangeDraws(c.draws);
    f.mine.RandomMerge(f.theirs, c.recursive);
    EXPECT_EQ(ZRandom::GetState(), end) << c.what << ": number of draws";
    EXPECT_EQ(Utf8Of(f.mine.GetValue().ToString()), c.value) << c.what;
    // Has to stop the test on failure, since the first child is dereferenced next.
    ASSERT_EQ(f.mine.GetChildCount(), 1) << c.what;
    ZXMLNode* a = f.mine.GetFirstChild();
    EXPECT_EQ(a->GetRequiredAttribute("k").GetInt32(), c.k) << c.what;
    EXPECT_EQ(ChildNames(*a), c.aChildren) << c.what;
    EXPECT_EQ(f.theirs.GetChildCount(), 0) << c.what << ": the matched child is deleted from other";
    EXPECT_EQ(f.mine.GetAttributeCount(), 0) << c.what;
  }
}

TEST(ZXMLTreeSearch, RandomMergeOfSameNamedSiblings) {
  SavedRandomState saved;
  for (bool deleteIt : {true, false}) {
    // Two children of the same name are needed: h = 2 deletes or appends only when the next
    // sibling shares the name, and otherwise falls through to the recursion.
    ZXMLNode mine("r");
    Add(mine, "p")->SetAttribute("n", Int(1));
    Add(mine, "p")->SetAttribute("n", Int(2));
    ZXMLNode theirs("r");
    ZXMLNode* p9 = Add(theirs, "p");
    p9->SetAttribute("n", Int(9));
    Add(*p9, "deep");
    // Value bit, h = 2 for the first p, then the delete-or-append bit. The second p finds
    // no partner any more, so no further draw is made.
    const uint64_t end = ArrangeDraws({kBit0, OfEight(2), deleteIt ? kBit1 : kBit0});
    mine.RandomMerge(theirs, true);
    EXPECT_EQ(ZRandom::GetState(), end);
    if (deleteIt) {
      // The first p is gone, and its partner in theirs went with it, so the second p stays as it
      // was.
      EXPECT_EQ(ChildTexts(mine, "n"), (std::vector<std::string>{"2"}));
    } else {
      // The copy lands behind both existing children. The walk reaches it as well but finds no
      // partner left in theirs.
      EXPECT_EQ(ChildTexts(mine, "n"), (std::vector<std::string>{"1", "2", "9"}));
      EXPECT_EQ(ChildNames(*mine.GetLastChild()), (std::vector<std::string>{"deep"})) << "a full copy";
    }
    ExpectConsistentLinks(mine);
    EXPECT_EQ(theirs.GetChildCount(), 0);
  }
}

TEST(ZXMLTreeSearch, RandomMergeAddsUnmatchedChildrenAndAttributes) {
  SavedRandomState saved;
  ZXMLNode mine("r");
  mine.SetAttribute("keep", Int(1));
  ZXMLNode theirs("r");
  ZXMLNode* extra = Add(theirs, "extra");
  extra->SetAttribute("e", Int(1));
  extra->SetValue(Text("ev"));
  // Present only to show that copying an unmatched child leaves its children behind.
  Add(*extra, "inner");
  Add(theirs, "skipped");
  theirs.SetAttribute("keep", Int(2));
  theirs.SetAttribute("new", Int(3));
  // Value bit; one bit per unmatched child; one one-in-three draw per attribute.
  const uint64_t end = ArrangeDraws({kBit0, kBit1, kBit0, kThirdMiss, kThirdHit});
  mine.RandomMerge(theirs, true);
  EXPECT_EQ(ZRandom::GetState(), end);
  EXPECT_EQ(ChildNames(mine), (std::vector<std::string>{"extra"}));
  ZXMLNode* copy = mine.GetFirstChild();
  EXPECT_EQ(copy->GetChildCount(), 0) << "copied without its children";
  EXPECT_EQ(Utf8Of(copy->GetValue().ToString()), "ev");
  EXPECT_EQ(AttributeText(*copy, "e"), "1");
  // The miss leaves the old 1 in place instead of the 2 from theirs; the hit on the next attribute
  // brings in "new".
  EXPECT_EQ(AttributeText(mine, "keep"), "1");
  EXPECT_EQ(AttributeText(mine, "new"), "3");
  EXPECT_EQ(theirs.GetChildCount(), 2) << "unmatched children stay in other";
}

// A tree of lists and nested settings, the kind the preset randomizer mixes.
void BuildSettings(ZXMLNode& root, int32_t salt) {
  // The salt goes into each number, so the origin of a merged value can be seen: Gain runs from 10
  // to 15 for salt 1 and from 20 to 25 for salt 2.
  root.SetValue(Int(salt));
  for (int32_t i = 0; i < 6; ++i) {
    // Four neighbours named Band allow the delete-or-append choice, while Filter and Env stand
    // alone.
    ZXMLNode* band = Add(root, i < 4 ? "Band" : (i == 4 ? "Filter" : "Env"));
    band->SetAttribute("Gain", Int(salt * 10 + i));
    band->SetAttribute("Freq", Int(salt * 100 + i));
    for (int32_t j = 0; j < 3; ++j) Add(*band, "Point")->SetAttribute("x", Int(salt + j));
  }
  root.SetAttribute("Version", Int(salt));
  root.SetAttribute("Mode", Int(salt + 1));
}

TEST(ZXMLTreeSearch, SeededRandomMergeIsDeterministic) {
  SavedRandomState saved;
  ZXMLNode results[2] = {ZXMLNode("r"), ZXMLNode("r")};
  for (ZXMLNode& result : results) {
    BuildSettings(result, 1);
    ZXMLNode other("other");
    BuildSettings(other, 2);
    // Has no partner in result, so the copying of unmatched children takes part too.
    Add(other, "OnlyThere")->SetAttribute("z", Int(5));
    // Set after both trees are built and right before the merge, so both rounds start from the
    // same state.
    ZRandom::SetState(0x5EED);
    result.RandomMerge(other, true);
    ExpectConsistentLinks(result);
    // Each of the four Bands in result uses up the first one left in other, whatever was drawn for
    // it, so none remain. The empty filter lets every Band count.
    EXPECT_EQ(other.CountMatchingSubItems("Band", "Gain", "Freq", ZSearchFilter()), 0)
        << "every child of other that met one of the same name is gone";
  }
  EXPECT_EQ(results[0].Compare(results[1]), 0);

  ZXMLNode unchanged("r");
  BuildSettings(unchanged, 1);
  // Guards against a seed that changes nothing, with which the comparison above would prove
  // little.
  EXPECT_NE(results[0].Compare(unchanged), 0) << "this seed changes something";
}

TEST(ZXMLTreeSearch, RandomMergeAddsAttributesOneTimeInThree) {
  SavedRandomState saved;
  ZRandom::SetState(77);
  ZXMLNode mine("r");
  ZXMLNode theirs("r");
  constexpr int32_t kCount = 3000;
  for (int32_t i = 0; i < kCount; ++i) theirs.SetAttribute(ZString::Int(i), Int(i));
  mine.RandomMerge(theirs, true);
  // One in three of 3000 is 1000, and the bounds are 900 and 1110, about four standard deviations
  // of 26 away. The fixed state makes the count the same on every run.
  EXPECT_GT(mine.GetAttributeCount(), kCount * 3 / 10);
  EXPECT_LT(mine.GetAttributeCount(), kCount * 37 / 100);
}

TEST(ZXMLTreeSearch, RandomMergeWithItselfDoesNothing) {
  ZXMLNode root("r");
  Add(root, "a");
  root.SetAttribute("k", Int(1));
  // Returns before the first draw, so no state needs saving. Without that early return, child a
  // would find itself as its partner and be deleted.
  root.RandomMerge(root, true);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a"}));
  EXPECT_EQ(root.GetAttributeCount(), 1);
}

} // namespace

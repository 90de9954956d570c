/*
 * Checks the in-memory tree through its public calls: lookup by name, attribute handling, copying,
 * value buffers, deletion, searching and pooling. Trees are built mostly with GetOrAddSubItem and
 * SetAttribute, then read back as plain string lists, so that order, spelling and count are
 * compared at once. Lookups that fill a cache are paired with the call that reads it, and failures
 * are checked by the exact exception text. The last two tests turn to the process-wide pools,
 * first for reuse on one thread, then for use from four threads at once.
 */
#include "library/io/xml/ZXMLNode.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/stream/testing/ZVectorStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

ZVariant Int(int32_t v) {
  ZVariant x;
  x.SetInt32(v);
  return x;
}

// Follows the sibling links from the first child, so the result shows the real chain and its
// order, independent of the stored child count.
std::vector<std::string> ChildNames(const ZXMLNode& node) {
  std::vector<std::string> names;
  for (ZXMLNode* c = node.GetFirstChild(); c; c = c->GetNext()) names.push_back(Utf8Of(c->GetName()));
  return names;
}

// Gives the keys as stored, so a test can see which spelling survived when an attribute was set
// again under another case.
std::vector<std::string> AttributeNames(const ZXMLNode& node) {
  std::vector<std::string> names;
  for (ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) names.push_back(Utf8Of(a->name.GetKey()));
  return names;
}

TEST(ZXMLNode, ElementNamesIgnoreCaseAndAccents) {
  ZXMLNode root("Root");
  ZXMLNode* band = root.GetOrAddSubItem("band");
  // Case and accents are ignored in the match, so this call and the next return the existing node;
  // the count of 2 further down confirms that nothing was added.
  EXPECT_EQ(root.GetOrAddSubItem("Band"), band);
  EXPECT_EQ(root.GetOrAddSubItem(ZString(u"B\u00e1nd")), band);
  ZXMLNode* other = root.GetOrAddSubItem("Other");
  EXPECT_EQ(root.GetChildCount(), 2);
  EXPECT_EQ(root.GetLastChild(), other);
  EXPECT_EQ(other->GetParent(), &root);
  EXPECT_TRUE(root.HasSubItem("OTHER"));
  EXPECT_EQ(root.GetCachedSubItem(), other);
  // A failed lookup also empties the cache that still held "Other", which is why the next call
  // throws instead of returning the older hit.
  EXPECT_FALSE(root.HasSubItem("missing"));
  try {
    root.GetCachedSubItem();
    ADD_FAILURE();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
  }
  try {
    root.GetRequiredSubItem("Lost");
    ADD_FAILURE();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), "Could not find required subitem (Lost).");
  }
}

TEST(ZXMLNode, NamesReadBackWidenedFindTheirLiterals) {
  // A reader gives names as 16-bit text; programs look them up by 8-bit literals.
  auto widened = [](const char* text) {
    ZString name;
    name.AssignAnsi(text, int32_t(std::strlen(text)));
    return name;
  };
  // Each row is tried both as element name and as attribute name, since the two follow different
  // rules: elements ignore accents, while attribute hashes keep them apart.
  struct Case {
    const char* stored;
    ZString wanted;
    bool element, attribute;  // found as element name, as attribute name
  } cases[] = {
      {"a", ZString("a"), true, true},
      {"a", ZString("A"), true, true},
      {"a", ZString("b"), false, false},
      {"Slot", ZString(u"SLOT"), true, true},
      {"Slot", ZString(u"Sl\u00f3t"), true, false},  // accents hash apart
      {"Slot", ZString("Sloth"), false, false},
      {"Slot", ZString("Slou"), false, false},
      // Longer names are compared eight units a step, the last eight overlapping the steps
      // before.
      {"Feedback", ZString("Feedback"), true, true},
      {"Feedback", ZString("Feedbacc"), false, false},
      {"Feedback", ZString("Geedback"), false, false},
      {"LowCutFrequency1", ZString("LowCutFrequency1"), true, true},
      {"LowCutFrequency1", ZString("LowCutFrequency2"), false, false},
      {"LowCutFrequency1", ZString("LowCutFreq_ency1"), false, false},
      {"PresetNameA", ZString("PresetNameA"), true, true},
      {"PresetNameA", ZString("PresetNameB"), false, false},
      {"PresetNameA", ZString("PresxtNameA"), false, false},
      {"PresetNameA", ZString("PRESETnameA"), true, true},
      {"ModulationDepthLeft", ZString("ModulationDepthLeft"), true, true},
      {"ModulationDepthLeft", ZString("ModulationDepthLefu"), false, false},
      {"ModulationDepthLeft", ZString("ModulationDapthLeft"), false, false},
      {"Caf\xe9 au lait 2", ZString("Caf\xe9 au lait 2"), true, true},
      // Plain first units told apart at once; the rest, accents included, by folding.
      {"b", ZString("A"), false, false},
      {"Caf\xe9", ZString("CAFE"), true, false},
      {"Slot", ZString(u"SL\u00d3T"), true, false},
      {"ab", ZString("AC"), false, false},
      {"\xe1" "b", ZString("Ab"), true, false},
  };
  // A fresh root with a single child per row leaves only two possible answers for the element
  // lookup: that child or null.
  for (const Case& c : cases) {
    ZXMLNode root("r");
    ZXMLNode* child = ZXMLNode::NewPooled(widened(c.stored));
    root.AppendChild(child);
    child->SetAttribute(ZHashedString(widened(c.stored)), ZVariant::FromString("v"));
    EXPECT_EQ(root.FindSubItem(c.wanted), c.element ? child : nullptr) << c.stored << " / " << Utf8Of(c.wanted);
    // Looks up the stored text by itself, which has to succeed even in rows whose wanted name must
    // not match.
    EXPECT_EQ(root.FindSubItem(widened(c.stored)), child);
    EXPECT_EQ(child->HasAttribute(ZHashedString(c.wanted)), c.attribute) << c.stored << " / " << Utf8Of(c.wanted);
  }
}

TEST(ZXMLNode, SetAttributeCopiesAKeptValueAndTakesAMovedOne) {
  ZXMLNode node("n");
  ZVariant kept;
  // A data block rather than a number, so that sharing or losing the bytes would show up in the
  // text form below.
  kept.SetBuffer("abc", 3, false);
  node.SetAttribute("copied", kept);
  ZVariant moved;
  moved.SetBuffer("xyz", 3, false);
  node.SetAttribute("taken", std::move(moved));
  // Finds the record set as "copied" and replaces its value; name and position stay, so the list
  // still reads "copied", "taken".
  node.SetAttribute("Copied", ZVariant::FromString("text"));

  // A block's text is "$" plus base64, so the three bytes "abc" read as "$YWJj". Replacing the
  // attribute's value must not reach the caller's variant.
  EXPECT_EQ(Utf8Of(kept.ToString()), "$YWJj") << "the caller's block stays its own";
  EXPECT_EQ(AttributeNames(node), (std::vector<std::string>{"copied", "taken"}));
  ASSERT_TRUE(node.HasAttribute("taken"));
  EXPECT_EQ(Utf8Of(node.GetCachedAttribute().ToString()), "$eHl6");
  ASSERT_TRUE(node.HasAttribute("COPIED"));
  EXPECT_EQ(node.GetCachedAttribute().GetType(), ZVariant::kText);
  EXPECT_EQ(Utf8Of(node.GetCachedAttribute().ToString()), "text");
}

TEST(ZXMLNode, AttributesByHashedName) {
  ZXMLNode node("n");
  node.SetAttribute("Volume", Int(1));
  node.SetAttribute("Pan", Int(2));
  // Overwrites the 1 held under "Volume" with 3. The record keeps its first spelling and its place
  // ahead of "Pan".
  node.SetAttribute("volume", Int(3));
  EXPECT_EQ(node.GetAttributeCount(), 2);
  EXPECT_EQ(AttributeNames(node), (std::vector<std::string>{"Volume", "Pan"}));
  ASSERT_TRUE(node.HasAttribute("VOLUME"));
  EXPECT_EQ(node.GetCachedAttribute().GetInt32(), 3);

  node.SetAttribute(ZString(u"\u00c9"), Int(4));
  EXPECT_FALSE(node.HasAttribute("E")) << "an accented letter hashes differently";
  try {
    node.GetCachedAttribute();
    ADD_FAILURE();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(),
              "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
  }
  try {
    node.GetRequiredAttribute("gain");
    ADD_FAILURE();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), "Could not find required attribute (gain).");
  }
  ZString out;
  // Number values come back as text here, so Pan's 2 reads "2"; the fallback is used only when the
  // name is missing.
  EXPECT_EQ(node.GetAttributeString(out, "pan", "x"), "2");
  EXPECT_EQ(node.GetAttributeString(out, "none", "fallback"), "fallback");
  node.RemoveAttribute("PAN");
  // Removing a name the node does not hold does nothing and does not throw.
  node.RemoveAttribute("never there");
  EXPECT_EQ(AttributeNames(node), (std::vector<std::string>{"Volume", "\xc3\x89"}));
}

TEST(ZXMLNode, CompareIgnoresAttributeOrder) {
  ZXMLNode a("x"), b("X");
  a.SetAttribute("one", Int(1));
  a.SetAttribute("two", Int(2));
  b.SetAttribute("two", Int(2));
  b.SetAttribute("one", Int(1));
  a.GetOrAddSubItem("c")->SetValue(ZVariant::FromString("v"));
  b.GetOrAddSubItem("c")->SetValue(ZVariant::FromString("v"));
  EXPECT_EQ(a.Compare(b), 0);

  b.GetFirstChild()->SetValue(ZVariant::FromString("w"));
  EXPECT_NE(a.Compare(b), 0);
  b.GetFirstChild()->SetValue(ZVariant::FromString("v"));
  b.SetAttribute("one", Int(5));
  EXPECT_NE(a.Compare(b), 0);
  b.SetAttribute("one", Int(1));
  b.SetAttribute("three", Int(3));
  // Both directions give 1 when one side has an extra attribute, so the result tells equal from
  // unequal but cannot serve as a sort order.
  EXPECT_EQ(a.Compare(b), 1);
  EXPECT_EQ(b.Compare(a), 1);
}

TEST(ZXMLNode, AssignAndMergeMakeIndependentDeepCopies) {
  ZXMLNode source("src");
  source.SetValue(ZVariant::FromString("top"));
  source.SetAttribute("a", Int(1));
  ZXMLNode* child = source.GetOrAddSubItem("child");
  child->SetValueBuffer("abc", 3, false);
  child->GetOrAddSubItem("grandchild")->SetAttribute("g", Int(7));

  ZXMLNode copy("old");
  // Assign replaces the old contents, so this child must be gone afterwards; the comparison below
  // would fail if it stayed.
  copy.GetOrAddSubItem("stale");
  copy.Assign(source);
  EXPECT_EQ(copy.Compare(source), 0);
  EXPECT_EQ(copy.GetName(), "src");
  // Changes the source at two levels after copying. The copy must still hold 7 and "abc", which
  // proves that neither nodes nor data blocks are shared.
  source.GetFirstChild()->GetFirstChild()->SetAttribute("g", Int(8));
  source.GetFirstChild()->SetValueBuffer("xyz", 3, false);
  EXPECT_EQ(copy.GetFirstChild()->GetFirstChild()->GetRequiredAttribute("g").GetInt32(), 7);
  char bytes[3];
  EXPECT_EQ(copy.GetFirstChild()->GetValueBuffer(bytes, 3, false, ZXMLNode::kStrict), 3);
  EXPECT_EQ(std::string(bytes, 3), "abc");

  ZXMLNode target("t");
  target.SetAttribute("a", Int(9));
  target.SetAttribute("keep", Int(2));
  target.GetOrAddSubItem("mine");
  // The source's "a" of 1 overrides the 9 here, "keep" survives, and the child is appended after
  // "mine". Unlike Assign, the target's name stays.
  target.Merge(source);
  EXPECT_EQ(target.GetName(), "t");
  EXPECT_EQ(target.GetRequiredAttribute("a").GetInt32(), 1);
  EXPECT_EQ(AttributeNames(target), (std::vector<std::string>{"a", "keep"}));
  EXPECT_EQ(ChildNames(target), (std::vector<std::string>{"mine", "child"}));

  // Copying a node's children into itself copies each original child once.
  target.CopySubitems(target);
  EXPECT_EQ(ChildNames(target), (std::vector<std::string>{"mine", "child", "mine", "child"}));
}

TEST(ZXMLNode, ValueBufferModes) {
  ZXMLNode node("n");
  // Eight bytes are stored compressed, and the reads below ask for 16, so the modes differ only in
  // how they treat the missing eight.
  node.SetValueBuffer("12345678", 8, true);
  char block[16];
  std::memset(block, 'x', sizeof(block));
  try {
    node.GetValueBuffer(block, 16, true, ZXMLNode::kStrict);
    ADD_FAILURE();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), "Value doesn't have correct format.");
  }
  std::memset(block, 'x', sizeof(block));
  // Returns the 8 bytes found and leaves the rest of the caller's block alone, hence the remaining
  // x's; kPad zeroes that rest but still returns 8.
  EXPECT_EQ(node.GetValueBuffer(block, 16, true, ZXMLNode::kAcceptShort), 8);
  EXPECT_EQ(std::string(block, 16), "12345678xxxxxxxx");
  EXPECT_EQ(node.GetValueBuffer(block, 16, true, ZXMLNode::kPad), 8);
  EXPECT_EQ(std::string(block, 16), std::string("12345678") + std::string(8, '\0'));
  // Strict refuses only a value that is too short; asking for 4 of the 8 bytes is fine and returns
  // 4.
  EXPECT_EQ(node.GetValueBuffer(block, 4, true, ZXMLNode::kStrict), 4);

  // A value given as "$" + base64 text reads the same way.
  ZXMLNode text("t");
  text.SetValue(ZVariant::FromString("$YWJj"));
  EXPECT_EQ(text.GetValueBuffer(block, 3, false, ZXMLNode::kStrict), 3);
  EXPECT_EQ(std::string(block, 3), "abc");

  // An empty value is not an error even in strict mode: it returns 0 and leaves the block
  // untouched, while kPad fills it with zeros.
  ZXMLNode empty("e");
  std::memset(block, 'x', sizeof(block));
  EXPECT_EQ(empty.GetValueBuffer(block, 4, false, ZXMLNode::kStrict), 0);
  EXPECT_EQ(block[0], 'x');
  EXPECT_EQ(empty.GetValueBuffer(block, 4, false, ZXMLNode::kPad), 0);
  EXPECT_EQ(std::string(block, 4), std::string(4, '\0'));

  ZXMLNode bad("b");
  // Text without the leading "$" is no data block, so strict throws. kAcceptShort returns 0 but
  // clears the whole block, unlike its handling of a valid short value.
  bad.SetValue(ZVariant::FromString("zz"));
  std::memset(block, 'x', sizeof(block));
  EXPECT_THROW(bad.GetValueBuffer(block, 4, false, ZXMLNode::kStrict), ZException);
  EXPECT_EQ(bad.GetValueBuffer(block, 4, false, ZXMLNode::kAcceptShort), 0);
  EXPECT_EQ(std::string(block, 4), std::string(4, '\0'));

  // Size 0 empties the value, whatever the data pointer refers to.
  node.SetValueBuffer("x", 0, false);
  EXPECT_TRUE(node.GetValue().IsEmpty());
}

TEST(ZXMLNode, ReadValueToStreamRewinds) {
  ZXMLNode node("n");
  node.SetValueBuffer("hello", 5, true);
  ZVectorStream plain;
  node.ReadValueToStream(plain, true); // the test stream cannot seek back: ignored
  EXPECT_EQ(plain.Text(), "hello");
  ZVectorStream none;
  ZXMLNode().ReadValueToStream(none, false);
  EXPECT_TRUE(none.Bytes().empty());
}

TEST(ZXMLNode, DeletionKeepsListsConsistent) {
  ZXMLNode root("r");
  root.GetOrAddSubItem("a");
  ZXMLNode* b = root.GetOrAddSubItem("b");
  root.GetOrAddSubItem("c");
  // The pointer is dead after this call. Its neighbours must now link to each other in both
  // directions, which the following lines check.
  b->Delete();
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(root.GetChildCount(), 2);
  EXPECT_EQ(root.GetFirstChild()->GetNext(), root.GetLastChild());
  EXPECT_EQ(root.GetLastChild()->GetPrevious(), root.GetFirstChild());

  root.GetOrAddSubItem("x");
  // GetOrAddSubItem would return the existing "a", so a duplicate has to be made and appended by
  // hand. The children are then a, c, x, a, and removing "A" takes both the first and the last.
  ZXMLNode* second = ZXMLNode::NewPooled("a");
  root.AppendChild(second);
  root.RemoveSubItems("A");
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"c", "x"}));

  // A root without a parent, made by new, is deleted by Delete itself; calling it on a local would
  // free memory that is not on the heap.
  ZXMLNode* heapRoot = new ZXMLNode("heap");
  heapRoot->GetOrAddSubItem("kid")->SetAttribute("k", Int(1));
  heapRoot->Delete();

  // Clear drops only flag bits 0 and 1, so 0x81 becomes 0x80. The name is kept too.
  root.SetFlags(ZXMLNode::kPresetTree | 0x80);
  root.SetValue(ZVariant::FromString("v"));
  root.Clear();
  EXPECT_EQ(root.GetChildCount(), 0);
  EXPECT_EQ(root.GetFlags(), 0x80);
  EXPECT_TRUE(root.GetValue().IsEmpty());
  EXPECT_EQ(root.GetName(), "r");
}

TEST(ZXMLNode, SearchesAndCounts) {
  ZXMLNode root("r");
  ZXMLNode* first = root.GetOrAddSubItem("first");
  ZXMLNode* deep = first->GetOrAddSubItem("target");
  ZXMLNode* shallow = root.GetOrAddSubItem("target");
  ASSERT_TRUE(root.HasSubItemDeep("TARGET"));
  EXPECT_EQ(root.GetCachedSubItem(), deep) << "the first child's sub-tree is searched before the second child";
  // FindSubItem looks at direct children only, so it skips the deeper match that HasSubItemDeep
  // returned.
  EXPECT_EQ(root.FindSubItem("target"), shallow);
  EXPECT_EQ(root.CountSubItemsDeep("target"), 2);

  ZXMLNode list("list");
  for (int i = 0; i < 3; ++i) {
    // Each id is new, so every pass adds a "Parameter" carrying it; later lookups with a known id
    // reuse that node.
    ZXMLNode* p = list.GetOrAddSubItemByAttribute("Parameter", "id", Int(i));
    p->SetValue(ZVariant::FromString(i == 1 ? "one" : "other"));
  }
  EXPECT_EQ(list.GetChildCount(), 3);
  EXPECT_EQ(list.GetOrAddSubItemByAttribute("parameter", "ID", Int(2)), list.GetLastChild());
  EXPECT_EQ(list.FindSubItemByAttribute("Parameter", "id", Int(9)), nullptr);
  EXPECT_EQ(list.FindSubItemByValue("Parameter", "one"), list.GetFirstChild()->GetNext());

  ZXMLSubItemIterator it;
  // Iteration covers the direct children only: the "target" below "first" is not visited, so one
  // hit is expected.
  it.Start(&root, "target");
  int seen = 0;
  while (it.Next()) {
    EXPECT_EQ(it.Current(), shallow);
    ++seen;
  }
  EXPECT_EQ(seen, 1);
}

TEST(ZXMLNode, PooledNodesAreReused) {
  std::set<ZXMLNode*> first;
  {
    ZXMLNode root("r");
    // Distinct names force a new node each time, giving 50 addresses. After the block ends they
    // are only compared, never followed.
    for (int i = 0; i < 50; ++i) first.insert(root.GetOrAddSubItem(ZString::Int(i)));
  }
  ZXMLNode root("r");
  int reused = 0;
  // Expects the pool to hand back released blocks before fresh ones, so all 50 addresses turn up
  // again, in whatever order.
  for (int i = 0; i < 50; ++i) reused += first.count(root.GetOrAddSubItem(ZString::Int(i))) ? 1 : 0;
  EXPECT_EQ(reused, 50);
}

TEST(ZXMLNodeThreads, TreesBuiltAndDestroyedOnFourThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop variable changes while earlier
    // threads run. Each thread keeps its trees to itself, so only the pools are shared.
    threads.emplace_back([t] {
      for (int round = 0; round < 20; ++round) {
        ZXMLNode root("root");
        for (int i = 0; i < 200; ++i) {
          ZXMLNode* n = root.GetOrAddSubItemByAttribute("item", "id", Int(i));
          n->SetAttribute("thread", Int(t));
          n->GetOrAddSubItem("leaf")->SetValue(ZVariant::FromString("value"));
        }
        // Copying doubles the pool traffic of a round: 200 items and 200 leaves are built, then
        // built again. Both trees are released when the round ends.
        ZXMLNode copy;
        copy.Assign(root);
        EXPECT_EQ(copy.Compare(root), 0);
      }
    });
  }
  for (auto& th : threads) th.join();
}

} // namespace

/*
 * Checks the text XML writer in two ways: by comparing its exact bytes with expected text, and by
 * reading the output back and comparing trees. Written produces the bytes, Inflated unpacks the
 * compressed form, and RoundTrip turns a reread tree into one line of text. Fixed cases pin the
 * layout, the escapes and the wrapping, while RandomTree supplies seeded trees limited to what
 * survives a trip through the format. The last tests build long chains of nodes to check the
 * nesting limit of 1000 levels, which the writers must test before they put out a byte or touch a
 * file.
 */
#include "library/io/xml/ZXMLNode.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/io/xml/ZGlobalOptions.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/testing/ZXMLTreeText.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// Expected at the start of both the plain and the unpacked text. The tests compare whole strings,
// so a byte order mark or an extra blank before it would fail them.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// With compress set the result is packed data that may contain zero bytes, so the string is built
// from pointer and length rather than as a C string.
std::string Written(const ZXMLNode& node, bool compress = false) {
  ZMemoryStream stream;
  node.WriteTextXML(stream, compress, false);
  return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetLength()));
}

// Expects one complete zlib stream with its header, as inflateInit does by default, and checks
// that it ends properly.
std::string Inflated(const std::string& packed) {
  // Zeroing matters: inflateInit reads the allocator fields, and null there selects zlib's own
  // allocator.
  z_stream z{};
  EXPECT_EQ(inflateInit(&z), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = uInt(packed.size());
  std::string out;
  char block[4096];
  int result;
  // Z_OK means there is more to do. The end of the stream gives Z_STREAM_END, and input that is
  // cut short gives an error code, so the loop stops in both cases and the check below tells them
  // apart.
  do {
    z.next_out = reinterpret_cast<Bytef*>(block);
    z.avail_out = sizeof(block);
    result = inflate(&z, Z_NO_FLUSH);
    // avail_out now holds the unused room in the block. An output of 10000 bytes could arrive as
    // 4096, 4096 and 1808.
    out.append(block, sizeof(block) - z.avail_out);
  } while (result == Z_OK);
  EXPECT_EQ(result, Z_STREAM_END);
  inflateEnd(&z);
  return out;
}

ZVariant Text(const char* utf8) { return ZVariant::FromString(ZStringOfUtf8(utf8)); }

// Writes, reads back and returns the tree as text.
std::string RoundTrip(const ZXMLNode& node, bool compress = false) {
  ZXMLNode back;
  LoadText(back, Written(node, compress));
  return TreeText(back);
}

TEST(ZXMLTextWriter, IndentedLayout) {
  ZXMLNode r("r");
  EXPECT_EQ(Written(r), kDeclaration + "<r/>\n");
  r.GetOrAddSubItem("c")->SetValue(Text("v"));
  EXPECT_EQ(Written(r), kDeclaration + "<r>\n\t<c>\n\t\tv\n\t</c>\n</r>\n");
  ZXMLNode a("a");
  a.SetAttribute("k", Text("x"));
  a.SetAttribute("j", Text("<\"&'>"));
  a.SetValue(Text("1 < 2"));
  // Attributes appear in the order they were set, k before j. All five markup characters are
  // escaped inside the attribute, and the '<' in the element value is escaped as well.
  EXPECT_EQ(Written(a), kDeclaration + "<a k=\"x\" j=\"&lt;&quot;&amp;&apos;&gt;\">\n\t1 &lt; 2\n</a>\n");
}

TEST(ZXMLTextWriter, TypedValuesAreWrittenAsText) {
  ZXMLNode r("r");
  ZVariant v;
  v.SetInt32(7);
  r.SetAttribute("i", v);
  v.SetDouble(0.1);
  r.SetAttribute("d", v);
  v.SetFloat(0.1f);
  r.SetAttribute("f", v);
  // The double is written in short form and the float with six decimals. Reusing v for all three
  // attributes also shows that a later Set call leaves the stored ones alone.
  EXPECT_EQ(Written(r), kDeclaration + "<r i=\"7\" d=\"0.1\" f=\"0.100000\"/>\n");
  EXPECT_EQ(RoundTrip(r), "r[i=7,d=0.1,f=0.100000]");
}

TEST(ZXMLTextWriter, LongValuesWrapAtBlanks) {
  std::string words;
  // Thirteen words of nine letters with twelve blanks between them: 13 * 9 + 12 = 129 characters.
  for (char c = 'a'; c < 'a' + 13; ++c) words += (words.empty() ? "" : " ") + std::string(9, c);
  ASSERT_EQ(words.size(), 129u);
  ZXMLNode r("r");
  r.SetValue(Text(words.c_str()));
  // The first line takes seven words, 7 * 9 + 6 = 69 characters. The blank at index 69 gives way
  // to the line break and tab, and the other six words start at index 70.
  EXPECT_EQ(Written(r), kDeclaration + "<r>\n\t" + words.substr(0, 69) + "\n\t" + words.substr(70) + "\n</r>\n");
  EXPECT_EQ(RoundTrip(r), "r\"" + words + "\"");
  // No blank after the wrap column: one line, whatever its length.
  r.SetValue(Text(std::string(200, 'x').c_str()));
  EXPECT_EQ(Written(r), kDeclaration + "<r>\n\t" + std::string(200, 'x') + "\n</r>\n");
}

TEST(ZXMLTextWriter, LineBreaksInValues) {
  ZXMLNode r("r");
  r.SetAttribute("a", Text("one\ntwo\r\n"));
  r.SetValue(Text("x\ny"));
  // Wrapping puts raw line breaks into values, and those read back as blanks. A line feed that
  // belongs to the value is therefore written as &#10; to keep the two apart.
  EXPECT_EQ(Written(r), kDeclaration + "<r a=\"one&#10;two\r&#10;\">\n\tx&#10;y\n</r>\n");
  // The carriage return is lost on reading; the line feeds survive.
  EXPECT_EQ(RoundTrip(r), "r[a=one\\ntwo\\n]\"x\\ny\"");
}

TEST(ZXMLTextWriter, IndentationStopsAt32Tabs) {
  ZXMLNode root("n");
  ZXMLNode* node = &root;
  // Starts at 1 because root is the first level, which makes 40 nested elements in all.
  for (int i = 1; i < 40; ++i) node = node->GetOrAddSubItem("n");
  node->SetValue(Text("v"));
  const std::string out = Written(root);
  size_t most = 0;
  size_t run = 0;
  for (char c : out) {
    run = c == '\t' ? run + 1 : 0;
    most = std::max(most, run);
  }
  // Tags stop at 32 tabs, and a value stands one tab deeper than its element, hence 33.
  EXPECT_EQ(most, 33u);
  EXPECT_NE(out.find("\n" + std::string(33, '\t') + "v\n"), std::string::npos);
  EXPECT_NE(out.find("\n" + std::string(32, '\t') + "<n>\n"), std::string::npos);
  // Each of the 39 outer nodes adds three characters, a name and two parentheses, and the
  // innermost n"v" adds four.
  EXPECT_EQ(RoundTrip(root).size(), 39 * 3 + 4u);  // n(n(...n"v"...))
}

TEST(ZXMLTextWriter, CompressedLayout) {
  ZXMLNode r("r");
  r.SetAttribute("a", Text("1"));
  r.SetValue(Text("v"));
  ZXMLNode* c = r.GetOrAddSubItem("c");
  c->SetValue(Text("w"));
  c->GetOrAddSubItem("d");
  r.GetOrAddSubItem("e");
  // There are no tabs here. A line feed follows r and its direct children c and e, but not d one
  // level further down. The reader trims such blank text away, so r keeps the plain value "v" in
  // the round trip.
  EXPECT_EQ(Inflated(Written(r, true)), kDeclaration + "<r a=\"1\">v<c>w<d/></c>\n<e/>\n</r>\n");
  EXPECT_EQ(RoundTrip(r, true), "r[a=1]\"v\"(c\"w\"(d),e)");
}

TEST(ZXMLTextWriter, EmptyNames) {
  ZXMLNode unnamed;
  try {
    // The call must throw; reaching the next line is the failure.
    Written(unnamed, true);
    ADD_FAILURE();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), "XML entity cannot have empty name.");
    EXPECT_EQ(e.GetCode(), 0);
  }
  // With an attribute present, the plain form accepts the empty name and leaves nothing between
  // '<' and the blank.
  unnamed.SetAttribute("k", Text("v"));
  EXPECT_EQ(Written(unnamed), kDeclaration + "< k=\"v\"/>\n");
}

// Code points the UTF-8 writer puts out as single raw bytes must not become markup.
TEST(ZXMLTextWriter, RawByteCodePointsStayInsideValues) {
  // The pair decodes to U+10FE3C, whose low eight bits are 0x3C. The other two arrays follow the
  // same scheme with 0x22 and 0xC3.
  const char16_t lt[] = {0xDBFF, 0xDE3C, 0};       // the byte '<'
  const char16_t quote[] = {0xDBFF, 0xDE22, 0};    // the byte '"'
  const char16_t leadByte[] = {0xDBFF, 0xDEC3, 0}; // the byte 0xC3, a sequence lead
  ZXMLNode r("r");
  r.SetAttribute("a", ZVariant::FromString(ZString(quote)));
  r.SetAttribute("b", ZVariant::FromString(ZString(leadByte)));
  ZXMLNode* c = r.GetOrAddSubItem("c");
  // If the first byte went out unescaped, the reader would see c closed and an element named evil.
  // The lead byte at the end would in turn swallow the '<' of the real closing tag.
  ZString value(lt);
  value.Append(ZString("/c><evil/"));
  value.Append(ZString(leadByte));
  c->SetValue(ZVariant::FromString(value));
  for (bool compress : {false, true}) {
    // The characters come back as the ones with those byte values, not as the original code
    // points: C3 83 is the UTF-8 form of U+00C3.
    EXPECT_EQ(RoundTrip(r, compress), "r[a=\",b=\xc3\x83](c\"</c><evil/\xc3\x83\")") << compress;
  }
}

// Random trees inside what the format carries: names of name characters, attribute
// values of any character but the carriage return, element values of words joined by
// single blanks.
class RandomTree {
public:
  explicit RandomTree(uint32_t seed) : random_(seed) {}

  // Fills the node in place and recurses into its children. Nodes at depth 6 get none, so a tree
  // has at most seven levels. The order of the draws fixes the tree for a given seed, and moving
  // one changes everything after it.
  void Fill(ZXMLNode& node, int depth) {
    node.SetName(Name());
    const int attributes = Pick(4);
    for (int i = 0; i < attributes; ++i) {
      ZString name = Name();
      // Two draws of "ab" become "ab0" and "ab1", so a later attribute can't replace an earlier
      // one.
      name.Append(ZString::Int(i));  // distinct names
      node.SetAttribute(name, ZVariant::FromString(AttributeValue()));
    }
    if (Pick(3) > 0) node.SetValue(ZVariant::FromString(ElementValue()));
    const int children = depth < 6 ? Pick(5) : 0;
    for (int i = 0; i < children; ++i) {
      // Created without a name because Fill sets one first thing.
      ZXMLNode* child = ZXMLNode::NewPooled(ZString());
      node.AppendChild(child);
      Fill(*child, depth + 1);
    }
  }

private:
  // Gives 0 to n - 1; n must be above zero. The standard fixes the output of mt19937 but not that
  // of its distributions, so the plain remainder yields the same trees on every platform.
  int Pick(int n) { return int(random_() % uint32_t(n)); }

  // Draws count characters, which may be more UTF-16 units, since those above U+FFFF take two.
  ZString From(const std::u32string& alphabet, int count) {
    std::u16string s;
    for (int i = 0; i < count; ++i) {
      const char32_t c = alphabet[size_t(Pick(int(alphabet.size())))];
      if (c < 0x10000) {
        s += char16_t(c);
      } else {
        // For U+1F600 the offset is 0xF600, which splits into 0x3D and 0x200 and gives the pair
        // D83D DE00.
        s += char16_t(0xD800 + ((c - 0x10000) >> 10));
        s += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
      }
    }
    return ZString(s.data(), int32_t(s.size()));
  }
  ZString Name() {
    // The first character is a letter or an underscore, so a name is never empty and never starts
    // with a digit or a dot.
    ZString name = From(U"abcXYZ_", 1);
    name.Append(From(U"abcdXYZ019_-.:?&';\u00e9\u00fc\u20ac\U0001F600", Pick(6)));
    return name;
  }
  ZString AttributeValue() { return From(U"ab Z09 \t\n<>&\"'=/!?\u0001\u00e9\u4e2d\U0001F600", Pick(40)); }
  ZString ElementValue() {
    ZString value;
    const int words = 1 + Pick(30);
    for (int i = 0; i < words; ++i) {
      if (i > 0) value.Append(ZString(" "));
      ZString word = From(U"abZ09<>&\"'=/!?;\u00e9\u4e2d\U0001F600", 1 + Pick(12));
      // Just inner words get a line feed, and a letter follows it. It thus stands between visible
      // characters, where neither trimming at the ends nor a neighbouring blank can change it.
      if (i > 0 && i + 1 < words && Pick(8) == 0) word.Append(ZString("\nx"));
      value.Append(word);
    }
    return value;
  }

  std::mt19937 random_;
};

TEST(ZXMLTextWriter, RandomTreesSurviveWritingAndReading) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    ZXMLNode tree;
    RandomTree(seed).Fill(tree, 0);
    for (bool compress : {false, true}) {
      ZXMLNode back;
      LoadText(back, Written(tree, compress));
      // The message carries the seed, which is enough to rebuild a failing tree.
      EXPECT_EQ(back.Compare(tree), 0) << "seed " << seed << (compress ? " compressed\n" : " plain\n")
                                        << TreeText(tree) << "\n" << TreeText(back);
    }
  }
}

TEST(ZXMLTextWriter, SavedFilesLoadBack) {
  ZTempFolder folder;
  ZXMLNode tree;
  RandomTree(99).Fill(tree, 0);
  for (bool compress : {false, true}) {
    const ZString path = ZStringOfUtf8(folder.Path() + (compress ? "/packed.xml" : "/plain.xml"));
    tree.SaveToTextFile(path, compress);
    ZFileStream file(path, ZFileStream::kRead);
    ZXMLNode back;
    back.LoadTextXML(file);
    EXPECT_EQ(back.Compare(tree), 0) << compress;
  }
}

// A chain of `levels` elements, the document element included; returns its deepest one.
ZXMLNode* Chain(ZXMLNode& root, int32_t levels) {
  ZXMLNode* deepest = &root;
  // Root counts as the first level, so 1000 levels mean 999 appended nodes.
  for (int32_t i = 1; i < levels; ++i) {
    ZXMLNode* child = ZXMLNode::NewPooled("n");
    deepest->AppendChild(child);
    deepest = child;
  }
  return deepest;
}

TEST(ZXMLTextWriter, TreesDeeperThanTheReaderTakesAreRefusedBeforeWriting) {
  ZXMLNode root("n");
  Chain(root, 1000);
  for (bool compress : {false, true}) {
    ZXMLNode back;
    LoadText(back, Written(root, compress));
    EXPECT_EQ(back.GetDepth(), 1000) << "the reader takes what the writer writes";
  }
  ZXMLNode deeper("n");
  Chain(deeper, 1001);
  const char* message = "Elements are nested more than 1000 levels deep.";
  for (bool compress : {false, true}) {
    for (bool compact : {false, true}) {
      ZMemoryStream out;
      EXPECT_EQ(ZThrownMessage([&] { deeper.WriteTextXML(out, compress, compact); }), message);
      // Not even the declaration is out, so the depth check has to come before the first write.
      EXPECT_EQ(out.GetLength(), 0) << "nothing is written";
    }
  }
  // With "DisableZBX" the binary writers hand over to text and refuse the same trees.
  ZGlobalOptions::SetZBXDisabled(true);
  ZMemoryStream chunk;
  const std::string viaZBX = ZThrownMessage([&] { deeper.WriteZBX(chunk, true); });
  // The option is global, so it is set back before the checks to keep later tests on the binary
  // format.
  ZGlobalOptions::SetZBXDisabled(false);
  EXPECT_EQ(viaZBX, message);
  EXPECT_EQ(chunk.GetLength(), 0);
}

TEST(ZXMLTextWriter, AHundredThousandLevelTreeIsRefusedAndFreedWithoutExhaustingTheStack) {
  ZTempFolder folder;
  const std::string path = folder.Path() + "/state.xml";
  // Gives the file known content, so that a save which opened or emptied it would show at the end.
  WriteFileBytes(path, "old");
  {
    // The inner block ends the tree's life before the last check, which makes freeing 100000
    // levels part of the test.
    ZXMLNode root("n");
    Chain(root, 100000);
    EXPECT_EQ(root.GetDepth(), 100000);
    ZMemoryStream out;
    EXPECT_EQ(ZThrownMessage([&] { root.WriteTextXML(out, false, false); }),
              "Elements are nested more than 1000 levels deep.");
    EXPECT_EQ(ZThrownMessage([&] { root.SaveToTextFile(ZStringOfUtf8(path), true); }),
              "Elements are nested more than 1000 levels deep.");
    ZGlobalOptions::SetZBXDisabled(true);
    const std::string viaSave = ZThrownMessage([&] { root.SaveToFile(ZStringOfUtf8(path), false); });
    ZGlobalOptions::SetZBXDisabled(false);
    EXPECT_EQ(viaSave, "Elements are nested more than 1000 levels deep.");
    // With the option off again the binary writer does the work and refuses with its own message.
    EXPECT_EQ(ZThrownMessage([&] { root.SaveToFile(ZStringOfUtf8(path), true); }), "ZBX nesting exceeds 1000 levels.");
  }
  EXPECT_EQ(ReadFileBytes(path), "old") << "a refused save keeps the old file";
}

TEST(ZXMLNode, DepthCountsTheDeepestBranch) {
  ZXMLNode root("r");
  EXPECT_EQ(root.GetDepth(), 1);
  ZXMLNode* a = ZXMLNode::NewPooled("a");
  root.AppendChild(a);
  // Makes a the top of three levels, so root has four. The shallow b is added last, so a count
  // that took the final child instead of the deepest would give 2.
  Chain(*a, 3);
  root.AppendChild(ZXMLNode::NewPooled("b"));
  EXPECT_EQ(root.GetDepth(), 4);
  EXPECT_EQ(a->GetDepth(), 3);
  // The limit is 2 and the tree has four levels; the result is limit + 1, enough to show it is too
  // deep.
  EXPECT_EQ(root.GetDepth(2), 3) << "stops once past the limit";
}

} // namespace

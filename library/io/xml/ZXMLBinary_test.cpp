// The binary tree form, its reader's failures, and loading and saving trees in every form.
#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/core/variant/ZBuffer.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/testing/ZBlockStream.h"
#include "library/io/stream/testing/ZVectorStream.h"
#include "library/io/stream/testing/ZZlibText.h"
#include "library/io/xml/ZGlobalOptions.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Bytes = std::vector<uint8_t>;

ZVariant Int32(int32_t v) {
  ZVariant x;
  x.SetInt32(v);
  return x;
}

Bytes Written(const ZXMLNode& node, bool compress) {
  ZMemoryStream out;
  node.WriteZBX(out, compress);
  return Bytes(out.GetData(), out.GetData() + out.GetLength());
}

Bytes Inflated(const Bytes& compressed) {
  const std::string bytes = ZInflated(std::string(compressed.begin(), compressed.end()));
  return Bytes(bytes.begin(), bytes.end());
}

// Parses the commands of a document given as bytes into `node`.
void Parse(ZXMLNode& node, const Bytes& bytes) {
  ZBuffer block;
  block.Attach(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
  // The 4 skips the magic, so offsets and the returned position count from the start of the
  // document, magic included.
  node.ParseZBX(block, 4);
}

// Puts the magic in front of the commands; its first byte is the zero the vector starts with. In
// the commands X opens an element and A an attribute, each with a zero-ended name, V gives the
// element's value, / closes a child and ~ ends the top element and the document. Literals with a
// zero byte inside need the s suffix, as a plain one would be cut there.
Bytes Document(const std::string& commands) {
  Bytes bytes(4 + commands.size());
  bytes[1] = 'Z';
  bytes[2] = 'B';
  bytes[3] = 'X';
  std::copy(commands.begin(), commands.end(), bytes.begin() + 4);
  return bytes;
}

// a { n = 5; b = "hi" }
void BuildSmallTree(ZXMLNode& a) {
  a.SetName("a");
  a.SetAttribute("n", Int32(5));
  a.GetOrAddSubItem("b")->SetValue(ZVariant::FromString("hi"));
}

// A tree with every value type, long texts and blocks (past the writer's 1 KB area),
// Latin-1 names and repeated names, built from a seed.
void BuildRandomTree(ZXMLNode& node, std::mt19937& random, int depth) {
  // n must be above 0; gives 0 to n - 1. All choices draw from the one engine, so within one build
  // a seed gives the same tree again.
  auto pick = [&](int n) { return int(random() % uint32_t(n)); };
  auto value = [&]() {
    ZVariant v;
    switch (pick(9)) {
    case 0: v.SetInt8(int8_t(random())); break;
    case 1: v.SetInt16(int16_t(random())); break;
    case 2: v.SetInt32(int32_t(random())); break;
    // The shifted part stays below 2^63, so the result is never negative and nothing overflows.
    case 3: v.SetInt64(int64_t(random()) << 31 | random()); break;
    case 4: v.SetFloat(float(random()) / 7.0f); break;
    case 5: v.SetDouble(double(random()) / 3.0); break;
    // Lengths run from 0 to 2999, so both an empty text and texts longer than the writer's
    // 1024-byte area can occur.
    case 6: v = ZVariant::FromString(ZString(std::u16string(size_t(pick(3000)), char16_t(u'a' + pick(26))).c_str())); break;
    case 7: v = ZVariant::FromString(ZString(u"Gr\u00fc\u00dfe \u20ac \u4e2d")); break;
    // pick(9) gives 0 to 8, so this is the case for 8: a block of 0 to 2499 random bytes, zeros
    // included.
    default: {
      std::string bytes(size_t(pick(2500)), '\0');
      for (char& c : bytes) c = char(random());
      v.SetBuffer(bytes.data(), int32_t(bytes.size()), pick(2) == 0);
    }
    }
    return v;
  };
  // Attribute names hold no blanks: the reader drops them.
  static const char16_t* const kNames[] = {u"Band", u"Parameter 1", u"Caf\u00e9", u"x", u"MOD7"};
  static const char16_t* const kKeys[] = {u"Gain", u"MaxValue", u"Caf\u00e9", u"x", u"#12"};
  if (pick(2) == 0) node.SetValue(value());
  const int attributes = pick(5);
  for (int i = 0; i < attributes; ++i) node.SetAttribute(ZString(kKeys[pick(5)]), value());
  // At most 4 children per element: a start depth of 4 gives up to 1 + 4 + 16 + 64 + 256 = 341
  // elements.
  if (depth <= 0) return;
  const int children = pick(5);
  for (int i = 0; i < children; ++i) {
    ZXMLNode* child = ZXMLNode::NewPooled(ZString(kNames[pick(5)]));
    node.AppendChild(child);
    BuildRandomTree(*child, random, depth - 1);
  }
}

struct Exact {
  const char* what;
  void (*build)(ZXMLNode&);
  Bytes bytes;
};

TEST(ZXMLBinary, WritesTheExactCommandStream) {
  // Each list is the whole document, magic included. A mismatch here means the stored form has
  // changed, even where reading and writing still agree with each other and the round-trip tests
  // pass.
  const Exact cases[] = {
      {"bare element", [](ZXMLNode& n) { n.SetName("a"); }, {0x00, 0x5A, 0x42, 0x58, 0x58, 0x61, 0x00, 0x7E}},
      {"attribute and child with text",
       BuildSmallTree,
       {0x00, 0x5A, 0x42, 0x58, 0x58, 0x61, 0x00, 0x41, 0x6E, 0x00, 0x31, 0x05, 0x58, 0x62, 0x00, 0x56, 0x73, 0x68,
        0x69, 0x00, 0x2F, 0x7E}},
      {"a number value is written, also 0",
       [](ZXMLNode& n) {
         n.SetName("a");
         n.SetValue(Int32(0));
       },
       {0x00, 0x5A, 0x42, 0x58, 0x58, 0x61, 0x00, 0x56, 0x31, 0x00, 0x7E}},
      {"an empty text and an empty block are not",
       [](ZXMLNode& n) {
         n.SetName("a");
         n.GetOrAddSubItem("e")->SetValue(ZVariant::FromString(""));
         n.GetOrAddSubItem("f")->SetValueBuffer("", 0, false);
       },
       {0x00, 0x5A, 0x42, 0x58, 0x58, 0x61, 0x00, 0x58, 0x65, 0x00, 0x2F, 0x58, 0x66, 0x00, 0x2F, 0x7E}},
      {"a Latin-1 element name held as UTF-16 takes one byte a character",
       [](ZXMLNode& n) { n.SetName(ZString(u"\u00e9")); },
       {0x00, 0x5A, 0x42, 0x58, 0x58, 0xE9, 0x00, 0x7E}},
      {"other element names are UTF-8",
       [](ZXMLNode& n) { n.SetName(ZString(u"\u20ac")); },
       {0x00, 0x5A, 0x42, 0x58, 0x58, 0xE2, 0x82, 0xAC, 0x00, 0x7E}},
  };
  for (const Exact& c : cases) {
    ZXMLNode node;
    c.build(node);
    EXPECT_EQ(Written(node, false), c.bytes) << c.what;
    // The compressed form is the same document through zlib.
    EXPECT_EQ(Inflated(Written(node, true)), c.bytes) << c.what;
  }
}

TEST(ZXMLBinary, ReadsTheExampleDocumentBack) {
  ZXMLNode expected;
  BuildSmallTree(expected);
  const Bytes bytes = Written(expected, false);
  // Starts with a name and an attribute of its own: a parse replaces the content, so neither may
  // be left in the comparison below.
  ZXMLNode read("old name");
  read.SetAttribute("stale", Int32(1));
  ZBuffer block;
  block.Attach(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
  // The result is the position after the final ~, counted from the start of the block, so it
  // equals the document's size.
  EXPECT_EQ(read.ParseZBX(block, 4), int32_t(bytes.size()));
  EXPECT_EQ(read.Compare(expected), 0);
  EXPECT_EQ(read.GetName(), "a");
  // The children have to point at the caller's node itself, wherever the parser built them.
  EXPECT_EQ(read.GetFirstChild()->GetParent(), &read);
  EXPECT_EQ(read.GetFirstChild()->GetValue().ToString(), "hi");
}

TEST(ZXMLBinary, ParsingStopsAtTheFinalTildeAndIgnoresWhatFollows) {
  Bytes bytes = Document("Xa\0~"s);
  // Taken before the extra bytes go in: 4 magic bytes and 4 of commands make 8.
  const int32_t end = int32_t(bytes.size());
  bytes.push_back('Q');
  bytes.push_back(0);
  ZXMLNode node;
  ZBuffer block;
  // Attached after the last push_back, which may move the vector's storage.
  block.Attach(bytes.data(), int32_t(bytes.size()));
  EXPECT_EQ(node.ParseZBX(block, 4), end);
  EXPECT_EQ(node.GetName(), "a");
}

TEST(ZXMLBinary, ZeroCharactersNeverCutTheDocument) {
  // Read from text XML, names and texts may hold characters that an 8-bit form would turn
  // into a zero byte; the bytes after them must still read as the same document.
  ZXMLNode tree(ZString(u"r\0t", 3));
  // The low byte of U+6200 is 0, so the name would end after c. The value holds X and a name
  // behind its zero, which would open a stray element if the reader took them for commands; the
  // child count below rules that out.
  tree.SetAttribute(ZString(u"c\u6200r", 3), ZVariant::FromString(ZString(u"a\0Xb\0", 5)));
  tree.GetOrAddSubItem("child")->SetAttribute("n", ZVariant::FromString("after"));
  ZXMLNode back;
  Parse(back, Written(tree, false));
  EXPECT_EQ(back.GetName(), "r?t");
  ASSERT_EQ(back.GetAttributeCount(), 1);
  EXPECT_EQ(back.GetAttributes().First()->name.GetKey(), "c?r");
  EXPECT_EQ(back.GetAttributes().First()->value.ToString(), "a") << "a text value ends at its zero";
  ASSERT_EQ(back.GetChildCount(), 1);
  EXPECT_EQ(back.GetFirstChild()->GetName(), "child");
  EXPECT_EQ(back.GetFirstChild()->GetAttributeCount(), 1);
}

TEST(ZXMLBinary, AttributeNamesLoseTheirBlanks) {
  ZXMLNode node;
  // The literal is split before the 1 because \01 would be read as one octal escape. Here 1 is the
  // type letter of a one-byte number and \x07 its value.
  Parse(node, Document("Xa\0Aa b\0" "1\x07~"s));
  ASSERT_EQ(node.GetAttributeCount(), 1);
  EXPECT_EQ(node.GetAttributes().First()->name.GetKey(), "ab");
  // The lookup ignores case. A hit also sets what GetCachedAttribute returns, so the two calls
  // must keep this order.
  EXPECT_TRUE(node.HasAttribute("AB"));
  EXPECT_EQ(node.GetCachedAttribute().GetInt32(), 7);
}

// Names of every length around the reader's eight-byte steps, with and without a blank
// at the start, middle or end, at every distance from the end of the block.
TEST(ZXMLBinary, NamesOfEveryLengthReadBackWherePlacedInTheBlock) {
  for (int length = 0; length <= 20; ++length) {
    // -1 means no blank. For length 9 the blank goes to 0, 4 and 8; for length 0 every position is
    // past the end or -1, so only the name without a blank is tried.
    for (int blank : {-1, 0, length / 2, length - 1}) {
      if (blank >= length) continue;
      std::string name;
      // The pattern has eight characters, two of them above 0x7F, so a reader that mixed up signed
      // bytes would show it.
      for (int i = 0; i < length; ++i) name += i == blank ? ' ' : "aZ\xe9#7q\x80x"[i % 8];
      ZString expected, key;
      // Unsigned, since a signed char would turn 0xE9 into the unit 0xFFE9 instead of 0x00E9.
      for (unsigned char c : name) {
        expected.Append(ZString(std::u16string(1, char16_t(c)).c_str()));
        if (c != ' ') key.Append(ZString(std::u16string(1, char16_t(c)).c_str()));
      }
      for (int padding = 0; padding <= 8; ++padding) {
        const std::string at = "length " + std::to_string(length) + " blank " + std::to_string(blank) +
                               " padding " + std::to_string(padding);
        ZXMLNode node;
        // The same name serves as element name, where the blank stays, and as attribute name,
        // where it goes. The padding follows the final ~, which ends the parse, and only moves the
        // end of the block away from the names.
        Parse(node, Document("Xr\0X"s + name + "\0A"s + name + "\0" "1\x07/~"s + std::string(size_t(padding), 'p')));
        ASSERT_EQ(node.GetChildCount(), 1) << at;
        const ZXMLNode& child = *node.GetFirstChild();
        EXPECT_EQ(child.GetName(), expected) << at;
        ASSERT_EQ(child.GetAttributeCount(), 1) << at;
        const ZXMLAttribute& a = *child.GetAttributes().First();
        EXPECT_EQ(a.name.GetKey(), key) << at;
        EXPECT_EQ(a.name.GetHash(), ZHashText(key)) << at;
        EXPECT_EQ(a.value.GetInt32(), 7) << at;
      }
      // The same name without its terminator, ending the block.
      ZXMLNode node;
      // With no character after the A the name would start at the end of the block, which has a
      // message of its own.
      EXPECT_EQ(ZThrownMessage([&] { Parse(node, Document("Xr\0A"s + name)); }),
                length == 0 ? "Invalid buffer GetStringLength call." : "Not a terminated string for GetStringLength.")
          << length;
    }
  }
}

// Far more distinct short names than the reader remembers hashes for, some differing only
// in case: every attribute keeps the hash of its own name and is found by it.
TEST(ZXMLBinary, ManyRepeatedAttributeNamesKeepTheirOwnHashes) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("k" + std::to_string(i));
  for (const char* name : {"Value", "VALUE", "value", "a", "A", "\xc9t\xe9", "abcdefg", "ABCDEFG"}) names.push_back(name);
  std::string commands = "Xr\0"s;
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < names.size(); ++i) {
      commands += "Xe\0A"s + names[i] + "\0" "4"s;
      // Tells both name and round: name 12 in round 2 carries 122.
      const int32_t value = int32_t(i) * 10 + round;
      commands.append(reinterpret_cast<const char*>(&value), 4);
      commands += "/";
    }
  }
  commands += "~";
  ZXMLNode tree;
  Parse(tree, Document(commands));
  ASSERT_EQ(tree.GetChildCount(), int32_t(names.size()) * 3);
  int32_t index = 0;
  // Children come back in document order, so with 308 names child 320 is name 12 of round 1 and
  // should hold 121.
  for (ZXMLNode* child = tree.GetFirstChild(); child; child = child->GetNext(), ++index) {
    const size_t i = size_t(index) % names.size();
    const ZXMLAttribute& a = *child->GetAttributes().First();
    ZString expected;
    for (unsigned char c : names[i]) expected.Append(ZString(std::u16string(1, char16_t(c)).c_str()));
    ASSERT_EQ(a.name.GetKey(), expected) << names[i];
    ASSERT_EQ(a.name.GetHash(), ZHashText(expected)) << names[i];
    ASSERT_TRUE(child->HasAttribute(ZHashedString(expected))) << names[i];
    EXPECT_EQ(child->GetCachedAttribute().GetInt32(), int32_t(i) * 10 + index / int32_t(names.size())) << names[i];
  }
}

// Fixed-size numbers, as attribute and as element values: whole ones read as the variant
// reads them on its own, cut ones fail with its message.
TEST(ZXMLBinary, NumberValuesReadAsTheVariantReadsThem) {
  const struct {
    char letter;
    int width;
  } kinds[] = {{'1', 1}, {'2', 2}, {'4', 4}, {'8', 8}, {'f', 4}, {'d', 8}};
  const std::string bytes = "\x81\x02\xf3\x04\x95\x06\x07\xc8"s;
  for (const auto& kind : kinds) {
    const std::string value = kind.letter + bytes.substr(0, size_t(kind.width));
    ZVariant expected;
    ZBuffer alone;
    alone.Attach(reinterpret_cast<uint8_t*>(const_cast<char*>(value.data())), int32_t(value.size()));
    // The variant's own reader supplies the expected value; it returns the position after the type
    // letter and the number. No expected number is worked out by hand, so the test shows that two
    // readers agree.
    ASSERT_EQ(expected.ReadBinary(alone, 0), int32_t(value.size()));
    for (const std::string& form : {"Xr\0An\0"s + value + "~", "Xr\0V"s + value + "~"}) {
      ZXMLNode node;
      Parse(node, Document(form));
      // The first form holds an attribute and no element value, the second the reverse.
      const ZVariant& read = node.GetAttributeCount() ? node.GetAttributes().First()->value : node.GetValue();
      EXPECT_EQ(read.GetType(), expected.GetType()) << kind.letter;
      EXPECT_EQ(read.GetInt64(), expected.GetInt64()) << kind.letter;
      EXPECT_EQ(read.GetDouble(), expected.GetDouble()) << kind.letter;
    }
    // Cuts from one byte up to the whole number, leaving the type letter. No ~ follows, since with
    // one byte cut it would fill the gap.
    for (int cut = 1; cut <= kind.width; ++cut) {
      const std::string part = value.substr(0, value.size() - size_t(cut));
      for (const std::string& form : {"Xr\0An\0"s + part, "Xr\0V"s + part}) {
        ZXMLNode node;
        EXPECT_EQ(ZThrownMessage([&] { Parse(node, Document(form)); }), "Data range not available.")
            << kind.letter << " cut " << cut;
      }
    }
  }
}

struct Malformed {
  const char* what;
  std::string commands;  // after the magic
  const char* message;
};

TEST(ZXMLBinary, MalformedCommandStreamsFailWithTheirMessages) {
  // The state decides as much as the letter: / is wrong on the top element, ~ is wrong while a
  // child is open, and A or V are wrong before any element is open. The block case announces more
  // bytes than the single one left.
  const Malformed cases[] = {
      {"top element closed with /", "Xa\0/"s, "Incorrect ZBX ending."},
      {"~ while a child is open", "Xa\0Xb\0~"s, "Unexpected ZBX end."},
      {"unknown command", "Xa\0Q~"s, "Incorrect ZBX command identifier."},
      {"ends before ~", "Xa\0Xb\0/"s, "Unexpected ZBX end."},
      {"nothing after the magic", "", "Unexpected ZBX end."},
      {"attribute before the first element", "An\0" "1\x05Xa\0~"s, "Incorrect ZBX command identifier."},
      {"value before the first element", "V1\x05Xa\0~"s, "Incorrect ZBX command identifier."},
      {"close before the first element", "/Xa\0~"s, "Incorrect ZBX ending."},
      {"~ before the first element", "~", "Unexpected ZBX end."},
      {"name without its zero byte", "Xabc", "Not a terminated string for GetStringLength."},
      {"X as the last byte", "X", "Invalid buffer GetStringLength call."},
      {"unknown value type", "Xa\0Vq~"s, "Unknown variant type."},
      {"value running past the end", "Xa\0V4\x01\x02"s, "Data range not available."},
      {"block size past the end", "Xa\0Vb\xff\x00\x00\x00~"s, "Data range not available."},
  };
  for (const Malformed& c : cases) {
    ZXMLNode node;
    EXPECT_EQ(ZThrownMessage([&] { Parse(node, Document(c.commands)); }), c.message) << c.what;
  }
}

TEST(ZXMLBinary, ReadRefusesDataWithoutTheMagic) {
  // An empty stream, a magic cut short, text, and a magic with its last letter changed. Without
  // the s suffix the two that begin with a zero byte would be empty strings.
  for (const std::string& data : {std::string(), "\0ZB"s, std::string("<a/>"), "\0ZBY~"s}) {
    ZVectorStream in(data);
    ZXMLNode node;
    EXPECT_EQ(ZThrownMessage([&] { node.ReadZBX(in); }), "Not an ZBX file.") << data.size();
  }
}

TEST(ZXMLBinary, AFailedReadLeavesTheNodeAsItWas) {
  ZXMLNode node;
  BuildSmallTree(node);
  ZXMLNode before;
  // A copy to compare with, since `node` itself is the target of the failing reads.
  before.Assign(node);
  // The last fails after more elements and attributes than the reader takes from the
  // pools at a time.
  std::string many = "Xz\0"s;
  for (int i = 0; i < 100; ++i) many += "Xc\0Ak\0" "1\x01/"s;
  // The first ends inside an attribute, the second closes the top element with /, the third meets
  // an unknown command after 100 finished children.
  for (const std::string& commands : {"Xz\0Xc\0Xd\0A"s, "Xz\0Az\0" "1\x01/"s, many + "Q"}) {
    EXPECT_NE(ZThrownMessage([&] { Parse(node, Document(commands)); }), "<nothing thrown>");
    EXPECT_EQ(node.Compare(before), 0);
    EXPECT_EQ(node.GetName(), "a");
  }
}

// A chain of `levels` elements as a document.
Bytes Chain(int levels) {
  std::string commands;
  for (int i = 0; i < levels; ++i) commands += "Xn\0"s;
  // One / fewer than levels, as the top element ends with ~: two levels give XnXn/~ with a zero
  // after each n.
  for (int i = 1; i < levels; ++i) commands += '/';
  commands += '~';
  return Document(commands);
}

TEST(ZXMLBinary, NestingIsLimitedToAThousandLevels) {
  ZXMLNode node;
  Parse(node, Chain(1000));
  int levels = 1;
  for (ZXMLNode* n = node.GetFirstChild(); n; n = n->GetFirstChild()) ++levels;
  EXPECT_EQ(levels, 1000);
  EXPECT_EQ(Written(node, false), Chain(1000)) << "the writer takes what the reader takes";

  ZXMLNode deeper;
  EXPECT_EQ(ZThrownMessage([&] { Parse(deeper, Chain(1001)); }), "ZBX nesting exceeds 1000 levels.");
  // The writer refuses what no reader would load again.
  ZXMLNode* last = &node;
  while (last->GetFirstChild()) last = last->GetFirstChild();
  last->AppendChild(ZXMLNode::NewPooled("n"));
  ZMemoryStream out;
  EXPECT_EQ(ZThrownMessage([&] { node.WriteZBX(out, false); }), "ZBX nesting exceeds 1000 levels.");
}

TEST(ZXMLBinary, RandomTreesSurviveBothForms) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    ZXMLNode tree("Root");
    BuildRandomTree(tree, random, 4);
    for (bool compress : {false, true}) {
      ZMemoryStream out;
      tree.WriteZBX(out, compress);
      out.Seek(0, ZStream::kBegin);
      ZXMLNode back;
      back.LoadZBX(out);
      ASSERT_EQ(back.Compare(tree), 0) << "seed " << seed << (compress ? " compressed" : " plain");
    }
  }
}

TEST(ZXMLBinary, LoadZBXReadsFromTheStreamsPositionInBothForms) {
  ZXMLNode tree;
  BuildSmallTree(tree);
  for (bool compress : {false, true}) {
    ZMemoryStream data;
    data.Write("prefix", 6);
    tree.WriteZBX(data, compress);
    // The document starts at 6, not at 0; afterwards the position must be at the end, so the load
    // has consumed the whole document.
    data.Seek(6, ZStream::kBegin);
    ZXMLNode back;
    back.LoadZBX(data);
    EXPECT_EQ(back.Compare(tree), 0) << compress;
    EXPECT_EQ(data.GetPosition(), data.GetLength()) << compress;
  }
}

TEST(ZXMLBinary, LoadZBXReadsBothFormsFromAStreamThatCannotSeekBack) {
  // A plain document is told by its magic, a compressed one inflated from the bytes
  // already looked at: neither form needs to go back to the start.
  ZXMLNode tree;
  BuildSmallTree(tree);
  for (bool compress : {false, true}) {
    const Bytes bytes = Written(tree, compress);
    ZBlockStream in(bytes.data(), bytes.size());
    ZXMLNode back;
    back.LoadZBX(in);
    EXPECT_EQ(back.Compare(tree), 0) << compress;
  }
  const std::string other = "<a/>";
  ZBlockStream in(reinterpret_cast<const uint8_t*>(other.data()), other.size());
  ZXMLNode node;
  EXPECT_EQ(ZThrownMessage([&] { node.LoadZBX(in); }), "Not an ZBX file.");
}

TEST(ZXMLBinary, DamagedCompressedDocumentReportsTheBinaryError) {
  // The compressed attempt finds the magic and fails later; the plain attempt cannot
  // even find the magic, so the first failure is the one reported.
  const Bytes document = Document("Xa\0Xb\0~"s);
  // The ~ comes while b is still open, so the data inflates without error and fails in the parser.
  const std::string packed = ZDeflated(std::string(document.begin(), document.end()));
  ZMemoryStream compressed;
  compressed.Attach(packed.data(), int32_t(packed.size()));
  ZXMLNode node;
  EXPECT_EQ(ZThrownMessage([&] { node.LoadZBX(compressed); }), "Unexpected ZBX end.");
}

// Loading in every form.

// A memory stream whose reads deliver at most `chunk` bytes, so readers must loop.
class ChunkedStream : public ZMemoryStream {
public:
  ChunkedStream(const std::string& bytes, int32_t chunk) : chunk_(chunk) {
    Write(bytes.data(), int32_t(bytes.size()));
    Seek(0, kBegin);
  }
  // A limit of 0 means none. With a limit of 3 a request for 8 gives at most 3 bytes and one for 2
  // stays 2.
  int32_t Read(void* buffer, int32_t size) override {
    return ZMemoryStream::Read(buffer, chunk_ > 0 && size > chunk_ ? chunk_ : size);
  }

private:
  int32_t chunk_;
};

// Documents far larger than the reader's first block, compressed and plain, from streams
// it cannot parse in place, arriving in pieces of every size.
TEST(ZXMLBinary, LargeDocumentsReadFromStreamsInPieces) {
  ZXMLNode tree("big");
  for (int i = 0; i < 20000; ++i) {
    ZXMLNode* child = ZXMLNode::NewPooled(ZString::Int(i));
    tree.AppendChild(child);
    child->SetAttribute("v", Int32(i));
  }
  for (bool compress : {false, true}) {
    const Bytes bytes = Written(tree, compress);
    // If the documents shrank below these sizes, 32768 bytes compressed and 196608 plain, the test
    // might no longer go past the reader's first block.
    ASSERT_GT(bytes.size(), compress ? 65536u / 2 : 3 * 65536u) << compress;
    for (int32_t chunk : {0, 1000, 65536}) {
      ChunkedStream in(std::string(bytes.begin(), bytes.end()), chunk);
      ZXMLNode back;
      back.LoadZBX(in);
      EXPECT_EQ(back.Compare(tree), 0) << compress << " " << chunk;
      EXPECT_EQ(in.GetPosition(), in.GetLength()) << compress << " " << chunk;
    }
  }
}

std::string TextXML(const ZXMLNode& tree, bool compress) {
  ZVectorStream out;
  tree.WriteTextXML(out, compress, false);
  return out.Text();
}

// `form` runs in the order of kForms in LoadReadsEveryForm; a form added to one has to be added to
// the other and to the loop's count of 5.
std::string FormOf(const ZXMLNode& tree, int form) {
  auto text = [](const Bytes& b) { return std::string(b.begin(), b.end()); };
  switch (form) {
  case 0: return text(Written(tree, true));
  case 1: return text(Written(tree, false));
  case 2: return TextXML(tree, false);
  case 3: return TextXML(tree, true);
  default: {
    ZString base64;
    tree.ToBase64Text(base64);
    return Utf8Of(base64);
  }
  }
}

TEST(ZXMLBinary, LoadReadsEveryForm) {
  static const char* const kForms[] = {"compressed ZBX", "ZBX", "text XML", "compressed text XML", "$ base64"};
  ZXMLNode tree;
  BuildSmallTree(tree);
  // < and & need escaping in XML text and U+00E9 is outside ASCII, so the text forms cannot simply
  // copy the characters through.
  tree.GetOrAddSubItem("c")->SetAttribute("text", ZVariant::FromString(ZString(u"x < y & \u00e9")));
  for (int form = 0; form < 5; ++form) {
    for (int32_t chunk : {0, 3}) {
      // The stream starts with four bytes that belong to no document, so the form has to be told
      // from the current position. Pieces of 3 bytes are shorter than the magic, so one read is
      // not enough to recognise it.
      ChunkedStream in("junk" + FormOf(tree, form), chunk);
      in.Seek(4, ZStream::kBegin);
      ZXMLNode back("previous");
      back.Load(in);
      EXPECT_EQ(back.Compare(tree), 0) << kForms[form] << " chunk " << chunk;
    }
  }
  ZString base64;
  EXPECT_EQ(tree.ToBase64Text(base64).At(0), u'$');
}

TEST(ZXMLBinary, LoadFailsForDataOfNoFormAndKeepsTheTree) {
  ZXMLNode tree;
  BuildSmallTree(tree);
  struct Case {
    std::string data;
    const char* message;  // null: any message
  };
  // The data with the binary magic is recognised and then fails in the parser, so the parser's
  // message comes out. A lone $ announces a base64 line that is not there.
  const Case cases[] = {
      {"", "Could not read the required data from stream."},
      {"hello", nullptr},
      {"$", "Could not load a line from stream."},
      {"$!!!!", "Could not read the required data from stream."},
      {"\0ZBXXa\0/"s, "Incorrect ZBX ending."},
  };
  for (const Case& c : cases) {
    ChunkedStream in(c.data, 0);
    ZXMLNode node;
    node.Assign(tree);
    const std::string message = ZThrownMessage([&] { node.Load(in); });
    EXPECT_NE(message, "<nothing thrown>") << c.data;
    if (c.message) {
      EXPECT_EQ(message, c.message) << c.data;
    }
    EXPECT_EQ(node.Compare(tree), 0) << c.data;
  }
}

// A whole document is what the stream holds: bytes after its final '~' (other than zero
// padding) make it a damaged document, which fails and leaves the node as it was, in a
// memory stream (parsed where it lies) and in any other stream.
TEST(ZXMLBinary, DataAfterTheEndOfADocumentFailsItsLoad) {
  ZXMLNode tree;
  BuildSmallTree(tree);
  const Bytes document = Written(tree, false);
  // ParseZBX alone stops at the ~ and ignores the rest; Load also checks what follows. Zeros are
  // accepted up to the end of the data: three zeros load, while a zero followed by ~ fails.
  const struct Case {
    std::string after;
    bool loads;
  } cases[] = {{"", true}, {"\0\0\0"s, true}, {"Q"s, false}, {"\0~"s, false}, {"Xb\0~"s, false}};
  for (const Case& c : cases) {
    std::string data(document.begin(), document.end());
    data += c.after;
    for (const bool memory : {true, false}) {
      SCOPED_TRACE(c.after.size());
      SCOPED_TRACE(memory ? "memory stream" : "other stream");
      ZXMLNode node("previous");
      ZMemoryStream buffer;
      buffer.Write(data.data(), int32_t(data.size()));
      buffer.Seek(0, ZStream::kBegin);
      ChunkedStream chunked(data, 3);
      ZStream& in = memory ? static_cast<ZStream&>(buffer) : static_cast<ZStream&>(chunked);
      const std::string message = ZThrownMessage([&] { node.Load(in); });
      if (c.loads) {
        EXPECT_EQ(message, "<nothing thrown>");
        EXPECT_EQ(node.Compare(tree), 0);
      } else {
        EXPECT_EQ(message, "Unexpected data after the ZBX end.");
        // The tree up to the ~ was complete, yet nothing of it may reach the node.
        EXPECT_EQ(node.GetName(), "previous");
        EXPECT_EQ(node.GetChildCount(), 0);
      }
    }
  }
}

class ZXMLBinaryFiles : public ::testing::Test {
protected:
  ZString P(const std::string& name) const { return ZStringOfUtf8(folder_.Path() + "/" + name); }
  std::string Contents(const std::string& name) const {
    // Binary mode, so no line-end translation changes the bytes compared.
    std::ifstream in(folder_.Path() + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Counts what a save leaves in the folder, so a forgotten temporary file shows up.
  size_t EntryCount() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.Path())) ++n;
    return n;
  }

  ZTempFolder folder_;
};

TEST_F(ZXMLBinaryFiles, SaveAndLoadInBothForms) {
  ZXMLNode tree;
  BuildSmallTree(tree);
  for (bool compress : {false, true}) {
    // Both rounds use one name, so the second save replaces the first file and one entry remains.
    tree.SaveToFile(P("tree.zbx"), compress);
    // Compares two truths: the plain file must begin with the magic and the compressed one must
    // not.
    EXPECT_EQ(Contents("tree.zbx").substr(0, 4) == "\0ZBX"s, !compress);
    ZXMLNode back;
    back.LoadFromFile(P("tree.zbx"));
    EXPECT_EQ(back.Compare(tree), 0) << compress;
  }
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(ZXMLBinaryFiles, ASaveThatCannotSerialiseLeavesTheOldFile) {
  ZXMLNode tree;
  BuildSmallTree(tree);
  tree.SaveToFile(P("state.zbx"), true);
  const std::string old = Contents("state.zbx");
  ZXMLNode* deep = &tree;
  // 1000 elements below the top make 1001 levels, one more than the writer takes.
  for (int i = 0; i < 1000; ++i) {
    ZXMLNode* child = ZXMLNode::NewPooled("d");
    deep->AppendChild(child);
    deep = child;
  }
  EXPECT_EQ(ZThrownMessage([&] { tree.SaveToFile(P("state.zbx"), true); }), "ZBX nesting exceeds 1000 levels.");
  EXPECT_EQ(Contents("state.zbx"), old);
  EXPECT_EQ(EntryCount(), 1u) << "no temporary file is left behind";
}

TEST_F(ZXMLBinaryFiles, WithZBXDisabledTreesAreWrittenAsTextXML) {
  // Restores the global switch when the scope ends, also by an exception; left on, it would change
  // what later tests write.
  struct Disable {
    Disable() { ZGlobalOptions::SetZBXDisabled(true); }
    ~Disable() { ZGlobalOptions::SetZBXDisabled(false); }
  };
  ZXMLNode tree;
  BuildSmallTree(tree);
  {
    Disable disabled;
    tree.SaveToFile(P("plain.xml"), false);
    tree.SaveToFile(P("packed.xml"), true);
    ZMemoryStream chunk;
    // Even a direct WriteZBX call gives text while the switch is set.
    tree.WriteZBX(chunk, false);
    EXPECT_EQ(chunk.GetData()[0], '<');
  }
  EXPECT_EQ(Contents("plain.xml")[0], '<');
  EXPECT_EQ(Contents("packed.xml")[0], '\x78') << "zlib header";
  // Read after the switch is off again: loading tells the form by the data, not by the file's
  // name.
  for (const char* name : {"plain.xml", "packed.xml"}) {
    ZXMLNode back;
    back.LoadFromFile(P(name));
    EXPECT_EQ(back.Compare(tree), 0) << name;
  }
}

TEST_F(ZXMLBinaryFiles, LoadingAMissingFileFails) {
  ZXMLNode node("kept");
  EXPECT_NE(ZThrownMessage([&] { node.LoadFromFile(P("missing.zbx")); }), "<nothing thrown>");
  EXPECT_EQ(node.GetName(), "kept");
}

} // namespace

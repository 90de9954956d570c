/*
 * Builds small preset trees in memory, runs the compression pass over them and checks both the
 * elements it leaves and the content decoded from them. Most tests follow one path: add plain
 * presets, call CompressPresets, compare its count, then read settings back with GetPresetContent.
 * One test also goes through files, to show that the binary and the text form carry the same
 * value. The last ones change compressed elements afterwards, giving them shared attributes or
 * damaged values, as a loaded file might.
 */
#include "library/presets/ZPresetFile.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ZPresetFile, APlainPresetIsCompressedToItsAttributesAndDecodesToTheElementAsItWas) {
  ZXMLNode root(ZString("zenvelopepresets"));
  ZXMLNode* bass = AddPlainPreset(root, "Bass");
  ZVariant on;
  on.SetBool(true);
  bass->SetAttribute(ZKey("Favourite"), on);
  // Two levels of child elements show that the stored value holds the whole subtree and not just
  // the attributes.
  bass->GetOrAddSubItem(ZString("Band"))->GetOrAddSubItem(ZString("Inner"))->SetAttribute(ZKey("q"), ZVariant::FromString(ZString("2")));
  // A deep copy taken now, since the pass rewrites `bass` itself.
  ZXMLNode before;
  before.Assign(*bass);

  EXPECT_EQ(ZPresetFile::CompressPresets(root), 1);
  // The list is compared in order, so this also fixes the sequence in which the attributes are set
  // again.
  EXPECT_EQ(AttributeNames(*bass), (std::vector<std::string>{"name", "compressed", "Favourite"}));
  EXPECT_EQ(bass->GetChildCount(), 0);
  ASSERT_NE(bass->GetValue().GetBuffer(), nullptr);
  EXPECT_TRUE(bass->GetValue().IsCompressed());
  ZXMLNode content;
  ZPresetFile::GetPresetContent(*bass, content);
  EXPECT_EQ(content.Compare(before), 0);
  EXPECT_EQ(Utf8Of(content.GetName()), "preset");
  // Converted once: a second pass changes nothing.
  EXPECT_EQ(ZPresetFile::CompressPresets(root), 0);
}

TEST(ZPresetFile, InformationAndExchangeMarksSurviveTheCompression) {
  ZXMLNode root(ZString("x"));
  ZXMLNode* lead = AddPlainPreset(root, "Lead");
  lead->SetAttribute(ZKey("info"), ZVariant::FromString(ZString("Author: X")));
  lead->SetAttribute(ZKey("ExchangeIndex"), ZVariant::FromString(ZString("7")));
  ZXMLNode* quiet = AddPlainPreset(root, "Quiet");
  // An "info" that is present but empty, which must not come back on the compressed element.
  quiet->SetAttribute(ZKey("info"), ZVariant::FromString(ZString()));
  ZPresetFile::CompressPresets(root);
  EXPECT_EQ(AttributeNames(*lead), (std::vector<std::string>{"name", "info", "compressed", "ExchangeIndex"}));
  ASSERT_TRUE(lead->HasAttribute(ZKey("ExchangeIndex")));
  // The index went in as the text "7"; outside it is now the integer 0, which only marks that the
  // attribute was there.
  EXPECT_EQ(lead->GetCachedAttribute().GetType(), ZVariant::kInt32);
  EXPECT_EQ(lead->GetCachedAttribute().GetInt32(), 0);
  EXPECT_EQ(AttributeNames(*quiet), (std::vector<std::string>{"name", "compressed"}));
  ZXMLNode content;
  ZPresetFile::GetPresetContent(*lead, content);
  EXPECT_EQ(AttributeText(content, "ExchangeIndex"), "7"); // the content keeps what it had
}

TEST(ZPresetFile, TheBinaryAndTheTextFormOfOneTreeDecodeToTheSameContent) {
  ZPresetTestRoots roots;
  ZXMLNode root(ZString("zenvelopepresets"));
  // A letter beyond ASCII, angle brackets, an ampersand and quotes: the characters that text XML
  // must encode or escape to bring the name back unchanged.
  AddPlainPreset(root, "Caf\xc3\xa9 <Pad> & \"wide\"", "0.75");
  ZPresetFile::CompressPresets(root);
  const std::string binary = roots.userPath + "/a.presets", text = roots.userPath + "/b.presets";
  root.SaveToFile(ZStringOfUtf8(binary), false);
  root.SaveToTextFile(ZStringOfUtf8(text), false);
  // Text XML carries the value as "$" and base64.
  const std::string xml = ReadFileText(text);
  EXPECT_NE(xml.find("\t\t$"), std::string::npos) << xml;
  // The length 4 is given because the signature begins with a zero byte; without it the string
  // would end there and be empty.
  EXPECT_EQ(ReadFileText(binary).substr(0, 4), std::string("\0ZBX", 4));

  ZXMLNode fromBinary, fromText, a, b;
  fromBinary.LoadFromFile(ZStringOfUtf8(binary));
  fromText.LoadFromFile(ZStringOfUtf8(text));
  ZPresetFile::GetPresetContent(*fromBinary.GetFirstChild(), a);
  ZPresetFile::GetPresetContent(*fromText.GetFirstChild(), b);
  // Both files come from the same compressed tree, so any difference would stem from the way a
  // form stores the value.
  EXPECT_EQ(a.Compare(b), 0);
  EXPECT_EQ(AttributeText(a, "name"), "Caf\xc3\xa9 <Pad> & \"wide\"");
  EXPECT_EQ(AttributeText(a, "level"), "0.75");
}

TEST(ZPresetFile, TheExchangeFolderEndsFlatWithOneCountForTheWholeStep) {
  ZXMLNode root(ZString("x"));
  ZXMLNode* exchange = AddFolder(root, "ONLINE EXCHANGE");
  ZXMLNode* a = AddFolder(*exchange, "A");
  AddPlainPreset(*a, "p1");
  AddPlainPreset(*AddFolder(*a, "B"), "p2");
  AddPlainPreset(*exchange, "p0");
  // Folders elsewhere keep their structure.
  ZXMLNode* deep = AddFolder(*AddFolder(root, "Keep"), "Deep");
  AddPlainPreset(*deep, "k");
  // One count for the flattening, although both "A" and "B" are dissolved, and four for the
  // presets p0, p1, p2 and k.
  EXPECT_EQ(ZPresetFile::CompressPresets(root), 1 + 4);
  // p0 was already a direct child and stays first. Dissolving "A" appends p1 and "B", and
  // dissolving "B" then appends p2.
  EXPECT_EQ(ChildNames(*exchange), (std::vector<std::string>{"p0", "p1", "p2"}));
  EXPECT_EQ(ChildNames(*deep), (std::vector<std::string>{"k"}));
  EXPECT_EQ(ZPresetFile::CompressPresets(root), 0);
}

TEST(ZPresetFile, EmptyNamelessPresetsGoAndANamelessOneWithContentEndsThePass) {
  ZXMLNode root(ZString("x"));
  // An empty nameless preset comes first here and again in the folder, so the walk has to go on
  // correctly after a removal at both levels.
  root.AppendChild(ZXMLNode::NewPooled(ZString("preset")));
  AddPlainPreset(root, "First");
  ZXMLNode* folder = AddFolder(root, "F");
  folder->AppendChild(ZXMLNode::NewPooled(ZString("preset")));
  AddPlainPreset(*folder, "Second");
  // Only the two conversions count; the two removals do not.
  EXPECT_EQ(ZPresetFile::CompressPresets(root), 2);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"First", "F"}));
  EXPECT_EQ(ChildNames(*folder), (std::vector<std::string>{"Second"}));

  ZXMLNode stop(ZString("x"));
  ZXMLNode* done = AddPlainPreset(stop, "Done");
  ZXMLNode* favourite = ZXMLNode::NewPooled(ZString("preset"));
  stop.AppendChild(favourite);
  ZVariant on;
  on.SetBool(true);
  // A single attribute is enough to make the nameless preset one that holds something.
  favourite->SetAttribute(ZKey("Favourite"), on);
  ZXMLNode* after = AddPlainPreset(stop, "After");
  // The result is 0 even though "Done" was converted, so 0 alone does not mean an unchanged tree.
  EXPECT_EQ(ZPresetFile::CompressPresets(stop), 0);
  EXPECT_TRUE(ZPresetFile::IsCompressed(*done)); // converted before the stop
  EXPECT_FALSE(ZPresetFile::IsCompressed(*after));
  // The nameless preset is still there: the pass stops at it and does not delete it.
  EXPECT_EQ(stop.GetChildCount(), 3);
}

TEST(ZPresetFile, SharedAttributesComeFromThePresetOrItsFolderWithoutGaps) {
  ZXMLNode root(ZString("x"));
  ZXMLNode* folder = AddFolder(root, "F");
  folder->SetAttribute(ZKey("SharedAttribute0"), ZVariant::FromString(ZString("folder0")));
  folder->SetAttribute(ZKey("SharedAttribute1"), ZVariant::FromString(ZString("folder1")));
  ZXMLNode* p = AddPlainPreset(*folder, "P");
  ZXMLNode* gap = AddPlainPreset(root, "Gap");
  ZPresetFile::CompressPresets(root);
  // Files carry shared attributes on the compressed elements.
  p->SetAttribute(ZKey("SharedAttribute1"), ZVariant::FromString(ZString("own1")));
  gap->SetAttribute(ZKey("SharedAttribute0"), ZVariant::FromString(ZString("a")));
  gap->SetAttribute(ZKey("SharedAttribute2"), ZVariant::FromString(ZString("c")));

  ZXMLNode content, gapContent;
  ZPresetFile::GetPresetContent(*p, content);
  ZPresetFile::ApplySharedAttributes(*p, content);
  EXPECT_EQ(AttributeText(content, "SharedAttribute0"), "folder0");
  // Both the preset and its folder have number 1, and the preset's value wins.
  EXPECT_EQ(AttributeText(content, "SharedAttribute1"), "own1");
  ZPresetFile::GetPresetContent(*gap, gapContent);
  ZPresetFile::ApplySharedAttributes(*gap, gapContent);
  EXPECT_EQ(AttributeText(gapContent, "SharedAttribute0"), "a");
  // Neither the preset nor its parent has number 1, so the search ends there and never reaches
  // number 2.
  EXPECT_FALSE(gapContent.HasAttribute(ZKey("SharedAttribute2")));
}

TEST(ZPresetFile, AHugeRunOfSharedAttributesStopsAtOneHundred) {
  ZXMLNode root(ZString("x"));
  ZXMLNode* p = AddPlainPreset(root, "P");
  ZPresetFile::CompressPresets(root);
  // Numbers 0 to 149 go past the limit without a gap, so only the limit can end the copying: 99 is
  // the last one taken.
  for (int32_t n = 0; n < 150; ++n) {
    ZString key("SharedAttribute");
    key.Append(ZString::Int(n));
    p->SetAttribute(ZHashedString(key), ZVariant::FromString(ZString::Int(n)));
  }
  ZXMLNode content;
  ZPresetFile::GetPresetContent(*p, content);
  ZPresetFile::ApplySharedAttributes(*p, content);
  EXPECT_TRUE(content.HasAttribute(ZKey("SharedAttribute99")));
  EXPECT_FALSE(content.HasAttribute(ZKey("SharedAttribute100")));
}

TEST(ZPresetFile, DamagedValuesThrowAndLeaveTheOutputAlone) {
  ZXMLNode root(ZString("x"));
  ZXMLNode* p = AddPlainPreset(root, "P");
  ZPresetFile::CompressPresets(root);
  // Read before the loop below, which replaces the value this buffer belongs to.
  const ZBuffer* stored = p->GetValue().GetBuffer();
  ASSERT_NE(stored, nullptr);
  struct Case {
    const char* what;
    ZVariant value;
  };
  // Each value fails in its own way: nothing stored, text that cannot be decoded, decoded bytes
  // that form no tree, a deflate stream cut in half, and a type that holds no bytes.
  std::vector<Case> cases;
  cases.push_back({"empty", ZVariant()});
  cases.push_back({"bad base64", ZVariant::FromString(ZString("$@@@@"))});
  cases.push_back({"text that is no tree", ZVariant::FromString(ZString("$aGVsbG8gd29ybGQ="))});
  ZVariant truncated;
  truncated.SetBuffer(stored->GetData(), stored->GetSize() / 2, false);
  cases.push_back({"truncated deflate", truncated});
  ZVariant number;
  number.SetInt32(5);
  cases.push_back({"a number", number});
  for (const Case& c : cases) {
    // Only the value changes. The "compressed" attribute stays, so the decoding path is taken and
    // not the plain copy.
    p->SetValue(c.value);
    // Starts with a name and an attribute of its own, so that even a partial load would show.
    ZXMLNode out(ZString("kept"));
    out.SetAttribute(ZKey("k"), ZVariant::FromString(ZString("v")));
    // Any message will do; the helper's text for no exception is the one answer that fails.
    EXPECT_NE(ZThrownMessage([&] { ZPresetFile::GetPresetContent(*p, out); }), "<nothing thrown>") << c.what;
    EXPECT_EQ(Utf8Of(out.GetName()), "kept") << c.what;
    EXPECT_EQ(AttributeText(out, "k"), "v") << c.what;
  }
}

} // namespace

/*
 * Exercises the clipboard functions against a real display, with a second ZX11Clipboard in the
 * same process playing the other program. Offering through it and reading with the toolkit
 * functions covers pasting; the opposite direction covers copying. The toolkit's own side is one
 * shared instance, so tests that change its chunk size or timeout set it again at their end. One
 * test replaces the other program with a client that takes the selection and does not answer.
 */
#include "library/gui/window/ZClipboard.h"

#include "library/core/string/ZException.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/x11/ZX11Clipboard.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the expected block by hand, low byte first and with a closing zero unit, so the tests do
// not lean on the conversion they check: U+20AC gives AC 20.
std::vector<uint8_t> Utf16Block(const std::u16string& text) {
  std::vector<uint8_t> block;
  for (char16_t u : text) {
    block.push_back(uint8_t(u & 0xFF));
    block.push_back(uint8_t(u >> 8));
  }
  block.push_back(0);
  block.push_back(0);
  return block;
}

std::u16string Units(const ZString& s) {
  std::u16string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += s.At(i);
  return out;
}

// Narrows each unit to a char, which suits ASCII messages only.
std::string Message(const ZException& e) {
  std::string out;
  ZString m = e.GetMessage();
  for (int32_t i = 0; i < m.Length(); ++i) out += char(m.At(i));
  return out;
}

// The name attribute mixes non-ASCII characters with angle brackets, an ampersand and quotes, so a
// round trip also checks escaping and the UTF-8 conversion.
void BuildTree(ZXMLNode& tree) {
  tree.SetName(ZString("Preset"));
  tree.SetAttribute("name", ZVariant::FromString(ZString(u"Caf\u00e9 \u2013 <dark> & \"wide\"")));
  ZXMLNode* band = tree.GetOrAddSubItem(ZString("Band"));
  band->SetAttribute("gain", ZVariant::FromString(ZString("-3.5")));
  band->GetOrAddSubItem(ZString("Inner"))->SetAttribute("on", ZVariant::FromString(ZString("1")));
}

// Another program on a connection of its own.
class ZClipboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Without a display other stays null, so each test has to pass Z_REQUIRE_DISPLAY before using
    // it.
    if (ZDisplayRequiredButMissing()) return;
    other = std::make_unique<ZX11Clipboard>();
  }
  void Offer(uint32_t format, const std::vector<uint8_t>& bytes) {
    std::string why;
    // A failed assertion here ends only this helper; the calling test goes on.
    ASSERT_EQ(other->Offer(format, bytes, why), ZX11Clipboard::kOk) << why;
  }
  std::unique_ptr<ZX11Clipboard> other;
};

TEST_F(ZClipboardTest, AnotherProgramsTextPastesWithLineFeedsForCarriageReturns) {
  Z_REQUIRE_DISPLAY();
  Offer(13, Utf16Block(u"a\r\nb \u00e9\u20ac\U0001F600"));
  // Shows that the paste below has to come from the other connection and not from the toolkit's
  // own copy.
  EXPECT_FALSE(ZX11Clipboard::Instance().OwnsSelection());
  EXPECT_EQ(Units(ClipboardGetText()), u"a\n\nb \u00e9\u20ac\U0001F600");
  // Its raw block is the UTF-16 text with one zero unit.
  ZBuffer block;
  ClipboardGetData(13, block);
  // Nine units, the emoji taking two of them, plus the zero unit make 20 bytes.
  EXPECT_EQ(block.GetSize(), int32_t(Utf16Block(u"a\r\nb \u00e9\u20ac\U0001F600").size()));
}

TEST_F(ZClipboardTest, OnlyEightBitTextPastesItsBytesAsCharacters) {
  Z_REQUIRE_DISPLAY();
  Offer(1, {'c', 'a', 'f', 0xE9, 0x80, '\r', 'x', 0});
  // Byte 0x80 becomes U+0080, not a character of some code page, and the closing zero byte is
  // dropped.
  EXPECT_EQ(Units(ClipboardGetText()), u"caf\u00e9\u0080\nx");
  // Format 13 is not made up from the 8-bit text, so the paste above went through the fallback.
  EXPECT_THROW(
      {
        ZBuffer unicode;
        ClipboardGetData(13, unicode);
      },
      ZException);
}

TEST_F(ZClipboardTest, OurCopyServesOtherProgramsAndOurselves) {
  Z_REQUIRE_DISPLAY();
  ClipboardCopyText(ZString(u"x\u00e9\u4e2d"));
  EXPECT_TRUE(ZX11Clipboard::Instance().OwnsSelection());
  std::string why;
  std::vector<uint8_t> unicode, latin;
  ASSERT_EQ(other->Read(13, unicode, why), ZX11Clipboard::kOk) << why;
  EXPECT_EQ(unicode, Utf16Block(u"x\u00e9\u4e2d"));
  ASSERT_EQ(other->Read(1, latin, why), ZX11Clipboard::kOk) << why;
  // The Chinese character has no 8-bit form and arrives as a question mark.
  EXPECT_EQ(latin, (std::vector<uint8_t>{'x', 0xE9, '?', 0}));
  EXPECT_EQ(Units(ClipboardGetText()), u"x\u00e9\u4e2d");
  // An empty text is one zero unit; an empty raw buffer leaves the clipboard as it was.
  ClipboardCopyText(ZString());
  ASSERT_EQ(other->Read(13, unicode, why), ZX11Clipboard::kOk) << why;
  EXPECT_EQ(unicode, (std::vector<uint8_t>{0, 0}));
  Offer(13, Utf16Block(u"keep"));
  ClipboardSetData(13, ZBuffer());
  // Ownership stays with the other program because an empty buffer returns before anything is
  // offered.
  EXPECT_FALSE(ZX11Clipboard::Instance().OwnsSelection());
  EXPECT_EQ(Units(ClipboardGetText()), u"keep");
}

TEST_F(ZClipboardTest, TreesComeBackInBothFormsAndAnEmptyTextEmptiesTheNode) {
  Z_REQUIRE_DISPLAY();
  ZXMLNode tree;
  BuildTree(tree);
  for (bool compact : {true, false}) {
    ClipboardCopyXML(tree, compact);
    ZString text = ClipboardGetText();
    // The leading dollar sign tells the compact form from text XML.
    EXPECT_EQ(text.At(0) == u'$', compact);
    // Through another program and back.
    std::string why;
    std::vector<uint8_t> block;
    ASSERT_EQ(other->Read(13, block, why), ZX11Clipboard::kOk) << why;
    // Hands the selection to the other program, so the paste no longer reads the toolkit's own
    // copy.
    Offer(13, block);
    ZXMLNode pasted;
    ClipboardPasteXML(pasted);
    EXPECT_EQ(pasted.Compare(tree), 0) << compact;
  }
  // This block is just the zero unit, which decodes to an empty text.
  Offer(13, Utf16Block(u""));
  ZXMLNode target;
  BuildTree(target);
  ClipboardPasteXML(target);
  EXPECT_EQ(target.GetChildCount(), 0);
  EXPECT_EQ(target.GetAttributeCount(), 0);
  // Emptying a node removes its children and attributes but keeps its name.
  EXPECT_TRUE(target.GetName() == "Preset");
}

TEST_F(ZClipboardTest, DamagedTextsThrowAndLeaveTheNodeAsItWas) {
  Z_REQUIRE_DISPLAY();
  ZXMLNode tree;
  BuildTree(tree);
  ZString good;
  tree.ToBase64Text(good);
  std::u16string compact = Units(good);
  const std::u16string damaged[] = {
      compact.substr(0, compact.size() / 2),                // cut
      u"$" + std::u16string(40, u'A'),                      // no binary XML inside
      u"$!!!!",                                             // no base64
      u"<Preset name=\"x\"><Band></Preset>",                // broken text XML
      u"just words",
  };
  for (const std::u16string& text : damaged) {
    Offer(13, Utf16Block(text));
    ZXMLNode target;
    BuildTree(target);
    EXPECT_THROW(ClipboardPasteXML(target), ZException) << text.size();
    // The target came from the same BuildTree, so equality with the tree shows that the failed
    // paste changed nothing.
    EXPECT_EQ(target.Compare(tree), 0) << text.size();
  }
}

TEST_F(ZClipboardTest, LargeTextsGoInSteps) {
  Z_REQUIRE_DISPLAY();
  other->SetChunkSize(4096);
  std::u16string big;
  for (int32_t i = 0; i < 100000; ++i) big += char16_t(u'a' + i % 26);
  big += u"\u00e9";
  // With the zero unit this is 100002 units or 200004 bytes, far more than one chunk of 4096. The
  // accented last letter would reveal a lost tail.
  Offer(13, Utf16Block(big));
  EXPECT_EQ(Units(ClipboardGetText()), big);
  // And the other way.
  ZX11Clipboard::Instance().SetChunkSize(1000);
  ClipboardCopyText(ZString(big.c_str(), int32_t(big.size())));
  std::string why;
  std::vector<uint8_t> block;
  ASSERT_EQ(other->Read(13, block, why), ZX11Clipboard::kOk) << why;
  EXPECT_EQ(block, Utf16Block(big));
  // The instance outlives this test, so the small chunk size must not carry over to later ones.
  ZX11Clipboard::Instance().SetChunkSize(256 * 1024);
}

TEST_F(ZClipboardTest, AnOwnerThatNeverAnswersEndsTheReadWithAnError) {
  Z_REQUIRE_DISPLAY();
  ZX11TestClient hung;
  ASSERT_TRUE(hung.Open());
  hung.TakeSelection(hung.CreateWindow(10, 10, false), "CLIPBOARD");
  // ClipboardGetText tries format 13 and then format 1, so this wait can be spent twice; a short
  // one keeps the test quick.
  ZX11Clipboard::Instance().SetTimeout(100);
  try {
    ClipboardGetText();
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    // This is the error of the second, 8-bit attempt, since the first one is swallowed by the
    // fallback.
    EXPECT_EQ(Message(e), "No data present in clipboard. The clipboard owner did not answer.");
    EXPECT_EQ(e.GetCode(), 0);
  }
  // Placed after the catch so that it runs whether or not the expected exception came.
  ZX11Clipboard::Instance().SetTimeout(2000);
}

} // namespace

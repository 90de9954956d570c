/*
 * Verifies how mark-up becomes a tree of blocks, mostly by comparing a short textual form of that
 * tree with an expected string. Read parses into a new document and Describe walks it, going
 * through DescribeBlock into paragraphs and rows and coming back to itself for the contents of
 * cells. Tests that need more than this form shows, such as alpha values, image keys or painting,
 * inspect the objects directly or use the test bench.
 */
#include "library/gui/text/ZRichText.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/graphics/ZStandardIcons.h"
#include "library/gui/text/ZRichTextHLine.h"
#include "library/gui/text/ZRichTextImage.h"
#include "library/gui/text/ZRichTextParagraph.h"
#include "library/gui/text/ZRichTextRun.h"
#include "library/gui/text/ZRichTextTableRow.h"
#include "library/gui/text/testing/ZRichTextTesting.h"
#include "library/io/xml/ZXMLEntityTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The blocks as text: a paragraph is "p" with its alignment (and "s" when single-line),
// then its runs that hold text as 'text' with the font, the colour kind, "#RRGGBB" for an
// explicit colour and "!" when inverted; a run with an object shows as <obj>. Rows show
// their cells in brackets.
std::string Describe(const ZRichTextLine& line);

// A run reads like 'a'f-1k0#405060: text, font, colour kind and explicit colour, where -1 is what
// text has when no tag has set a font or colour. The object test comes first, so the text of such
// a run is not shown.
std::string DescribeRun(const ZRichTextRun& run) {
  if (run.Object) return "<obj>";
  std::string s = "'" + Utf8Of(run.Text) + "'f" + std::to_string(run.Font) + "k" + std::to_string(run.ColorKind);
  // An alpha of 0 means that no explicit colour is set. The mask below drops the alpha byte, which
  // leaves six hex digits.
  if (run.Explicit.alpha != 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "#%06X", run.Explicit.GetValue() & 0xFFFFFFu);
    s += hex;
  }
  if (run.Inverted) s += "!";
  return s;
}

std::string DescribeBlock(const ZRichTextElement* block) {
  if (auto* p = dynamic_cast<const ZRichTextParagraph*>(block)) {
    // The low two bits hold the alignment, which the tests see as 0 by default, 1 after center, 2
    // after right and 3 after justify; 0x10 is the single-line bit.
    std::string s = "p" + std::to_string(p->Flags & 3) + ((p->Flags & 0x10) ? "s" : "") + "{";
    bool first = true;
    for (const ZRichTextRun* run : p->Runs) {
      // The text alone decides, so a run with an object appears only if it has text too.
      if (run->Text.IsEmpty()) continue;
      if (!first) s += " ";
      s += DescribeRun(*run);
      first = false;
    }
    return s + "}";
  }
  if (auto* row = dynamic_cast<const ZRichTextTableRow*>(block)) {
    std::string s = "row";
    for (const ZRichTextTableCell* cell : row->Cells) s += "[" + Describe(*cell) + "]";
    return s;
  }
  if (dynamic_cast<const ZRichTextHLine*>(block)) return "hline";
  if (dynamic_cast<const ZRichTextImage*>(block)) return "img";
  return "block";
}

std::string Describe(const ZRichTextLine& line) {
  std::string s;
  for (const ZRichTextElement* block : line.Blocks) s += (s.empty() ? "" : " ") + DescribeBlock(block);
  return s;
}

std::string Read(const std::string& markup) {
  ZRichText document;
  document.SetMarkup(ZString(markup.c_str()));
  return Describe(document);
}

struct Case {
  const char* markup;
  const char* blocks;
};

TEST(ZRichText, StylesApplyToTheTextAfterThemAndPopBackToWhatWasBefore) {
  // Closing a style returns to the value before its opening, and b still holds in the paragraph
  // after p. With two color attributes each counts as an opening: 405060 applies first, one
  // closing uncovers 102030 and the next removes that. Closings with nothing open have no effect
  // and do not cancel a later opening.
  for (const Case& c : {
           Case{"<b>bold</b> plain", "p0{'bold'f1k-1 ' plain'f-1k-1}"},
           Case{"<b>one<p>two", "p0{'one'f1k-1} p0{'two'f1k-1}"},
           Case{"<l3>x</l3><s>y</s><normal>z", "p0{'x'f6k-1 'y'f3k-1 'z'f0k-1}"},
           Case{"<cblue>a<c color=00FF00>b</c>c</cblue>d",
                "p0{'a'f-1k4 'b'f-1k0#00FF00 'c'f-1k4 'd'f-1k-1}"},
           Case{"<c color=102030 color=405060>a</c>b</c>c", "p0{'a'f-1k0#405060 'b'f-1k0#102030 'c'f-1k-1}"},
           Case{"<cred><ci>a</ci>b</cred>c", "p0{'a'f-1k2! 'b'f-1k2 'c'f-1k-1}"},
           Case{"</b></c></ci></alpha></cred>x", "p0{'x'f-1k-1}"},
           Case{"</ci><ci>x", "p0{'x'f-1k-1!}"},
           // An empty first paragraph one line high, then the text.
           Case{"<p><p>text", "p0{} p0{'text'f-1k-1}"},
           Case{"<b><p>text", "p0{} p0{'text'f1k-1}"},
           Case{"   \n lead  blanks", "p0{'lead  blanks'f-1k-1}"},
           Case{"<spacer>a<spacer>b", "p0{'a b'f-1k-1}"},
           Case{"<center>a</center>b", "p1{'a'f-1k-1} p1{'b'f-1k-1}"},
           Case{"<right>a<justify>b", "p2{'a'f-1k-1} p3{'b'f-1k-1}"},
           Case{"<p singleline=1>a<p>b", "p0s{'a'f-1k-1} p0{'b'f-1k-1}"},
           Case{"a<header1>Title</header1>b",
                "p0{'a'f-1k-1} p0{} p0{'Title'f4k-1} p0{} p0{'b'f-1k-1}"},
           Case{"<header2>T</header2>", "p0{'T'f5k-1} p0{} p0{}"},
           Case{"a<unknown x=1>b</unknown>c", "p0{'abc'f-1k-1}"},
           Case{"x&lt;b&gt; &amp; y", "p0{'x<b> & y'f-1k-1}"},
           Case{"line\nfeed", "p0{'line\nfeed'f-1k-1}"},
           Case{"a<hline>b", "p0{'a'f-1k-1} hline p0{'b'f-1k-1}"},
           Case{"a<rectangle>b", "p0{'ab'f-1k-1} block"},
       }) {
    EXPECT_EQ(Read(c.markup), c.blocks) << c.markup;
  }
}

TEST(ZRichText, AlphaAndSingleLineDefaultReachTheRuns) {
  ZRichText document(true);
  // A bare alpha tag means 255, and its closing returns to 120. The 300 arrives as 44, its low
  // eight bits: 300 - 256.
  document.SetMarkup(ZString("<alpha value=120>a<alpha>b</alpha>c</alpha>d<alpha value=300>e"));
  ASSERT_EQ(document.Blocks.Count(), 1);
  const auto* p = static_cast<const ZRichTextParagraph*>(document.Blocks[0]);
  EXPECT_EQ(p->Flags, ZRichTextParagraph::kSingleLine);
  std::string alphas;
  for (const ZRichTextRun* run : p->Runs) {
    if (!run->Text.IsEmpty()) alphas += Utf8Of(run->Text) + std::to_string(run->Alpha) + " ";
  }
  EXPECT_EQ(alphas, "a120 b255 c120 d255 e44 ");
}

TEST(ZRichText, TagSetsReplayTheirTagsAndUndoThemWhenClosed) {
  // In the x case both sets apply, so a is italic, and one closing undoes both. The N2 case also
  // shows that set names ignore case. For a and c2 the replay goes through b and i and stops at
  // the inner a, which is already being expanded, so font 2 remains.
  for (const Case& c : {
           Case{"<name>Gain</name> rest", "p0{'Gain'f4k2 ' rest'f-1k-1}"},
           // Its closing ends the paragraph that its opening began.
           Case{"<shortcut>Ctrl</shortcut>x", "p0{'Ctrl'f-1k3} p0{'x'f-1k-1}"},
           Case{"<module>M</module><reference>r</reference>", "p0{'M'f1k2 'r'f2k2}"},
           // Two definitions of one name: both, the older first (italic ends on top).
           Case{"<tagset name=x><b></tagset><tagset name=x><i></tagset><x>a</x>b", "p0{'a'f2k-1 'b'f-1k-1}"},
           // A set made of another set behaves like it, closing included.
           Case{"<tagset name=n2><name></tagset><N2>G</n2>r", "p0{'G'f4k2 'r'f-1k-1}"},
           // Built-in tags win over a set of the same name.
           Case{"<tagset name=b><cred></tagset><b>a", "p0{'a'f1k-1}"},
           // Text inside a definition is not recorded; it shows where it stands.
           Case{"<tagset name=t>inside<b></tagset><t>x", "p0{'inside'f-1k-1 'x'f1k-1}"},
           // Sets that name themselves, directly or through another, end.
           Case{"<tagset name=loop><b><loop></tagset><loop>text</loop>after", "p0{'text'f1k-1 'after'f-1k-1}"},
           Case{"<tagset name=a><b><c2></tagset><tagset name=c2><i><a></tagset><a>x", "p0{'x'f2k-1}"},
       }) {
    // The standard definitions add no blocks of their own, so the expected string covers the case
    // alone.
    EXPECT_EQ(Read(std::string(Utf8Of(ZRichText::StandardTagSets())) + c.markup), c.blocks) << c.markup;
  }
}

TEST(ZRichText, TagSetsThatMultiplyStopAtTheirBoundsAndTheTextStillShows) {
  // Ten uses of the next set on each of twenty levels would be 10^20 replays.
  std::string markup;
  // The set of each level names the next level's set ten times, and the last one names s20, which
  // is not defined. No set contains a style tag, so the text keeps its default style however much
  // is replayed.
  for (int level = 0; level < 20; ++level) {
    markup += "<tagset name=s" + std::to_string(level) + ">";
    for (int k = 0; k < 10; ++k) markup += "<s" + std::to_string(level + 1) + ">";
    markup += "</tagset>";
  }
  markup += "<s0>shown";
  EXPECT_EQ(Read(markup), "p0{'shown'f-1k-1}");
}

TEST(ZRichText, SelfClosingTagsOpenAndClose) {
  ZRichText document;
  document.SetMarkup(ZString("<img icon=presets />x<b/>y<p singleline=1/>z"));
  // "<b/>" carries no attributes: a closing tag only. The paragraph that "<p .../>" opens
  // is ended at once.
  EXPECT_EQ(Describe(document), "p0{<obj> 'x'f-1k-1 'y'f-1k-1} p0s{} p0{'z'f-1k-1}");
  const auto* p = static_cast<const ZRichTextParagraph*>(document.Blocks[0]);
  // The checked cast yields null for a missing or different object, which the assertion catches
  // before the image is used.
  const auto* image = dynamic_cast<const ZRichTextImage*>(p->Runs[0]->Object.get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Source, ZRichTextImage::kIcon);
  EXPECT_EQ(image->Key, ZStandardIcons::FindByName(ZString("presets")));
}

TEST(ZRichText, SyntaxErrorsThrowAndKeepWhatWasRead) {
  ZRichText document;
  try {
    // The attribute in the closing tag is the syntax error. What stood before it stays as two
    // paragraphs, and the text after it is not read.
    document.SetMarkup(ZString("ok<p>more</b c>rest"));
    ADD_FAILURE();
  } catch (const ZException& e) {
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(Utf8Of(e.GetMessage()).rfind("Invalid file contents. ", 0), 0u);
  }
  EXPECT_EQ(Describe(document), "p0{'ok'f-1k-1} p0{'more'f-1k-1}");
}

TEST(ZRichText, EncodedTextsShowLiterally) {
  const ZString name("<cred>Preset & 'Co'\n\"x\"</cred>");
  ZRichText document;
  ZString markup("<b>");
  // Only the name is encoded, so b still acts as a tag and gives the run font 1, while the name's
  // own tags, quotes and line break come back as characters.
  markup.Append(EncodeXMLEntities(name));
  document.SetMarkup(markup);
  EXPECT_EQ(Describe(document), "p0{'<cred>Preset & 'Co'\n\"x\"</cred>'f1k-1}");
}

TEST(ZRichText, RowsCellsAndListItemsNestAsTheTagsSay) {
  const std::string b1 = std::to_string(ZStandardIcons::FindByName(ZString("bullet1")));
  // Text and images directly inside tr are dropped, a row inside a cell nests, and a tr directly
  // inside a tr adds no level. Outside a row, td and stray closings vanish while their text stays.
  for (const Case& c : {
           Case{"<tr>dropped<td>a</td>dropped<td>b</td></tr>after", "row[p0{'a'f-1k-1}][p0{'b'f-1k-1}] p0{'after'f-1k-1}"},
           Case{"<tr><td>a<tr><td>b</td></tr>c</td></tr>", "row[p0{'a'f-1k-1} row[p0{'b'f-1k-1}] p0{'c'f-1k-1}]"},
           Case{"<tr><tr><td>a</td></tr>b", "row[p0{'a'f-1k-1}] p0{'b'f-1k-1}"},
           Case{"</tr></li><td>a</td>b", "p0{'ab'f-1k-1}"},
           Case{"<tr><img icon=save><td>a", "row[p0{'a'f-1k-1}]"},
           Case{"<li>one</li><li size=1>two</li>", "row[img][p0{'one'f-1k-1}] row[img][p0{'two'f-1k-1}]"},
       }) {
    EXPECT_EQ(Read(c.markup), c.blocks) << c.markup;
  }
  ZRichText document;
  // Without a size the item gets bullet2; size 1 selects bullet1 and 7 selects bullet3.
  document.SetMarkup(ZString("<li>one</li><li size=1>two</li><li size=7>three"));
  const char* bullets[] = {"bullet2", "bullet1", "bullet3"};
  ASSERT_EQ(document.Blocks.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const auto* row = static_cast<const ZRichTextTableRow*>(document.Blocks[i]);
    ASSERT_EQ(row->Cells.Count(), 2);
    EXPECT_TRUE(row->Cells[0]->AutoSize);
    EXPECT_EQ(row->Cells[0]->VAlign, 1);
    const auto* image = static_cast<const ZRichTextImage*>(row->Cells[0]->Blocks[0]);
    EXPECT_EQ(image->Key, ZStandardIcons::FindByName(ZString(bullets[i]))) << i;
  }
}

TEST(ZRichText, HostileMarkupGivesBoundedDocuments) {
  std::string deep;
  // These 400000 openings must give the same font, colour and inversion as one of each; the alpha
  // does not show in the description.
  for (int i = 0; i < 100000; ++i) deep += "<b><cred><ci><alpha value=9>";
  deep += "x";
  EXPECT_EQ(Read(deep), "p0{'x'f1k2!}");
  std::string tables;
  for (int i = 0; i < 100000; ++i) tables += "<tr><td><li>";
  tables += "x";
  for (int i = 0; i < 100000; ++i) tables += "</li></td></tr>";
  tables += "after";
  ZRichTextTestBench bench(120, 60);
  bench.Read(tables.c_str());
  // Only the last block is compared, which leaves open how deeply the rows nest; text after all
  // the closings must be back at the top level.
  EXPECT_EQ(DescribeBlock(bench.document.Blocks[bench.document.Blocks.Count() - 1]), "p0{'after'f-1k-1}");
  // Laid out, measured, copied and painted without unbounded recursion.
  bench.Paint();
  int32_t used = 0;
  bench.document.Measure(bench.context, 120, &used);
  ZRichText copy(bench.document);
  EXPECT_EQ(copy.Blocks.Count(), bench.document.Blocks.Count());
  std::string big(1 << 20, 'a');
  for (size_t i = 50; i < big.size(); i += 60) big[i] = ' ';
  bench.document.Blocks.Clear();
  // No result is compared: a megabyte of text, an image without attributes, a size beyond 32 bits
  // and a negative hspace only have to come through reading and painting.
  bench.Read(("<p>" + big + "<img><hline size=99999999999 hspace=-5>").c_str());
  bench.Paint();
}

TEST(ZRichText, RegisteredPicturesAreFoundByNumberAndId) {
  ZRichText document;
  ZBitmap a(4, 3), b(2, 2);
  ZAlphaMask m;
  EXPECT_TRUE(document.RegisterImage(5, &a, nullptr));
  EXPECT_TRUE(document.RegisterImage(ZRichText::ImageId(ZString("logo")), nullptr, &m));
  EXPECT_FALSE(document.RegisterImage(-1, &b, nullptr));
  // Keys that share a slot probe on; a key registered again is replaced.
  EXPECT_TRUE(document.RegisterImage(5 + 64, &b, nullptr));
  EXPECT_TRUE(document.RegisterImage(5, &b, nullptr));
  ASSERT_NE(document.FindImage(5), nullptr);
  EXPECT_EQ(document.FindImage(5)->AsIs, &b);
  EXPECT_EQ(document.FindImage(69)->AsIs, &b);
  EXPECT_EQ(document.FindImage(ZRichText::ImageId(ZString("logo")))->Tinted, &m);
  EXPECT_EQ(document.FindImage(6), nullptr);
  // The first character goes into the low byte: 97 + 98 * 256 = 25185.
  EXPECT_EQ(ZRichText::ImageId(ZString("ab")), 'a' | ('b' << 8));
  // Keys 5, 69 and logo are in use, so 61 more make 64, the most the table takes; registering 5
  // again used no second place. The next new key is refused.
  for (int32_t k = 100; k < 100 + 61; ++k) EXPECT_TRUE(document.RegisterImage(k, &a, nullptr));
  EXPECT_FALSE(document.RegisterImage(1000, &a, nullptr));
  // A copied document finds the same bitmap by pointer; the picture itself is not duplicated.
  EXPECT_EQ(ZRichText(document).FindImage(5)->AsIs, &b);
}

} // namespace

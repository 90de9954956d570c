#include "library/gui/templates/ZFontTemplate.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/fonts/ZFontFace.h"
#include "library/gui/fonts/ZFontLibrary.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/templates/ZImageButton.h"
#include "library/gui/templates/testing/ZFontTemplateTesting.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

struct ZParsed {
  explicit ZParsed(const char* xml) : root(ZString("doc")) { ZParseXML(root, xml); }
  ZXMLNode root;
};

TEST(ZFontTemplate, TheElementWinsOverItsFontElementWhichWinsOverTheDefaults) {
  ZParsed doc("<p><fontBig fontheight='30' color='FF0000FF' disabledalpha='100'/>"
              "<k fonttemplate='Big' color='00FF00' disabledalpha='200'/></p>");
  ZFontTemplate t;
  t.Load(*doc.root.GetLastChild());
  EXPECT_DOUBLE_EQ(t.height, 30.0);
  EXPECT_EQ(t.color, ZColor(0, 0xFF, 0, 0xFF));
  EXPECT_EQ(Utf8Of(t.faceName), "Roboto");
  EXPECT_EQ(t.layout, 9);
  EXPECT_EQ(t.disabledAlpha, 100);

  // Without the font element the element's own, then the parent's, then 30.
  ZParsed own("<p disabledalpha='50'><k disabledalpha='200'/><j/></p>");
  t.Load(*own.root.GetFirstChild());
  EXPECT_EQ(t.disabledAlpha, 200);
  t.Load(*own.root.GetLastChild());
  EXPECT_EQ(t.disabledAlpha, 50);
  ZParsed none("<p><j fonttemplate='Missing' fontheight='12'/></p>");
  t.Load(*none.root.GetLastChild());
  EXPECT_EQ(t.disabledAlpha, 30);
  EXPECT_DOUBLE_EQ(t.height, 12.0);
  EXPECT_EQ(t.color, ZColor(0, 0, 0, 255)); // a second load keeps nothing of the first
}

TEST(ZFontTemplate, LayoutFlagsAndShift) {
  struct Case {
    const char* xml;
    uint8_t layout;
    bool bold;
    ZPoint shift;
  };
  const Case cases[] = {{"<k fontlayout='right'/>", 10, false, {0, 0}},
                        {"<k fontlayout='Middle' fontbold='256'/>", 9, false, {0, 0}},
                        {"<k fontlayout='' fontbold='-1' fontshift='3;-2'/>", 9, true, {3, -2}},
                        {"<k fontlayout='LEFT' fontshift='3'/>", 8, false, {3, 0}}};
  for (const Case& c : cases) {
    ZParsed doc(c.xml);
    ZFontTemplate t;
    t.Load(doc.root);
    EXPECT_EQ(t.layout, c.layout) << c.xml;
    EXPECT_EQ(t.bold, c.bold) << c.xml;
    EXPECT_EQ(t.shift, c.shift) << c.xml;
  }
}

TEST(ZFontTemplate, TextTransformations) {
  struct Case {
    const char* flags;
    const char* text;
    const char* shown;
  };
  const Case cases[] = {{"removedecimals='1'", "12.50 ms", "12 ms"},
                        {"removeunits='1'", "12.50 ms", "12.50"},
                        {"removeunits='1' removedecimals='1'", "12.50 ms", "12"},
                        {"uppercase='1' spaceisnewline='1'", "12.50 ms", "12.50\nMS"},
                        {"", "1.5 # dB", "1.5 dB"},
                        {"removedecimals='1'", "1.5 # dB", "1 dB"},
                        {"removedecimals='1' removeunits='1'", "Off", "Off"},
                        {"", "Gain^Left", "Gain\nLeft"},
                        {"spaceisnewline='1' spacechars='/|'", "A/B|C", "A\nB\nC"},
                        {"spaceisnewline='1' spacechars=''", "A B", "A B"}};
  for (const Case& c : cases) {
    const std::string xml = std::string("<k ") + c.flags + "/>";
    ZParsed doc(xml.c_str());
    ZFontTemplate t;
    t.Load(doc.root);
    EXPECT_EQ(Utf8Of(t.TransformText(ZString(c.text))), c.shown) << c.flags << " " << c.text;
  }
}

TEST(ZFontTemplate, TheFaceLoadsAtTheScaleOnceAndTheSpacingsEveryTime) {
  ZFontTestRoots roots;
  ZParsed doc("<k fontheight='20' fontspacebetweenchars='0.5' fontverticalshift='3' font='NoSuchFace'/>");
  ZFontTemplate t;
  t.Load(doc.root);
  t.PrepareFont(2.0, 1.5);
  ASSERT_NE(t.font.Face, nullptr);
  EXPECT_EQ(Utf8Of(t.font.Description.FaceName), "Roboto"); // the fall-back
  EXPECT_DOUBLE_EQ(t.font.Description.Height, 30.0);
  EXPECT_DOUBLE_EQ(t.font.Description.Width, 0.0);
  EXPECT_EQ(t.font.Spacing, 64);
  EXPECT_EQ(t.font.VerticalShift, 4); // round(4.5) to even
  const int32_t requests = t.faceRequests;
  t.font.Spacing = 0;
  t.PrepareFont(2.0, 1.5);
  EXPECT_EQ(t.faceRequests, requests);
  EXPECT_EQ(t.font.Spacing, 64);
  t.PrepareFont(1.0, 1.0);
  EXPECT_GT(t.faceRequests, requests);
  EXPECT_DOUBLE_EQ(t.font.Description.Height, 20.0);
}

// Units controls painted with the product's Roboto faces installed.
class ZFontTemplateFitTest : public ZTemplateTest {
protected:
  void SetUp() override {
    ZTemplateTest::SetUp();
    ZInstallRobotoForFitting(roots);
  }
  ZImageButton* Units(const char* xml) {
    auto* u = Make<ZImageButton>(&parameter, &value);
    u->LoadTemplate(*Element(xml), &pictures);
    return u;
  }
  // Paints the control and checks its one text: whole, in the largest size that fits.
  // Returns the font it was drawn in.
  ZFont* PaintFitted(ZImageButton* u, const std::string& what) {
    Paint(u);
    const std::vector<ZRecordingDrawer::Call> calls = recorder->Of("Text");
    if (calls.size() != 1u) {
      ADD_FAILURE() << what << ": " << calls.size() << " texts";
      return nullptr;
    }
    ZLargerSizes larger;
    ZExpectWholeInTheLargestSize(calls[0], u->fontTemplate, u->fontTemplate.TransformText(ZString(parameter.text.c_str())),
                                 larger, what);
    return calls[0].font;
  }
  // Live shared faces per size.
  static std::map<double, int32_t> FacesBySize() {
    ZScopedLock hold(ZFontLibrary::Lock());
    std::map<double, int32_t> out;
    for (const ZFontFace* f : ZFontLibrary::Get().SharedFaces) ++out[f->Height];
    return out;
  }
  // Expects the faces made since `before` to be the template's and the drawn font's only.
  static void ExpectOnlyTheseFacesAdded(const std::map<double, int32_t>& before, const ZImageButton* u, const ZFont* drawn,
                                        const std::string& what) {
    for (const auto& [size, count] : FacesBySize()) {
      const auto was = before.find(size);
      if (count <= (was == before.end() ? 0 : was->second)) continue;
      EXPECT_TRUE(size == u->fontTemplate.font.Description.Height || size == drawn->Description.Height)
          << what << ": a face of " << size << " px stays loaded";
    }
  }
  ZFakeParameterText parameter;
  ZFakeControlValue value;
};

// A text bound by the height of a 300 x 10 control with a font height of 1,000 is fitted
// by bisection: at most 12 layouts, its size the largest that fits, only that size's face
// kept; a repaint of the same text lays nothing out. A new text, rectangle, scale or
// style, and a text with a break of its own (which keeps it), each search again.
TEST_F(ZFontTemplateFitTest, AValueTextIsFittedInAtMostTwelveLayoutsAndRepaintedWithoutAny) {
  ZImageButton* u = Units("<u size='300,10' fontheight='1000'/>");
  ZFontTemplate& t = u->fontTemplate;
  parameter.text = "12.5 ms";
  std::map<double, int32_t> before = FacesBySize();
  ZFont* drawn = PaintFitted(u, "first");
  ASSERT_NE(drawn, nullptr);
  ASSERT_NE(drawn, &t.font);
  EXPECT_GE(t.fittingLayouts, 2);
  EXPECT_LE(t.fittingLayouts, 12);
  ExpectOnlyTheseFacesAdded(before, u, drawn, "first");
  int32_t layouts = t.fittingLayouts, faces = t.faceRequests;
  EXPECT_EQ(PaintFitted(u, "again"), drawn);
  EXPECT_EQ(t.fittingLayouts, layouts);
  EXPECT_EQ(t.faceRequests, faces);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"text", [&] { parameter.text = "-7.25 ms"; }},
      {"rectangle", [&] { u->size = ZPoint(280, 14); }},
      {"scale", [&] { u->scaleX = u->scaleY = 0.75; }},
      {"style", [&] { u->LoadTemplate(*Element("<u size='280,14' fontheight='900' fontbold='1'/>"), &pictures); }},
      {"own break", [&] { parameter.text = "12.5^ms"; }},
  };
  for (const Change& c : changes) {
    c.apply();
    before = FacesBySize();
    layouts = t.fittingLayouts;
    drawn = PaintFitted(u, c.what);
    ASSERT_NE(drawn, nullptr) << c.what;
    EXPECT_NE(drawn, &t.font) << c.what;
    EXPECT_GE(t.fittingLayouts - layouts, 2) << c.what;
    EXPECT_LE(t.fittingLayouts - layouts, 12) << c.what;
    ExpectOnlyTheseFacesAdded(before, u, drawn, c.what);
    layouts = t.fittingLayouts;
    EXPECT_EQ(PaintFitted(u, c.what), drawn) << c.what;
    EXPECT_EQ(t.fittingLayouts, layouts) << c.what;
  }
  EXPECT_TRUE(t.font.Description.Bold); // the style's face
  EXPECT_EQ(recorder->Of("Text")[0].text, "12.5\nms");
}

// The longest search: a narrow text bound by the height (no width guess) with all 1,024
// sizes open settles in 11 layouts after the template's size, at the largest size that
// fits; a broken template height (no size below it) draws in the template's font.
TEST_F(ZFontTemplateFitTest, EverySizeBelowTheCapIsSettledWithinTwelveLayouts) {
  struct Case {
    const char* xml;
    bool fitted;
  };
  const Case cases[] = {{"<u size='3000,12' fontheight='1100'/>", true},
                        {"<u size='3000,12' fontheight='1025'/>", true},
                        {"<u size='3000,12' fontheight='0.5'/>", false}};
  parameter.text = "1";
  for (const Case& c : cases) {
    ZImageButton* u = Units(c.xml);
    ZFont* drawn = PaintFitted(u, c.xml);
    ASSERT_NE(drawn, nullptr) << c.xml;
    EXPECT_EQ(drawn != &u->fontTemplate.font, c.fitted) << c.xml;
    EXPECT_LE(u->fontTemplate.fittingLayouts, 12) << c.xml;
  }
}

// A knob's next text of the same width fits at the last text's size: the search tries
// the template's size, the kept size and the one above it, and makes one face.
TEST_F(ZFontTemplateFitTest, TheNextTextOfATurningKnobIsSettledFromTheLastFit) {
  ZImageButton* u = Units("<u size='60,20' fontheight='40' fontlayout='right'/>");
  ZFontTemplate& t = u->fontTemplate;
  parameter.text = "-24.00";
  ZFont* first = PaintFitted(u, parameter.text);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, &t.font);
  const double pixels = first->Description.Height;
  for (const char* text : {"-23.50", "-18.75", "-12.25"}) {
    parameter.text = text;
    const int32_t layouts = t.fittingLayouts, faces = t.faceRequests;
    ZFont* drawn = PaintFitted(u, text);
    ASSERT_NE(drawn, nullptr) << text;
    EXPECT_EQ(drawn->Description.Height, pixels) << text;
    EXPECT_EQ(t.fittingLayouts - layouts, 3) << text;
    EXPECT_EQ(t.faceRequests - faces, 1) << text;
  }
}

} // namespace

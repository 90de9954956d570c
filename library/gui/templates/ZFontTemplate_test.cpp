#include "library/gui/templates/ZFontTemplate.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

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

} // namespace

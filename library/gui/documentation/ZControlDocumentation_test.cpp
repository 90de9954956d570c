/*
 * Checks the documentation export by comparing the HTML it writes, and the picture files it saves,
 * with exact expectations. The fixture gives the context an output stream in memory, a temporary
 * image folder and a painted screenshot whose pixels encode their own position, so a crop can be
 * traced to its place. Tests place probe controls in a window, call Layout so that their window
 * positions are valid, run one export method and read the text back. State the export must
 * restore, such as depth, heading level and screenshot, is checked on the same context.
 */
#include "library/gui/documentation/ZDocumentationContext.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A control whose help page names a control type, as the widgets' pages do.
class TypedControl : public ZProbeControl {
public:
  // The type name is kept as a pointer, so it has to outlive the control; the tests pass literals.
  TypedControl(ZControl* parent, const char* id, const char* typeName) : ZProbeControl(parent, id), typeName_(typeName) {}
  void GetHelpText(ZXMLNode& node) override {
    // The base class goes first so that the usual help is in the node, then the three entries read
    // for the type page are added.
    ZControl::GetHelpText(node);
    node.SetAttribute("controlname", ZVariant::FromString(ZString(typeName_)));
    node.SetAttribute("control", ZVariant::FromString(ZString("A <name>field</name>.")));
    node.GetOrAddSubItem(ZString("controlitem"))->SetValue(ZVariant::FromString(ZString("Type text")));
  }

private:
  const char* typeName_;
};

// The context holds plain pointers to the stream and the screenshot, which is why both are members
// living next to it.
class ZControlDocumentationTest : public ZControlPaintTest {
protected:
  void SetUp() override {
    ZControlPaintTest::SetUp();
    // Picture names start with the window's id, hence the "Win_" in the expected file names.
    window->id = ZString("Win");
    // A screenshot whose pixel (x, y) tells where it was.
    shot.SetSize(300, 200);
    // x takes the bits from 8 up and y the lowest 8, which is enough as y stays below 200. Pixel
    // (10, 5) is 0xFF000A05, and no two pixels are equal.
    for (int32_t y = 0; y < 200; ++y)
      for (int32_t x = 0; x < 300; ++x) *shot.PixelAt(x, y) = 0xFF000000u | uint32_t(x) << 8 | uint32_t(y);
    context.Output = &html;
    context.Screenshot = &shot;
    context.ImagesFolder = ZString(images.Path().c_str());
  }
  // A control placed in the window, laid out.
  ZProbeControl* Place(ZProbeControl* c, int32_t x, int32_t y, int32_t w, int32_t h) {
    c->pos = ZPoint(x, y);
    c->size = ZPoint(w, h);
    // With automatic sizing on, the layout could replace the size given here. The position in the
    // window is known only after the test calls Layout.
    c->SetFlag(kFlagAutomaticSize, false);
    c->SetFlag(kFlagVisible, true);
    return c;
  }
  // Everything written since the test began, not just the last call's output.
  std::string Written() { return std::string(reinterpret_cast<const char*>(html.GetData()), size_t(html.GetLength())); }
  bool ImageExists(const std::string& name) { return std::filesystem::exists(images.Path() + "/" + name); }

  ZTempFolder images;
  ZBitmap shot;
  ZMemoryStream html;
  ZDocumentationContext context;
};

TEST_F(ZControlDocumentationTest, WindowNamesCountOnceWhateverTheirCaseAndAccents) {
  EXPECT_FALSE(context.MarkWindowExported(ZString("Editor")));
  EXPECT_TRUE(context.MarkWindowExported(ZString("EDITOR")));
  // The literal is split because "d" is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_TRUE(context.MarkWindowExported(ZStringOfUtf8("\xc3\x89" "ditor")));
  EXPECT_FALSE(context.MarkWindowExported(ZString("About")));
  ASSERT_EQ(context.ExportedWindows.size(), 2u);
  // "About" was added last but sorts before "Editor".
  EXPECT_EQ(Utf8Of(context.ExportedWindows[0]), "About");
}

TEST_F(ZControlDocumentationTest, AControlPictureIsItsCropNumberedWhenTakenAgain) {
  auto* knob = Place(new ZProbeControl(window.get(), "Kn/ob"), 10, 5, 20, 10);
  Layout();
  const std::string first = Utf8Of(knob->ExportControlImage(context, ZString()));
  // The slash of the id is gone, and the width is three quarters of 20.
  EXPECT_EQ(first, " src=\"images/Win_Knob.png\" width=\"15\" ");
  ZBitmap read;
  read.LoadPNG(ZString((images.Path() + "/Win_Knob.png").c_str()));
  ASSERT_EQ(read.Width, 20);
  ASSERT_EQ(read.Height, 10);
  const ZPoint at = knob->windowPos;
  // The first and last pixels of the file are compared with the screenshot at the control's
  // corners, which catches a crop off by one. The mask leaves out alpha.
  EXPECT_EQ(*read.PixelAt(0, 0) & 0xFFFFFF, *shot.PixelAt(at.x, at.y) & 0xFFFFFF);
  EXPECT_EQ(*read.PixelAt(19, 9) & 0xFFFFFF, *shot.PixelAt(at.x + 19, at.y + 9) & 0xFFFFFF);
  EXPECT_EQ(Utf8Of(knob->ExportControlImage(context, ZString())), " src=\"images/Win_Knob0.png\" width=\"15\" ");
  EXPECT_EQ(Utf8Of(knob->ExportControlImage(context, ZString("CONTROLS_"))),
            " src=\"images/CONTROLS_Win_Knob.png\" width=\"15\" ");
  // The prefixed picture has a name of its own and uses up no number, so this series goes on with
  // 1.
  EXPECT_EQ(Utf8Of(knob->ExportControlImage(context, ZString())), " src=\"images/Win_Knob1.png\" width=\"15\" ");
  // No screenshot: no picture and no text.
  ZBitmap none;
  context.Screenshot = &none;
  EXPECT_TRUE(knob->ExportControlImage(context, ZString()).IsEmpty());
}

TEST_F(ZControlDocumentationTest, PictureWidthsAreThreeQuartersRoundedToEvenAndAtMost800) {
  ZBitmap wide(1200, 20);
  context.Screenshot = &wide;
  // Before rounding the widths are 825, 1.5, 2.25, 4.5 and 7.5. The first meets the limit; 4.5
  // goes down and 7.5 up because halves go to the even number.
  const struct {
    int32_t width;
    const char* shown;
  } cases[] = {{1100, "800"}, {2, "2"}, {3, "2"}, {6, "4"}, {10, "8"}};
  for (const auto& c : cases) {
    auto* control = Place(new ZProbeControl(window.get(), ZStringOfUtf8("w" + std::to_string(c.width))), 0, 0, c.width, 4);
    // The window is widened so that the 1100 pixel control fits in.
    window->size = ZPoint(1200, 200);
    Layout();
    const std::string attribute = Utf8Of(control->ExportControlImage(context, ZString()));
    EXPECT_NE(attribute.find(std::string("width=\"") + c.shown + "\""), std::string::npos) << c.width << attribute;
  }
}

TEST_F(ZControlDocumentationTest, TheMainScreenshotBlockNeedsEightPixelsOneWay) {
  // One pixel short both ways, while the next control reaches 8 in its width alone.
  auto* small = Place(new ZProbeControl(window.get(), "small"), 0, 0, 7, 7);
  auto* flat = Place(new ZProbeControl(window.get(), "flat"), 0, 20, 8, 1);
  Layout();
  bool opened = false;
  WriteMainScreenshot(*small, context, opened, ZString("Small"));
  EXPECT_EQ(Written(), "");
  EXPECT_FALSE(opened);
  context.HeadingLevel = 2;
  WriteMainScreenshot(*flat, context, opened, ZString("Flat"));
  EXPECT_TRUE(opened);
  EXPECT_EQ(Written(), "<p></p>\n\n\n<div class=\"container2\">\n<h2>Flat</h2>\n"
                       "<div align=\"center\"><img class=\"mainscreenshot\"  src=\"images/Win_flat.png\" width=\"6\" "
                       "/></div>\n");
}

TEST_F(ZControlDocumentationTest, AKnobsSectionIsWrittenExactly) {
  auto* knob = Place(new ZProbeControl(window.get(), "Gain"), 10, 10, 40, 40);
  // Not one of the container types, so the entry is a small h6 with the picture in front of the
  // name.
  knob->controlType = 14;
  knob->SetHelp(ZString("<name>Gain</name> sets the <value>level</value>.<p>"));
  Layout();
  knob->WriteDocumentationSection(context, ZString(), false);
  EXPECT_EQ(Written(), "\n\n<h6><img src=\"images/Win_Gain.png\" width=\"30\" />\nGain</h6>\n<p>\n"
                       "<span class=\"name\">Gain</span> sets the <span class=\"value\">level</span>.<br />\n</p>");
  EXPECT_EQ(context.Depth, 0);
}

TEST_F(ZControlDocumentationTest, ContainersBareNamesAndHeadingLevels) {
  // A panel without help of its own but with help below: container, heading, picture, no
  // paragraph; then its child's section inside the container.
  auto* panel = Place(new ZProbeControl(window.get(), "Panel"), 0, 0, 200, 100);
  // The panel type, a container: its child's help is enough to give it a section.
  panel->controlType = 3;
  panel->caption = ZString("Settings");
  auto* child = Place(new ZProbeControl(panel, "Child"), 10, 10, 20, 20);
  child->controlType = 14;
  child->SetHelp(ZString("<name>Rate</name> sets the rate."));
  // A bare name writes nothing.
  auto* bare = Place(new ZProbeControl(panel, "Bare"), 40, 10, 20, 20);
  bare->controlType = 14;
  bare->SetHelp(ZString("<name>Bare</name>"));
  Layout();
  // Above the limit of 5 for heading tags: the output has to show h5, and the context has to hold
  // 7 again afterwards.
  context.HeadingLevel = 7;
  panel->WriteDocumentationSection(context, ZString(), false);
  const std::string text = Written();
  EXPECT_EQ(text.rfind("\n\n\n<div class=\"container5\">\n<h5>Settings</h5>\n<div align=\"center\"><img class=\"mainscreenshot\" ", 0), 0u) << text;
  EXPECT_EQ(text.find("<p>\n<span class=\"name\">Settings"), std::string::npos);
  EXPECT_NE(text.find("Rate</h6>\n<p>\n<span class=\"name\">Rate</span> sets the rate.\n</p>"), std::string::npos);
  // The file name would contain the id too, so this also proves that no picture of it is referred
  // to.
  EXPECT_EQ(text.find("Bare"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 6), "</div>");
  EXPECT_EQ(context.HeadingLevel, 7);
}

TEST_F(ZControlDocumentationTest, EachControlTypeGetsOnePageWhateverItsCase) {
  auto* one = Place(new TypedControl(window.get(), "one", "Edit"), 0, 0, 20, 20);
  one->SetHelp(ZString("<name>One</name> text."));
  auto* two = Place(new TypedControl(window.get(), "two", "edit"), 30, 0, 20, 20);
  two->SetHelp(ZString("<name>Two</name> text."));
  Layout();
  one->WriteDocumentationSection(context, ZString(), false);
  two->WriteDocumentationSection(context, ZString(), false);
  ASSERT_EQ(context.DocumentedTypes.size(), 1u);
  const std::string page = Utf8Of(context.DocumentedTypes.begin()->second);
  // The page carries the first control's type name and picture, and the name tag in the
  // description has become a span.
  EXPECT_EQ(page, "<h3>Edit</h3>\n\n<div align=\"center\"><img src=\"images/CONTROLS_Win_one.png\" width=\"15\" "
                  "/></div>\n\n<div class=\"controltypeinfo\">A <span class=\"name\">field</span>.</div>\n\n<ul>"
                  "<li>Type text</li>\n</ul>");
  EXPECT_TRUE(ImageExists("CONTROLS_Win_one.png"));
  EXPECT_FALSE(ImageExists("CONTROLS_Win_two.png"));
}

TEST_F(ZControlDocumentationTest, AWindowIsDocumentedOncePerNameAndAHiddenOneFails) {
  auto* knob = Place(new ZProbeControl(window.get(), "Gain"), 10, 10, 40, 40);
  knob->SetHelp(ZString("<name>Gain</name> sets the level."));
  window->SetHelp(ZString("<name>Main</name> window."));
  // The export throws for a window that is not displayed.
  window->SetFlag(kFlagVisible, true);
  Layout();
  window->ExportSubWindowDocumentation(context, ZString("Main"), 0, false);
  const std::string once = Written();
  EXPECT_NE(once.find("<h1>Main</h1>"), std::string::npos) << once;
  window->ExportSubWindowDocumentation(context, ZString("MAIN"), 0, false);
  EXPECT_EQ(Written(), once);
  // "#" skips the once-per-name rule, so both calls write the section again and the output grows
  // past twice its size.
  window->ExportSubWindowDocumentation(context, ZString("#"), 0, false);
  window->ExportSubWindowDocumentation(context, ZString("#"), 0, false);
  EXPECT_GT(Written().size(), 2 * once.size());
  // Its screenshot is given back to the caller's.
  EXPECT_EQ(context.Screenshot, &shot);

  // Collapsed to a height of 0: not displayed.
  window->SetFlag(kFlagCollapsable, true);
  window->collapsedSize = ZPoint(0, 0);
  window->SetCollapsed(1, nullptr, true);
  // The export changes the exclusive window and the screenshot before it finds the window hidden,
  // so the two checks after the throw cover the restoring on the error path.
  ZControl* exclusive = ExclusiveWindow();
  EXPECT_EQ(ZThrownMessage([&] { window->ExportSubWindowDocumentation(context, ZString("Other"), 0, false); }),
            "Window has been unexpectedly closed.");
  EXPECT_EQ(ExclusiveWindow(), exclusive);
  EXPECT_EQ(context.Screenshot, &shot);
}

} // namespace

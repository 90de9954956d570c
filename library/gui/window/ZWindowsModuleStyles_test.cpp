/*
 * Checks how modules obtain, share, save and shrink their styles, using a test style factory and a
 * headless window system. The fixture learns the two settings paths from a short-lived module and
 * deletes both files before and after each test, so a test sees only the files it wrote itself.
 * Start brings up a module the way a plug-in would. The fit tests then compare the size factors
 * recorded by the test style with the steps EnsureWindowFitsTheScreen should take.
 */
#include "library/gui/window/ZWindowsModule.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/styles/testing/ZTestStyle.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/io/file/ZFile.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The factors g x 0.2 as doubles, compared as the step values they stand for.
void ExpectFactors(const std::vector<double>& got, const std::vector<double>& want) {
  // Leaves the helper when the lengths differ, so the loop cannot index past the shorter list. The
  // tolerance is needed because 3 x 0.2 is 0.6000000000000001 as a double, not 0.6.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

class ProductModule : public ZWindowsModule {
public:
  ProductModule() { SetDataFolderName("StyleTestProduct"); }
};

class ZModuleStylesTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous = ZStyle::SetFactory(&ZTestStyle::Make);
    ZTestStyle::Loaded().clear();
    // Never given a GUI: it only supplies the paths, and its destructor lowers the module count
    // again before the test body starts.
    ProductModule probe;
    own = probe.GetStyleSettingsPath(true);
    shared = probe.GetStyleSettingsPath(false);
    Remove();
  }
  void TearDown() override {
    // The modules give their styles back while the test factory and the fake clock are still in
    // place; only then are the files removed and the factory restored.
    second.reset();
    first.reset();
    Remove();
    ZStyle::SetFactory(previous);
  }
  void Remove() {
    for (const ZString& p : {own, shared})
      if (ZFile::Exists(p)) ZFile::DeleteFile(p);
  }
  void WriteShared(const char* resize, const char* extra = nullptr) {
    ZXMLNode node("StyleConfiguration");
    node.SetAttribute("Resize", ZVariant::FromString(resize));
    if (extra) node.SetAttribute("Colour", ZVariant::FromString(extra));
    node.SaveToTextFile(shared, false);
  }
  ZHeadlessWindowSystem* Start(std::unique_ptr<ProductModule>& m, ZXMLNode* overrides = nullptr) {
    m = std::make_unique<ProductModule>();
    // Only the first module brings a service; a second one uses the service already running. The
    // cast below holds because these tests pass in no other kind.
    auto* service = ZWindows::Get()->GetWindowSystem() ? nullptr : new ZHeadlessWindowSystem;
    m->InitGUI(overrides, nullptr, service);
    return static_cast<ZHeadlessWindowSystem*>(ZWindows::Get()->GetWindowSystem());
  }

  // Declared before the modules, so it is destroyed after them.
  ZFakeClock clock{1};
  ZStyle::Factory previous = nullptr;
  ZString own, shared;
  std::unique_ptr<ProductModule> first, second;
};

TEST_F(ZModuleStylesTest, ModulesWithMatchingSettingsShareOneStyle) {
  Start(first);
  // Neither module finds a file, so both ask for a style with the same settings and the second is
  // handed the first one's.
  Start(second);
  ASSERT_NE(first->GetStyle(), nullptr);
  EXPECT_EQ(first->GetStyle(), second->GetStyle());
  EXPECT_EQ(first->GetStyle()->referenceCount.load(), 2);
  EXPECT_EQ(first->styleSettingsSource, -1); // no settings file yet
  ZStyle* style = first->GetStyle();
  first.reset();
  EXPECT_EQ(style->referenceCount.load(), 1);
  EXPECT_EQ(ZTestStyle::Living(), 1);
  second.reset();
  EXPECT_EQ(ZTestStyle::Living(), 0);
}

TEST_F(ZModuleStylesTest, MakingAStyleUniqueGivesTheChangerAPrivateCopy) {
  Start(first);
  Start(second);
  ZStyle* sharedStyle = first->GetStyle();
  ZStyle* copy = ZWindows::Get()->MakeStyleUnique(sharedStyle);
  ASSERT_NE(copy, sharedStyle);
  first->style = copy;
  EXPECT_EQ(copy->referenceCount.load(), 1);
  EXPECT_EQ(sharedStyle->referenceCount.load(), 2);
  // A style with a single reference is returned as it is, without a copy.
  EXPECT_EQ(ZWindows::Get()->MakeStyleUnique(copy), copy);
  first.reset();
  second.reset();
  // The shared style kept the changer's reference: it outlives both modules.
  EXPECT_EQ(ZTestStyle::Living(), 1);
  EXPECT_EQ(sharedStyle->referenceCount.load(), 1);
  delete sharedStyle;
}

TEST_F(ZModuleStylesTest, WithoutAProductFileTheSharedFileIsReadAndTheOverridesMerged) {
  WriteShared("1.2", "FF0000");
  ZXMLNode overrides("StyleConfiguration");
  overrides.SetAttribute("Style", ZVariant::FromString("Dark"));
  // With no product file, LoadStyleSettings returns true and CreateStyle merges "Dark" over the
  // shared settings, whose size and colour survive.
  Start(first, &overrides);
  EXPECT_EQ(first->styleSettingsSource, 0);
  ZXMLNode settings;
  first->GetStyleConfiguration(settings);
  EXPECT_TRUE(settings.GetName() == "StyleConfiguration");
  ZString style, colour;
  EXPECT_TRUE(settings.GetAttributeString(style, "Style", ZString()) == "Dark");
  EXPECT_TRUE(settings.GetAttributeString(colour, "Colour", ZString()) == "FF0000");
  EXPECT_DOUBLE_EQ(first->GetStyle()->GetZoom(), 1.2);
  // A product file, once there, is read instead.
  first->SaveStyleSettings(1);
  EXPECT_TRUE(ZFile::Exists(own));
  ZXMLNode again;
  // The shared file still exists, but the product file is preferred, and false means that
  // overrides would not be merged over it.
  EXPECT_FALSE(first->LoadStyleSettings(again));
  EXPECT_EQ(first->styleSettingsSource, 1);
}

TEST_F(ZModuleStylesTest, AFreshStyleWritesItsSettingsAfterStartUpWhenAsked) {
  first = std::make_unique<ProductModule>();
  first->saveStyleSettingsAfterStartup = true;
  // With no file to read, styleSettingsSource ends at -1 and the save flag stays set. InitGUI
  // therefore saves, and by default to the per-product file.
  first->InitGUI(nullptr, nullptr, new ZHeadlessWindowSystem);
  EXPECT_TRUE(ZFile::Exists(own));
}

TEST_F(ZModuleStylesTest, WithoutAnyStyleTheGUIDoesNotStart) {
  // With no style from the factory, both the resource attempt and the saved-settings fallback come
  // up empty. CreateStyle then throws its final message, which InitGUI reports once and passes on.
  ZStyle::SetFactory([]() -> ZStyle* { return nullptr; });
  ZReportRecorder reports;
  first = std::make_unique<ProductModule>();
  try {
    first->InitGUI(nullptr, nullptr, new ZHeadlessWindowSystem);
    FAIL();
  } catch (const ZException& e) {
    EXPECT_TRUE(e.GetMessage() ==
                "No style couldn't be created. Ensure you have any fonts installed in your operating system. "
                "Consider reinstalling the software and/or operating system.");
  }
  ASSERT_EQ(reports.Count(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(reports.Reports()[0].rfind(u"Could not initialize the GUI subsystem.\n\nError: No style", 0), 0u);
}

struct FitCase {
  const char* resize;
  double defaultScale;
  std::vector<double> tried;
};

class ZFitTest : public ZModuleStylesTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ZFitTest, AWindowThatDoesNotFitShrinksTheStyleThenTriesNeon) {
  const FitCase& c = GetParam();
  WriteShared(c.resize);
  ZHeadlessWindowSystem* service = Start(first);
  service->workArea = ZRect(0, 0, 999, 699);
  service->UseDefaultScale(c.defaultScale);
  ZTestWindow window(first->GetRootControl(), 0, 0);
  window.minClientSize = ZPoint(2000, 100); // scaled by the style's size factor
  // Forgets the loads made by Start, so that only the sizes tried for the fit are compared.
  ZTestStyle::Loaded().clear();
  EXPECT_FALSE(first->EnsureWindowFitsTheScreen(&window, true, 0, 0));
  ExpectFactors(ZTestStyle::Loaded(), c.tried);
  ZXMLNode settings;
  first->GetStyleConfiguration(settings);
  ZString style;
  EXPECT_TRUE(settings.GetAttributeString(style, "Style", ZString()) == "Neon");
  ASSERT_TRUE(settings.HasAttribute("SetDefaultColors"));
  EXPECT_TRUE(settings.GetCachedAttribute().GetBool());
  EXPECT_FALSE(ZFile::Exists(own)); // nothing saved without success
}

// The last factor in each list is the Neon attempt, which repeats the size reached. From 1.5 the
// steps are 1.4, 1.2 and 1.0. At 1.0 with scale 1.0 the lowest step is already reached, so only
// Neon is tried. Scale 2.0 allows 0.8 and 0.6, yet 2000 x 0.6 = 1200 is still too wide.
INSTANTIATE_TEST_SUITE_P(Steps, ZFitTest,
                         ::testing::Values(FitCase{"1.5", 1.0, {1.4, 1.2, 1.0, 1.0}},
                                           FitCase{"1.0", 1.0, {1.0}},
                                           FitCase{"1.0", 2.0, {0.8, 0.6, 0.6}}));

TEST_F(ZModuleStylesTest, AWindowThatFitsChangesNothing) {
  WriteShared("1.5");
  ZHeadlessWindowSystem* service = Start(first);
  service->workArea = ZRect(0, 0, 999, 699);
  ZTestWindow window(first->GetRootControl(), 0, 0);
  window.minClientSize = ZPoint(200, 100);
  ZTestStyle::Loaded().clear();
  // At size 1.5 the window needs 300 by 150, or 200 high with the margin, so it fits at once and
  // no style is loaded.
  EXPECT_TRUE(first->EnsureWindowFitsTheScreen(&window, true, 0, 50));
  EXPECT_TRUE(ZTestStyle::Loaded().empty());
  EXPECT_FALSE(ZFile::Exists(own));
  // One that fits after a step is saved.
  window.minClientSize = ZPoint(900, 100);
  // The 900 wide window needs 1350 at 1.5, 1260 at 1.4 and 1080 at 1.2, and first fits at 1.0 with
  // 900.
  EXPECT_TRUE(first->EnsureWindowFitsTheScreen(&window, true, 0, 0));
  ExpectFactors(ZTestStyle::Loaded(), {1.4, 1.2, 1.0});
  EXPECT_TRUE(ZFile::Exists(own));
}

} // namespace

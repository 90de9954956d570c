// The value widgets under the product's generated "Neon" style: the style draws them from
// what they tell it (their facets), and (with SORVELIN_SCREENSHOTS set) the window is
// written as a PNG to look at.
#include "library/gui/controls/ZKnob.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZTracker.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "library/gui/styles/ZTexturedStyle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

ZStyle* MakeTextured() { return new ZTexturedStyle; }

class ZValueWidgetsNeonTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    // The style's fonts come from the global data folder.
    const std::string fonts = roots.GlobalRoot() + "/Fonts";
    std::filesystem::create_directories(fonts);
    for (const char* face : {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"})
      std::filesystem::copy_file(std::string("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/") + face,
                                 fonts + "/" + face, std::filesystem::copy_options::overwrite_existing);
    // The product's style, installed where the textured style looks for it.
    std::filesystem::create_directories(roots.GlobalRoot() + "/ZStyles");
    std::filesystem::copy_file(SORVELIN_NEON_STYLE, roots.GlobalRoot() + "/ZStyles/Neon.zstyle",
                               std::filesystem::copy_options::overwrite_existing);
    previousFactory_ = ZStyle::SetFactory(&MakeTextured);
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 320, 160);
    painter = new ZBitmapPaintService(320, 160);
    window->paintDispatcher = painter;
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
    ZStyle::SetFactory(previousFactory_);
  }
  ZBitmap& Render(const char* name) {
    window->Layout();
    window->SetFlag(kFlagFullRepaint, true);
    window->PaintTree();
    if (const char* folder = std::getenv("SORVELIN_SCREENSHOTS"))
      painter->bitmap.SavePNG(ZStringOfUtf8(std::string(folder) + "/" + name + ".png"));
    return painter->bitmap;
  }
  std::vector<uint32_t> Area(const ZControl* c) {
    std::vector<uint32_t> pixels;
    for (int32_t y = c->pos.y; y < c->pos.y + c->size.y; ++y)
      for (int32_t x = c->pos.x; x < c->pos.x + c->size.x; ++x) pixels.push_back(*painter->bitmap.PixelAt(x, y));
    return pixels;
  }

  std::unique_ptr<ZTestWindow> window;
  ZBitmapPaintService* painter = nullptr;

private:
  ZStyle::Factory previousFactory_ = nullptr;
};

TEST_F(ZValueWidgetsNeonTest, TheStyleDrawsEachWidgetFromItsFacet) {
  ASSERT_NE(dynamic_cast<ZTexturedStyle*>(window->GetStyle()), nullptr);
  ZTestValue gain(0.25, 0, 1), low(0.2, 0, 1), high(0.7, 0, 1);
  gain.origin = 0.5;
  auto* knob = ZPlaceFixed(new ZKnob(window.get(), ZString("Gain"), &gain, false), 10, 4, 90, 84);
  knob->SetLabel(ZContentRef(ZString("Feedback"), 24));
  auto* range = ZPlaceFixed(new ZTracker(window.get(), ZString("Band"), &low, false, &high, false), 10, 92, 200, 24);
  uint8_t on = 1;
  auto* box = ZPlaceFixed(new ZCheckBox(window.get(), ZString("Sync"), ZContentRef(ZString("Sync"), 24),
                                  ZCheckBox::Binding::Byte(&on)),
                    10, 124, 120, 22);
  auto* bar = ZPlaceFixed(new ZScrollBar(window.get(), ZString("Bar"), ZScrollBar::kVertical, 0, 99, 30, 20), 290, 10, 16, 140);
  Render("neon_widgets");
  // What the widgets told the style.
  EXPECT_TRUE(knob->hasValue);
  EXPECT_DOUBLE_EQ(knob->ZStyleKnobFacet::value, 0.25);
  EXPECT_DOUBLE_EQ(knob->arcStart, 0.5);
  EXPECT_EQ(Utf8Of(knob->name), "Feedback");
  EXPECT_EQ(Utf8Of(knob->valueText), "0.25");
  EXPECT_EQ(range->valueCount, 2);
  EXPECT_DOUBLE_EQ(range->first, 0.2);
  EXPECT_DOUBLE_EQ(range->second, 0.7);
  EXPECT_EQ(box->checkState, 1);
  EXPECT_LE(bar->locatorStart, bar->locatorEnd);
  // Each one shows its value: a new value is a new picture.
  std::vector<uint32_t> knobBefore = Area(knob), rangeBefore = Area(range), boxBefore = Area(box), barBefore = Area(bar);
  gain.Write(0.9);
  high.Write(0.95);
  on = 0;
  bar->SetPosition(70, false);
  Render("neon_widgets_moved");
  EXPECT_NE(Area(knob), knobBefore);
  EXPECT_NE(Area(range), rangeBefore);
  EXPECT_NE(Area(box), boxBefore);
  EXPECT_NE(Area(bar), barBefore);
}

} // namespace

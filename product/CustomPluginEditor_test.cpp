#include "product/CustomPlugin.h"

#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "product/ZPluginFactory.h"
#include "product/ZProductModule.h"
#include "product/ZSkinPictures.h"

#include <gtest/gtest.h>

namespace {

class CustomPluginEditorTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    ZProductModule::Install();
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    host.AttachPlugin(plugin, ZString("Sorvelin"), nullptr);
  }
  void TearDown() override {
    if (plugin) plugin->DestroyPluginWindow();
    ZGUITest::TearDown();
  }
  ZRecordingHost host;
  CustomPlugin* plugin = nullptr;
};

TEST_F(CustomPluginEditorTest, TheEditorStartsTheGUIWithTheProductsThemeColours) {
  Z_REQUIRE_DISPLAY();
  // Without a GUI module there is nothing to start.
  EXPECT_FALSE(plugin->HasEditor());
  plugin->SetWindowsModule(module.get());
  ASSERT_TRUE(plugin->HasEditor());
  ZStyle* style = module->GetStyle();
  ASSERT_NE(style, nullptr);
  const char* const colours[4] = {"495d66FF", "0C1B24FF", "575D60FF", "0C1B24FF"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(style->MainColors[i], ZColor::FromString(ZString(colours[i]))) << i;
  ASSERT_TRUE(plugin->CreateEditor());
  EXPECT_NE(dynamic_cast<ZCustomEditorWindow*>(plugin->GetEditorWindow()), nullptr);
  // A first editor opens at 100 %: half the background picture, in unscaled pixels.
  EXPECT_EQ(plugin->GetEditorWidth(), 1160);
  EXPECT_EQ(plugin->GetEditorHeight(), 800);
  EXPECT_GT(plugin->GetEditorWindow()->GetWidth(), 0);
  EXPECT_TRUE(ZSkinPictures::IsRegistered());
  // Its background is the product's "plugin" picture, laid out from its own size.
  auto* editor = static_cast<ZCustomEditorWindow*>(plugin->GetEditorWindow());
  ASSERT_NE(editor->background, nullptr);
  ASSERT_EQ(editor->background->Count(), 1);
  EXPECT_EQ(editor->referenceSize, ZPoint(2320, 1600));
}

} // namespace

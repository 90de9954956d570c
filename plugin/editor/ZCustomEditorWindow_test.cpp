#include "plugin/editor/ZCustomEditorWindow.h"

#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginProcessFlags.h"

#include <gtest/gtest.h>

namespace {

class CountingEditor : public ZCustomEditorWindow {
public:
  using ZCustomEditorWindow::ZCustomEditorWindow;
  void OnMainMenu(const ZControlEventInfo&) override { ++menus; }
  void OnEditorEvent(const ZControlEventInfo&) override { ++events; }
  int menus = 0;
  int events = 0;
};

// A product-like plug-in whose editor is a custom editor window with one blue child
// covering it.
class CustomPlugin : public ZAudioPlugin {
public:
  CustomPlugin() : ZAudioPlugin(ZString("Echo")) {}
  bool HasEditor() override { return true; }
  ZPluginEditorWindow* CreateEditorWindow(ZControl* parent, const ZString& id) override {
    auto* w = new CountingEditor(parent, id, this, false);
    w->SetFlag(kFlagAskResizable, false);
    w->SetFlag(kFlagAutomaticSize, false);
    child = new ZProbeControl(w, ZString("Child"));
    child->size = ZPoint(1000, 625);
    child->fill = ZColor(0x33, 0x66, 0x99);
    return w;
  }
  ZProbeControl* child = nullptr;
};

TEST(ZCustomEditorWindow, OnlyAMainWindowRunsTheEditorsHandlers) {
  ZControl root(nullptr, ZString());
  root.SetFlag(kFlagRootPlaceholder, true);
  for (bool secondary : {false, true}) {
    CountingEditor w(&root, ZString("Editor"), nullptr, secondary);
    EXPECT_EQ(w.captionType, 0);
    EXPECT_EQ(w.controlType, 2);
    EXPECT_EQ(w.IsSecondary(), secondary);
    w.menuEvent.ExecuteImmediately({nullptr, &w, 0});
    w.editorEvent.ExecuteImmediately({nullptr, &w, 0});
    EXPECT_EQ(w.menus, secondary ? 0 : 1);
    EXPECT_EQ(w.events, secondary ? 0 : 1);
  }
}

class ZCustomEditorEmbedTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    InitGUI();
    ASSERT_TRUE(host.Open());
    ZPluginProcessFlags::Get().allowStyleChangeToFit.store(0);
    plugin.SetWindowsModule(module.get());
    plugin.PrepareParameters();
  }
  void TearDown() override {
    plugin.DestroyPluginWindow();
    ZPluginProcessFlags::Get().allowStyleChangeToFit.store(1);
    ZGUITest::TearDown();
  }
  ZX11TestClient host;
  CustomPlugin plugin;
};

TEST_F(ZCustomEditorEmbedTest, TheEditorOpensInsideTheHostWindowAndClosesAgain) {
  Z_REQUIRE_DISPLAY();
  uint64_t parent = host.CreateWindow(1100, 700, true);
  // Unscaled units: the style's scale decides the window's size.
  ZStyle* style = module->GetStyle();
  const double scale = style ? style->GetScale() : 1.0;
  plugin.SetEditorSize(int32_t(1000 / scale + 0.5), int32_t(625 / scale + 0.5));
  ZX11Display::TakeLastError();
  const long errorsBefore = ZX11Display::ErrorCount();
  ZPluginEditorWindow* first = nullptr;
  for (int round = 0; round < 20; ++round) {
    ASSERT_TRUE(plugin.CreateEditor());
    ZPluginEditorWindow* w = plugin.GetEditorWindow();
    if (round == 0) first = w;
    EXPECT_EQ(w, first);
    plugin.RealizeEditorWindow(false);
    w->SetParentWindow(parent, 0);
    plugin.SetEditorOpen(true);
    const uint64_t native = Service()->GetNativeHandle(w);
    std::vector<uint64_t> children = host.Children(parent);
    ASSERT_EQ(children.size(), 1u) << round;
    EXPECT_EQ(children[0], native);
    int32_t x = -1, y = -1, width = 0, height = 0;
    ASSERT_TRUE(host.Geometry(native, x, y, width, height));
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 625);
    if (round == 0 || round == 19) {
      const int paints = plugin.child->paints;
      Gui()->OnTimer();
      ASSERT_TRUE(PumpUntil([&] { return plugin.child->paints > paints; }));
      if (round == 0) host.SaveScreenshot(parent, "editor_embedded");
      EXPECT_EQ(host.Pixel(parent, 500, 312), 0x336699u) << round;
    }
    plugin.SetEditorOpen(false);
    EXPECT_TRUE(host.Children(parent).empty());
    EXPECT_EQ(plugin.GetEditorWindow(), first);
    EXPECT_FALSE(w->HasNativeWindow());
  }
  EXPECT_EQ(ZX11Display::ErrorCount(), errorsBefore);
}

} // namespace

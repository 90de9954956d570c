// The envelope menu under the product's generated "Neon" style in a real window: every
// part a user needs lies inside the window, and the screenshot is written to look at.
#include "library/gui/editors/ZEnvelopeGraphMenu.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZSelector.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/editors/ZEnvelopeGraph.h"
#include "library/gui/editors/ZEnvelopeGraphControl.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

ZStyle* MakeTextured() { return new ZTexturedStyle; }

std::function<void()> insideLoop;
int64_t RunInsideLoop(const ZPlatformMessage&) {
  if (insideLoop) insideLoop();
  return 0;
}

struct ZShowingDialogs : ZEnvelopeMenuDialogs {
  int32_t RunMenu(ZControl& menu) override {
    shown = dynamic_cast<ZEnvelopeGraphMenu*>(&menu);
    const int32_t r = menu.ShowModalAtCursor();
    shown = nullptr;
    return r;
  }
  ZEnvelopeGraphMenu* shown = nullptr;
};

class ZEnvelopeGraphMenuNeonTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"});
    std::filesystem::create_directories(roots.GlobalRoot() + "/ZStyles");
    std::filesystem::copy_file(SORVELIN_NEON_STYLE, roots.GlobalRoot() + "/ZStyles/Neon.zstyle",
                               std::filesystem::copy_options::overwrite_existing);
    previousFactory_ = ZStyle::SetFactory(&MakeTextured);
    previousDialogs_ = ZEnvelopeMenuDialogs::Install(&dialogs);
    if (ZDisplayRequiredButMissing()) return;
    InitGUI();
    ASSERT_TRUE(client.Open());
    helper = ZPlatformMessageQueue::GUI().CreateMessageWindow(&RunInsideLoop);
  }
  void TearDown() override {
    insideLoop = nullptr;
    window.reset();
    if (helper) ZPlatformMessageQueue::GUI().UnregisterWindow(helper);
    ZEnvelopeMenuDialogs::Install(previousDialogs_);
    ZGUITest::TearDown();
    ZStyle::SetFactory(previousFactory_);
  }
  ZX11TestClient client;
  std::unique_ptr<ZTestWindow> window;
  ZShowingDialogs dialogs;
  uint64_t helper = 0;

private:
  ZStyle::Factory previousFactory_ = nullptr;
  ZEnvelopeMenuDialogs* previousDialogs_ = nullptr;
};

TEST_F(ZEnvelopeGraphMenuNeonTest, EveryRowAndBothPanelsLieInsideTheMenuWindow) {
  Z_REQUIRE_DISPLAY();
  window = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 150);
  auto* editor = ZPlaceFixed(new ZGraphEditor(window.get(), ZString("Graph")), 0, 0, 200, 150);
  ZEnvelopeGraph graph;
  graph.Points.SetLine(0.0, 1.0);
  editor->AddGraph(graph, true);
  window->Create();
  window->Layout();
  window->ShowWindow();
  ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(window.get())); }));
  std::vector<ZShapePoint*> targets{&graph.Points[0], &graph.Points[1]};
  int32_t attempts = 0;
  bool seen = false;
  ZPoint size;
  std::vector<std::pair<std::string, ZRect>> parts;
  insideLoop = [&] {
    ZEnvelopeGraphMenu* menu = dialogs.shown;
    const uint64_t native = menu ? Service()->GetNativeHandle(menu) : 0;
    clock->Advance(50);
    if (!native || !client.IsMapped(native) || client.Pixel(native, 8, 30) == 0) {
      if (++attempts < 2000) ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
      return;
    }
    seen = true;
    client.SaveScreenshot(native, "envelope_menu_neon");
    size = ZPoint(menu->GetWidth(), menu->GetHeight());
    for (ZControl* c : std::initializer_list<ZControl*>{menu->drawingModeCheck, menu->lockedCheck, menu->snapXCheck,
                                                        menu->snapYCheck, menu->curveTypeSelector,
                                                        menu->FindButton(ZString("Analyse audio")),
                                                        menu->FindButton(ZString("Close")),
                                                        // The panels' switches show as caption buttons.
                                                        menu->integralItem->shownBy, menu->lockSidesItem->shownBy,
                                                        menu->proportionalItem->shownBy,
                                                        menu->fasterSmoothingItem->shownBy})
      if (c)
        parts.push_back({Utf8Of(c->id), ZRect(c->windowPos.x, c->windowPos.y, c->windowPos.x + c->GetWidth(),
                                              c->windowPos.y + c->GetHeight())});
    menu->EndModal(1);
  };
  ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
  {
    ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(10, 10), targets, true);
    menu.ExecuteMenu();
  }
  ASSERT_TRUE(seen);
  ASSERT_EQ(parts.size(), 11u);
  for (const auto& [id, r] : parts) {
    EXPECT_GT(r.right - r.left, 8) << id;
    EXPECT_GT(r.bottom - r.top, 8) << id;
    EXPECT_LE(r.right, size.x) << id;
    EXPECT_LE(r.bottom, size.y) << id;
  }
  editor->RemoveGraph(graph);
}

TEST_F(ZEnvelopeGraphMenuNeonTest, TheEnvelopeEditorWindowShowsItsGraphAndButtons) {
  Z_REQUIRE_DISPLAY();
  ZPointArray envelope;
  envelope.SetLine(0.1, 0.9);
  envelope.Insert(new ZShapePoint(0.4, 0.2, 0.0));
  envelope.Refresh();
  window = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 150);
  window->Create();
  window->Layout();
  window->ShowWindow();
  ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(window.get())); }));
  ZEnvelopeGraphControl dialog(window.get(), ZString("EnvelopeWindow"), ZString("Envelope"), envelope);
  int32_t attempts = 0;
  bool seen = false;
  ZPoint size;
  ZRect graphRect, ok, cancel;
  insideLoop = [&] {
    const uint64_t native = Service()->GetNativeHandle(&dialog);
    clock->Advance(50);
    if (!native || !client.IsMapped(native) || client.Pixel(native, 8, 30) == 0) {
      if (++attempts < 2000)
        ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
      else
        dialog.EndModal(2);  // never shown: end instead of waiting
      return;
    }
    seen = true;
    client.SaveScreenshot(native, "envelope_editor_window_neon");
    size = ZPoint(dialog.GetWidth(), dialog.GetHeight());
    auto rect = [](ZControl* c) {
      return ZRect(c->windowPos.x, c->windowPos.y, c->windowPos.x + c->GetWidth(), c->windowPos.y + c->GetHeight());
    };
    graphRect = rect(dialog.editor);
    ok = rect(dialog.okButton);
    cancel = rect(dialog.cancelButton);
    dialog.EndModal(1);
  };
  ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
  EXPECT_EQ(dialog.ShowModal(), 1);
  ASSERT_TRUE(seen);
  EXPECT_GE(graphRect.right - graphRect.left, 400);
  EXPECT_GE(graphRect.bottom - graphRect.top, 400);
  EXPECT_LE(ok.right, size.x);
  EXPECT_LE(cancel.bottom, size.y);
  EXPECT_GT(ok.right - ok.left, 20);
}

} // namespace

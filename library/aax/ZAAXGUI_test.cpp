/*
 * Exercises the editor view together with a real adapter and a small test plug-in, while the
 * host's controller and view container are fakes that record requests. One group of tests needs no
 * embedded window and covers view size, mouse gestures and resize requests. The other opens a
 * second X11 connection as the host, so that it can inspect from outside which child windows and
 * pixels the embedding produced. Initialize attaches the view to the adapter, and SetViewContainer
 * then embeds or detaches the editor.
 */
#include "library/aax/ZAAXGUI.h"

#include "library/aax/ZAudioPluginAAXAdapter.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/aax/testing/ZFakeAAXHost.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "plugin/editor/testing/ZEditorTestPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Builds a fresh plug-in, adapter and unattached view for each test. The adapter owns the plug-in,
// so only the adapter is deleted; the view gets a null module and has no reference to give back.
class ZAAXGUITest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(ZDisplayRequiredButMissing());
    plugin = new ZEditorTestPlugin;
    plugin->SetWindowsModule(module.get());
    plugin->UseEditorSize(module.get());
    adapter = new ZAudioPluginAAXAdapter(plugin, ZString("Probe"), nullptr);
    adapter->Initialize(&controller);
    gui = std::make_unique<ZAAXGUI>(nullptr);
  }
  void TearDown() override {
    // An attached view still reaches through the adapter in its destructor, so it has to go before
    // the adapter.
    gui.reset();
    delete adapter;
    ZGUITest::TearDown();
  }
  ZFakeAAXController controller;
  ZFakeAAXViewContainer container;
  ZEditorTestPlugin* plugin = nullptr;
  ZAudioPluginAAXAdapter* adapter = nullptr;
  std::unique_ptr<ZAAXGUI> gui;
  ZX11TestClient host;
};

TEST_F(ZAAXGUITest, TheViewSizeIsTheEditorsOnceTheContentsExist) {
  AAX_Point size{-1, -1};
  EXPECT_EQ(gui->GetViewSize(&size), AAX_ERROR_NULL_OBJECT);
  // A view that never got its contents leaves the plug-in's editor alone.
  ASSERT_TRUE(plugin->CreateEditor());
  ZPluginEditorWindow* window = plugin->GetEditorWindow();
  // This view was never initialised and has no adapter, so its destructor returns before it could
  // destroy the editor window.
  std::make_unique<ZAAXGUI>(nullptr).reset();
  EXPECT_EQ(plugin->GetEditorWindow(), window);

  ASSERT_EQ(gui->Initialize(adapter), AAX_SUCCESS);
  EXPECT_EQ(gui->GetAdapter(), adapter);
  EXPECT_EQ(adapter->GetView(), gui.get());
  ASSERT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
  EXPECT_EQ(size.vert, float(ZEditorTestPlugin::kHeight));
  EXPECT_EQ(size.horz, float(ZEditorTestPlugin::kWidth));
  EXPECT_EQ(gui->GetViewSize(nullptr), AAX_ERROR_NULL_OBJECT);
  // The view's end takes the editor window and the adapter's link with it.
  gui.reset();
  EXPECT_EQ(adapter->GetView(), nullptr);
  EXPECT_EQ(plugin->GetEditorWindow(), nullptr);
}

TEST_F(ZAAXGUITest, TouchesBecomeTheHostsMouseGesturesAndEdits) {
  ASSERT_EQ(gui->Initialize(adapter), AAX_SUCCESS);
  gui->SetViewContainer(&container);  // not embedded (no window), but the host's container
  container.modifiers = 0x4;
  struct Case {
    int32_t kind;
    bool down;
    uint32_t modifiers;
    int touches, releases;  // host edit requests after the event
  };
  // Kinds 0 to 2 arrive as mouse down and 3 to 5 as mouse up. Kinds 0 and 3 carry the container's
  // own modifiers, 0x4, and the others add 0x10, giving 0x14. The last two columns are running
  // totals: three downs make a single touch request and three ups a single release.
  const Case cases[] = {
      {0, true, 0x4, 1, 0},
      {1, true, 0x14, 1, 0},
      {2, true, 0x14, 1, 0},
      {3, false, 0x4, 1, 1},
      {4, false, 0x14, 1, 1},
      {5, false, 0x14, 1, 1},
  };
  const std::string id = std::to_string(plugin->GetParameterIndexOf(&plugin->levels[1]));
  for (const Case& c : cases) {
    ZParameterTouchEvent event;
    event.kind = c.kind;
    adapter->TouchAutomation(std::stoi(id), event);
    ASSERT_FALSE(container.mouseEvents.empty()) << c.kind;
    const ZFakeAAXViewContainer::MouseEvent& m = container.mouseEvents.back();
    EXPECT_EQ(m.down, c.down) << c.kind;
    EXPECT_EQ(m.id, id) << c.kind;
    EXPECT_EQ(m.modifiers, c.modifiers) << c.kind;
    int touches = 0, releases = 0;
    // Recounts the whole request list after every event, which is why the expected numbers are
    // totals and not steps.
    for (const auto& r : controller.requests) {
      touches += r.kind == ZFakeAAXController::Request::kTouch;
      releases += r.kind == ZFakeAAXController::Request::kRelease;
    }
    EXPECT_EQ(touches, c.touches) << c.kind;
    EXPECT_EQ(releases, c.releases) << c.kind;
  }
  // An index past the parameters does nothing at all.
  const size_t events = container.mouseEvents.size(), requests = controller.requests.size();
  ZParameterTouchEvent event;
  // The parameter count itself is the first index past the end, so this and -1 test both edges.
  adapter->TouchAutomation(plugin->GetHostParameterCount(), event);
  adapter->TouchAutomation(-1, event);
  EXPECT_EQ(container.mouseEvents.size(), events);
  EXPECT_EQ(controller.requests.size(), requests);
}

TEST_F(ZAAXGUITest, SizeRequestsGoToTheContainerOnceEvenWhenTheHostCallsBack) {
  EXPECT_FALSE(adapter->ChangeEditorSize(500, 300));  // no view yet
  ASSERT_EQ(gui->Initialize(adapter), AAX_SUCCESS);
  gui->SetViewContainer(&container);
  int nested = 0;
  // Plays a host that asks for another size from inside its own resize callback. The inner request
  // must be dropped, otherwise the two would call each other without end; one recorded size and
  // one nested call prove it.
  container.onSetViewSize = [&](AAX_Point&) {
    ++nested;
    EXPECT_FALSE(adapter->ChangeEditorSize(600, 350));
  };
  EXPECT_FALSE(adapter->ChangeEditorSize(500, 300));
  ASSERT_EQ(container.sizes.size(), 1u);
  // The arguments are width then height, so 500 by 300 arrives as horz 500 and vert 300.
  EXPECT_EQ(container.sizes[0].vert, 300.0f);
  EXPECT_EQ(container.sizes[0].horz, 500.0f);
  EXPECT_EQ(nested, 1);
  // The flag is free again afterwards.
  container.onSetViewSize = nullptr;
  adapter->ChangeEditorSize(510, 310);
  EXPECT_EQ(container.sizes.size(), 2u);
}

class ZAAXGUIX11Test : public ZAAXGUITest {
protected:
  void SetUp() override {
    ZAAXGUITest::SetUp();
    // Leaves the host connection closed without a display; the tests check for one themselves
    // before using it.
    if (ZDisplayRequiredButMissing()) return;
    ASSERT_TRUE(host.Open());
  }
};

TEST_F(ZAAXGUIX11Test, TheEditorEmbedsInTheHostsWindowContainer) {
  Z_REQUIRE_DISPLAY();
  const uint64_t parent = host.CreateWindow(600, 400, true);
  ZX11Display::TakeLastError();
  const long errorsBefore = ZX11Display::ErrorCount();
  ASSERT_EQ(gui->Initialize(adapter), AAX_SUCCESS);
  container.ptr = reinterpret_cast<void*>(uintptr_t(parent));
  // Repeated rounds show that detaching leaves no child window behind and that the same editor can
  // be embedded again without an X error.
  for (int round = 0; round < 10; ++round) {
    gui->SetViewContainer(&container);
    ASSERT_TRUE(gui->IsEmbedded()) << round;
    ASSERT_EQ(host.Children(parent).size(), 1u) << round;
    if (round == 0) {
      // Read before the timer runs, so that a higher count can only come from a paint made after
      // embedding.
      const int paints = plugin->child->paints;
      Gui()->OnTimer();
      ASSERT_TRUE(PumpUntil([&] { return plugin->child->paints > paints; }));
      // The picture reaches the server on the plug-in's own connection: wait until it is there.
      EXPECT_TRUE(PumpUntil([&] { return host.Pixel(parent, 200, 125) == ZEditorTestPlugin::kFill; }));
      host.SaveScreenshot(parent, "aax_view_embedded");
      EXPECT_EQ(host.Pixel(parent, 200, 125), ZEditorTestPlugin::kFill);
    }
    gui->SetViewContainer(nullptr);
    EXPECT_FALSE(gui->IsEmbedded());
    EXPECT_TRUE(host.Children(parent).empty()) << round;
  }
  EXPECT_EQ(ZX11Display::ErrorCount(), errorsBefore);
}

TEST_F(ZAAXGUIX11Test, OtherContainerTypesAndMissingWindowsStayUnembedded) {
  Z_REQUIRE_DISPLAY();
  const uint64_t parent = host.CreateWindow(600, 400, true);
  ASSERT_EQ(gui->Initialize(adapter), AAX_SUCCESS);
  struct Case {
    AAX_EViewContainer_Type type;
    uint64_t window;
  };
  // The first two cases offer an existing window under the wrong container type. The last two have
  // the right type, but one names a window id that does not exist and the other is a null handle.
  for (const Case& c : {Case{AAX_eViewContainer_Type_NSView, parent}, Case{AAX_eViewContainer_Type_NULL, parent},
                        Case{AAX_eViewContainer_Type_HWND, 0x7ffffff0}, Case{AAX_eViewContainer_Type_HWND, 0}}) {
    container.type = c.type;
    container.ptr = reinterpret_cast<void*>(uintptr_t(c.window));
    gui->SetViewContainer(&container);
    EXPECT_FALSE(gui->IsEmbedded()) << int(c.type);
    EXPECT_TRUE(host.Children(parent).empty()) << int(c.type);
    gui->SetViewContainer(nullptr);
  }
}

} // namespace

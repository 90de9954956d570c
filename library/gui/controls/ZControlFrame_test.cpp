/*
 * Checks hit testing of the resize border, the begin, continue and end calls of a drag, moving by
 * the body, minimizing a modal chain, and cursor choice. ZControlFrameTest works without a display
 * on a service that records commands, and mostly calls the window's methods directly.
 * ZControlFrameWindowTest creates native windows and needs a display. Layout() runs before the
 * size limits are tested, because it turns minClientSize into the minSize that a drag respects.
 */
#include "library/gui/controls/ZControl.h"

#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// A display-less service that records the window commands.
class ZFrameRecorder : public ZHeadlessWindowSystem {
public:
  // Labels an id other than "A" or "B" as "C", which is enough for the three windows of the chain
  // test. The order of the entries is the order of the calls.
  void Minimize(ZControl* c) override { calls.push_back("minimize " + std::string(c->id == "A" ? "A" : c->id == "B" ? "B" : "C")); }
  void Maximize(ZControl*) override { calls.push_back("maximize"); }
  std::vector<std::string> calls;
};

class ZControlFrameTest : public ZGUITest {
protected:
  // The service goes to InitGUI before the window is built. The fixture keeps only a plain pointer
  // to it and does not delete it.
  void SetUp() override {
    ZGUITest::SetUp();
    service = new ZFrameRecorder;
    module->InitGUI(nullptr, nullptr, service);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 300, 200);
    window->minClientSize = ZPoint(200, 100);
    window->SetFlag(kFlagResizableX, true);
    window->SetFlag(kFlagResizableY, true);
  }
  void TearDown() override {
    // The window was built on the module's root control, so it goes before the base class tears
    // its part down.
    window.reset();
    ZGUITest::TearDown();
  }
  ZFrameRecorder* service = nullptr;
  std::unique_ptr<ZTestWindow> window;
};

TEST_F(ZControlFrameTest, TheBorderIsWholeInTheCornersAndAQuarterAlongTheEdges) {
  ASSERT_EQ(window->GetResizeBorderWidth(), 24);
  // Edge bits are 1 left, 2 right, 4 top and 8 bottom. Corners use the full 24 pixels and straight
  // edges 6: (5, 100) hits the left edge while (23, 100) misses, yet (22, 190) counts as left and
  // bottom because it is near both. On the right, 295 hits and 294 does not.
  struct Case {
    int32_t x, y;
    uint8_t edges;
  };
  const Case cases[] = {
      {20, 20, 1 | 4},   {280, 180, 2 | 8}, {23, 100, 0},  {5, 100, 1},  {150, 5, 4},   {150, 6, 0},
      {295, 100, 2},     {294, 100, 0},     {150, 195, 8}, {150, 150, 0}, {22, 190, 1 | 8},
  };
  for (const Case& c : cases) EXPECT_EQ(window->HitTestResizeBorder(ZPoint(c.x, c.y)), c.edges) << c.x << "," << c.y;
  // Embedded: no left or top border.
  window->SetFlag(kFlagEmbedded, true);
  EXPECT_EQ(window->HitTestResizeBorder(ZPoint(20, 20)), 0);
  EXPECT_EQ(window->HitTestResizeBorder(ZPoint(280, 180)), 2 | 8);
  window->SetFlag(kFlagEmbedded, false);
  // A child in the border keeps its mouse: the press goes to it.
  ZProbeControl* corner = window->Add(0, 0, 30, 30);
  window->Layout();
  EXPECT_EQ(window->HitTestResizeBorder(ZPoint(20, 20)), 0);
  ZInputEvent press;
  press.control = window.get();
  press.kind = K::MouseLeftDown;
  press.x = press.y = 20;
  // Dispatched to the window, yet the child under the point receives it; resizeEdges staying 0
  // shows that no resize began as well.
  window->DispatchEvent(press);
  EXPECT_EQ(corner->CountKind(K::MouseLeftDown), 1);
  EXPECT_EQ(window->resizeEdges, 0);
}

TEST_F(ZControlFrameTest, TheLeftBorderStopsAtTheMinimalWidthAndKeepsTheRightEdge) {
  window->Layout();
  window->pos = ZPoint(100, 100);
  ASSERT_EQ(window->minSize.x, 200);
  // The right edge starts at 100 + 300 = 400. Dragging the left border 50 pixels inward gives
  // position 150 and width 250. The next x of 120 is relative to the moved window and would leave
  // 130, so the width stops at 200 and the position becomes 200.
  window->BeginResize(0, 100, 1);
  EXPECT_TRUE(window->ContinueMoveResize(50, 100));
  EXPECT_EQ(window->pos.x, 150);
  EXPECT_EQ(window->size.x, 250);
  EXPECT_TRUE(window->ContinueMoveResize(120, 100));  // 250 - 120 is below 200
  EXPECT_EQ(window->size.x, 200);
  EXPECT_EQ(window->pos.x + window->size.x, 400);
  EXPECT_TRUE(window->EndMoveResize(120, 100));
  EXPECT_EQ(window->resizeEdges, 0);
  EXPECT_FALSE(window->HasFlag(kFlagMovingOrResizing));
  EXPECT_FALSE(window->ContinueMoveResize(10, 10));
}

TEST_F(ZControlFrameTest, AWindowNotResizableAcrossKeepsItsMinimalWidth) {
  window->SetFlag(kFlagResizableX, false);
  window->minClientSize = ZPoint(180, 100);
  window->Layout();
  ASSERT_EQ(window->minSize.x, 180);
  // Grabs the last pixel of the 300 by 200 window, so the height follows the pointer as 260 + 1.
  // Across, the drag gives the minimal 180 even though the pointer moved right.
  window->BeginResize(299, 199, 2 | 8);
  window->ContinueMoveResize(350, 260);
  EXPECT_EQ(window->size.x, 180);
  EXPECT_EQ(window->size.y, 261);  // the pointer keeps its 1 pixel from the bottom edge
  window->EndMoveResize(350, 260);
}

TEST_F(ZControlFrameTest, ABodyPressMovesAWindowThatAllowsIt) {
  window->SetFlag(kFlagMovableByBody, true);
  // With this flag clear the style's caption area is not consulted, so a press in the middle of
  // the body is enough.
  window->SetFlag(kFlagLeftPressHandled, false);
  window->Layout();
  ZInputEvent press;
  press.control = window.get();
  press.kind = K::MouseLeftDown;
  press.x = 150;
  press.y = 100;
  EXPECT_EQ(window->DispatchEvent(press), 1);
  EXPECT_TRUE(window->HasFlag(kFlagBeingMoved));
  EXPECT_EQ(window->resizeRect[0], 150);
  EXPECT_TRUE(window->EndMoveResize(150, 100));
  EXPECT_FALSE(window->HasFlag(kFlagBeingMoved));
  // Embedded windows never move.
  window->SetFlag(kFlagEmbedded, true);
  EXPECT_EQ(window->ProcessWindowEvent(press), 0);
}

TEST_F(ZControlFrameTest, MinimizingAModalDialogTakesItsModalOwnerChainUnlessOneIsEmbedded) {
  ZTestWindow a(module->GetRootControl(), 100, 100), b(module->GetRootControl(), 100, 100),
      c(module->GetRootControl(), 100, 100);
  a.id = ZString("A");
  b.id = ZString("B");
  c.id = ZString("C");
  c.owner = &b;
  b.owner = &a;
  c.SetFlag(kFlagShownModally, true);
  b.SetFlag(kFlagShownModally, true);
  // The owner chain runs from c through b to a. The window a is not modal but ends the chain and
  // is minimized too; once b is no longer modal the chain ends there instead. An embedded a blocks
  // the whole command.
  c.MinimizeWithOwners();
  EXPECT_EQ(service->calls, (std::vector<std::string>{"minimize C", "minimize B", "minimize A"}));
  service->calls.clear();
  b.SetFlag(kFlagShownModally, false);
  c.MinimizeWithOwners();
  EXPECT_EQ(service->calls, (std::vector<std::string>{"minimize C", "minimize B"}));
  service->calls.clear();
  b.SetFlag(kFlagShownModally, true);
  a.SetFlag(kFlagEmbedded, true);
  c.MinimizeWithOwners();
  EXPECT_TRUE(service->calls.empty());
}

// Real windows: the cursors asked for and the border drag read back from the server.
class ZCursorRecorder : public ZWindowSystem {
public:
  void SetCursor(ZControl* control, ZStyleCursor* cursor, int32_t type) override {
    // Notes the type first, then forwards the call so the real cursor is still set.
    types.push_back(type);
    ZWindowSystem::SetCursor(control, cursor, type);
  }
  std::vector<int32_t> types;
};

class ZControlFrameWindowTest : public ZGUITest {};

TEST_F(ZControlFrameWindowTest, AForcedCursorShowsOnEveryControl) {
  Z_REQUIRE_DISPLAY();
  auto* recorder = new ZCursorRecorder;
  module->InitGUI(nullptr, nullptr, recorder);
  ZTestWindow window(module->GetRootControl(), 200, 120);
  ZProbeControl* child = window.Add(20, 20, 50, 30);
  child->SetFlag(kFlagClickable, true);
  window.CreateAsWindow(nullptr, ZString("Cursor"), false, ZPoint(), window.size, false);
  window.SetFlag(kFlagActivated, true);
  window.Layout();
  // Forgets the cursor requests that creating and laying out the window may have caused, leaving
  // just the four calls below.
  recorder->types.clear();
  child->ApplyCursorAt(ZPoint(5, 5));
  window.ApplyCursorAt(ZPoint(1, 1));
  Gui()->SetForcedCursor(3);
  child->ApplyCursorAt(ZPoint(5, 5));
  window.ApplyCursorAt(ZPoint(1, 1));
  Gui()->SetForcedCursor(-1);
  // The first two entries are the controls' own types, 4 for the child and 10 for the window.
  // While 3 is forced both report 3.
  EXPECT_EQ(recorder->types, (std::vector<int32_t>{4, 10, 3, 3}));
  window.DestroyNativeWindow();
}

TEST_F(ZControlFrameWindowTest, ABorderDragResizesTheRealWindow) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  ZX11TestClient server;
  ASSERT_TRUE(server.Open());
  ZTestWindow window(module->GetRootControl(), 300, 200);
  window.minSize = ZPoint(100, 100);
  window.SetFlag(kFlagResizableX, true);
  window.SetFlag(kFlagResizableY, true);
  window.CreateAsWindow(nullptr, ZString("Frame"), false, ZPoint(50, 50), window.size, false);
  window.ShowWindow();
  window.Layout();
  // The X server maps windows asynchronously, so the test pumps until it reports the window as
  // mapped before sending input.
  ASSERT_TRUE(PumpUntil([&] { return server.IsMapped(Service()->GetNativeHandle(&window)); }));
  auto mouse = [&](int32_t kind, int32_t x, int32_t y) {
    ZInputEvent e;
    e.control = &window;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return window.DispatchEvent(e);
  };
  EXPECT_EQ(mouse(K::MouseLeftDown, 298, 198), 1);
  EXPECT_EQ(window.resizeEdges, 2 | 8);
  mouse(K::MouseMove, 338, 228);
  // The press was 2 pixels short of the 300 by 200 size, and that distance is kept: releasing at
  // (348, 238) gives 350 by 240. The intermediate move must not decide the result.
  mouse(K::MouseLeftUp, 348, 238);
  int32_t x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(PumpUntil([&] {
    return server.Geometry(Service()->GetNativeHandle(&window), x, y, w, h) && w == 350 && h == 240;
  }));
  EXPECT_EQ(window.size, ZPoint(350, 240));
  window.DestroyNativeWindow();
}

} // namespace

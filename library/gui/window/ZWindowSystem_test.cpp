/*
 * Runs the window service against a live X display and compares what it reports with what a second
 * client connection sees on the server. The fixture starts the GUI, opens that client, and builds
 * a window with one child. Tests then call the service or the window and read back pixels,
 * geometry, cursor handles or root properties. Painting goes through the message queue and the GUI
 * tick, so pixels are read only after pumping. The DPI override and the high-DPI flag are
 * process-wide, and teardown puts them back for the next test.
 */
#include "library/gui/window/ZWindowSystem.h"

#include "library/core/string/ZException.h"

#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/styles/ZStyleCursor.h"
#include "library/gui/window/ZCursorOverrideGuard.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZNativeCursor.h"
#include "library/gui/window/ZNativeWindow.h"
#include "library/gui/window/ZWindowProc.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/ZX11EventSource.h"
#include "library/platform/x11/ZX11Window.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Counts rescales that really change the size; a notification with equal old and new sizes is not
// counted, so tests can tell a real rescale from a mere update of the scale.
class RescaleCounter : public ZTestWindow {
public:
  using ZTestWindow::ZTestWindow;
  void OnRescaled(int32_t ow, int32_t oh, int32_t w, int32_t h) override {
    if (ow != w || oh != h) ++rescales;
  }
  int rescales = 0;
};

class ZWindowSystemTest : public ZGUITest {
protected:
  // Without a display neither the GUI nor the client is started, so each test must begin with
  // Z_REQUIRE_DISPLAY before it touches them.
  void SetUp() override {
    ZGUITest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    InitGUI();
    ASSERT_TRUE(host.Open());
  }
  // Also runs after a SetUp that returned early, when the window is still null and the reset does
  // nothing. The window goes before the base teardown, while the GUI it was made with still
  // exists.
  void TearDown() override {
    window.reset();
    ZWindowSystem::SetDpiOverride(0);
    ZGlobalGUISettings::Get().hdpi = true;
    ZGUITest::TearDown();
  }
  // The window of the first done-when: a dark window with a blue child.
  void MakeWindow(bool embedded = false, ZPoint position = ZPoint()) {
    window = std::make_unique<RescaleCounter>(module->GetRootControl(), 200, 120);
    window->fill = ZColor(0x20, 0x20, 0x20);
    // Position and size: the child covers x 40 to 99 and y 30 to 69 of the 200 by 120 window. The
    // pixel checks of the tests rest on these numbers.
    child = window->Add(40, 30, 60, 40);
    child->fill = ZColor(0x33, 0x66, 0x99);
    window->Create(embedded, position);
  }
  uint64_t Native() { return Service()->GetNativeHandle(window.get()); }
  // Shows the window and lets one GUI tick and the paint it asks for run.
  void ShowAndPaint() {
    window->ShowWindow();
    // A failed ASSERT leaves just this helper, not the test that called it, so the test goes on to
    // its own checks.
    ASSERT_TRUE(PumpUntil([&] { return child->paints > 0; }));
    Gui()->OnTimer();
    // The condition never holds, so this pumps until its limit of 3 runs out, which gives the
    // paint asked for by the tick time to arrive.
    PumpUntil([] { return false; }, 3);
  }

  ZX11TestClient host;
  std::unique_ptr<RescaleCounter> window;
  ZProbeControl* child = nullptr;
};

TEST_F(ZWindowSystemTest, AChildPaintsOverItsParentInTheWindow) {
  Z_REQUIRE_DISPLAY();
  MakeWindow();
  ShowAndPaint();
  host.SaveScreenshot(Native(), "child_over_parent");
  EXPECT_EQ(host.Pixel(Native(), 70, 50), 0x336699u);
  EXPECT_EQ(host.Pixel(Native(), 5, 5), 0x202020u);
  // The child's last pixel is (40 + 60 - 1, 30 + 40 - 1) = (99, 69); (100, 70) is the first one
  // diagonally past it and must show the parent.
  EXPECT_EQ(host.Pixel(Native(), 99, 69), 0x336699u);
  EXPECT_EQ(host.Pixel(Native(), 100, 70), 0x202020u);
  // A later change is painted where it is and shown after the next tick.
  child->fill = ZColor(0xC0, 0x10, 0x10);
  // Taken before the invalidation, so the wait below ends on a new paint and not on one already
  // counted.
  int32_t before = child->paints;
  child->Invalidate();
  Gui()->OnTimer();
  ASSERT_TRUE(PumpUntil([&] { return child->paints > before; }));
  EXPECT_EQ(host.Pixel(Native(), 70, 50), 0xC01010u);
  EXPECT_EQ(host.Pixel(Native(), 5, 5), 0x202020u);
}

TEST_F(ZWindowSystemTest, AnEmbeddedWindowSitsAtTheHostsOriginUntilDetached) {
  Z_REQUIRE_DISPLAY();
  uint64_t parent = host.CreateWindow(400, 300, true);
  MakeWindow(true, ZPoint(50, 60));
  // The window was made for position (50, 60), yet as a child of the host it must end up at (0,
  // 0).
  window->SetParentWindow(parent, 0);
  ZNativeWindow* record = ZWindowSystem::FindRecord(window.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->style, ZWindowSystem::kChildStyle);
  EXPECT_EQ(record->hostParent, parent);
  std::vector<uint64_t> children = host.Children(parent);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0], Native());
  // Starting at -1 keeps the zero checks below from passing on values that were never filled in.
  int32_t x = -1, y = -1, w = 0, h = 0;
  ASSERT_TRUE(host.Geometry(Native(), x, y, w, h));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ShowAndPaint();
  host.SaveScreenshot(parent, "embedded_in_host");
  EXPECT_EQ(host.Pixel(parent, 70, 50), 0x336699u);
  // Placing it never moves it inside the host.
  Service()->SetRect(window.get(), ZRect(30, 40, 229, 159));
  // Rectangle edges are inclusive: 30 to 229 is 200 pixels. The size is therefore taken from the
  // rectangle while its origin is ignored.
  ASSERT_TRUE(host.Geometry(Native(), x, y, w, h));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, 200);
  // A zero parent detaches. The record pointer from before is read again afterwards, so
  // reparenting must keep the same record and change its style and host in place.
  window->SetParentWindow(0, 0);
  EXPECT_EQ(record->style, ZWindowSystem::kPopupStyle);
  EXPECT_EQ(record->hostParent, 0u);
  EXPECT_FALSE(window->HasFlag(kFlagEmbedded));
  EXPECT_TRUE(host.Children(parent).empty());
  EXPECT_EQ(host.Parent(Native()), host.Root());
}

TEST_F(ZWindowSystemTest, EmbeddingIntoAWindowThatIsGoneChangesNothingElse) {
  Z_REQUIRE_DISPLAY();
  uint64_t parent = host.CreateWindow(100, 100, false);
  host.DestroyWindow(parent);
  MakeWindow(true);
  // The parent id is stale by now. The window must stay a child of the root and still paint there,
  // as the pixel check shows.
  window->SetParentWindow(parent, 0);
  EXPECT_EQ(host.Parent(Native()), host.Root());
  ShowAndPaint();
  EXPECT_EQ(host.Pixel(Native(), 70, 50), 0x336699u);
  // Destroying twice and painting afterwards do nothing.
  window->DestroyNativeWindow();
  window->DestroyNativeWindow();
  EXPECT_EQ(ZWindowSystem::FindRecord(window.get()), nullptr);
  window->Invalidate();
  // Called directly, past the message queue, so the paint routine itself has to cope with a
  // control that has no native record.
  PaintNativeWindow(window.get(), 0, 0, 10, 10);
}

TEST_F(ZWindowSystemTest, SmallWindowsGrowTo16AndEveryServiceHasItsOwnClass) {
  Z_REQUIRE_DISPLAY();
  window = std::make_unique<RescaleCounter>(module->GetRootControl(), 10, 10);
  window->Create();
  int32_t x, y, w = 0, h = 0;
  ASSERT_TRUE(host.Geometry(Native(), x, y, w, h));
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  std::string name = host.WindowClass(Native());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // next check begins at index 7, just behind the seven letters of the prefix, and rules out
  // lowercase hex digits.
  EXPECT_EQ(name.rfind("ZWindow", 0), 0u);
  EXPECT_EQ(name.find_first_of("abcdef", 7), std::string::npos);
  ZWindowSystem other;
  other.Initialize(Gui());
  EXPECT_FALSE(other.GetClassName() == Service()->GetClassName());
  EXPECT_TRUE(ZString(name.c_str()) == Service()->GetClassName());
  // A window of another client, even shown, is no toolkit window.
  uint64_t foreign = host.CreateWindow(50, 50, true);
  EXPECT_EQ(ZWindowSystem::ControlOfWindow(foreign), nullptr);
  window->ShowWindow();
  PumpUntil([] { return false; }, 3);
  EXPECT_EQ(Service()->GetForegroundControl(), window.get());
}

TEST_F(ZWindowSystemTest, ScalesFollowTheScreensDpiOnlyWithHighDpiOn) {
  Z_REQUIRE_DISPLAY();
  // 72 / 96 gives 0.75. The service's default scale is held at 1, but the window's own scale below
  // does take 0.75.
  ZWindowSystem::SetDpiOverride(72);
  ZWindowSystem service;
  service.Initialize(Gui());
  // The default scale never goes below 1.
  EXPECT_DOUBLE_EQ(service.GetDefaultScale(), 1.0);
  MakeWindow();
  Service()->UpdateScale(window.get());
  EXPECT_DOUBLE_EQ(Service()->GetScale(window.get()), 0.75);
  EXPECT_EQ(window->rescales, 1);
  // A different double, but the scale moves by only about 1e-11. Such noise must not count as
  // another rescale.
  ZWindowSystem::SetDpiOverride(72 + 1e-9);
  Service()->UpdateScale(window.get());
  EXPECT_EQ(window->rescales, 1);
  ZWindowSystem::SetDpiOverride(144);
  ZWindowSystem wide;
  wide.Initialize(Gui());
  EXPECT_DOUBLE_EQ(wide.GetDefaultScale(), 1.5);
  ZGlobalGUISettings::Get().hdpi = false;
  ZWindowSystem plain;
  plain.Initialize(Gui());
  EXPECT_DOUBLE_EQ(plain.GetDefaultScale(), 1.0);
  EXPECT_EQ(plain.GetProcessDpiAwareness(), 0);
  // With high DPI off the window goes back to the service's default scale, although the override
  // still says 144. The counter stays at 1, so this path reports no change of size.
  Service()->UpdateScale(window.get());
  EXPECT_DOUBLE_EQ(Service()->GetScale(window.get()), Service()->GetDefaultScale());
  EXPECT_EQ(window->rescales, 1);
}

TEST_F(ZWindowSystemTest, TheDpiIsTheScreensXftResourceReadAfresh) {
  Z_REQUIRE_DISPLAY();
  // The wanted entry is second, so the lookup has to pass over another Xft entry to find it.
  host.SetResources("Xft.antialias:\t1\nXft.dpi:\t120\n");
  EXPECT_DOUBLE_EQ(ZWindowSystem::GetDpi(), 120.0);
  // 72 comes back as it is: the lower limit belongs to the default scale, not to the DPI. Text
  // that is no number, or no text at all, gives 96, which is scale 1.
  host.SetResources("Xft.dpi:\t72\n");
  EXPECT_DOUBLE_EQ(ZWindowSystem::GetDpi(), 72.0);
  host.SetResources("Xft.dpi:\tnonsense\n");
  EXPECT_DOUBLE_EQ(ZWindowSystem::GetDpi(), 96.0);
  host.SetResources(nullptr);
  EXPECT_DOUBLE_EQ(ZWindowSystem::GetDpi(), 96.0);
}

TEST_F(ZWindowSystemTest, TheBusyCursorOverrideShowsAtOnceAndEndsAtOnce) {
  Z_REQUIRE_DISPLAY();
  MakeWindow();
  ShowAndPaint();
  ZNativeWindow* record = ZWindowSystem::FindRecord(window.get());
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(Native(), r));
  // Puts the pointer at (5, 5) in the window, clear of the child that starts at (40, 30), before
  // the window's own cursor is noted.
  ZX11Window::WarpPointer(r.left + 5, r.top + 5);
  window->UpdateCursor();
  uint64_t own = record->cursor;
  Gui()->BeginCursorOverride();
  EXPECT_NE(record->cursor, own);
  uint64_t busy = record->cursor;
  {
    // Lifts the busy cursor for this scope, so an update brings back the window's own. When the
    // guard ends, the busy cursor must return without a further update.
    ZCursorOverrideGuard dialog;
    window->UpdateCursor();
    EXPECT_EQ(record->cursor, own);
  }
  EXPECT_EQ(record->cursor, busy);
  Gui()->EndCursorOverride();
  EXPECT_EQ(record->cursor, own);
}

TEST_F(ZWindowSystemTest, AScreenShotIsTheLastFrameOpaque) {
  Z_REQUIRE_DISPLAY();
  MakeWindow();
  ShowAndPaint();
  ZBitmap shot;
  ASSERT_TRUE(window->GetScreenShot(shot));
  // The sizes are asserted first because the pixel index is x + y * width: (70, 50) is 70 + 50 *
  // 200 = 10070. The top byte FF is the opaque alpha.
  ASSERT_EQ(shot.Width, 200);
  ASSERT_EQ(shot.Height, 120);
  EXPECT_EQ(shot.Pixels[70 + 50 * 200], 0xFF336699u);
  EXPECT_EQ(shot.Pixels[5 + 5 * 200], 0xFF202020u);
}

TEST_F(ZWindowSystemTest, CursorsByTypeAndFromPicturesConvertedOnce) {
  Z_REQUIRE_DISPLAY();
  MakeWindow();
  ZNativeWindow* record = ZWindowSystem::FindRecord(window.get());
  Service()->SetCursor(window.get(), nullptr, 0);
  uint64_t arrow = record->cursor;
  EXPECT_NE(arrow, 0u);
  for (int32_t type : {6, 7, 8}) {
    // Sets another type in between, so that a match with the arrow comes from the call under test
    // and is not left over from the round before.
    Service()->SetCursor(window.get(), nullptr, 4);
    Service()->SetCursor(window.get(), nullptr, type);
    EXPECT_EQ(record->cursor, arrow) << type;
  }
  Service()->SetCursor(window.get(), nullptr, 13);
  EXPECT_NE(record->cursor, arrow);
  EXPECT_NE(record->cursor, 0u);
  ZStyleCursor picture;
  picture.picture.SetSize(8, 8);
  picture.picture.Fill(ZColor(0, 0, 0, 255));
  Service()->SetCursor(window.get(), &picture, 16);
  // The converted cursor is kept in the picture's own attached data. Finding the same pointer
  // after the second use shows that the picture was not converted again.
  auto* native = static_cast<ZNativeCursor*>(picture.attachedData.Find(ZNativeCursor::kTag));
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(record->cursor, native->cursor);
  Service()->SetCursor(window.get(), nullptr, 0);
  Service()->SetCursor(window.get(), &picture, 16);
  EXPECT_EQ(picture.attachedData.Find(ZNativeCursor::kTag), native);
  EXPECT_EQ(record->cursor, native->cursor);
  // An empty picture cannot be a cursor.
  ZStyleCursor empty;
  EXPECT_THROW(Service()->SetCursor(window.get(), &empty, 16), ZException);
  // A control without a window takes none: nothing is made, not even of that picture.
  RescaleCounter unopened(module->GetRootControl(), 40, 40);
  EXPECT_NO_THROW(Service()->SetCursor(&unopened, &empty, 16));
  Service()->SetCursor(&unopened, &picture, 16);
  EXPECT_EQ(ZWindowSystem::FindRecord(&unopened), nullptr);
  EXPECT_EQ(record->cursor, native->cursor);
}

TEST_F(ZWindowSystemTest, HidingStartsTheClickSuppression) {
  Z_REQUIRE_DISPLAY();
  MakeWindow();
  window->ShowWindow();
  // Set after showing and before hiding, so both times below come from the hide: the clock's
  // 2000000 and 100 milliseconds later.
  clock->Set(2000000);
  Service()->Hide(window.get());
  EXPECT_EQ(Gui()->hiddenAt, 2000000);
  EXPECT_EQ(Gui()->suppressUntil, 2000100);
  EXPECT_FALSE(Service()->IsVisible(window.get()));
}

// The work area is read from the server once and kept until the root reports a change of
// its _NET_WORKAREA or of its configuration.
TEST_F(ZWindowSystemTest, TheWorkAreaIsKeptUntilTheRootReportsAChange) {
  Z_REQUIRE_DISPLAY();
  MakeWindow();
  ShowAndPaint();
  _XDisplay* d = ZX11Display::Get();
  const ZRect area = Service()->GetWorkArea(window.get());
  ASSERT_FALSE(area.IsEmpty());
  // Xlib numbers the requests of a connection, so the difference counts what the calls sent to the
  // server on the toolkit's connection. Zero means the answer came from the kept value.
  auto requests = [&](const std::function<void()>& calls) {
    const unsigned long before = XNextRequest(d);
    calls();
    return XNextRequest(d) - before;
  };
  const ZPoint inside(area.left + 5, area.top + 5);
  EXPECT_EQ(requests([&] {
              EXPECT_EQ(Service()->GetWorkArea(window.get()), area);
              EXPECT_EQ(Service()->GetWorkAreaAt(&inside), area);
              EXPECT_EQ(Service()->GetWorkAreaAt(nullptr), area);
            }),
            0u);
  // Another client (a window manager) reserves a panel at the bottom.
  _XDisplay* other = host.Display();
  const Window root = DefaultRootWindow(other);
  const Atom workArea = XInternAtom(other, "_NET_WORKAREA", False);
  // Removes the property even when an ASSERT leaves the test early, since root properties outlive
  // the test. The sync makes sure the server has done it before the test ends. Deleting a property
  // that is already gone does no harm.
  struct Restore {
    _XDisplay* display;
    Window root;
    Atom atom;
    ~Restore() {
      XDeleteProperty(display, root, atom);
      XSync(display, False);
    }
  } restore{other, root, workArea};
  // Xlib takes format 32 data as an array of long, even where long has 64 bits. The order is left,
  // top, width, height, with 30 rows held back at the bottom.
  long panel[4] = {area.left, area.top, long(area.Width()), long(area.Height()) - 30};
  XChangeProperty(other, root, workArea, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(panel), 4);
  host.Sync();
  const ZRect reserved(area.left, area.top, area.right, area.bottom - 30);
  // The change reaches the toolkit as an event on its own connection, so the kept value is dropped
  // only once that event has been pumped.
  ASSERT_TRUE(PumpUntil([&] { return Service()->GetWorkArea(window.get()) == reserved; }));
  EXPECT_EQ(Service()->GetWorkAreaAt(nullptr), reserved);
  // Other root properties leave it kept.
  const long ignored = 1;
  XChangeProperty(other, root, XInternAtom(other, "ZTEST_ROOT_NOTE", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&ignored), 1);
  host.Sync();
  PumpUntil([] { return false; }, 3);
  EXPECT_EQ(requests([&] { EXPECT_EQ(Service()->GetWorkArea(window.get()), reserved); }), 0u);
  // A new configuration of the root (monitors changed) has it read again.
  XEvent configure{};
  configure.xconfigure.type = ConfigureNotify;
  configure.xconfigure.display = d;
  configure.xconfigure.event = configure.xconfigure.window = DefaultRootWindow(d);
  configure.xconfigure.width = int(area.Width());
  configure.xconfigure.height = int(area.Height());
  // Hands the event straight to the translation, so no monitor has to change. The property is
  // still set, hence the area must be read again and yet come out the same.
  ZX11EventSource::Instance().Translate(configure, ZPlatformMessageQueue::GUI());
  EXPECT_GT(requests([&] { EXPECT_EQ(Service()->GetWorkArea(window.get()), reserved); }), 0u);
  XDeleteProperty(other, root, workArea);
  host.Sync();
  ASSERT_TRUE(PumpUntil([&] { return Service()->GetWorkArea(window.get()) == area; }));
}

TEST_F(ZWindowSystemTest, WindowSizesKeepToTheStepAndTheWorkArea) {
  Z_REQUIRE_DISPLAY();
  MakeWindow();
  window->ShowWindow();
  PumpUntil([&] { return child->paints > 0; });
  Gui()->windowSizeStep = 4;
  window->SetSize(401, 121);
  PumpUntil([] { return false; }, 3);
  int32_t x, y, w = 0, h = 0;
  ASSERT_TRUE(host.Geometry(Native(), x, y, w, h));
  // The step rounds up: 401 becomes 404 and 121 becomes 124. The control's size and the server's
  // geometry must agree on it.
  EXPECT_EQ(window->size, ZPoint(404, 124));
  EXPECT_EQ(w, 404);
  EXPECT_EQ(h, 124);
  // Larger than the screen: cut to the work area the server reports.
  Gui()->windowSizeStep = 0;
  ZRect area = Service()->GetWorkArea(window.get());
  ASSERT_FALSE(area.IsEmpty());
  // One monitor: the window's, a point's and the primary work area are the same.
  const ZPoint inside(area.left + 5, area.top + 5);
  EXPECT_EQ(Service()->GetWorkAreaAt(&inside), area);
  EXPECT_EQ(Service()->GetWorkAreaAt(nullptr), area);
  window->SetSize(area.Width() + 500, area.Height() + 300);
  PumpUntil([] { return false; }, 3);
  EXPECT_EQ(window->size, ZPoint(area.Width(), area.Height()));
  ASSERT_TRUE(host.Geometry(Native(), x, y, w, h));
  EXPECT_EQ(w, area.Width());
  EXPECT_EQ(h, area.Height());
  // Cutting the size alone is not enough: the origin must not lie left of or above the work area
  // either.
  EXPECT_GE(x, area.left);
  EXPECT_GE(y, area.top);
}

} // namespace

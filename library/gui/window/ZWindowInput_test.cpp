/*
 * Checks the input path end to end: a second X11 client sends events to a real window, the message
 * loop is pumped, and a probe control records what reaches it. Delivery is asynchronous, so the
 * tests wait with PumpUntil for a count or state before they compare. The key forwarding test
 * instead hands its message straight to ZWindowProc. The fixture builds the window and its child,
 * but tests that need it visible must call Show themselves.
 */
#include "library/gui/window/ZWindowProc.h"

#include "library/core/string/ZStringArray.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZHostQuirks.h"
#include "library/gui/window/ZNativeWindow.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/ZX11Window.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace K = ZInputEventKind;

namespace {

// Key symbols of the letter a and of F5.
constexpr uint32_t kKeySymA = 0x61;
constexpr uint32_t kKeySymF5 = 0xFFC2;

class FileTaker : public ZProbeControl {
public:
  using ZProbeControl::ZProbeControl;
  // Returning true accepts the drop, which the drop test reads back through DropFinished.
  bool AcceptFiles(const ZStringArray& paths) override {
    for (int32_t i = 0; i < paths.Count(); ++i) taken.push_back(paths[i]);
    return true;
  }
  std::vector<ZString> taken;
};

// The child covers x 40 to 99 and y 30 to 69 of the window, so the point (70, 50) used throughout
// is its centre.
class ZWindowInputTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    // Without a display the window stays null, which is why each test starts with
    // Z_REQUIRE_DISPLAY.
    if (ZDisplayRequiredButMissing()) return;
    InitGUI();
    ASSERT_TRUE(client.Open());
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 120);
    child = new FileTaker(window.get(), "Files");
    child->pos = ZPoint(40, 30);
    child->size = ZPoint(60, 40);
  }
  void TearDown() override {
    // The window goes before the base class tears down the GUI it lives in. The global settings
    // are put back even when a test stopped halfway, so the next one starts from the same state.
    window.reset();
    ZGlobalGUISettings::Get().forwardPluginKeyboardInput = true;
    ZHostQuirks::SetBitwig(false);
    ZGUITest::TearDown();
  }
  void Show() {
    window->Create();
    window->ShowWindow();
    // Set by hand so that the mouse handler neither activates the window nor drops the first
    // click.
    window->SetFlag(kFlagActivated, true);
    ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Native()); }));
  }
  uint64_t Native() { return Service()->GetNativeHandle(window.get()); }

  ZX11TestClient client;
  std::unique_ptr<ZTestWindow> window;
  FileTaker* child = nullptr;
};

TEST_F(ZWindowInputTest, ButtonsBecomePressesReleasesAndDoubleClicks) {
  Z_REQUIRE_DISPLAY();
  Show();
  uint64_t w = Native();
  // The press that follows an unhandled double click is read at the real pointer.
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(w, r));
  ZX11Window::WarpPointer(r.left + 72, r.top + 51);
  client.SendButton(w, true, 1, 70, 50, 0, 1000);
  client.SendButton(w, false, 1, 70, 50, 0x100, 1050);
  client.SendButton(w, true, 1, 72, 51, 0, 1200); // within 500 ms and 4 pixels
  client.SendButton(w, false, 1, 72, 51, 0x100, 1250);
  // 700 after the previous press, so it counts as a new single one.
  client.SendButton(w, true, 1, 72, 51, 0, 1900); // too late for another
  // Three presses arrive although one was a double click: the child doesn't handle that, so an
  // ordinary press follows it.
  ASSERT_TRUE(PumpUntil([&] { return child->CountKind(K::MouseLeftDown) == 3; }));
  EXPECT_EQ(child->CountKind(K::MouseLeftUp), 2);
  EXPECT_EQ(child->CountKind(K::MouseLeftDoubleClick), 1);
  std::vector<int32_t> kinds;
  for (const ZInputEvent& e : child->events)
    if (K::IsMouse(e.kind) && e.kind != K::MouseMove && e.kind != K::MouseEnter && e.kind != K::MouseLeave)
      kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<int32_t>{K::MouseLeftDown, K::MouseLeftUp, K::MouseLeftDoubleClick, K::MouseLeftDown,
                                         K::MouseLeftUp, K::MouseLeftDown}));
  for (const ZInputEvent& e : child->events) {
    // Only the first press is compared, since a later one may carry the real pointer position, 72,
    // 51.
    if (e.kind != K::MouseLeftDown) continue;
    EXPECT_EQ(e.x, 70);
    EXPECT_EQ(e.y, 50);
    EXPECT_EQ(e.keyState & KeyStateLeft, KeyStateLeft);
    break;
  }
}

TEST_F(ZWindowInputTest, TheWheelCarriesClientCoordinatesAnd120PerNotch) {
  Z_REQUIRE_DISPLAY();
  Show();
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(Native(), r));
  ZX11Window::WarpPointer(r.left + 70, r.top + 50);
  // X11 reports the wheel as buttons 4 and 5. The release of button 4 must add nothing, so three
  // events make two wheel steps.
  client.SendButton(Native(), true, 4, 70, 50, 0, 10);
  client.SendButton(Native(), false, 4, 70, 50, 0, 11);
  client.SendButton(Native(), true, 5, 70, 50, 0, 12);
  ASSERT_TRUE(PumpUntil([&] { return child->CountKind(K::MouseWheel) == 2; }));
  std::vector<int32_t> deltas;
  for (const ZInputEvent& e : child->events)
    if (e.kind == K::MouseWheel) {
      deltas.push_back(e.wheelDelta);
      EXPECT_EQ(e.x, 70);
      EXPECT_EQ(e.y, 50);
    }
  EXPECT_EQ(deltas, (std::vector<int32_t>{120, -120}));
}

TEST_F(ZWindowInputTest, KeysReachTheFocusedControlWithTheirCodesAndCharacters) {
  Z_REQUIRE_DISPLAY();
  Show();
  // Keys go to the focused control, so this has to precede them.
  child->SetFocus();
  client.SendKey(Native(), true, client.KeyCode(kKeySymA), 0);
  client.SendKey(Native(), true, client.KeyCode(kKeySymF5), 0);
  client.SendKey(Native(), false, client.KeyCode(kKeySymA), 0);
  // The release is sent last; once it has arrived, the earlier keys have too.
  ASSERT_TRUE(PumpUntil([&] { return child->CountKind(K::KeyUp) == 1; }));
  std::vector<int32_t> keys;
  for (const ZInputEvent& e : child->events)
    if (e.kind == K::KeyDown) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<int32_t>{'A', 0x74}));
  // F5 has no character, so only the letter produces one.
  ASSERT_EQ(child->CountKind(K::Char), 1);
  for (const ZInputEvent& e : child->events) {
    if (e.kind == K::Char) {
      EXPECT_EQ(e.character, u'a');
    }
  }
}

TEST_F(ZWindowInputTest, AnUnhandledKeyOfAnEmbeddedWindowGoesToTheHostsTopLevelWindow) {
  Z_REQUIRE_DISPLAY();
  uint64_t top = client.CreateWindow(500, 400, true);
  window->Create(true);
  window->SetParentWindow(top, 0);
  window->ShowWindow();
  PumpUntil([&] { return client.IsMapped(Native()); });
  ZPlatformMessage key{Native(), WM_KEYDOWN, 'A', 0};
  // Forwarding needs a native key code, which a message built by hand has to be given.
  key.nativeKeyCode = client.KeyCode(kKeySymA);
  // Sends one key press through the window procedure and tells whether the top-level window
  // received it.
  auto forwarded = [&] {
    ZWindowProc(key);
    return client.TakeEvent(top, 2 /* KeyPress */);
  };
  EXPECT_TRUE(forwarded());
  ZGlobalGUISettings::Get().forwardPluginKeyboardInput = false;
  EXPECT_FALSE(forwarded());
  ZGlobalGUISettings::Get().forwardPluginKeyboardInput = true;
  ZHostQuirks::SetBitwig(true);
  EXPECT_FALSE(forwarded());
  ZHostQuirks::SetBitwig(false);
  // A handled key stays.
  child->SetFocus();
  // The child now answers the key itself, so the handler returns before it gets to the forwarding
  // step.
  child->handleKind = K::KeyDown;
  EXPECT_FALSE(forwarded());
}

TEST_F(ZWindowInputTest, ForgedEventsOfOtherClientsAreCheckedOrDropped) {
  Z_REQUIRE_DISPLAY();
  Show();
  uint64_t w = Native();
  // Absurd coordinates, unknown buttons and key codes, drops never announced.
  client.SendButton(w, true, 1, -30000, 40000, 0xFFFF, 0);
  client.SendButton(w, false, 1, -30000, 40000, 0xFFFF, 0);
  client.SendButton(w, true, 9, 70, 50, 0, 0);
  client.SendKey(w, true, 255, 0xFFFF);
  client.SendClientMessage(w, "XdndDrop", long(w), 0, 0, 0, 0);
  client.SendClientMessage(w, "XdndPosition", 12345, 0, 0, 0, 0);
  client.SendClientMessage(w, "WM_PROTOCOLS", 0, 0, 0, 0, 0);
  // Sent last, so that the repaint it causes shows the loop got past all the events before it.
  client.SendExpose(w, -50, -50, 100000, 100000);
  // Read before pumping, or the awaited repaint might already be counted.
  int32_t paints = window->paints;
  ASSERT_TRUE(PumpUntil([&] { return window->paints > paints; }));
  EXPECT_TRUE(child->taken.empty());
  // Events for a window that is gone find nobody.
  window->DestroyNativeWindow();
  client.SendButton(w, true, 1, 70, 50, 0, 0);
  client.SendExpose(w, 0, 0, 10, 10);
  // The condition never holds; the call just gives the late events a chance to be read.
  PumpUntil([] { return false; }, 3);
  EXPECT_TRUE(window->IsWindow());
}

TEST_F(ZWindowInputTest, AnXdndDropOfFilesReachesTheControlUnderThePointer) {
  Z_REQUIRE_DISPLAY();
  child->SetFlag(kFlagAcceptsFiles, true);
  // Both flags are set before the window is shown, and the test waits until the queue lists the
  // window as accepting files.
  window->SetFlag(kFlagAcceptsFiles, true);
  Show();
  uint64_t w = Native();
  ASSERT_TRUE(PumpUntil([&] { return ZPlatformMessageQueue::GUI().AcceptsFiles(w); }));
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(w, r));
  ZX11Window::WarpPointer(r.left + 70, r.top + 50);
  uint64_t source = client.CreateWindow(10, 10, false);
  // Covers three rules: %20 is decoded, an address that isn't a file is left out, and a doubled
  // slash becomes one. Two paths remain.
  client.OfferDrop(source, "file:///tmp/a%20b.wav\r\nhttp://elsewhere/x\r\nfile:///tmp//c\r\n");
  long uriList = long(client.Atom("text/uri-list"));
  client.SendClientMessage(w, "XdndEnter", long(source), 5L << 24, uriList, 0, 0);
  // The position is in screen coordinates, with x in the upper 16 bits and y in the lower ones.
  client.SendClientMessage(w, "XdndPosition", long(source), 0, (r.left + 70) << 16 | (r.top + 50), 0,
                           long(client.Atom("XdndActionCopy")));
  client.SendClientMessage(w, "XdndDrop", long(source), 0, 0, 0, 0);
  bool accepted = false;
  ASSERT_TRUE(PumpUntil([&] {
    // One thread plays both sides, so the offering client gets its turn to answer inside the wait.
    client.Serve();
    return !child->taken.empty();
  }));
  ASSERT_EQ(child->taken.size(), 2u);
  EXPECT_TRUE(child->taken[0] == "/tmp/a b.wav");
  EXPECT_TRUE(child->taken[1] == "/tmp/c");
  ASSERT_TRUE(client.DropFinished(accepted));
  EXPECT_TRUE(accepted);
}

} // namespace

/*
 * Tests the editor window at three levels: its event handlers without a display, its life inside a
 * real X11 host window, and its layout and painting arithmetic on plain bitmaps. CountingEditor
 * replaces the menu and editor handlers with counters, and LayoutEditor supplies the one-variant
 * background and reference size that a build would otherwise fill in. The layout tests set a size,
 * call ComputeGeometry and then read the results, in that order. StartRecorder stands in for the
 * process launcher, so the web button test sees which command would have run.
 */
#include "plugin/editor/ZCustomEditorWindow.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/pictures/ZPicture.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/ZProcess.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginProcessFlags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CountingEditor : public ZCustomEditorWindow {
public:
  using ZCustomEditorWindow::ZCustomEditorWindow;
  // Overrides the virtual handler the base constructor subscribed, so the count also shows that
  // the subscription reaches the derived class.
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
    // The test chooses the window's size itself through SetEditorSize, and the child below has to
    // match it.
    w->SetFlag(kFlagAskResizable, false);
    w->SetFlag(kFlagAutomaticSize, false);
    child = new ZProbeControl(w, ZString("Child"));
    // Matches the 1000 x 625 native window the embedding test expects, so a pixel at its centre
    // must show this fill.
    child->size = ZPoint(1000, 625);
    child->fill = ZColor(0x33, 0x66, 0x99);
    return w;
  }
  // Points into the editor created last and is valid only while that editor exists.
  ZProbeControl* child = nullptr;
};

TEST(ZCustomEditorWindow, OnlyAMainWindowRunsTheEditorsHandlers) {
  ZControl root(nullptr, ZString());
  root.SetFlag(kFlagRootPlaceholder, true);
  // The same events are fired at both kinds of window; the secondary one has no subscriber for
  // them, so its counters stay at 0.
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

// A right press and release at a point of the window, as the window system delivers them.
void RightClickAt(ZControl& window, int32_t x, int32_t y) {
  for (int32_t kind : {ZInputEventKind::MouseRightDown, ZInputEventKind::MouseRightUp}) {
    ZInputEvent e;
    e.kind = kind;
    e.control = &window;
    e.x = x;
    e.y = y;
    // The right button counts as held during the press only; by the release it is already up.
    e.keyState = kind == ZInputEventKind::MouseRightDown ? KeyStateRight : 0;
    window.DispatchEvent(e);
  }
  // Runs whatever the clicks left in the GUI queue, so that the counters are up to date when the
  // caller reads them.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

// A control that takes right clicks itself (as a knob's own menu does).
class RightClickTaker : public ZProbeControl {
public:
  using ZProbeControl::ZProbeControl;
  int32_t ProcessEvent(ZInputEvent& e) override {
    // A non-zero result marks the event as taken, which keeps the click from reaching the window's
    // background handler. Both the press and the release are taken.
    if (e.kind == ZInputEventKind::MouseRightDown || e.kind == ZInputEventKind::MouseRightUp) return 1;
    return ZProbeControl::ProcessEvent(e);
  }
};

TEST(ZCustomEditorWindow, ARightClickOnTheBackgroundOpensTheMainMenuAndOneOnAControlDoesNot) {
  ZControl root(nullptr, ZString());
  root.SetFlag(kFlagRootPlaceholder, true);
  for (bool secondary : {false, true}) {
    CountingEditor w(&root, ZString("Editor"), nullptr, secondary);
    w.size = ZPoint(400, 300);
    auto* knob = new RightClickTaker(&w, ZString("Knob"));
    knob->pos = ZPoint(100, 100);
    knob->size = ZPoint(50, 50);
    // The knob's position and size are set directly, so the layout has to be updated before a
    // click can be matched to a control.
    w.UpdateWindowLayout();
    // This point lies outside the knob, which covers 100 to 149 on both axes; the second click at
    // 120, 120 lies inside it. The counter is not reset between the two, so an unchanged value
    // proves that the second click opened nothing.
    RightClickAt(w, 20, 250);
    EXPECT_EQ(w.menus, secondary ? 0 : 1) << "background, secondary " << secondary;
    RightClickAt(w, 120, 120);
    EXPECT_EQ(w.menus, secondary ? 0 : 1) << "on the control, secondary " << secondary;
  }
}

class ZCustomEditorEmbedTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    // Leaves before anything needs a display. TearDown still runs after this return, so its steps
    // must cope with a half-prepared fixture.
    if (ZDisplayRequiredButMissing()) return;
    InitGUI();
    ASSERT_TRUE(host.Open());
    // The flag belongs to the process, not to this test, so TearDown sets it back to 1 for the
    // tests that follow.
    ZPluginProcessFlags::Get().allowStyleChangeToFit.store(0);
    plugin.SetWindowsModule(module.get());
    plugin.PrepareParameters();
  }
  void TearDown() override {
    // The plug-in's window goes first because it was set up on the module that belongs to the base
    // fixture.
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
  // Adding 0.5 before the truncating cast rounds to the nearest unit.
  plugin.SetEditorSize(int32_t(1000 / scale + 0.5), int32_t(625 / scale + 0.5));
  ZX11Display::TakeLastError();
  // The counter covers the whole process, so the test compares it with this starting value instead
  // of with zero.
  const long errorsBefore = ZX11Display::ErrorCount();
  ZPluginEditorWindow* first = nullptr;
  // Repeating the cycle shows that closing releases only the native window: each round must get
  // the same editor object back, give the host exactly one child window, and leave none after
  // closing.
  for (int round = 0; round < 20; ++round) {
    ASSERT_TRUE(plugin.CreateEditor());
    ZPluginEditorWindow* w = plugin.GetEditorWindow();
    if (round == 0) first = w;
    EXPECT_EQ(w, first);
    plugin.RealizeEditorWindow(false);
    // The host's window is named as parent before the editor is opened, so the native window
    // appears inside it.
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
    // Waiting for a repaint is slow, so pixels are checked only in the first and the last round.
    if (round == 0 || round == 19) {
      // The count is taken before the tick, so the wait ends on a paint that happened after it and
      // not on an earlier one.
      const int paints = plugin.child->paints;
      Gui()->OnTimer();
      ASSERT_TRUE(PumpUntil([&] { return plugin.child->paints > paints; }));
      if (round == 0) host.SaveScreenshot(parent, "editor_embedded");
      // The centre of the 1000 x 625 window, which the blue child covers completely.
      EXPECT_EQ(host.Pixel(parent, 500, 312), 0x336699u) << round;
    }
    plugin.SetEditorOpen(false);
    EXPECT_TRUE(host.Children(parent).empty());
    // The editor object outlives the closing and only its native window is gone.
    EXPECT_EQ(plugin.GetEditorWindow(), first);
    EXPECT_FALSE(w->HasNativeWindow());
  }
  EXPECT_EQ(ZX11Display::ErrorCount(), errorsBefore);
}

// An editor over a background of one variant of the size, as the build leaves it.
struct LayoutEditor {
  LayoutEditor(int32_t width, int32_t height, ZAudioPlugin* plugin = nullptr)
      : editor(&root, ZString("Editor"), plugin, false) {
    root.SetFlag(kFlagRootPlaceholder, true);
    auto* picture = new ZPicture();
    ZBitmap b(width, height);
    b.Fill(ZColor(0x20, 0x40, 0x60));
    picture->SetBitmap(b);
    variants.Insert(0, picture, true);
    editor.background = &variants;
    editor.referenceSize = ZPoint(width, height);
  }
  // The order of these members matters: the editor is declared last, so it is destroyed first,
  // while the root it hangs on and the image set it points to still exist.
  ZControl root{nullptr, ZString()};
  ZImageSet variants;
  CountingEditor editor;
};

TEST(ZCustomEditorLayout, ControlsKeepTheirPlaceOnTheScaledPicture) {
  LayoutEditor l(2400, 1500);
  ZProbeControl* knob = new ZProbeControl(&l.editor, ZString("Knob"));
  double knobScale[2] = {1.0, 1.0};
  // Inclusive edges: the knob is 299 - 100 + 1 = 200 wide and 99 - 40 + 1 = 60 high on the
  // reference picture. At 1200 / 2400 = 0.5 that gives position 50, 20 and size 100 x 30.
  l.editor.placements.Append(ZEditorPlacement{knob, &knobScale[0], &knobScale[1], 100, 40, 299, 99});
  l.editor.size = ZPoint(1200, 750);
  l.editor.ComputeGeometry();
  EXPECT_EQ(l.editor.layoutScale[0], 0.5);
  EXPECT_EQ(knob->pos, ZPoint(50, 20));
  EXPECT_EQ(knob->size, ZPoint(100, 30));
  EXPECT_EQ(knobScale[0], 0.5);
  EXPECT_EQ(knobScale[1], 0.5);
  EXPECT_EQ(l.editor.content, ZRect(0, 0, 1199, 749));
  uint8_t directions = 0;
  l.editor.GetResizable(directions);
  EXPECT_EQ(directions, 3);
  EXPECT_EQ(l.editor.GetResizeBorderWidth(), 12);  // the default 24
  l.editor.resizeBorder = 8;
  EXPECT_EQ(l.editor.GetResizeBorderWidth(), 4);
  // Rounding ties to even: 8 x 0.3125 = 2.5 gives 2.
  l.editor.size = ZPoint(750, 469);
  l.editor.ComputeGeometry();
  EXPECT_EQ(l.editor.GetResizeBorderWidth(), 2);
}

TEST(ZCustomEditorLayout, SizeProposalsKeepTheBackgroundsAspectRatio) {
  struct Case {
    int32_t referenceWidth, referenceHeight, width, height, expectedWidth, expectedHeight;
  };
  // A landscape picture keeps the proposed width and a portrait one the proposed height. The third
  // case shows the rounding down: 1161 * 1600 / 2320 = 800.69 becomes 800. The last has no
  // reference size, so the proposal stands.
  for (const Case& c : {Case{2400, 1500, 1000, 1000, 1000, 625}, Case{1000, 2000, 1000, 1000, 500, 1000},
                        Case{2320, 1600, 1161, 300, 1161, 800}, Case{0, 0, 1000, 1000, 1000, 1000}}) {
    ZControl root(nullptr, ZString());
    root.SetFlag(kFlagRootPlaceholder, true);
    CountingEditor editor(&root, ZString("Editor"), nullptr, false);
    editor.referenceSize = ZPoint(c.referenceWidth, c.referenceHeight);
    int32_t w = c.width, h = c.height;
    editor.AdjustSize(w, h);
    EXPECT_EQ(w, c.expectedWidth) << c.referenceWidth << "x" << c.referenceHeight;
    EXPECT_EQ(h, c.expectedHeight) << c.referenceWidth << "x" << c.referenceHeight;
  }
}

// Every resize proposal (a border drag, a host's) keeps the picture's aspect and the
// build's minimum; fitting into a frame takes the largest such size inside it.
TEST(ZCustomEditorLayout, EveryResizeProposalKeepsTheAspectAndTheMinimum) {
  struct Case {
    int32_t width, height, constrainedWidth, constrainedHeight, fittedWidth, fittedHeight;
  };
  // A 2320 x 1600 picture, the minimum half of the first size 1160 x 800.
  for (const Case& c : {Case{1740, 800, 1740, 1200, 1160, 800}, Case{1740, 1300, 1740, 1200, 1740, 1200},
                        Case{2000, 1200, 2000, 1379, 1740, 1200}, Case{100, 100, 580, 400, 580, 400},
                        Case{581, 100, 581, 400, 581, 400}, Case{1160, 2000, 1160, 800, 1160, 800}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ZControl root(nullptr, ZString());
    root.SetFlag(kFlagRootPlaceholder, true);
    CountingEditor editor(&root, ZString("Editor"), nullptr, false);
    editor.referenceSize = ZPoint(2320, 1600);
    editor.minSize = ZPoint(580, 400);
    int32_t w = c.width, h = c.height;
    editor.ConstrainWindowSize(w, h);
    EXPECT_EQ(w, c.constrainedWidth);
    EXPECT_EQ(h, c.constrainedHeight);
    // ConstrainWindowSize changed both values in place, so the proposal is restored before
    // fitting.
    w = c.width;
    h = c.height;
    editor.FitWindowSize(w, h);
    EXPECT_EQ(w, c.fittedWidth);
    EXPECT_EQ(h, c.fittedHeight);
  }
}

TEST(ZCustomEditorLayout, SavedSizeFollowsEveryGeometryAndAFixedEditorForcesItsSize) {
  CustomPlugin plugin;
  LayoutEditor l(2320, 1600, &plugin);
  // The picture's aspect would give a height of 689 here. The saved 690 shows that ComputeGeometry
  // takes the size as it is and leaves the aspect to the resize path.
  l.editor.size = ZPoint(1000, 690);
  l.editor.ComputeGeometry();
  EXPECT_EQ(plugin.GetEditorWidth(), 1000);
  EXPECT_EQ(plugin.GetEditorHeight(), 690);
  plugin.SetEditorResizable(false);
  // Half of the 2320 x 1600 reference is the 1160 x 800 that replaces the given 700 x 500.
  l.editor.scale[0] = l.editor.scale[1] = 0.5;
  l.editor.size = ZPoint(700, 500);
  l.editor.ComputeGeometry();
  // The size it was given is saved, then the editor takes its own.
  EXPECT_EQ(plugin.GetEditorWidth(), 700);
  EXPECT_EQ(l.editor.size, ZPoint(1160, 800));
  EXPECT_EQ(l.editor.layoutScale[0], 0.5);
  // This second pass starts from the forced size, so that is what gets saved now.
  l.editor.ComputeGeometry();
  EXPECT_EQ(plugin.GetEditorWidth(), 1160);
  EXPECT_EQ(plugin.GetEditorHeight(), 800);
}

TEST(ZCustomEditorLayout, BottomStretchBandFollowsTheVariantsHeight) {
  EXPECT_EQ(ZCustomEditorWindow::BottomBand(20, 750, 1500), 10);
  EXPECT_EQ(ZCustomEditorWindow::BottomBand(20, 1500, 1500), 20);
  // 1 * 750 / 1500 would be 0 in integers; a requested band keeps at least one row.
  EXPECT_EQ(ZCustomEditorWindow::BottomBand(1, 750, 1500), 1);
  EXPECT_EQ(ZCustomEditorWindow::BottomBand(0, 750, 1500), 0);
  EXPECT_EQ(ZCustomEditorWindow::BottomBand(-3, 750, 1500), 0);
}

// Within the drawer's rounding (one or two steps per channel).
bool Near(uint32_t a, uint32_t b) {
  // Compares the four bytes one at a time, alpha included, so a difference in one channel cannot
  // carry into the next.
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int32_t(a >> shift & 255u) - int32_t(b >> shift & 255u)) > 2) return false;
  return true;
}

// A 4 x 2 picture: red top row, blue bottom row, drawn into an 8 x 8 bitmap (4 rows tall
// at that width).
TEST(ZCustomEditorLayout, BelowTheScaledPictureTheLastRowsStretchOrTheBottomColourFills) {
  ZBitmap picture(4, 2);
  picture.FillRect(ZRect(0, 0, 3, 0), ZColor(255, 0, 0));
  picture.FillRect(ZRect(0, 1, 3, 1), ZColor(0, 0, 255));
  struct Case {
    int32_t band;
    uint32_t bottom, expectedBelow;
  };
  // In order: a one-row band repeats the blue bottom row, no band lets the opaque green fill, and
  // a fully transparent colour leaves the white target untouched.
  for (const Case& c : {Case{1, 0xFF00FF00u, 0xFF0000FFu}, Case{0, 0xFF00FF00u, 0xFF00FF00u},
                        Case{0, 0x00000000u, 0xFFFFFFFFu}}) {
    ZBitmap target(8, 8);
    target.Fill(ZColor(255, 255, 255));
    ZDrawerToZBitmap drawer(&target);
    ZCustomEditorWindow::StretchBltWithBottomFill(drawer, ZRect(0, 0, 7, 7), &picture, c.band, c.bottom, 255, 12);
    EXPECT_PRED2(Near, *target.PixelAt(3, 0), 0xFFFF0000u) << c.band;
    // Row 3 is the last of the four picture rows, so it is blue in each case; rows 4 to 7 lie
    // below the picture and differ.
    EXPECT_PRED2(Near, *target.PixelAt(3, 3), 0xFF0000FFu) << c.band;
    for (int32_t y = 4; y < 8; ++y) EXPECT_PRED2(Near, *target.PixelAt(5, y), c.expectedBelow) << c.band << " row " << y;
  }
}

TEST(ZCustomEditorLayout, PaintsOpaqueBlackWithoutABackgroundAndThePictureWithOne) {
  ZControl root(nullptr, ZString());
  root.SetFlag(kFlagRootPlaceholder, true);
  CountingEditor editor(&root, ZString("Editor"), nullptr, false);
  editor.size = ZPoint(16, 10);
  ZBitmap target(16, 10);
  target.Fill(ZColor(255, 255, 255));
  ZDrawerToZBitmap inner(&target);
  ZControlDrawer drawer(&inner, &editor);
  // No geometry pass is needed here: without a background, Paint uses only the window's size and
  // returns before it reads the content rectangle.
  editor.Paint(drawer);
  EXPECT_EQ(*target.PixelAt(0, 0), 0xFF000000u);
  EXPECT_EQ(*target.PixelAt(15, 9), 0xFF000000u);

  LayoutEditor l(32, 20);
  l.editor.size = ZPoint(16, 10);
  // Sets the content rectangle and scale that Paint relies on once there is a background.
  l.editor.ComputeGeometry();
  // Wipes the black left by the first half, so the next check can pass only on newly painted
  // pixels.
  target.Fill(ZColor(255, 255, 255));
  ZControlDrawer drawer2(&inner, &l.editor);
  l.editor.Paint(drawer2);
  EXPECT_PRED2(Near, *target.PixelAt(8, 5), 0xFF204060u);
}

// Records the programs started instead of starting them.
class StartRecorder final : public ZProcess {
public:
  // Installing returns the launcher that was active before, and the destructor puts it back, so
  // the replacement lasts only as long as this object.
  StartRecorder() : previous_(ZProcess::Install(this)) {}
  ~StartRecorder() override { ZProcess::Install(previous_); }
  int Start(const ZProcessStart& start) override {
    // Program and arguments are joined with a bar, so one string comparison covers the whole
    // command.
    std::string line = ZPlatformUtf16ToUtf8(start.program);
    for (const std::u16string& a : start.arguments) line += "|" + ZPlatformUtf16ToUtf8(a);
    lines.push_back(line);
    return 0;
  }
  std::vector<std::string> lines;

private:
  ZProcess* previous_;
};

TEST(ZCustomEditorWeb, TheWwwButtonOpensTheDefinitionsAddressAndNothingWithoutOne) {
  struct Case {
    const char* attribute;  // null: none
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"https://example.com/sorvelin", {"xdg-open|https://example.com/sorvelin"}},
      {nullptr, {}},
      {"javascript:alert(1)", {}},
  };
  for (const Case& c : cases) {
    CustomPlugin plugin;
    ZPluginDefinition definition;
    if (c.attribute) definition.SetAttribute(ZHashedString("www"), ZVariant::FromString(ZString(c.attribute)));
    plugin.SetPluginDefinition(&definition);
    ZControl root(nullptr, ZString());
    root.SetFlag(kFlagRootPlaceholder, true);
    CountingEditor editor(&root, ZString("Editor"), &plugin, false);
    StartRecorder recorder;
    editor.OnWeb({nullptr, &editor, 0});
    EXPECT_EQ(recorder.lines, c.expected) << (c.attribute ? c.attribute : "(none)");
    // The definition is declared after the plug-in and is destroyed before it, so the plug-in must
    // drop its pointer first.
    plugin.SetPluginDefinition(nullptr);
  }
}

} // namespace

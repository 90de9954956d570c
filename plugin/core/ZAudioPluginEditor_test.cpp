/*
 * Leads a plug-in's editor window through building, sizing, opening, timer ticks, failures and
 * teardown on a headless window system. EditorPlugin supplies a counted window and counts its own
 * hooks, so a doubled build, a leaked window or an unwanted update shows as a wrong number.
 * TestStyle gives the scale of 1.25 that stored sizes are multiplied by, and the headless service
 * gives the work area that limits them. Creating the window and opening the editor are separate
 * steps: the operations on an open editor need both the window and the shared editorOpen flag.
 */
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/analysis/ZSpectrumDisplay.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/editor/ZPluginEditorWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A style whose per-window lookup can be made to fail once.
class TestStyle : public ZStyle {
public:
  ZStyle* GetStyleForWindow(ZControl* window) override {
    if (throwOnLookup) {
      // Cleared before the throw, so just one lookup fails and the next CreateEditor can succeed.
      throwOnLookup = false;
      throw std::runtime_error("style lookup");
    }
    return ZStyle::GetStyleForWindow(window);
  }
  bool throwOnLookup = false;
};

// Lives outside the window class because tests read it after the window is gone.
int windowsAlive = 0;

class CountedEditorWindow : public ZPluginEditorWindow {
public:
  CountedEditorWindow(ZControl* parent, const ZString& id, ZAudioPlugin* plugin)
      : ZPluginEditorWindow(parent, id, plugin) {
    ++windowsAlive;
  }
  ~CountedEditorWindow() override { --windowsAlive; }
  // Counts and passes on, so the window still behaves as usual.
  void Invalidate() override {
    ++invalidations;
    ZPluginEditorWindow::Invalidate();
  }
  int invalidations = 0;
};

class EditorPlugin : public ZAudioPlugin {
public:
  EditorPlugin() : ZAudioPlugin(ZString("Echo")) {}
  bool HasEditor() override { return hasEditor; }
  ZPluginEditorWindow* CreateEditorWindow(ZControl* parent, const ZString& id) override {
    // Counted before a possible throw: windowsMade is the number of attempts, not of windows that
    // came to be.
    ++windowsMade;
    if (failWith == 1) throw ZException("no editor today");
    if (failWith == 2) throw std::runtime_error("broken");
    lastId = id;
    return new CountedEditorWindow(parent, id, this);
  }
  void ProcessUpdate() override {
    ++updates;
    ZAudioPlugin::ProcessUpdate();
  }
  // Counts the call and does nothing else.
  void EditorClosing() override { ++closings; }
  // Runs inside SetupGUI, at the moment when the layout mark should be lifted, and notes its
  // state. The optional throw tests that the mark comes back on the error path too.
  void SetupGUIDone() override {
    readyDuringSetup = GetEditorWindow() && GetEditorWindow()->HasFlag(kFlagLayoutReady);
    if (throwInSetup) throw ZException("set-up failed");
  }
  // The cast holds because CreateEditorWindow above makes no other window type; without a window
  // the result is null.
  CountedEditorWindow* Window() { return static_cast<CountedEditorWindow*>(GetEditorWindow()); }

  bool hasEditor = true;
  int failWith = 0;
  int windowsMade = 0;
  int updates = 0;
  int closings = 0;
  // Starts as true, so reading false after SetupGUI also proves that the hook ran.
  bool readyDuringSetup = true;
  bool throwInSetup = false;
  ZString lastId;
};

class ZAudioPluginEditorTest : public ZGUITest {
protected:
  void SetUp() override {
    // Comes first, because the module used below belongs to the base fixture.
    ZGUITest::SetUp();
    headlessService = new ZHeadlessWindowSystem;
    style = new TestStyle;
    style->Scale = 1.25;
    module->InitGUI(nullptr, style, headlessService);
    // Keeps FinishEditorWindow from calling EnsureWindowFitsTheScreen, so window sizes follow from
    // the stored size, the scale and the work area. The flag is shared by the process; TearDown
    // sets it back to 1.
    ZPluginProcessFlags::Get().allowStyleChangeToFit.store(0);
    host.LinkPlugin(&plugin);
    plugin.SetWindowsModule(module.get());
    plugin.PrepareParameters();
    windowsAlive = 0;
  }
  void TearDown() override {
    // The window hangs on the module's root control, so it has to go before the base fixture takes
    // the GUI down.
    plugin.DestroyPluginWindow();
    ZPluginProcessFlags::Get().allowStyleChangeToFit.store(1);
    ZGUITest::TearDown();
  }
  // The edges of a ZRect are inclusive: a width of 1280 runs from 0 to 1279.
  void SetWorkArea(int32_t width, int32_t height) { headlessService->workArea = ZRect(0, 0, width - 1, height - 1); }

  // Collects what the guard around CreateEditor reports, which separates a quiet failure from a
  // reported one.
  ZReportRecorder reports;
  TestStyle* style = nullptr;
  ZRecordingHost host;
  EditorPlugin plugin;
};

TEST_F(ZAudioPluginEditorTest, CreateEditorBuildsOneConfiguredWindow) {
  plugin.SetEditorSize(800, 500);
  EXPECT_TRUE(plugin.CreateEditor());
  // The second call finds the window and returns true without building another.
  EXPECT_TRUE(plugin.CreateEditor());
  EXPECT_EQ(plugin.windowsMade, 1);
  EXPECT_EQ(windowsAlive, 1);
  ZPluginEditorWindow* w = plugin.GetEditorWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(plugin.lastId, ZString("Echo"));
  EXPECT_EQ(w->controlType, 2);
  EXPECT_FALSE(w->HasFlag(kFlagAutoSaveState));
  EXPECT_FALSE(w->HasFlag(kFlagSaveWindowPos));
  EXPECT_FALSE(w->HasFlag(kFlagCloseOnEscape));
  EXPECT_EQ(w->captionButtons, 0x08);
  // 800 and 500 times the scale of 1.25.
  EXPECT_EQ(w->size, ZPoint(1000, 625));
  // Creating alone does not open the editor; SetEditorOpen does that.
  EXPECT_FALSE(plugin.GetSharedContext().editorOpen.load());
}

TEST_F(ZAudioPluginEditorTest, WithoutAnEditorNothingIsBuilt) {
  plugin.hasEditor = false;
  EXPECT_FALSE(plugin.CreateEditor());
  EXPECT_EQ(plugin.windowsMade, 0);
  EXPECT_EQ(plugin.GetEditorWindow(), nullptr);
}

TEST_F(ZAudioPluginEditorTest, TheStoredSizeIsScaledAndLimitedToTheWorkArea) {
  struct Case {
    int32_t width, height;        // stored
    int32_t areaW, areaH;         // work area
    bool keepMinimum;
    int32_t minW, minH;
    ZPoint expected;
  };
  // The steps are scale, minimum, work area. In the third case 1000 x 625 is raised to 1100 x 700,
  // then the height is cut to 600, so the work area wins over the minimum. The fourth ignores the
  // minimum because keepMinimum is false. In the last, 2000000000 times 1.25 exceeds int32, which
  // is why the size is computed as double before it is limited.
  const Case cases[] = {
      {800, 500, 1280, 1024, false, 0, 0, {1000, 625}},
      {800, 500, 1280, 600, false, 0, 0, {1000, 600}},
      {800, 500, 1280, 600, true, 1100, 700, {1100, 600}},
      {800, 500, 1280, 1024, false, 1100, 700, {1000, 625}},
      // A stored size from a state chunk: no overflow, the work area.
      {2000000000, 2000000000, 1280, 600, false, 0, 0, {1280, 600}},
  };
  // A stored size of zero makes the ResizeEditor call inside CreateEditor return early, so the
  // window is built without being sized.
  plugin.SetEditorSize(0, 0);
  ASSERT_TRUE(plugin.CreateEditor());
  ZPluginEditorWindow* w = plugin.GetEditorWindow();
  for (const Case& c : cases) {
    // A size that no case expects, so a call that changed nothing would fail.
    w->size = ZPoint(300, 200);
    w->minSize = ZPoint(c.minW, c.minH);
    SetWorkArea(c.areaW, c.areaH);
    plugin.SetEditorSize(c.width, c.height);
    plugin.SetEditorResizePending(true);
    plugin.ResizeEditor(c.keepMinimum);
    EXPECT_EQ(w->size, c.expected) << c.width << " x " << c.height << " keep " << c.keepMinimum;
    EXPECT_FALSE(plugin.IsEditorResizePending());
    // The old layout does not fit the new size, so ResizeEditor takes the mark away.
    EXPECT_FALSE(w->HasFlag(kFlagLaidOut));
  }
}

TEST_F(ZAudioPluginEditorTest, AStoredSizeBelowOneChangesNothing) {
  ASSERT_TRUE(plugin.CreateEditor());
  ZPluginEditorWindow* w = plugin.GetEditorWindow();
  // One side below one is enough to stop the resize, and the early return leaves the pending mark
  // standing.
  for (ZPoint stored : {ZPoint(0, 500), ZPoint(800, 0), ZPoint(-5, -5)}) {
    w->size = ZPoint(321, 123);
    plugin.SetEditorSize(stored.x, stored.y);
    plugin.SetEditorResizePending(true);
    plugin.ResizeEditor(true);
    EXPECT_EQ(w->size, ZPoint(321, 123));
    EXPECT_TRUE(plugin.IsEditorResizePending());
  }
}

TEST_F(ZAudioPluginEditorTest, AZExceptionFailsQuietlyOtherExceptionsAreReported) {
  plugin.failWith = 1;
  EXPECT_FALSE(plugin.CreateEditor());
  EXPECT_EQ(reports.Count(), 0u);
  // Both kinds of exception make CreateEditor return false; the guard reports this one and stays
  // quiet about a ZException.
  plugin.failWith = 2;
  EXPECT_FALSE(plugin.CreateEditor());
  ASSERT_EQ(reports.Count(), 1u);
  EXPECT_EQ(reports.Reports()[0], u"SYSTEM EXCEPTION! ZAudioPlugin::CreateEditor");
  EXPECT_EQ(plugin.GetEditorWindow(), nullptr);
  plugin.failWith = 0;
  EXPECT_TRUE(plugin.CreateEditor());
  // Two failed attempts and the successful one.
  EXPECT_EQ(plugin.windowsMade, 3);
}

TEST_F(ZAudioPluginEditorTest, AFailureAfterTheWindowWasBuiltDestroysIt) {
  // A usable size is needed here: with one below 1, ResizeEditor would return before it asks the
  // style for a scale.
  plugin.SetEditorSize(800, 500);
  style->throwOnLookup = true;
  EXPECT_FALSE(plugin.CreateEditor());
  EXPECT_EQ(reports.Count(), 1u);
  // CreateEditor destroys the window when a later step fails. Otherwise its first check would find
  // the leftover and return true.
  EXPECT_EQ(plugin.GetEditorWindow(), nullptr);
  EXPECT_EQ(windowsAlive, 0);
  // The next call builds afresh instead of answering for the half-built window.
  EXPECT_TRUE(plugin.CreateEditor());
  EXPECT_EQ(plugin.windowsMade, 2);
  EXPECT_EQ(plugin.GetEditorWindow()->size, ZPoint(1000, 625));
}

TEST_F(ZAudioPluginEditorTest, OnlyATopLevelPluginAsksForTheScreenFit) {
  module->screenFitOption = true;
  EditorPlugin child;
  // The child gets the module itself, so its parent alone is the reason why no screen fit is
  // requested.
  child.SetWindowsModule(module.get());
  child.SetParent(&plugin);
  ASSERT_TRUE(child.CreateEditor());
  EXPECT_EQ(module->screenFitRequest, 0);
  // The child is a local, so its window and its tie to the parent end before the object does.
  child.DestroyPluginWindow();
  child.SetParent(nullptr);
  ASSERT_TRUE(plugin.CreateEditor());
  EXPECT_EQ(module->screenFitRequest, 1);
}

TEST_F(ZAudioPluginEditorTest, EachNewSizeReachesTheHostOnce) {
  ASSERT_TRUE(plugin.CreateEditor());
  ZPluginEditorWindow* w = plugin.GetEditorWindow();
  // Drops the calls made while the window was created, so the list below holds those of the three
  // changes.
  host.Forget();
  w->OnPositionChanged(0, 0, 900, 600);
  // Moves the window without changing its size, so the host hears nothing. The next call differs
  // by one pixel in height and is reported.
  w->OnPositionChanged(10, 10, 900, 600);
  w->OnPositionChanged(0, 0, 900, 601);
  EXPECT_EQ(host.Calls(), (std::vector<ZRecordingHost::Call>{{"resize", 900, 600.0}, {"resize", 900, 601.0}}));
  EXPECT_EQ(w->GetLastReportedWidth(), 900);
  EXPECT_EQ(w->GetLastReportedHeight(), 601);
}

TEST_F(ZAudioPluginEditorTest, OnlyAHostNamedReasonTurnsKeyboardInputOff) {
  struct Case {
    const char16_t* product;
    bool off;
  };
  // The match ignores case and the accent and accepts further text after the name; a text cut
  // short, an empty one and another product leave the setting on.
  const Case cases[] = {{u"Reason", true},     {u"REASON 12", true}, {u"Reasonable", true},
                        {u"R\u00e9ason", true}, {u"Re", false},      {u"", false},
                        {u"Bitwig Studio", false}};
  std::atomic<bool>& setting = ZGlobalGUISettings::Get().enablePluginKeyboardInput;
  // The setting is shared by the process, so it is saved here and put back after the loop.
  const bool before = setting.load();
  for (const Case& c : cases) {
    // Turned on before each window, because a case that switched it off would otherwise decide the
    // next one. Building the window is what applies the check.
    setting.store(true);
    host.SetHostProductText(ZString(c.product));
    ZPluginEditorWindow w(module->GetRootControl(), ZString("Editor"), &plugin);
    EXPECT_EQ(setting.load(), !c.off) << std::u16string(c.product).size();
  }
  setting.store(before);
}

TEST_F(ZAudioPluginEditorTest, ClosingANeverRealisedWindowOnlyClearsTheFlag) {
  ASSERT_TRUE(plugin.CreateEditor());
  plugin.SetEditorOpen(true);
  EXPECT_TRUE(plugin.GetSharedContext().editorOpen.load());
  // The flag is stored before the check for a native window. There is none here, so the call ends
  // early and EditorClosing is not run.
  plugin.SetEditorOpen(false);
  EXPECT_FALSE(plugin.GetSharedContext().editorOpen.load());
  EXPECT_EQ(plugin.closings, 0);
  EXPECT_NE(plugin.GetEditorWindow(), nullptr);
  // Out of order: closing without any window.
  plugin.DestroyPluginWindow();
  // These three calls find no window and must return without touching one.
  plugin.SetEditorOpen(false);
  plugin.ResizeEditor(true);
  plugin.OpenEditorWindow(false);
}

TEST_F(ZAudioPluginEditorTest, EditorOperationsActOnlyWhileAWindowIsOpen) {
  struct Case {
    bool window, open;
  };
  // Covers the four combinations of window and flag; the operations may act in the last one alone.
  for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    plugin.DestroyPluginWindow();
    plugin.SetEditorSize(400, 200);
    if (c.window) {
      ASSERT_TRUE(plugin.CreateEditor());
    }
    plugin.GetSharedContext().editorOpen.store(c.open);
    CountedEditorWindow* w = plugin.Window();
    // A small starting size makes the resize visible: 400 x 200 scaled by 1.25 is 500 x 250.
    if (w) w->size = ZPoint(10, 10);
    const int updates = plugin.updates;
    const int invalidations = w ? w->invalidations : 0;
    plugin.ProcessUpdateIfEditor();
    plugin.SetEditorResizePending(true);
    plugin.ApplyPendingEditorResize();
    plugin.RefreshEditorValues();
    const bool acts = c.window && c.open;
    EXPECT_EQ(plugin.updates - updates, acts ? 1 : 0) << c.window << c.open;
    // An operation that was held back leaves the resize pending, so it can be done once the editor
    // is open.
    EXPECT_EQ(plugin.IsEditorResizePending(), !acts);
    if (w != nullptr) {
      EXPECT_EQ(w->size, acts ? ZPoint(500, 250) : ZPoint(10, 10));
      EXPECT_EQ(w->invalidations > invalidations, acts);
    }
  }
}

TEST_F(ZAudioPluginEditorTest, TheGUITimerDrivesTheUpdateUntilTheWindowIsDestroyed) {
  ASSERT_TRUE(plugin.CreateEditor());
  plugin.GetSharedContext().editorOpen.store(true);
  Gui()->GetTimer().Fire();
  EXPECT_EQ(plugin.updates, 1);
  plugin.DestroyPluginWindow();
  EXPECT_EQ(windowsAlive, 0);
  // The timer outlives the window; a tick after the teardown must not reach the plug-in's update.
  Gui()->GetTimer().Fire();
  EXPECT_EQ(plugin.updates, 1);
  EXPECT_TRUE(plugin.CreateEditor());
  EXPECT_EQ(plugin.windowsMade, 2);
  // The test does not set editorOpen again after the rebuild, and the new window's tick still
  // drives the update.
  Gui()->GetTimer().Fire();
  EXPECT_EQ(plugin.updates, 2);
}

TEST_F(ZAudioPluginEditorTest, SetupGUILiftsTheReadyMarkAndPutsItBack) {
  ASSERT_TRUE(plugin.CreateEditor());
  ZPluginEditorWindow* w = plugin.GetEditorWindow();
  // Set explicitly, so the restored value can be told from one that was merely left lifted.
  w->SetFlag(kFlagLayoutReady, true);
  plugin.SetupGUI();
  EXPECT_FALSE(plugin.readyDuringSetup);
  EXPECT_TRUE(w->HasFlag(kFlagLayoutReady));
  plugin.throwInSetup = true;
  // The exception reaches the caller, but the mark is put back first; a window left without it
  // would ignore Refresh.
  EXPECT_THROW(plugin.SetupGUI(), ZException);
  EXPECT_TRUE(w->HasFlag(kFlagLayoutReady));
}

TEST_F(ZAudioPluginEditorTest, DestroyingTheContentsClearsTheDisplays) {
  // Static, because the member functions of a local class cannot use automatic variables of the
  // enclosing function.
  static int displaysAlive = 0;
  struct Display : ZSpectrumDisplay {
    Display() { ++displaysAlive; }
    ~Display() override { --displaysAlive; }
    void Feed(const float*, int32_t) override {}
  };
  ZPluginDefinition definition;
  plugin.SetPluginDefinition(&definition);
  definition.displaysActive.store(true);
  for (int32_t slot = 0; slot < 16; ++slot) {
    definition.analyzers[slot] = new ZSpectrumAnalyzer;
    definition.spectrumDisplays[slot] = new Display;
  }
  // The panel stands on the stack: DestroyEditorContents forgets its pointer but does not delete
  // it, unlike the displays, which the definition owns.
  ZControl panel(module->GetRootControl(), ZString("Panel"));
  plugin.SetModulationPanelWindow(&panel);
  plugin.DestroyEditorContents();
  EXPECT_FALSE(definition.displaysActive.load());
  EXPECT_EQ(displaysAlive, 0);
  for (int32_t slot = 0; slot < 16; ++slot) {
    EXPECT_EQ(definition.analyzers[slot], nullptr);
    EXPECT_EQ(definition.spectrumDisplays[slot], nullptr);
  }
  EXPECT_EQ(plugin.GetModulationPanelWindow(), nullptr);
  // The closing hook runs although no editor window was ever created here.
  EXPECT_EQ(plugin.closings, 1);
  // definition is a local and dies before the fixture's plug-in, so it is detached first.
  plugin.SetPluginDefinition(nullptr);
}

} // namespace

// The product's windows drawn by both drawers: the editor at 100, 150 and 200 %, again
// after a knob, a switch, the A/B slot and the meters changed (so the repaint of dirty
// rectangles is compared too) and after its other windows closed, its main menu, the
// preset browser and the type-in dialog, each painted by the software drawer and through
// the OpenGL drawer with the GPU setting 1 (the kept frame buffer) and 2 (direct), read
// back from the X server (XGetImage) and compared per control rectangle (every control,
// menu row and dialog control) on 4 x 4 block means with the agreement scene's limits
// (ZDrawerAgreement). The editor behind an open menu or dialog carries the OpenGL
// drawer's veil by design and is not compared then.
//
// The windows need a screen larger than the test servers' (the editor at 200 % is 2320 x
// 1600): each case runs again in a child process on a private Xvfb of its own.
// The test servers' OpenGL is Mesa's llvmpipe: this proves the drawer's logic (what it
// draws where, with which texture coordinates, clip and blending), not a GPU driver's
// rasterising (its smoothing and blending precision).
#include "product/CustomPlugin.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/files/ZStandardDialogs.h"
#include "library/gui/opengl/testing/ZOpenGLTestWindow.h"
#include "library/gui/templates/ZImageButton.h"
#include "library/gui/templates/ZTemplateKnob.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZNativeWindow.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/platform/x11/testing/ZX11PrivateServer.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "plugin/editor/ZCustomPresetDisplay.h"
#include "plugin/editor/ZCustomSwitch.h"
#include "plugin/editor/ZEditorMainMenu.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/ZPluginFactory.h"
#include "product/ZProductModule.h"
#include "product/testing/ZProductEditorTesting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace ZDrawerAgreement;

// Set in the child process that runs a case on the private server.
constexpr const char* kChildVariable = "SORVELIN_EDITOR_DRAWERS_SERVER";

// Runs the current test again in a child process whose display is a private Xvfb large
// enough for the editor at 200 % and its other windows; true in that child (the test goes
// on), false in the parent once the child ended (its result is the test's).
bool RunOnLargeServer() {
  if (std::getenv(kChildVariable)) return true;
  ZX11PrivateServer server;
  if (!server.Start({"-screen", "0", "2600x1720x24"})) {
    if (std::getenv("SORVELIN_NO_SKIPS")) {
      ADD_FAILURE() << server.Error();
    } else {
      [&] { GTEST_SKIP() << server.Error(); }();
    }
    return false;
  }
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::string self = "/proc/self/exe";
  std::vector<char*> argv = {self.data(), filter.data(), nullptr};
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    const std::string v(*e);
    if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("XAUTHORITY=", 0) != 0 && v.rfind("LP_NUM_THREADS=", 0) != 0)
      variables.push_back(v);
  }
  variables.push_back("DISPLAY=" + server.Name());
  variables.push_back(std::string(kChildVariable) + "=1");
  // Software OpenGL's worker threads outlive the test at exit (tools/testing/own_x_server.sh).
  variables.push_back("LP_NUM_THREADS=0");
  std::vector<char*> env;
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0) {
    ADD_FAILURE() << "the child process could not be started";
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the case failed on the private server";
  return false;
}

// A rectangle of a window that is compared, with its limit on the 4 x 4 block means.
struct Region {
  std::string name;
  ZRect rect;
  int32_t limit;
};

// One window as the server shows it, and its regions.
struct Capture {
  std::string what;
  ZBitmap pixels;
  std::vector<Region> regions;
};

// What a paint of the windows left out of the OpenGL window only, to show the comparison
// finds it.
enum class Omission { kNone, kKnob, kValueText, kBackground };

// The limit of a rectangle of the editor: the agreement scene's for the pictures a control
// draws (turned, cut to an arc, or else lines, shapes and text over them), and below 200 %
// at least that of the background under it, a picture drawn smaller. The other windows
// draw no pictures but icons: the limit of lines and shapes.
int32_t LimitOf(const ZControl* control, bool reduced) {
  int32_t limit = kEdgeBandMean;
  if (const auto* knob = dynamic_cast<const ZTemplateKnob*>(control)) {
    if (knob->rotated.Count() > 0) limit = kTurnedBlocks;
    if (knob->arc.Count() > 0) limit = kArcBlocks;
  }
  return reduced ? std::max(limit, kReducedBlocks) : limit;
}

std::string RegionName(const ZControl* c) { return Utf8Of(c->id) + " (" + typeid(*c).name() + ")"; }

// Every shown control below `control` in window coordinates, cut to the window.
void AddControls(const ZControl* control, const ZRect& window, bool reduced, std::vector<Region>& out) {
  for (int32_t i = 0; i < control->GetChildCount(); ++i) {
    const ZControl* c = control->GetChild(i);
    if (!c->IsShown()) continue;
    const ZRect r = ZRect(c->windowPos.x, c->windowPos.y, c->windowPos.x + c->GetWidth() - 1,
                          c->windowPos.y + c->GetHeight() - 1)
                        .Intersected(window);
    if (!r.IsEmpty()) out.push_back({RegionName(c), r, LimitOf(c, reduced)});
    AddControls(c, window, reduced, out);
  }
}

// The failures of one window against its software picture: "region: worst > limit"; the
// worst block mean met under each limit is kept in `worst`.
std::vector<std::string> Compare(const Capture& software, const Capture& openGL, std::map<int32_t, int32_t>* worstAt = nullptr) {
  std::vector<std::string> failures;
  if (software.pixels.Width != openGL.pixels.Width || software.pixels.Height != openGL.pixels.Height) {
    failures.push_back(software.what + ": the windows differ in size");
    return failures;
  }
  for (const Region& r : software.regions) {
    const int32_t worst = ZWorstBlockMean(openGL.pixels, software.pixels, r.rect);
    if (worstAt) (*worstAt)[r.limit] = std::max((*worstAt)[r.limit], worst);
    if (worst > r.limit)
      failures.push_back(software.what + ", " + r.name + ": " + std::to_string(worst) + " > " + std::to_string(r.limit));
  }
  return failures;
}

// The standard dialogs with the modal loop replaced: the window is shown without a loop,
// read back and closed again (refused).
class CapturingDialogs : public ZStandardDialogs {
public:
  int32_t RunDialog(ZControl* dialog) override {
    if (show) show(dialog);
    return 2;
  }
  std::function<void(ZControl*)> show;
};

// The main menu shown without a loop and read back; nothing is chosen.
class CapturingMenu : public ZEditorMainMenu {
public:
  CapturingMenu(ZCustomEditorWindow& editor, std::function<void(ZMenu&)> show)
      : ZEditorMainMenu(editor), show_(std::move(show)) {}
  int32_t RunMenu(ZMenu& menu) override {
    show_(menu);
    return -1;
  }

private:
  std::function<void(ZMenu&)> show_;
};

class CustomPluginEditorDrawersTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    child = std::getenv(kChildVariable) != nullptr;
    if (!child || ZDisplayRequiredButMissing()) return;
    roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Light.ttf", "Roboto-Medium.ttf"});
    InitGUI();
    ASSERT_TRUE(client.Open());
    ZProductModule::Install();
    previousDialogs = ZDialogHandler::Install(&dialogs);
  }
  void TearDown() override {
    if (child) ZDialogHandler::Install(previousDialogs);
    ZDrawerOpenGL::SetAvailable(false);
    ZGUITest::TearDown();
  }

  // One GUI tick as a host drives it.
  void Tick(CustomPlugin* plugin) {
    plugin->ProcessUpdateIfEditor();
    clock->Advance(Gui()->TickPeriod());
    Service()->ProcessPendingMessages();
    ZX11Display::Sync();
    Service()->ProcessPendingMessages();
  }
  // Whatever is pending painted and shown.
  void Settle(CustomPlugin* plugin) {
    for (int32_t t = 0; t < 6; ++t) Tick(plugin);
    PumpUntil([] { return false; }, 5);
  }

  Capture Read(const std::string& what, ZControl* window, std::vector<Region> regions, int32_t windowLimit) {
    Capture c;
    c.what = what;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    const ZNativeWindow* record = ZWindowSystem::FindRecord(window);
    EXPECT_TRUE(record && record->openGLDrawer.HasContext() == ZDrawerOpenGL::IsAvailable()) << what << ": another drawer";
    EXPECT_TRUE(client.ReadWindow(Service()->GetNativeHandle(window), width, height, pixels)) << what;
    c.pixels.SetSize(std::max(1, width), std::max(1, height));
    if (width > 0 && height > 0) std::copy(pixels.begin(), pixels.end(), c.pixels.Pixels);
    const ZRect all(0, 0, width - 1, height - 1);
    c.regions.push_back({"the whole window", all, windowLimit});
    for (Region& r : regions) {
      r.rect = r.rect.Intersected(all);
      if (!r.rect.IsEmpty()) c.regions.push_back(std::move(r));
    }
    return c;
  }
  // An editor drawn smaller than its pictures (reduced), or another window (no pictures).
  Capture ReadWindowWithControls(const std::string& what, ZControl* window, bool editor, bool reduced) {
    std::vector<Region> regions;
    AddControls(window, ZRect(0, 0, window->GetWidth() - 1, window->GetHeight() - 1), editor && reduced, regions);
    if (!editor)
      for (Region& r : regions) r.limit = kEdgeBandMean;
    return Read(what, window, std::move(regions), editor ? LimitOf(window, reduced) : kEdgeBandMean);
  }

  // The product's windows painted by one drawer, in order: the editor opened, changed, its
  // main menu, the preset browser, the type-in dialog, the editor after they closed.
  std::vector<Capture> Paint(int32_t percent, bool openGL, int32_t gpu, Omission omission = Omission::kNone) {
    const std::string drawer = openGL ? "opengl" + std::to_string(gpu) : "software" + std::to_string(gpu);
    SCOPED_TRACE(drawer + " at " + std::to_string(percent) + " %");
    std::vector<Capture> shots;
    ZDrawerOpenGL::SetAvailable(openGL);
    ZGlobalGUISettings::Get().enable = gpu;
    auto host = std::make_unique<ZRecordingHost>();
    auto* plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    host->AttachPlugin(plugin, ZString("Sorvelin"), nullptr);
    host->SetSampleRate(48000.0);
    host->SetBlockSize(512);
    host->SetChannelCounts(2, 2);
    plugin->optionSleepOnSilence.store(false);
    plugin->SetWindowsModule(module.get());
    const int32_t width = 1160 * percent / 100, height = 800 * percent / 100;
    plugin->SetEditorSize(width, height);
    const uint64_t parent = client.CreateWindow(width, height, true);
    struct Close {
      CustomPlugin* plugin;
      std::unique_ptr<ZRecordingHost>& host;
      ZX11TestClient& client;
      uint64_t parent;
      ~Close() {
        plugin->SetEditorOpen(false);
        plugin->DestroyPluginWindow();
        host.reset();
        client.DestroyWindow(parent);
      }
    } close{plugin, host, client, parent};
    if (!plugin->CreateEditor()) {
      ADD_FAILURE() << "no editor";
      return shots;
    }
    auto* editor = static_cast<ZCustomEditorWindow*>(plugin->GetEditorWindow());
    // The analyzers' curves have pens 2 pixels wide, which the software drawer draws one
    // pixel wide (the agreement scene compares OpenGL's wide lines with the ideal picture):
    // they are left out of both drawers' pictures.
    if (ZPluginDefinition* definition = plugin->GetPluginDefinition()) {
      ZScopedLock hold(definition->lock);
      for (ZSpectrumAnalyzer* analyzer : definition->analyzers)
        if (analyzer) {
          for (ZAnalyzerCurveItem& item : analyzer->CurveItems) item.Visible = false;
          analyzer->ComparisonItem.Visible = false;
        }
    }
    plugin->RealizeEditorWindow(false);
    editor->SetParentWindow(parent, 0);
    plugin->SetEditorOpen(true);
    EXPECT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(editor)); }));
    Settle(plugin);
    EXPECT_EQ(editor->GetWidth(), width);
    EXPECT_EQ(editor->GetHeight(), height);
    const ZNativeWindow* record = ZWindowSystem::FindRecord(editor);
    EXPECT_TRUE(record && record->openGLDrawer.HasContext() == openGL) << Utf8Of(record->openGLDrawer.GetErrorText());
    if (openGL) {
      EXPECT_EQ(record->openGLDrawer.HasFrameBuffer(), gpu == 1);
    }
    const auto save = [&](const Capture& c) {
      ZSaveTestPicture(c.pixels, "drawers_" + std::to_string(percent) + "_" + drawer + "_" + c.what);
    };
    const auto take = [&](const std::string& what) {
      shots.push_back(ReadWindowWithControls(what, editor, true, percent < 200));
      save(shots.back());
    };

    // Left out of the OpenGL window only.
    ZControl* hidden = nullptr;
    ZImageSet* background = nullptr;
    if (openGL && omission != Omission::kNone) {
      for (int32_t i = 0; i < editor->placements.Count() && !hidden; ++i) {
        ZControl* c = editor->placements[i].control;
        if (omission == Omission::kKnob && dynamic_cast<ZTemplateKnob*>(c) && !dynamic_cast<ZCustomSwitch*>(c) &&
            static_cast<ZTemplateKnob*>(c)->rotated.Count() > 0)
          hidden = c;
        if (omission == Omission::kValueText && dynamic_cast<ZImageButton*>(c)) hidden = c;
      }
      if (hidden) {
        hidden->SetFlag(kFlagVisible, false);
        plantedRegion = RegionName(hidden);
      }
      if (omission == Omission::kBackground) std::swap(background, editor->background);
      editor->Invalidate();
      Settle(plugin);
    }
    take("opened");
    if (hidden) hidden->SetFlag(kFlagVisible, true);
    if (omission == Omission::kBackground) std::swap(background, editor->background);
    if (omission != Omission::kNone) return shots;

    // A knob, a switch and the A/B slot change; audio moves the meters and analyzers.
    plugin->GetMultiParameter(19)->Value.SetValueNormalized(0.9);
    for (int32_t m = 0; m < plugin->GetMultiParameterObjectCount(); ++m) {
      ZMultiParameter& multi = *plugin->GetMultiParameter(m);
      bool toggled = false;
      for (ZControl* c : multi.EditorControls)
        if (auto* s = dynamic_cast<ZCustomSwitch*>(c); s && s->value && !s->clickOnly) toggled = true;
      if (toggled) {
        multi.Value.SetValueNormalized(multi.Value.GetNormalized() >= 0.5 ? 0.0 : 1.0);
        break;
      }
    }
    for (int32_t i = 0; i < editor->placements.Count(); ++i)
      if (ZControl* b = editor->placements[i].control; b && b->id == ZString("b")) {
        ZInputEvent e;
        e.kind = ZInputEventKind::MouseLeftDown;
        e.x = b->windowPos.x + b->GetWidth() / 2;
        e.y = b->windowPos.y + b->GetHeight() / 2;
        b->ProcessEvent(e);
        e.kind = ZInputEventKind::MouseLeftUp;
        b->ProcessEvent(e);
      }
    std::vector<float> left(512), right(512), outL(512), outR(512);
    for (int32_t block = 0; block < 6; ++block) {
      for (int32_t i = 0; i < 512; ++i)
        left[size_t(i)] = right[size_t(i)] = float(0.5 * std::sin(0.05 * double(block * 512 + i)));
      float* ins[2] = {left.data(), right.data()};
      float* outs[2] = {outL.data(), outR.data()};
      host->ProcessAudio(ins, outs, 512);
    }
    Settle(plugin);
    take("changed");

    // The main menu, open.
    CapturingMenu menu(*editor, [&](ZMenu& m) {
      m.ShowModalNoLoop();
      EXPECT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(&m)); }));
      PumpUntil([] { return false; }, 5);
      std::vector<Region> rows;
      for (int32_t i = 0; i < m.RowCount(); ++i) rows.push_back({"row " + std::to_string(i), m.GetItemRect(i), kEdgeBandMean});
      shots.push_back(Read("menu", &m, std::move(rows), kEdgeBandMean));
      save(shots.back());
      m.CancelChain();
      PumpUntil([] { return false; }, 5);
    });
    menu.Show();
    // The preset browser the preset name opens.
    for (int32_t i = 0; i < editor->placements.Count(); ++i)
      if (auto* presets = dynamic_cast<ZCustomPresetDisplay*>(editor->placements[i].control)) {
        presets->Activate(0);
        break;
      }
    if (ZControl* browser = plugin->GetPresetBrowser()) {
      EXPECT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(browser)); }));
      Settle(plugin);
      shots.push_back(ReadWindowWithControls("browser", browser, false, false));
      save(shots.back());
      browser->HideWindow();
    } else {
      ADD_FAILURE() << "no preset browser";
    }
    // The type-in dialog of the feedback knob.
    dialogs.show = [&](ZControl* dialog) {
      dialog->ShowModalNoLoop();
      EXPECT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(dialog)); }));
      PumpUntil([] { return false; }, 5);
      shots.push_back(ReadWindowWithControls("typein", dialog, false, false));
      save(shots.back());
      dialog->EndModal(2);
      PumpUntil([] { return false; }, 5);
    };
    ZValueControl* knob = ZLargestValueControl(*plugin->GetMultiParameter(19));
    EXPECT_NE(knob, nullptr);
    if (knob) knob->EditValueAsText(false);
    dialogs.show = nullptr;
    EXPECT_EQ(shots.size(), 5u);
    // The editor again, its other windows closed.
    Settle(plugin);
    take("closed");
    return shots;
  }

  // Both GPU settings through OpenGL against the software drawer at the same setting.
  void CompareAt(int32_t percent) {
    std::map<int32_t, int32_t> worstAt;
    for (int32_t gpu : {1, 2}) {
      const std::vector<Capture> software = Paint(percent, false, gpu);
      const std::vector<Capture> openGL = Paint(percent, true, gpu);
      ASSERT_EQ(openGL.size(), software.size());
      for (size_t i = 0; i < software.size(); ++i) {
        ASSERT_EQ(openGL[i].what, software[i].what);
        for (const std::string& f : Compare(software[i], openGL[i], &worstAt))
          ADD_FAILURE() << "GPU " << gpu << " at " << percent << " %: " << f;
      }
    }
    // What the limits leave to spare.
    for (const auto& [limit, worst] : worstAt)
      std::printf("%d %%: worst 4 x 4 block mean %d under the limit %d\n", percent, worst, limit);
  }

  bool child = false;
  // The region of the control the last paint left out.
  std::string plantedRegion;
  ZX11TestClient client;
  CapturingDialogs dialogs;
  ZDialogHandler* previousDialogs = nullptr;
};

TEST_F(CustomPluginEditorDrawersTest, TheWindowsAt100PercentLookTheSameThroughBothDrawers) {
  if (!RunOnLargeServer()) return;
  Z_REQUIRE_DISPLAY();
  CompareAt(100);
}

TEST_F(CustomPluginEditorDrawersTest, TheWindowsAt150PercentLookTheSameThroughBothDrawers) {
  if (!RunOnLargeServer()) return;
  Z_REQUIRE_DISPLAY();
  CompareAt(150);
}

TEST_F(CustomPluginEditorDrawersTest, TheWindowsAt200PercentLookTheSameThroughBothDrawers) {
  if (!RunOnLargeServer()) return;
  Z_REQUIRE_DISPLAY();
  CompareAt(200);
}

// The comparison finds a knob, a value text or the background's picture left out of the
// OpenGL window only (with either GPU setting), in that control's rectangle (the
// background: in the whole window's).
TEST_F(CustomPluginEditorDrawersTest, TheComparisonFindsAKnobAValueTextOrTheBackgroundLeftOut) {
  if (!RunOnLargeServer()) return;
  Z_REQUIRE_DISPLAY();
  const std::vector<Capture> software = Paint(100, false, 1);
  ASSERT_FALSE(software.empty());
  struct Case {
    Omission omission;
    const char* name;
  };
  for (const int32_t gpu : {1, 2})
  for (const Case& c : {Case{Omission::kKnob, "a knob"}, Case{Omission::kValueText, "a value text"},
                        Case{Omission::kBackground, "the background"}}) {
    SCOPED_TRACE(std::string(c.name) + ", GPU " + std::to_string(gpu));
    plantedRegion = "the whole window";
    const std::vector<Capture> openGL = Paint(100, true, gpu, c.omission);
    ASSERT_EQ(openGL.size(), 1u);
    const std::vector<std::string> failures = Compare(software[0], openGL[0]);
    bool found = false;
    for (const std::string& f : failures) found |= f.find(", " + plantedRegion + ":") != std::string::npos;
    EXPECT_TRUE(found) << failures.size() << " failures, none in " << plantedRegion;
  }
}

} // namespace

// The product's windows drawn by both drawers: the editor at 100, 150 and 200 %, again
// after a knob, a switch, the A/B slot and the meters changed (so the repaint of dirty
// rectangles is compared too) and after its other windows closed, its main menu, the
// preset browser and the type-in dialog, each painted by the software drawer once and
// through the OpenGL drawer with the GPU setting 1 (the kept frame buffer) and 2 (direct),
// read back from the X server (XGetImage) and compared pixel by pixel under the rule of
// the software drawer's operation that made each pixel (ZDrawerComparison.h: fills,
// blits, masks and text within 2 levels, gradients 5, band means around smoothed lines,
// outlines and tessellated shapes, block means only over pictures drawn smaller, turned
// or cut to an arc), in cells: each pixel belongs to the last-painted control over it
// (menu rows, the dialogs' controls). Below 200 % the editor's background picture is
// drawn smaller, which leaves its whole window to block means; so at 100 and 150 % the
// editor is compared a second time with that picture left out in both drawers. The
// editor behind an open menu or dialog carries the OpenGL drawer's veil by design and is
// not compared then.
//
// The windows need a screen larger than the test servers' (the editor at 200 % is 2320 x
// 1600): each case runs again in a child process on a private Xvfb of its own.
// The test servers' OpenGL is Mesa's llvmpipe: this proves the drawer's logic (what it
// draws where, with which texture coordinates, clip and blending), not a GPU driver's
// rasterising (its smoothing and blending precision).
#include "product/CustomPlugin.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZDrawerProxy.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZWindowPaintService.h"
#include "library/gui/files/ZStandardDialogs.h"
#include "library/gui/opengl/testing/ZDrawerComparison.h"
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
#include "plugin/editor/ZEditorAnalyzerView.h"
#include "plugin/editor/ZEditorMainMenu.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/ZPluginFactory.h"
#include "product/ZProductModule.h"
#include "product/testing/ZProductEditorTesting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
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

std::string KindOf(const ZControl* c) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(*c).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(*c).name();
  std::free(name);
  return out;
}

std::string CellName(const ZControl* c) { return Utf8Of(c->id) + " (" + KindOf(c) + ")"; }

ZRect WindowRect(const ZControl* c) {
  return ZRect(c->windowPos.x, c->windowPos.y, c->windowPos.x + c->GetWidth() - 1, c->windowPos.y + c->GetHeight() - 1);
}

// The limit the comparison on 4 x 4 block means alone gave a rectangle of the editor (the
// agreement scene's block limits for turned and arc-cut pictures, at least that of the
// background drawn smaller below 200 %, else that of edges); kept to show what the rules
// per pixel find that it passes.
int32_t BlockMeanLimitOf(const ZControl* control, bool reduced) {
  int32_t limit = kEdgeBandMean;
  if (const auto* knob = dynamic_cast<const ZTemplateKnob*>(control)) {
    if (knob->rotated.Count() > 0) limit = kTurnedBlocks;
    if (knob->arc.Count() > 0) limit = kArcBlocks;
  }
  return reduced ? std::max(limit, kReducedBlocks) : limit;
}

// One window as the server shows it, the rules of its pixels (the software drawer's) and
// its cells.
struct Capture {
  std::string what;
  ZBitmap pixels;
  std::vector<ZPixelRule> rules;
  ZCompareCells cells;
  // Each cell's rectangle and its limit on block means alone.
  std::vector<ZRect> rects;
  std::vector<int32_t> blockMeanLimits;
  std::set<std::string> textsOverBlocks;
};

// What a paint of the windows left out of the OpenGL window only, to show the comparison
// finds it.
enum class Omission { kNone, kKnob, kValueText, kBackground };

// Which windows a paint shows: all of them; the editor opened; or those the planted
// faults are in (the editor without its background below 200 %, opened at 200 %, the
// main menu and the preset browser).
enum class Shots { kAll, kOpened, kPlanted };

// Where a planted fault drew, in window coordinates, once it did.
struct Planted {
  std::string what;
  std::string shot;
  ZRect where;
  int32_t done = 0;
};

// Faults planted in the OpenGL window's painting only: a fill left out or off by 16 levels
// in each channel, a text (or its glyphs' masks) moved right by a pixel.
struct Plant {
  enum class Kind { kLeaveOutFill, kOffsetFill, kMoveText };
  Kind kind;
  // By the fill's, text's or mask's rectangle (window coordinates), the text and colour.
  std::function<bool(const ZRect&, const ZString*, ZColor)> matches;
  std::shared_ptr<Planted> record;
  void Done(const ZRect& r) {
    record->where = record->done++ == 0 ? r
                                        : ZRect(std::min(record->where.left, r.left), std::min(record->where.top, r.top),
                                                std::max(record->where.right, r.right),
                                                std::max(record->where.bottom, r.bottom));
  }
};

// The window's drawer with the plants of one control.
class PlantingDrawer : public ZDrawerProxy {
public:
  PlantingDrawer(ZDrawer* inner, std::vector<Plant>& plants) : ZDrawerProxy(inner), plants_(plants) {}
  using ZDrawerProxy::AlphaMask;
  void FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor color, int32_t op) override {
    const ZRect rect = ZRect(l, t, r, b).Ordered();
    for (Plant& p : plants_) {
      if (p.kind == Plant::Kind::kMoveText || !p.matches(rect, nullptr, color)) continue;
      p.Done(rect);
      if (p.kind == Plant::Kind::kLeaveOutFill) return;
      const auto shift = [](uint8_t v) { return uint8_t(v <= 255 - 16 ? v + 16 : v - 16); };
      color = ZColor(shift(color.red), shift(color.green), shift(color.blue), color.alpha);
    }
    ZDrawerProxy::FillRectangle(l, t, r, b, color, op);
  }
  void DrawAlignedText(ZFont* font, int32_t l, int32_t t, int32_t r, int32_t b, const ZString* text, uint8_t flags,
                       ZColor color, int32_t op) override {
    if (Moved(ZRect(l, t, r, b), text, color)) {
      ++l;
      ++r;
    }
    ZDrawerProxy::DrawAlignedText(font, l, t, r, b, text, flags, color, op);
  }
  void AlphaMask(int32_t l, int32_t t, int32_t r, int32_t b, ZAlphaMask* mask, int32_t mx, int32_t my, ZColor color,
                 int32_t op) override {
    if (Moved(ZRect(l, t, r, b), nullptr, color)) {
      ++l;
      ++r;
    }
    ZDrawerProxy::AlphaMask(l, t, r, b, mask, mx, my, color, op);
  }

private:
  bool Moved(const ZRect& rect, const ZString* text, ZColor color) {
    for (Plant& p : plants_)
      if (p.kind == Plant::Kind::kMoveText && p.matches(rect, text, color)) {
        p.Done(rect);
        return true;
      }
    return false;
  }
  std::vector<Plant>& plants_;
};

// A window's paint service that paints the planted controls through a PlantingDrawer.
class PlantingPaints : public ZWindowPaintService {
public:
  void PaintControl(ZControl* control, const ZRect& r) override {
    const auto it = plants.find(control);
    ZDrawer* inner = control && control->window ? ZWindows::Get()->GetWindowSystem()->GetDrawer(control->window) : nullptr;
    if (it == plants.end() || !inner) {
      ZWindowPaintService::PaintControl(control, r);
      return;
    }
    PlantingDrawer drawer(inner, it->second);
    PaintControlWith(control, r, &drawer);
  }
  // Takes the place of the window's own service.
  static PlantingPaints* Install(ZControl& window) {
    auto* planting = new PlantingPaints;
    ZWindowPaintService* own = window.paintDispatcher;
    ZScopedLock hold(ZControl::InvalidationLock());
    if (own) {
      planting->propagate = own->propagate;
      planting->SetMode(own->GetMode());
      planting->windowDirty = own->windowDirty;
      planting->nativeDirty = own->nativeDirty;
    }
    window.paintDispatcher = planting;
    delete own;
    return planting;
  }
  std::map<const ZControl*, std::vector<Plant>> plants;
};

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

// The worst figures met per rule and kind of cell.
class Figures {
public:
  void Add(const ZComparison& c) {
    for (const auto& [key, worst] : c.worst) worst_[key] = std::max(worst_[key], worst);
  }
  void Print(int32_t percent) const {
    for (const auto& [key, worst] : worst_)
      std::printf("%d %%: %s in %s: worst %d\n", percent, key.first.c_str(), key.second.c_str(), worst);
  }

private:
  std::map<std::pair<std::string, std::string>, int32_t> worst_;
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

  // The window as the server shows it, with the rules the recorder kept for its back
  // buffer (the software drawer's paints) and the cells `addCells` adds.
  Capture Read(const std::string& what, ZControl* window, const std::string& kind, const ZPixelRuleRecorder* recorder,
               const std::function<void(Capture&)>& addCells) {
    Capture c;
    c.what = what;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    const ZNativeWindow* record = ZWindowSystem::FindRecord(window);
    EXPECT_TRUE(record && record->openGLDrawer.HasContext() == ZDrawerOpenGL::IsAvailable()) << what << ": another drawer";
    EXPECT_TRUE(client.ReadWindow(Service()->GetNativeHandle(window), width, height, pixels)) << what;
    c.pixels.SetSize(std::max(1, width), std::max(1, height));
    if (width > 0 && height > 0) std::copy(pixels.begin(), pixels.end(), c.pixels.Pixels);
    c.cells = ZCompareCells(c.pixels.Width, c.pixels.Height, "the " + what + " window", kind);
    c.rects.push_back(ZRect(0, 0, c.pixels.Width - 1, c.pixels.Height - 1));
    c.blockMeanLimits.push_back(kEdgeBandMean);
    if (recorder && record) {
      c.rules = recorder->RulesOf(record->backBuffer);
      const auto texts = recorder->textsOverBlocks.find(&record->backBuffer);
      if (texts != recorder->textsOverBlocks.end()) c.textsOverBlocks = texts->second;
      EXPECT_EQ(record->backBuffer.Width, c.pixels.Width) << what;
      EXPECT_EQ(record->backBuffer.Height, c.pixels.Height) << what;
    }
    addCells(c);
    return c;
  }
  // A window with a cell for each shown control (in painting order, so that a control's
  // cell covers its parent's).
  Capture ReadWindowWithControls(const std::string& what, ZControl* window, const std::string& kind, bool reduced,
                                 const ZPixelRuleRecorder* recorder) {
    return Read(what, window, kind, recorder, [&](Capture& c) {
      if (reduced) c.blockMeanLimits[0] = BlockMeanLimitOf(window, true);
      std::map<std::string, int32_t> names;
      std::function<void(const ZControl*)> add = [&](const ZControl* control) {
        for (int32_t i = 0; i < control->GetChildCount(); ++i) {
          const ZControl* child = control->GetChild(i);
          if (!child->IsShown()) continue;
          const ZRect r = WindowRect(child).Intersected(ZRect(0, 0, c.pixels.Width - 1, c.pixels.Height - 1));
          if (!r.IsEmpty()) {
            // Named by place too (the two displays of a panel share their rectangle).
            std::string name = CellName(child) + " at " + std::to_string(r.left) + "," + std::to_string(r.top);
            if (const int32_t n = ++names[name]; n > 1) name += " (" + std::to_string(n) + ")";
            c.cells.Add(name, kind + ": " + KindOf(child), r);
            c.rects.push_back(r);
            c.blockMeanLimits.push_back(BlockMeanLimitOf(child, reduced));
          }
          add(child);
        }
      };
      add(window);
    });
  }

  // The analyzer views of the editor, in placement order.
  static std::vector<ZEditorAnalyzerView*> AnalyzerViews(ZCustomEditorWindow& editor) {
    std::vector<ZEditorAnalyzerView*> views;
    for (int32_t i = 0; i < editor.placements.Count(); ++i)
      if (auto* v = dynamic_cast<ZEditorAnalyzerView*>(editor.placements[i].control)) views.push_back(v);
    return views;
  }

  // The product's windows painted by one drawer, in order: the editor opened, without its
  // background (below 200 %), changed, its main menu, the preset browser, the type-in
  // dialog, the editor after they closed (fewer for the other shot plans).
  std::vector<Capture> Paint(int32_t percent, bool openGL, int32_t gpu, Shots plan = Shots::kAll,
                             Omission omission = Omission::kNone, bool plants = false) {
    const std::string drawer = openGL ? "opengl" + std::to_string(gpu) : "software";
    SCOPED_TRACE(drawer + " at " + std::to_string(percent) + " %");
    std::vector<Capture> shots;
    ZDrawerOpenGL::SetAvailable(openGL);
    ZGlobalGUISettings::Get().enable = gpu;
    // The software drawer's operations give its pixels their rules.
    std::optional<ZPixelRuleRecorder> recorder;
    if (!openGL) recorder.emplace();
    const ZPixelRuleRecorder* rules = recorder ? &*recorder : nullptr;
    auto host = std::make_unique<ZRecordingHost>();
    auto* plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    host->AttachPlugin(plugin, ZString("Sorvelin"), nullptr);
    host->SetSampleRate(48000.0);
    host->SetBlockSize(512);
    host->SetChannelCounts(2, 2);
    plugin->optionSleepOnSilence.store(false);
    plugin->SetWindowsModule(module.get());
    const int32_t width = 1160 * percent / 100, height = 800 * percent / 100;
    const bool reduced = percent < 200;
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
    const auto take = [&](const std::string& what, bool smaller) {
      shots.push_back(ReadWindowWithControls(what, editor, "editor", smaller, rules));
      save(shots.back());
    };
    // The editor's background picture left out, and put back.
    ZImageSet* background = nullptr;
    const auto swapBackground = [&] {
      std::swap(background, editor->background);
      editor->Invalidate();
      Settle(plugin);
    };

    // The planted faults, in the OpenGL windows only.
    PlantingPaints* planting = nullptr;
    if (openGL && plants) {
      planting = PlantingPaints::Install(*editor);
      AddEditorPlants(*editor, *planting, reduced ? "bare" : "opened");
      editor->Invalidate();
      Settle(plugin);
    }
    // Left out of the OpenGL window only.
    ZControl* hidden = nullptr;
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
        hiddenRect = WindowRect(hidden);
      }
      if (omission == Omission::kBackground) std::swap(background, editor->background);
      editor->Invalidate();
      Settle(plugin);
    }
    if (plan != Shots::kPlanted || !reduced) take("opened", reduced);
    if (hidden) hidden->SetFlag(kFlagVisible, true);
    if (omission == Omission::kBackground) std::swap(background, editor->background);
    if (plan == Shots::kOpened) return shots;
    if (reduced) {
      swapBackground();
      take("bare", reduced);
      swapBackground();
    }

    // A knob, a switch and the A/B slot change; audio moves the meters and analyzers.
    ZControl* toggled = nullptr;
    if (plan == Shots::kAll) {
      plugin->GetMultiParameter(19)->Value.SetValueNormalized(0.9);
      for (int32_t m = 0; m < plugin->GetMultiParameterObjectCount() && !toggled; ++m) {
        ZMultiParameter& multi = *plugin->GetMultiParameter(m);
        for (ZControl* c : multi.EditorControls)
          if (auto* s = dynamic_cast<ZCustomSwitch*>(c); s && s->value && !s->clickOnly) toggled = c;
        if (toggled) multi.Value.SetValueNormalized(multi.Value.GetNormalized() >= 0.5 ? 0.0 : 1.0);
      }
      EXPECT_NE(toggled, nullptr);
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
      take("changed", reduced);
      ExpectChangesShown(*editor, *plugin, toggled, shots.front(), shots.back(), drawer);
    }

    // The main menu, open.
    CapturingMenu menu(*editor, [&](ZMenu& m) {
      if (planting) AddMenuPlants(m, *PlantingPaints::Install(m));
      m.ShowModalNoLoop();
      EXPECT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(&m)); }));
      PumpUntil([] { return false; }, 5);
      shots.push_back(Read("menu", &m, "menu", rules, [&](Capture& c) {
        for (int32_t i = 0; i < m.RowCount(); ++i) {
          c.cells.Add("row " + std::to_string(i), "menu: row", m.GetItemRect(i));
          c.rects.push_back(m.GetItemRect(i));
          c.blockMeanLimits.push_back(kEdgeBandMean);
        }
      }));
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
      if (planting) {
        AddBrowserPlants(*browser, *PlantingPaints::Install(browser->window ? *browser->window : *browser));
        browser->Invalidate();
      }
      Settle(plugin);
      shots.push_back(ReadWindowWithControls("browser", browser, "browser", false, rules));
      save(shots.back());
      browser->HideWindow();
    } else {
      ADD_FAILURE() << "no preset browser";
    }
    if (plan == Shots::kPlanted) return shots;
    // The type-in dialog of the feedback knob.
    dialogs.show = [&](ZControl* dialog) {
      dialog->ShowModalNoLoop();
      EXPECT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(dialog)); }));
      PumpUntil([] { return false; }, 5);
      shots.push_back(ReadWindowWithControls("typein", dialog, "type-in dialog", false, rules));
      save(shots.back());
      dialog->EndModal(2);
      PumpUntil([] { return false; }, 5);
    };
    ZValueControl* knob = ZLargestValueControl(*plugin->GetMultiParameter(19));
    EXPECT_NE(knob, nullptr);
    if (knob) knob->EditValueAsText(false);
    dialogs.show = nullptr;
    EXPECT_EQ(shots.size(), reduced ? 6u : 5u);
    // The editor again, its other windows closed.
    Settle(plugin);
    take("closed", reduced);
    return shots;
  }

  // The "changed" shot differs from the "opened" one in the rectangle of each change: knob
  // 19, the toggled switch, the A/B button and a meter.
  void ExpectChangesShown(ZCustomEditorWindow& editor, CustomPlugin& plugin, const ZControl* toggled,
                          const Capture& opened, const Capture& changed, const std::string& drawer) {
    ASSERT_EQ(opened.what, "opened");
    std::vector<std::pair<std::string, const ZControl*>> changes = {
        {"knob 19", ZLargestValueControl(*plugin.GetMultiParameter(19))}, {"the toggled switch", toggled}};
    for (int32_t i = 0; i < editor.placements.Count(); ++i)
      if (const ZControl* c = editor.placements[i].control; c && c->id == ZString("b"))
        changes.push_back({"the A/B button", c});
    // The input meter (target 44: the level drawn over its picture).
    changes.push_back({"a meter", ZLargestValueControl(*plugin.GetMultiParameter(44))});
    ASSERT_EQ(changes.size(), 4u);
    for (const auto& [name, control] : changes) {
      ASSERT_NE(control, nullptr) << name;
      const ZRect r = WindowRect(control);
      int32_t differing = 0;
      for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
          differing += ZChannelDifference(opened.pixels.Pixels[x + y * opened.pixels.Width],
                                          changed.pixels.Pixels[x + y * changed.pixels.Width]) > kExact;
      EXPECT_GT(differing, 0) << drawer << ": " << name << " (" << CellName(control) << ") looks unchanged";
    }
  }

  // A fault planted in the control's painting through the window's planting service.
  void AddPlant(PlantingPaints& planting, const ZControl* control, Plant::Kind kind, const std::string& what,
                const std::string& shot, std::function<bool(const ZRect&, const ZString*, ZColor)> matches) {
    auto record = std::make_shared<Planted>();
    record->what = what;
    record->shot = shot;
    planted.push_back(record);
    planting.plants[control].push_back({kind, std::move(matches), record});
  }
  // The editor's planted faults: the first panel's -30 dB grid line left out, and the
  // second panel's -20 dB level label (a muted grey) moved.
  void AddEditorPlants(ZCustomEditorWindow& editor, PlantingPaints& planting, const std::string& shot) {
    const std::vector<ZEditorAnalyzerView*> views = AnalyzerViews(editor);
    ASSERT_EQ(views.size(), 4u);
    // The lower display of each panel draws its grid and labels.
    ZEditorAnalyzerView* grid = views[0];
    const ZRect plot(grid->PlotRect.left + grid->windowPos.x, grid->PlotRect.top + grid->windowPos.y,
                     grid->PlotRect.right + grid->windowPos.x, grid->PlotRect.bottom + grid->windowPos.y);
    const double tick = plot.bottom - 0.5 * (plot.bottom - plot.top);
    AddPlant(planting, grid, Plant::Kind::kLeaveOutFill, "the -30 dB grid line left out", shot,
             [plot, tick](const ZRect& r, const ZString*, ZColor) {
               return r.top == r.bottom && r.left <= plot.left + 1 && r.right >= plot.right - 1 &&
                      std::fabs(r.top - tick) <= 1.0;
             });
    AddPlant(planting, views[2], Plant::Kind::kMoveText, "the -20 dB label moved", shot,
             [](const ZRect&, const ZString* text, ZColor) { return text && *text == ZString("-20 dB"); });
  }
  // The main menu's: the text of its "Documentation" row (white on the menu's grey)
  // moved.
  void AddMenuPlants(ZMenu& menu, PlantingPaints& planting) {
    int32_t documentation = -1;
    for (int32_t i = 0; i < menu.RowCount(); ++i)
      if (ZPopupRow* r = menu.GetRow(i); r && Utf8Of(r->GetMarkup()).find("Documentation") != std::string::npos)
        documentation = i;
    ASSERT_GE(documentation, 0);
    // Its glyphs' masks right of the icon column (the rows are laid out when the menu opens).
    AddPlant(planting, &menu, Plant::Kind::kMoveText, "the Documentation row's text moved", "menu",
             [&menu, documentation](const ZRect& r, const ZString*, ZColor) {
               const ZRect row = menu.GetItemRect(documentation);
               return r.Intersected(row) == r && r.left >= row.left + 28;
             });
  }
  // The preset browser's: the fill of the preset list's scroll bar off by 16 levels, and
  // the shadow of the Delete button's text (black at alpha 60 over the button, about 20
  // levels) moved.
  void AddBrowserPlants(ZControl& browser, PlantingPaints& planting) {
    ZControl* list = FindChild(browser, ZString("PresetList"));
    ZControl* bar = list ? FindChild(*list, ZString("VScrollBar")) : nullptr;
    ZControl* remove = FindChild(browser, ZString("Delete"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(remove, nullptr);
    AddPlant(planting, bar, Plant::Kind::kOffsetFill, "the preset list's scroll bar fill off by 16", "browser",
             [](const ZRect&, const ZString*, ZColor c) { return c.alpha == 255; });
    AddPlant(planting, remove, Plant::Kind::kMoveText, "the Delete button's text shadow moved", "browser",
             [](const ZRect&, const ZString* text, ZColor c) { return text && *text == ZString("Delete") && c.alpha < 255; });
  }
  static ZControl* FindChild(ZControl& parent, const ZString& id) {
    for (int32_t i = 0; i < parent.GetChildCount(); ++i) {
      ZControl* c = parent.GetChild(i);
      if (c->id == id) return c;
      if (ZControl* found = FindChild(*c, id)) return found;
    }
    return nullptr;
  }

  // Both GPU settings through OpenGL against the software drawer's windows.
  void CompareAt(int32_t percent) {
    const auto started = std::chrono::steady_clock::now();
    const std::vector<Capture> software = Paint(percent, false, 1);
    Figures figures;
    std::set<std::string> textsOverBlocks;
    for (const Capture& c : software)
      for (const std::string& t : c.textsOverBlocks) textsOverBlocks.insert(c.what + ": \"" + t + "\"");
    for (int32_t gpu : {1, 2}) {
      const std::vector<Capture> openGL = Paint(percent, true, gpu);
      ASSERT_EQ(openGL.size(), software.size());
      for (size_t i = 0; i < software.size(); ++i) {
        ASSERT_EQ(openGL[i].what, software[i].what);
        const ZComparison result = ZCompareByRules(software[i].pixels, openGL[i].pixels, software[i].rules, software[i].cells);
        figures.Add(result);
        for (const ZComparison::Failure& f : result.failures)
          ADD_FAILURE() << "GPU " << gpu << " at " << percent << " %, " << software[i].what << ", " << f.text;
      }
    }
    figures.Print(percent);
    for (const std::string& t : textsOverBlocks) std::printf("%d %%: over block means: %s\n", percent, t.c_str());
    std::printf("%d %%: %.1f s\n", percent,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }

  bool child = false;
  // The rectangle of the control the last paint left out.
  ZRect hiddenRect;
  // The faults the last paint planted.
  std::vector<std::shared_ptr<Planted>> planted;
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
// OpenGL window only (with either GPU setting), in a cell over that control's rectangle
// and nowhere else (the background: in the whole window too).
TEST_F(CustomPluginEditorDrawersTest, TheComparisonFindsAKnobAValueTextOrTheBackgroundLeftOut) {
  if (!RunOnLargeServer()) return;
  Z_REQUIRE_DISPLAY();
  const std::vector<Capture> software = Paint(100, false, 1, Shots::kOpened);
  ASSERT_EQ(software.size(), 1u);
  struct Case {
    Omission omission;
    const char* name;
  };
  for (const int32_t gpu : {1, 2})
    for (const Case& c : {Case{Omission::kKnob, "a knob"}, Case{Omission::kValueText, "a value text"},
                          Case{Omission::kBackground, "the background"}}) {
      SCOPED_TRACE(std::string(c.name) + ", GPU " + std::to_string(gpu));
      hiddenRect = ZRect();
      const std::vector<Capture> openGL = Paint(100, true, gpu, Shots::kOpened, c.omission);
      ASSERT_EQ(openGL.size(), 1u);
      const ZCompareCells& cells = software[0].cells;
      std::set<std::string> over;
      if (c.omission == Omission::kBackground) over.insert(cells.names[0]);
      for (int32_t y = hiddenRect.top; y <= hiddenRect.bottom; ++y)
        for (int32_t x = hiddenRect.left; x <= hiddenRect.right; ++x) over.insert(cells.names[size_t(cells.Owner(x, y))]);
      const std::set<std::string> failed =
          ZCompareByRules(software[0].pixels, openGL[0].pixels, software[0].rules, cells).FailedCells(cells);
      bool found = false;
      for (const std::string& f : failed) {
        found |= over.count(f) > 0;
        if (c.omission != Omission::kBackground) {
          EXPECT_EQ(over.count(f), 1u) << f << " fails";
        }
      }
      EXPECT_TRUE(found) << failed.size() << " cells fail, none of them over the planted control";
    }
}

// Faults planted in the OpenGL windows only, in cells apart from one another and in one
// paint per scale and GPU setting (the editor without its background at 100 %, opened at
// 200 %, its main menu and the preset browser): the first panel's -30 dB grid line left
// out, the preset column's fill off by 16 levels, and texts moved right by a pixel: the
// second panel's -20 dB label (white at alpha 0x8C), a menu row's and the Delete button's
// text shadow (black at alpha 60). Each planted cell fails and no other. The comparison
// on 4 x 4 block means alone, with the limits it gave those cells, is printed for each.
TEST_F(CustomPluginEditorDrawersTest, TheComparisonFindsAGridLineLeftOutAFillOffBy16AndTextsMovedByAPixel) {
  if (!RunOnLargeServer()) return;
  Z_REQUIRE_DISPLAY();
  for (const int32_t percent : {100, 200}) {
    const std::vector<Capture> software = Paint(percent, false, 1, Shots::kPlanted);
    ASSERT_EQ(software.size(), 3u);
    for (const int32_t gpu : {1, 2}) {
      SCOPED_TRACE("GPU " + std::to_string(gpu) + " at " + std::to_string(percent) + " %");
      planted.clear();
      const std::vector<Capture> openGL = Paint(percent, true, gpu, Shots::kPlanted, Omission::kNone, true);
      ASSERT_EQ(openGL.size(), software.size());
      ASSERT_EQ(planted.size(), 5u);
      for (size_t i = 0; i < software.size(); ++i) {
        const Capture& reference = software[i];
        ASSERT_EQ(openGL[i].what, reference.what);
        // The cells each fault drew in.
        std::set<std::string> expected;
        for (const std::shared_ptr<Planted>& p : planted) {
          if (p->shot != reference.what) continue;
          ASSERT_GT(p->done, 0) << p->what << ": not drawn";
          std::set<int32_t> cells;
          const ZRect r = p->where.Intersected(ZRect(0, 0, reference.pixels.Width - 1, reference.pixels.Height - 1));
          for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) cells.insert(reference.cells.Owner(x, y));
          for (int32_t c : cells) {
            const std::string& name = reference.cells.names[size_t(c)];
            EXPECT_EQ(expected.count(name), 0u) << p->what << " shares " << name << " with another fault";
            expected.insert(name);
            std::printf("%d %%, GPU %d, %s: %s in %s: 4 x 4 block means alone %d (limit %d)\n", percent, gpu,
                        reference.what.c_str(), p->what.c_str(), name.c_str(),
                        ZWorstBlockMean(openGL[i].pixels, reference.pixels, reference.rects[size_t(c)]),
                        reference.blockMeanLimits[size_t(c)]);
          }
        }
        const ZComparison result = ZCompareByRules(reference.pixels, openGL[i].pixels, reference.rules, reference.cells);
        EXPECT_EQ(result.FailedCells(reference.cells), expected) << reference.what;
        for (const ZComparison::Failure& f : result.failures)
          std::printf("%d %%, GPU %d, %s: %s\n", percent, gpu, reference.what.c_str(), f.text.c_str());
      }
    }
  }
}

} // namespace

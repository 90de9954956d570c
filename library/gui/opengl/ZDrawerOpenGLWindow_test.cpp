// The OpenGL drawer inside the window system: a window created with GPU drawing on paints
// through its context and its screenshot matches the software drawer's; on a server
// without GLX the process falls back to the software drawer and says why; a swap shows
// only a frame drawn whole; a context the driver refuses later hands its window to the
// software drawer in the same paint.
#include "library/gui/opengl/ZDrawerOpenGL.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/opengl/testing/ZOpenGLTestWindow.h"
#include "library/gui/window/ZNativeWindow.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/platform/x11/ZGLXLayer.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A control that paints a few kinds of primitive over its fill.
class SceneControl : public ZProbeControl {
public:
  using ZProbeControl::ZProbeControl;
  void Paint(ZControlDrawer& drawer) override {
    ZProbeControl::Paint(drawer);
    drawer.FillRectangleGradient(4, 4, GetWidth() - 5, 20, ZColor(255, 0, 0), ZColor(0, 0, 255), 1, 1);
    drawer.FillCircle(GetWidth() / 2, GetHeight() / 2 + 8, 14, ZColor(255, 255, 0, 220), 1);
  }
};

class ZDrawerOpenGLWindowTest : public ZGUITest {
protected:
  void TearDown() override {
    ZDrawerOpenGL::SetAvailable(false);
    ZGUITest::TearDown();
  }

  std::unique_ptr<ZTestWindow> MakeWindow() {
    auto window = std::make_unique<ZTestWindow>(module->GetRootControl(), 160, 100);
    window->fill = ZColor(0x20, 0x30, 0x40);
    ZProbeControl* a = window->Add(10, 10, 60, 40);
    a->fill = ZColor(0x33, 0x66, 0x99);
    auto* scene = new SceneControl(window.get(), "Scene");
    scene->pos = ZPoint(80, 20);
    scene->size = ZPoint(70, 70);
    scene->fill = ZColor(0x10, 0x90, 0x40);
    return window;
  }

  ZBitmap Painted(ZTestWindow& window) {
    window.Create();
    window.ShowWindow();
    EXPECT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    ZBitmap shot;
    EXPECT_TRUE(window.GetScreenShot(shot));
    return shot;
  }

  ZOpenGLStateGuard guard;
};

int32_t Differing(const ZBitmap& a, const ZBitmap& b, int32_t tolerance) {
  if (a.Width != b.Width || a.Height != b.Height) return -1;
  int32_t n = 0;
  for (int32_t i = 0; i < a.Width * a.Height; ++i) n += ZChannelDifference(a.Pixels[i], b.Pixels[i]) > tolerance;
  return n;
}

TEST_F(ZDrawerOpenGLWindowTest, AWindowWithGPUDrawingPaintsThroughItsContextLikeTheSoftwareDrawer) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  ZGlobalGUISettings::Get().enable = 1;
  auto software = MakeWindow();
  const ZBitmap expected = Painted(*software);
  ASSERT_FALSE(ZWindowSystem::FindRecord(software.get())->openGLDrawer.HasContext());
  software.reset();

  ZDrawerOpenGL::SetAvailable(true);
  ZReportRecorder reports;
  auto window = MakeWindow();
  const ZBitmap shot = Painted(*window);
  ZNativeWindow* record = ZWindowSystem::FindRecord(window.get());
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(record->openGLDrawer.HasContext()) << Utf8Of(record->openGLDrawer.GetErrorText());
  EXPECT_TRUE(record->openGLDrawer.HasFrameBuffer());
  EXPECT_EQ(ZGlobalGUISettings::Get().enable.load(), 1);
  EXPECT_EQ(reports.Count(), 0u);
  // The software drawer's gradient mix lands up to 3 levels below the exact one.
  EXPECT_EQ(Differing(shot, expected, 5), 0);
  ZSaveTestPicture(shot, "opengl_window");
  ZSaveTestPicture(expected, "opengl_window_software");
}

TEST(ZDrawerOpenGLRenderer, OnlyAHardwareRendererDraws) {
  struct Case {
    bool known, hasFlag, accelerated;
    const char* renderer;
    bool hardware;
  };
  const Case cases[] = {
      {true, true, true, "AMD Radeon RX 6600 (navi23)", true},
      {true, true, false, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
      // The flag decides where the extension answered, whatever the name says.
      {true, true, false, "Mesa Intel(R) UHD Graphics 620", false},
      {true, false, false, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
      {true, false, false, "Gallium 0.4 on softpipe", false},
      {true, false, false, "Software Rasterizer", false},
      {true, false, false, "Mesa X11 swrast", false},
      {true, false, false, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
      {true, false, false, "", false},
      {false, false, false, "", false},
  };
  for (const Case& c : cases) {
    ZGLXRendererInfo info;
    info.known = c.known;
    info.hasAcceleratedFlag = c.hasFlag;
    info.accelerated = c.accelerated;
    info.renderer = c.renderer;
    EXPECT_EQ(ZDrawerOpenGL::IsHardwareRenderer(info), c.hardware) << c.renderer << " flag " << c.hasFlag;
  }
}

// Nothing chosen: the process asks the server once. The test servers render in software
// (llvmpipe), so a window made with GPU drawing on paints with the software drawer, and
// that is no failure: the setting stays and nothing is reported.
TEST_F(ZDrawerOpenGLWindowTest, OnASoftwareRendererNewWindowsPaintWithTheSoftwareDrawer) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  const ZGLXRendererInfo info = ZGLXLayer::QueryRenderer();
  ASSERT_TRUE(info.known);
  ASSERT_FALSE(ZDrawerOpenGL::IsHardwareRenderer(info)) << "the test server renders with " << info.renderer;
  RecordProperty("renderer", info.renderer);
  ZDrawerOpenGL::ResetAvailability();
  ZGlobalGUISettings::Get().enable = 1;
  ZReportRecorder reports;
  EXPECT_FALSE(ZDrawerOpenGL::IsAvailable());
  auto window = MakeWindow();
  Painted(*window);
  EXPECT_FALSE(ZWindowSystem::FindRecord(window.get())->openGLDrawer.HasContext());
  EXPECT_EQ(ZGlobalGUISettings::Get().enable.load(), 1);
  EXPECT_EQ(reports.Count(), 0u);
}

// Nothing chosen and a hardware renderer behind the server: windows made with GPU drawing
// on draw through OpenGL, with no environment to set.
TEST_F(ZDrawerOpenGLWindowTest, OnAHardwareRendererNewWindowsDrawThroughOpenGL) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  const ZDrawerOpenGL::RendererQuery previous = ZDrawerOpenGL::SetRendererQuery([] {
    ZGLXRendererInfo info;
    info.known = info.hasAcceleratedFlag = info.accelerated = true;
    info.renderer = "AMD Radeon RX 6600 (navi23)";
    return info;
  });
  ZDrawerOpenGL::ResetAvailability();
  ZGlobalGUISettings::Get().enable = 1;
  auto window = MakeWindow();
  Painted(*window);
  ZNativeWindow* record = ZWindowSystem::FindRecord(window.get());
  EXPECT_TRUE(record->openGLDrawer.HasContext()) << Utf8Of(record->openGLDrawer.GetErrorText());
  window.reset();
  ZDrawerOpenGL::SetRendererQuery(previous);
}

// Windows read the GPU setting when they are made: off, none gets a context; switched on
// through the menu (2), the next window draws through OpenGL, without the frame buffer
// that only the stored setting gives.
TEST_F(ZDrawerOpenGLWindowTest, ANewWindowReadsTheGPUSetting) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  ZDrawerOpenGL::SetAvailable(true);
  ZGlobalGUISettings::Get().enable = 0;
  auto off = MakeWindow();
  Painted(*off);
  EXPECT_FALSE(ZWindowSystem::FindRecord(off.get())->openGLDrawer.HasContext());
  off.reset();
  ZGlobalGUISettings::Get().enable = 2;
  auto on = MakeWindow();
  Painted(*on);
  ZNativeWindow* record = ZWindowSystem::FindRecord(on.get());
  ASSERT_TRUE(record->openGLDrawer.HasContext()) << Utf8Of(record->openGLDrawer.GetErrorText());
  EXPECT_FALSE(record->openGLDrawer.HasFrameBuffer());
}

// A context that cannot be made (the process-wide one; a window's own, which then exists
// only without the share list): the process gives up GPU drawing, says why, and the
// window paints with the software drawer.
TEST_F(ZDrawerOpenGLWindowTest, AFailedContextFallsBackToTheSoftwareDrawer) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  ZGlobalGUISettings::Get().enable = 1;
  auto software = MakeWindow();
  const ZBitmap expected = Painted(*software);
  software.reset();
  struct Case {
    int32_t successes;
    const char* error;
  };
  for (const Case& c : {Case{0, "Error creating global OpenGL context. "}, Case{1, "Error joining OpenGL context to global. "}}) {
    SCOPED_TRACE(c.error);
    // The process-wide context made again, whatever earlier windows left.
    ZDrawerOpenGL::ReleaseSharedContext();
    ZOpenGLStateGuard fresh;
    ZDrawerOpenGL::SetAvailable(true);
    ZGlobalGUISettings::Get().enable = 1;
    ZGLXLayer::FailContextCreationAfter(c.successes);
    ZReportRecorder reports;
    auto window = MakeWindow();
    const ZBitmap shot = Painted(*window);
    ZGLXLayer::FailContextCreationAfter(-1);
    ZNativeWindow* record = ZWindowSystem::FindRecord(window.get());
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->openGLDrawer.HasContext());
    EXPECT_EQ(Utf8Of(record->openGLDrawer.GetErrorText()).rfind(c.error, 0), 0u)
        << Utf8Of(record->openGLDrawer.GetErrorText());
    EXPECT_EQ(ZGlobalGUISettings::Get().enable.load(), 0);
    ASSERT_EQ(reports.Count(), 1u);
    EXPECT_EQ(reports.Reports()[0].rfind(u"Sorry, your system is out of GPU resources.", 0), 0u);
    EXPECT_EQ(Differing(shot, expected, 0), 0);
  }
}

TEST_F(ZDrawerOpenGLWindowTest, WithoutGLXTheProcessFallsBackToTheSoftwareDrawer) {
  if (!std::getenv("SORVELIN_TEST_WITHOUT_GLX")) {
    // This process's server has GLX: run the test again against a server of its own
    // without it.
    const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path() / "../../..";
    // One log a process: runs of the suite side by side (two build trees) must not share it.
    const std::string log = ::testing::TempDir() + "/without_glx." + std::to_string(getpid()) + ".log";
    const std::string command = "SORVELIN_TEST_WITHOUT_GLX=1 SORVELIN_XVFB_ARGS='-extension GLX' '" +
                                (root / "tools/testing/own_x_server.sh").string() + "' '" +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                "' --gtest_filter=ZDrawerOpenGLWindowTest.WithoutGLX* > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(log);
    EXPECT_EQ(status, 0) << text.str();
    EXPECT_NE(text.str().find("[  PASSED  ] 1 test"), std::string::npos) << text.str();
    return;
  }
  Z_REQUIRE_DISPLAY();
  ASSERT_FALSE(ZGLXLayer::Open()) << "the server was meant to have no GLX";
  InitGUI();
  ZGlobalGUISettings::Get().enable = 1;
  auto software = MakeWindow();
  const ZBitmap expected = Painted(*software);
  software.reset();

  ZDrawerOpenGL::SetAvailable(true);
  ZReportRecorder reports;
  auto window = MakeWindow();
  const ZBitmap shot = Painted(*window);
  ZNativeWindow* record = ZWindowSystem::FindRecord(window.get());
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->openGLDrawer.HasContext());
  EXPECT_EQ(Utf8Of(record->openGLDrawer.GetErrorText()),
            "Error opening OpenGL library. No error description available.");
  EXPECT_EQ(ZGlobalGUISettings::Get().enable.load(), 0);
  ASSERT_EQ(reports.Count(), 1u);
  const std::u16string message = reports.Reports()[0];
  EXPECT_EQ(message.rfind(u"Sorry, your system is out of GPU resources.", 0), 0u);
  EXPECT_NE(message.find(u"\n\nInformation: Error opening OpenGL library. No error description available."),
            std::u16string::npos);
  EXPECT_EQ(Differing(shot, expected, 0), 0);
}

} // namespace

namespace {

// A window laid out at another size after its native window was made (dialogs and menus
// are, and a resized editor is) shows its first frame whole on the server, with either GPU
// setting, as the software drawer's window does.
TEST_F(ZDrawerOpenGLWindowTest, TheFirstFrameAtANewSizeReachesTheScreen) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  ZX11TestClient client;
  ASSERT_TRUE(client.Open());
  std::vector<uint32_t> software;
  for (const bool openGL : {false, true})
    for (const int32_t gpu : {1, 2}) {
      SCOPED_TRACE(std::string(openGL ? "OpenGL" : "software") + ", GPU " + std::to_string(gpu));
      ZDrawerOpenGL::SetAvailable(openGL);
      ZGlobalGUISettings::Get().enable = gpu;
      auto window = MakeWindow();
      window->size = ZPoint(16, 16);
      window->Create();
      window->size = ZPoint(160, 100);
      Service()->SetRect(window.get(), ZRect(0, 0, 159, 99));
      window->UpdateWindowLayout();
      window->ShowWindow();
      ASSERT_TRUE(PumpUntil([&] { return window->paints > 0; }));
      ASSERT_EQ(ZWindowSystem::FindRecord(window.get())->openGLDrawer.HasContext(), openGL);
      int32_t width = 0, height = 0;
      std::vector<uint32_t> shown;
      ASSERT_TRUE(client.ReadWindow(Service()->GetNativeHandle(window.get()), width, height, shown));
      ASSERT_EQ(width, 160);
      ASSERT_EQ(height, 100);
      if (!openGL) {
        software = shown;
        continue;
      }
      int32_t differing = 0;
      for (size_t i = 0; i < shown.size(); ++i) differing += ZChannelDifference(shown[i], software[i]) > 5;
      EXPECT_EQ(differing, 0);
    }
}

} // namespace

namespace {

// Each swap, and whether the window's drawer ended a frame since the window's previous
// swap (or since it was made).
struct Swap {
  uint64_t window;
  bool afterFrame;
};
std::vector<Swap> swaps;
std::map<uint64_t, int64_t> framesAtLastSwap;

void RecordSwap(uint64_t window) {
  const ZNativeWindow* record = ZWindowSystem::FindRecord(ZWindowSystem::ControlOfWindow(window));
  const int64_t frames = record ? record->openGLDrawer.FramesDrawn() : -1;
  int64_t& last = framesAtLastSwap.emplace(window, 0).first->second;
  swaps.push_back({window, frames > last});
  last = frames;
}

ZGLXRendererInfo AHardwareRenderer() {
  ZGLXRendererInfo info;
  info.known = info.hasAcceleratedFlag = info.accelerated = true;
  info.renderer = "AMD Radeon RX 6600 (navi23)";
  return info;
}

// On a hardware driver the back buffer is undefined after a swap and new at a new size:
// a swap shows only a picture the paint drew whole since the window's previous swap, at
// every first frame (a window, a menu, a dialog) and at every step of a border drag.
TEST_F(ZDrawerOpenGLWindowTest, OnAHardwareRendererEverySwapShowsAFrameDrawnWholeSinceThePreviousOne) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  const ZDrawerOpenGL::RendererQuery previousQuery = ZDrawerOpenGL::SetRendererQuery(&AHardwareRenderer);
  ZDrawerOpenGL::ResetAvailability();
  const ZGLXLayer::SwapHook previousHook = ZGLXLayer::SetSwapHook(&RecordSwap);
  const auto shownAndPainted = [&](ZControl* window) {
    return PumpUntil([&] {
      const ZNativeWindow* record = ZWindowSystem::FindRecord(window);
      return record && record->visible && record->openGLDrawer.FramesDrawn() > 0;
    });
  };
  struct Scene {
    const char* name;
    std::function<void()> run;
  };
  const Scene scenes[] = {
      {"a new window",
       [&] {
         ZTestWindow window(module->GetRootControl(), 160, 100);
         window.Create();
         window.ShowWindow();
         EXPECT_TRUE(shownAndPainted(&window));
         ASSERT_TRUE(ZWindowSystem::FindRecord(&window)->openGLDrawer.HasContext());
       }},
      {"a menu",
       [&] {
         ZTestWindow owner(module->GetRootControl(), 160, 100);
         owner.Create();
         owner.ShowWindow();
         ASSERT_TRUE(PumpUntil([&] { return owner.paints > 0; }));
         swaps.clear();
         ZMenu menu(&owner, ZString());
         menu.AddRow(new ZPopupRow(ZString("Default value"), ZString("Resets the value."), 116, 1));
         menu.AddRow(new ZPopupRow(ZString("Help"), ZString("Displays information about the control."), 30, 2));
         menu.ShowModalNoLoop();
         EXPECT_TRUE(shownAndPainted(&menu));
         ASSERT_TRUE(ZWindowSystem::FindRecord(&menu)->openGLDrawer.HasContext());
         menu.CancelChain();
         PumpUntil([] { return false; }, 3);
       }},
      {"a dialog",
       [&] {
         ZTestWindow owner(module->GetRootControl(), 160, 100);
         owner.Create();
         owner.ShowWindow();
         ASSERT_TRUE(PumpUntil([&] { return owner.paints > 0; }));
         swaps.clear();
         ZEditDialog dialog(&owner, ZString("EditDialog"), ZString("Gain"), ZString("0.5"), true);
         dialog.ShowModalNoLoop();
         EXPECT_TRUE(shownAndPainted(&dialog));
         ASSERT_TRUE(ZWindowSystem::FindRecord(&dialog)->openGLDrawer.HasContext());
         dialog.EndModal(2);
         PumpUntil([] { return false; }, 3);
       }},
      {"five steps of a border drag",
       [&] {
         ZTestWindow window(module->GetRootControl(), 160, 100);
         window.Create();
         window.ShowWindow();
         ASSERT_TRUE(shownAndPainted(&window));
         ZDrawerOpenGL& drawer = ZWindowSystem::FindRecord(&window)->openGLDrawer;
         for (int32_t step = 1; step <= 5; ++step) {
           const int64_t before = drawer.FramesDrawn();
           window.size = ZPoint(160 + 13 * step, 100 + 7 * step);
           Service()->SetRect(&window, ZRect(0, 0, window.size.x - 1, window.size.y - 1));
           window.UpdateWindowLayout();
           EXPECT_TRUE(PumpUntil([&] {
             clock->Advance(50);
             return drawer.FramesDrawn() > before && drawer.GetWidth() == window.size.x;
           })) << "step " << step;
         }
       }},
  };
  for (const int32_t gpu : {1, 2})
    for (const Scene& scene : scenes) {
      SCOPED_TRACE(std::string(scene.name) + ", GPU " + std::to_string(gpu));
      ZGlobalGUISettings::Get().enable = gpu;
      swaps.clear();
      framesAtLastSwap.clear();
      scene.run();
      EXPECT_FALSE(swaps.empty());
      for (size_t i = 0; i < swaps.size(); ++i)
        EXPECT_TRUE(swaps[i].afterFrame) << "swap " << i << " of " << swaps.size();
    }
  ZGLXLayer::SetSwapHook(previousHook);
  ZDrawerOpenGL::SetRendererQuery(previousQuery);
  ZDrawerOpenGL::ResetAvailability();
}

// Reports, and how often the window had been painted when each came.
class PaintWitness final : public ZReportSink {
public:
  PaintWitness() : previous_(ZReportSink::Install(this)) {}
  ~PaintWitness() override { ZReportSink::Install(previous_); }
  void Report(std::u16string_view text) override {
    reports.emplace_back(text);
    paintsAtReport.push_back(window ? window->paints : -1);
  }
  ZTestWindow* window = nullptr;
  std::vector<std::u16string> reports;
  std::vector<int32_t> paintsAtReport;

private:
  ZReportSink* previous_;
};

// A driver that refuses the window's context after it was made (a GPU reset, a switch of
// GPUs): the window is painted whole by the software drawer in the paint that found it
// out, the user is told once that paint has returned, and GPU drawing is off for the
// windows opened later.
TEST_F(ZDrawerOpenGLWindowTest, ARefusedContextHandsTheWindowToTheSoftwareDrawerInThatPaint) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  ZX11TestClient client;
  ASSERT_TRUE(client.Open());
  const auto change = [](ZTestWindow& window) {
    auto* a = static_cast<ZProbeControl*>(window.children[0]);
    auto* scene = static_cast<ZProbeControl*>(window.children[1]);
    a->fill = ZColor(0xC0, 0x40, 0x20);
    scene->fill = ZColor(0x90, 0x10, 0x90);
    return scene;
  };
  const auto read = [&](ZControl* window) {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> shown;
    EXPECT_TRUE(client.ReadWindow(Service()->GetNativeHandle(window), width, height, shown));
    return shown;
  };
  // The software drawer's pictures, as first shown and after the change.
  std::vector<uint32_t> expected[2];
  for (const bool changed : {false, true}) {
    ZDrawerOpenGL::SetAvailable(false);
    auto window = MakeWindow();
    if (changed) change(*window);
    window->Create();
    window->ShowWindow();
    ASSERT_TRUE(PumpUntil([&] { return window->paints > 0; }));
    expected[changed] = read(window.get());
  }
  struct Case {
    const char* when;
    // Contexts made current before the driver refuses them; -1: refused after the first
    // frame was shown.
    int32_t successes;
  };
  for (const int32_t gpu : {1, 2})
    for (const Case& c : {Case{"at set-up", 0}, Case{"at the first frame", 1}, Case{"at a later frame", -1}}) {
      SCOPED_TRACE(std::string(c.when) + ", GPU " + std::to_string(gpu));
      ZWindowSystem::ForgetGPUFailureReport();
      ZDrawerOpenGL::SetAvailable(true);
      ZGlobalGUISettings::Get().enable = gpu;
      PaintWitness reports;
      ZGLXLayer::FailMakeCurrentAfter(c.successes);
      auto window = MakeWindow();
      reports.window = window.get();
      window->Create();
      window->ShowWindow();
      const ZNativeWindow* record = ZWindowSystem::FindRecord(window.get());
      ASSERT_NE(record, nullptr);
      int32_t paintsBefore = 0;
      if (c.successes < 0) {
        ASSERT_TRUE(PumpUntil([&] { return window->paints > 0; }));
        ASSERT_TRUE(record->openGLDrawer.HasContext());
        ASSERT_EQ(reports.reports.size(), 0u);
        // One control changed without a word, another repainted: the refused frame has
        // only the second to paint.
        ZGLXLayer::FailMakeCurrentAfter(0);
        paintsBefore = window->paints;
        change(*window)->Invalidate();
      }
      // Repaints wait for the GUI tick.
      EXPECT_TRUE(PumpUntil([&] {
        clock->Advance(50);
        return window->paints > paintsBefore && !record->openGLDrawer.HasContext();
      }));
      ZGLXLayer::FailMakeCurrentAfter(-1);
      EXPECT_EQ(read(window.get()), expected[c.successes < 0]);
      EXPECT_EQ(reports.reports.size(), 1u);
      if (!reports.reports.empty()) {
        EXPECT_EQ(reports.reports[0].rfind(u"Sorry, your system is out of GPU resources.", 0), 0u);
        EXPECT_NE(reports.reports[0].find(u"Information: Error activating OpenGL context. "), std::u16string::npos);
        // Set-up runs as the window is made, before any paint; a frame's refusal is told
        // after the software drawer painted.
        EXPECT_EQ(reports.paintsAtReport[0] > paintsBefore, c.successes != 0);
      }
      EXPECT_EQ(ZGlobalGUISettings::Get().enable.load(), 0);
      auto next = MakeWindow();
      next->Create();
      next->ShowWindow();
      EXPECT_TRUE(PumpUntil([&] { return next->paints > 0; }));
      EXPECT_FALSE(ZWindowSystem::FindRecord(next.get())->openGLDrawer.HasContext());
      EXPECT_EQ(read(next.get()), expected[0]);
      EXPECT_EQ(reports.reports.size(), 1u);
    }
}

// A context refused between the screenshot's paints and its read-back: the picture is the
// software drawer's, which paints the window from then on.
TEST_F(ZDrawerOpenGLWindowTest, AScreenshotOfARefusedContextIsTheSoftwareDrawersPicture) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  ZGlobalGUISettings::Get().enable = 1;
  auto software = MakeWindow();
  const ZBitmap expected = Painted(*software);
  software.reset();
  ZWindowSystem::ForgetGPUFailureReport();
  ZDrawerOpenGL::SetAvailable(true);
  ZReportRecorder reports;
  auto window = MakeWindow();
  window->Create();
  window->ShowWindow();
  ASSERT_TRUE(PumpUntil([&] { return window->paints > 0; }));
  ASSERT_TRUE(ZWindowSystem::FindRecord(window.get())->openGLDrawer.HasContext());
  // The screenshot repaints twice first.
  ZGLXLayer::FailMakeCurrentAfter(2);
  ZBitmap shot;
  EXPECT_TRUE(window->GetScreenShot(shot));
  ZGLXLayer::FailMakeCurrentAfter(-1);
  EXPECT_FALSE(ZWindowSystem::FindRecord(window.get())->openGLDrawer.HasContext());
  EXPECT_EQ(Differing(shot, expected, 0), 0);
  EXPECT_EQ(reports.Count(), 1u);
  EXPECT_EQ(ZGlobalGUISettings::Get().enable.load(), 0);
}

} // namespace

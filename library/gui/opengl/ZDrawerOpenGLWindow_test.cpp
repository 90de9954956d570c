// The OpenGL drawer inside the window system: a window created with GPU drawing on paints
// through its context and its screenshot matches the software drawer's; on a server
// without GLX the process falls back to the software drawer and says why.
#include "library/gui/opengl/ZDrawerOpenGL.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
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
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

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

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

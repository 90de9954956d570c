// ZGUITestSupport.h
//
// Test support of the window toolkit: a GUI module for the test's lifetime (the GUI
// singleton with its timer), a window-system service that needs no display (its native
// operations find no records and answer their defaults), the display requirement of
// tests with real windows (skipped without a display; a failure under SORVELIN_CI=1),
// and pumping the GUI queue until a condition holds (bounded, never by elapsed time).
//
//   class MyTest : public ZGUITest {};
//   TEST_F(MyTest, Paints) {
//     Z_REQUIRE_DISPLAY();
//     InitGUI();
//     ...
//     ASSERT_TRUE(PumpUntil([&] { return painted; }));
//   }
#pragma once

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/opengl/ZDrawerOpenGL.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/platform/ZDataRoots.h"
#include "library/platform/testing/ZTestDisplay.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"
#include "library/platform/x11/ZX11Display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

// A service that starts without a display, with a work area and a default scale of the
// test's choosing.
class ZHeadlessWindowSystem : public ZWindowSystem {
public:
  void Initialize(ZWindows*) override { initialized = true; }
  ZRect GetWorkAreaAt(const ZPoint*) override { return workArea; }
  ZRect GetWorkArea(ZControl*) override { return workArea; }
  void UseDefaultScale(double scale) { SetDefaultScale(scale); }
  bool initialized = false;
  ZRect workArea{0, 0, 1279, 1023};
};

inline bool ZDisplayRequiredButMissing() { return ZX11Display::Get() == nullptr; }

// Skips the test without a display, or fails it under SORVELIN_CI=1 (ZRequireTestDisplay).
#define Z_REQUIRE_DISPLAY()                \
  do {                                     \
    if (!ZRequireTestDisplay()) return;    \
  } while (0)

// Data roots of one test: window states and settings saved by one test are not found by
// the next.
class ZGUITestDataRoots : public ZDataRoots {
public:
  ZGUITestDataRoots() {
    std::filesystem::create_directories(folder.Path() + "/user");
    std::filesystem::create_directories(folder.Path() + "/global");
  }
  std::string UserRoot() override { return folder.Path() + "/user"; }
  std::string GlobalRoot() override { return folder.Path() + "/global"; }
  // The Roboto faces (file names) copied into the global "Fonts" folder, where the system
  // font list of the GUI looks.
  void InstallRobotoFonts(std::initializer_list<const char*> faces) {
    const std::string fonts = GlobalRoot() + "/Fonts";
    std::filesystem::create_directories(fonts);
    for (const char* face : faces)
      std::filesystem::copy_file(std::string("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/") + face,
                                 fonts + "/" + face, std::filesystem::copy_options::overwrite_existing);
  }
  ZTempFolder folder;
};

class ZGUITest : public ::testing::Test {
protected:
  void SetUp() override {
    previousRoots = ZDataRoots::Install(&roots);
    ZPlatformMessageQueue::GUI().Clear();
    // The GUI timer ticks only when a test moves this clock.
    clock = std::make_unique<ZFakeClock>(1000000);
    // The test chooses the drawer its windows get: the software one unless it switches
    // OpenGL on, whatever renderer the server has.
    ZDrawerOpenGL::SetAvailable(false);
    module = std::make_unique<ZWindowsModule>();
  }
  void TearDown() override {
    module.reset();
    ZDrawerOpenGL::SetAvailable(false);
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    ZPlatformMessageQueue::GUI().Clear();
    clock.reset();
    ZDataRoots::Install(previousRoots);
  }
  // The GUI with the real service (a display) or a headless one.
  void InitGUI(bool headless = false) {
    if (headless) {
      headlessService = new ZHeadlessWindowSystem;
      module->InitGUI(nullptr, nullptr, headlessService);
    } else {
      module->InitGUI(nullptr, nullptr, nullptr);
    }
  }
  ZWindows* Gui() const { return ZWindows::Get(); }
  ZWindowSystem* Service() const { return ZWindows::Get()->GetWindowSystem(); }
  // Dispatches queued messages (after the server processed every request) until the
  // condition holds; false when the queue ran dry that many times first.
  bool PumpUntil(const std::function<bool()>& done, int rounds = 200) {
    for (int i = 0; i < rounds; ++i) {
      if (done()) {
        ZX11Display::Sync();
        return true;
      }
      ZX11Display::Sync();
      ZPlatformMessage m;
      int n = 0;
      while (n < 1024 && ZPlatformMessageQueue::GUI().Peek(m, true)) {
        ZPlatformMessageQueue::GUI().Dispatch(m);
        ++n;
      }
    }
    bool result = done();
    // Whatever was drawn reaches the server before the test looks.
    ZX11Display::Sync();
    return result;
  }

  std::unique_ptr<ZFakeClock> clock;
  std::unique_ptr<ZWindowsModule> module;
  ZHeadlessWindowSystem* headlessService = nullptr;
  ZGUITestDataRoots roots;
  ZDataRoots* previousRoots = nullptr;
};

// The repaint of one changed control in a window of 100 against the plain work of
// showing that rectangle: filling it in a bitmap and putting it into a window.
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZDeviceContext.h"
#include "library/gui/graphics/ZSystemBitmap.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/platform/ZGraphicsDevice.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"
#include "library/platform/x11/ZX11Display.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Paints as one filled rectangle and nothing else, so a round measures the path to the screen
// rather than the drawing of a complex control.
class Filled : public ZControl {
public:
  Filled(ZControl* parent, ZColor c) : ZControl(parent, "Filled"), color(c) {}
  void Paint(ZControlDrawer& drawer) override {
    drawer.FillRectangle(0, 0, GetWidth() - 1, GetHeight() - 1, color, 12);
  }
  ZColor color;
};

struct Scene {
  std::unique_ptr<ZWindowsModule> module;
  std::unique_ptr<Filled> window;
  Filled* dirty = nullptr;
  bool ok = false;

  // Without a display the constructor returns early with module and window null; ok stays false,
  // and both benchmarks test it before they touch the window.
  Scene() {
    if (!ZX11Display::Get()) return;
    module = std::make_unique<ZWindowsModule>();
    module->InitGUI(nullptr, nullptr, nullptr);
    window = std::make_unique<Filled>(module->GetRootControl(), ZColor(0x20, 0x20, 0x20));
    window->size = ZPoint(800, 500);
    window->SetFlag(kFlagAskResizable, false);
    window->SetFlag(kFlagAutomaticSize, false);
    for (int32_t i = 0; i < 100; ++i) {
      auto* c = new Filled(window.get(), ZColor(uint8_t(i * 2), 0x66, 0x99));
      c->pos = ZPoint(10 + (i % 10) * 78, (i / 10) * 50);
      c->size = ZPoint(50, 50);
      // Control 55 sits at x = 10 + 5 * 78 = 400 and y = 5 * 50 = 250, so it covers 400 to 449 and
      // 250 to 299, the rectangle the reference fills and copies.
      if (i == 55) dirty = c;
    }
    window->CreateAsWindow(nullptr, "Benchmark", false, ZPoint(), window->size, false);
    window->ShowWindow();
    // Warm-up: the first paint makes the back buffer and the device contexts, a cost that must
    // stay out of the timed rounds.
    for (int i = 0; i < 20; ++i) Round();
    ok = true;
  }
  // One full repaint: the control is marked dirty, the timer tick passes that on, and the pump
  // dispatches the paint message.
  void Round() {
    ZX11Display::Sync();
    dirty->Invalidate();
    ZWindows::Get()->OnTimer();
    ZWindows::Get()->GetWindowSystem()->ProcessPendingMessages();
  }
};

Scene& TheScene() {
  // Never deleted, so the window serves both benchmarks and is not torn down by a static
  // destructor at exit.
  static Scene* scene = new Scene;
  return *scene;
}

void BM_ToolkitRepaintOfOneControl(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.ok) {
    state.SkipWithError("No X display.");
    return;
  }
  for (auto _ : state) scene.Round();
}
BENCHMARK(BM_ToolkitRepaintOfOneControl);

void BM_ReferenceFillAndPut(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.ok) {
    state.SkipWithError("No X display.");
    return;
  }
  ZBitmap back;
  back.SetSizeSystem(ZPoint(800, 500));
  ZDrawerToZBitmap drawer(&back);
  ZDeviceContext window(ZWindows::Get()->GetWindowSystem()->GetNativeHandle(scene.window.get()));
  ZDeviceContext memory;
  memory.CreateCompatible(window);
  uint8_t shade = 0;
  for (auto _ : state) {
    // The toolkit round starts with the same Sync, so its cost is in both results.
    ZX11Display::Sync();
    drawer.FillRectangle(400, 250, 449, 299, ZColor(shade++, 0x66, 0x99), 12);
    memory.Select(*back.SystemBitmap);
    window.BitBlt(400, 250, 50, 50, memory, 400, 250, ZGraphicsDevice::kSourceCopy);
    memory.Deselect(*back.SystemBitmap);
  }
}
BENCHMARK(BM_ReferenceFillAndPut);

} // namespace

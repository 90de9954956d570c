// A border drag of one of two open product editors, both drawn through OpenGL: each
// iteration is one step of the drag (a new size, the layout, the frame at that size
// shown on the server). Argument 0 takes the renderer as the server reports it, 1 as a
// hardware one; on a software renderer the drawer swaps once more before the first frame
// at a new size ("swaps" counts the swaps of a step). Needs an X server with GLX
// (tools/testing/own_x_server.sh); skipped without one.
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/opengl/ZDrawerOpenGL.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZNativeWindow.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/platform/x11/ZGLXLayer.h"
#include "library/platform/x11/ZX11Display.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"
#include "product/ZProductModule.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t kWidth = 1160, kHeight = 800;

int64_t swaps = 0;
void CountSwap(uint64_t) { ++swaps; }

ZGLXRendererInfo AHardwareRenderer() {
  ZGLXRendererInfo info;
  info.known = info.hasAcceleratedFlag = info.accelerated = true;
  info.renderer = "a hardware renderer";
  return info;
}

struct Editors {
  ZFontTestRoots fonts{{"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Light.ttf", "Roboto-Medium.ttf"}};
  std::unique_ptr<ZWindowsModule> module;
  std::unique_ptr<ZRecordingHost> hosts[2];
  CustomPlugin* plugins[2] = {};
  ZControl* editors[2] = {};
  bool ok = false;

  explicit Editors(bool hardware) {
    if (!ZX11Display::Get() || !ZGLXLayer::Open()) return;
    if (hardware) ZDrawerOpenGL::SetRendererQuery(&AHardwareRenderer);
    ZDrawerOpenGL::SetAvailable(true);
    ZGlobalGUISettings::Get().enable = 1;
    module = std::make_unique<ZWindowsModule>();
    module->InitGUI(nullptr, nullptr, nullptr);
    ZProductModule::Install();
    for (int32_t i = 0; i < 2; ++i) {
      hosts[i] = std::make_unique<ZRecordingHost>();
      plugins[i] =
          static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
      hosts[i]->AttachPlugin(plugins[i], ZString("Sorvelin"), nullptr);
      plugins[i]->SetWindowsModule(module.get());
      plugins[i]->SetEditorSize(kWidth, kHeight);
      if (!plugins[i]->CreateEditor()) return;
      plugins[i]->OpenEditorWindow(true);
      plugins[i]->SetEditorOpen(true);
      editors[i] = plugins[i]->GetEditorWindow();
    }
    for (int32_t round = 0; round < 50; ++round) Pump();
    for (ZControl* editor : editors) {
      const ZNativeWindow* record = ZWindowSystem::FindRecord(editor);
      if (!record || !record->openGLDrawer.HasContext() || record->openGLDrawer.FramesDrawn() == 0) return;
    }
    ok = true;
  }
  ~Editors() {
    for (int32_t i = 0; i < 2; ++i)
      if (plugins[i]) {
        plugins[i]->SetEditorOpen(false);
        plugins[i]->DestroyPluginWindow();
        hosts[i].reset();
      }
    module.reset();
    ZDrawerOpenGL::SetRendererQuery(nullptr);
    ZDrawerOpenGL::SetAvailable(false);
  }
  static void Pump() {
    ZX11Display::Sync();
    ZWindows::Get()->OnTimer();
    ZWindows::Get()->GetWindowSystem()->ProcessPendingMessages();
  }
};

void BM_EditorBorderDragStepThroughOpenGL(benchmark::State& state) {
  Editors editors(state.range(0) == 1);
  if (!editors.ok) {
    state.SkipWithError("No X display with OpenGL.");
    return;
  }
  ZControl* editor = editors.editors[0];
  const ZDrawerOpenGL& drawer = ZWindowSystem::FindRecord(editor)->openGLDrawer;
  const ZGLXLayer::SwapHook previous = ZGLXLayer::SetSwapHook(&CountSwap);
  swaps = 0;
  int64_t missed = 0;
  int32_t step = 0;
  for (auto _ : state) {
    // Out by 8 pixels a step for 20 steps, then back.
    ++step;
    const int32_t offset = 8 * ((step / 20) % 2 == 0 ? step % 20 : 20 - step % 20);
    const int64_t before = drawer.FramesDrawn();
    editor->SetSize(kWidth + offset, kHeight + offset / 2);
    editor->SyncNativeWindowRect();
    editor->UpdateWindowNow();
    ZX11Display::Sync();
    missed += drawer.FramesDrawn() == before;
  }
  ZGLXLayer::SetSwapHook(previous);
  state.counters["swaps"] = benchmark::Counter(double(swaps), benchmark::Counter::kAvgIterations);
  if (missed) state.SkipWithError("A step drew no frame.");
}
BENCHMARK(BM_EditorBorderDragStepThroughOpenGL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// editorreference: what the product editor's default-size picture must show, for the
// bundle's editor checks against a host's screenshot.
//
//   editorreference FOLDER
//     FOLDER/background.png   the editor's background alone at its default size, painted
//                             by the editor itself (no control over it)
//     FOLDER/editor.png       the whole editor as it first paints (meters and displays idle)
//     FOLDER/controls.txt     one line a placed control: "left top right bottom id"
//                             (window pixels, right and bottom exclusive)
//
// Builds the editor headless from the embedded definition and pictures, as a host's first
// opening does. Exit status 0 when both were written, 2 otherwise.
#include "library/core/string/ZException.h"
#include "library/core/string/ZString.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/controls/ZBitmapPaintService.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/platform/ZPlatformText.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"
#include "product/ZProductModule.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

// Nothing to show: the editor is only laid out and painted into a bitmap.
class HeadlessWindowSystem : public ZWindowSystem {
public:
  void Initialize(ZWindows*) override {}
  ZRect GetWorkAreaAt(const ZPoint*) override { return ZRect(0, 0, 1279, 1023); }
  ZRect GetWorkArea(ZControl*) override { return ZRect(0, 0, 1279, 1023); }
};

// No host to tell: the plug-in is only set up as a host's first opening does.
class SilentHost : public ZAudioPluginInterface {
public:
  // The plug-in goes while the overrides below still stand, as in the adapters.
  ~SilentHost() override { DestroyPlugin(); }
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void UpdateParameterNames() override {}
};


std::string Utf8(const ZString& s) {
  std::u16string units;
  for (int32_t i = 0; i < s.Length(); ++i) units += s.At(i);
  return ZPlatformUtf16ToUtf8(units);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: editorreference FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  try {
    ZProductModule::Install();
    ZWindowsModule module;
    module.InitGUI(nullptr, nullptr, new HeadlessWindowSystem);
    // The host owns the plug-in from here and deletes it last.
    SilentHost host;
    ZAudioPlugin* plugin = CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()});
    host.AttachPlugin(plugin, ZString("Sorvelin"), nullptr);
    plugin->SetWindowsModule(&module);
    std::unique_ptr<ZCustomEditorWindow> editor(static_cast<ZCustomEditorWindow*>(
        plugin->CreateEditorWindow(module.GetRootControl(), ZString("Editor"))));
    editor->UpdateWindowLayout();
    const int32_t width = editor->size.x, height = editor->size.y;
    if (width <= 0 || height <= 0) throw ZException(ZString("the editor has no size"));

    ZBitmap background(width, height);
    background.Fill(ZColor(0, 0, 0));
    {
      ZDrawerToZBitmap inner(&background);
      ZControlDrawer drawer(&inner, editor.get());
      editor->Paint(drawer);
    }
    background.SavePNG(ZString((folder + "/background.png").c_str()));

    ZBitmapPaintService painter(width, height);
    editor->paintDispatcher = &painter;
    editor->SetFlag(kFlagFullRepaint, true);
    editor->PaintTree();
    editor->paintDispatcher = nullptr;
    painter.bitmap.SavePNG(ZString((folder + "/editor.png").c_str()));

    FILE* out = std::fopen((folder + "/controls.txt").c_str(), "w");
    if (!out) throw ZException(ZString("cannot write controls.txt"));
    for (int32_t i = 0; i < editor->placements.Count(); ++i) {
      const ZControl* c = editor->placements[i].control;
      // A hidden control (the units text while its tap is synced) has no place on screen.
      if (!c || !c->IsShown()) continue;
      std::fprintf(out, "%d %d %d %d %s\n", int(c->windowPos.x), int(c->windowPos.y), int(c->windowPos.x + c->size.x),
                   int(c->windowPos.y + c->size.y), Utf8(c->id).c_str());
    }
    const bool written = std::fclose(out) == 0;
    editor.reset();
    return written ? 0 : 2;
  } catch (const ZException& e) {
    std::fprintf(stderr, "editorreference: %s\n", Utf8(e.GetMessage()).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "editorreference: %s\n", e.what());
  }
  return 2;
}

// ZEditorTestPlugin.h
//
// Test support of the host adapters' editor tests: a plug-in whose editor is one blue
// probe control filling a 400 x 250 window, with two parameters, the second bound to the
// probe (so a pointer at the editor's centre finds it).
//
//   auto* plugin = new ZEditorTestPlugin;
//   plugin->SetWindowsModule(module);            // the test's GUI module
//   plugin->UseEditorSize(module);               // 400 x 250 pixels at the style's scale
#pragma once

#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowsModule.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/editor/ZPluginEditorWindow.h"
#include "plugin/parameters/ZParameterNumber.h"

class ZEditorTestPlugin : public ZAudioPlugin {
public:
  static constexpr int32_t kWidth = 400;
  static constexpr int32_t kHeight = 250;
  static constexpr uint32_t kFill = 0x336699;

  explicit ZEditorTestPlugin(bool editor = true) : ZAudioPlugin(ZString("Probe")), editor_(editor) {}
  ~ZEditorTestPlugin() override { DestroyParameters(); }

  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    levels[0].Init(this, ZString("Level 0"), ZString("Level0"), ZString());
    levels[1].Init(this, ZString("Level 1"), ZString("Level1"), ZString());
  }
  bool HasEditor() override { return editor_; }
  ZPluginEditorWindow* CreateEditorWindow(ZControl* parent, const ZString& id) override {
    auto* w = new ZPluginEditorWindow(parent, id, this);
    w->SetFlag(kFlagAskResizable, false);
    w->SetFlag(kFlagAutomaticSize, false);
    child = new ZProbeControl(w, ZString("Child"));
    child->size = ZPoint(kWidth, kHeight);
    child->fill = ZColor(0x33, 0x66, 0x99);
    levels[1].AttachControl(child);
    return w;
  }
  // The stored editor size in unscaled units: the style's scale decides the window's.
  void UseEditorSize(ZWindowsModule* module) {
    ZStyle* style = module ? module->GetStyle() : nullptr;
    const double scale = style ? style->GetScale() : 1.0;
    SetEditorSize(int32_t(kWidth / scale + 0.5), int32_t(kHeight / scale + 0.5));
  }

  ZParameterNumber levels[2];
  ZProbeControl* child = nullptr;

private:
  bool editor_;
};

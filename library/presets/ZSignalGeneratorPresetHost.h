// ZSignalGeneratorPresetHost.h
//
// The preset half of the signal generator editor's host: the generator's own preset
// manager (type "ZSignalGenerator", the editor refreshed after every load), its random,
// preset bar and clipboard buttons on the editor, the pages' "Presets" button (Ctrl: a
// random preset) and random settings drawn from the presets file. The value factory is
// left to the layer that owns the value classes.
//
//   class ProductHost : public ZSignalGeneratorPresetHost { ... MakeValue, MakeCountValue ... };
//
// GUI thread.
#pragma once

#include "library/gui/editors/ZSignalGeneratorEditorHost.h"
#include "library/presets/ZPresetManager.h"

// A tool window's presets: the manager with the window as its object, its random button,
// bar and clipboard buttons on the window.
class ZSignalGeneratorWindowPresets : public ZSignalGeneratorEditorHost::WindowPresets {
public:
  ZSignalGeneratorWindowPresets(ZControl& window, const ZString& type);
  ZPresetManager manager;
};

class ZSignalGeneratorPresetHost : public ZSignalGeneratorEditorHost, public ZEventReceiver {
public:
  explicit ZSignalGeneratorPresetHost(ZSignalGenerator& generator);
  ~ZSignalGeneratorPresetHost() override;

  void CreatePresetControls(ZSignalGeneratorEditor& editor) override;
  void OnPresetButtonClick(ZControl* button) override;
  void UpdatePresetDisplay() override { presets_.UpdatePresetDisplay(); }
  // A damaged preset in the file fails the draw; the generator keeps its settings.
  int32_t GenerateRandomSettings() override;
  // The window's envelope presets become custom shapes ("ZOscillatorCustomShape").
  void SetCustomShapePresets(ZCustomShapeEditor& window) override;
  // The product has the advanced settings window.
  bool HasAdvancedSettings() const override { return true; }
  ZControl* MakeAdvancedSettings(ZSignalGeneratorEditor& editor) override;
  // A ZSignalGeneratorWindowPresets of the type.
  std::unique_ptr<WindowPresets> AttachWindowPresets(ZControl& window, const ZString& type) override;

  ZPresetManager& GetPresets() { return presets_; }

private:
  void OnLoaded(const ZPresetManagerEvent& event);

  ZSignalGenerator& generator_;
  ZSignalGeneratorEditor* editor_ = nullptr;
  ZPresetManager presets_;
};

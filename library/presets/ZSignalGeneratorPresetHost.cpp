/*
 * Ties preset managers to three kinds of object: the generator, a custom shape window's envelope
 * graph and a tool window. For the generator, CreatePresetControls sets the type, builds the
 * buttons and subscribes to PresetLoaded; a finished load then returns through OnLoaded to the
 * remembered editor.
 */
#include "library/presets/ZSignalGeneratorPresetHost.h"

#include "library/core/string/ZException.h"
#include "library/gui/editors/ZCustomShapeEditor.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/presets/ZEnvelopePresetManagerHost.h"

ZSignalGeneratorPresetHost::ZSignalGeneratorPresetHost(ZSignalGenerator& generator) : generator_(generator) {}

// The body runs before the member presets_ is destroyed, so its event still exists when the
// subscription is dropped.
ZSignalGeneratorPresetHost::~ZSignalGeneratorPresetHost() { presets_.PresetLoaded.RemoveSubscriber(this); }

void ZSignalGeneratorPresetHost::CreatePresetControls(ZSignalGeneratorEditor& editor) {
  editor_ = &editor;
  presets_.SetPresetType(&generator_, generator_.Presets.GetPresetType(), &editor);
  presets_.CreateRandomButton(&editor, true, true);
  presets_.CreatePresetBar(&editor, 1, false, true, true);
  presets_.CreateClipboardButtons(&editor);
  presets_.PresetLoaded.Subscribe(this, &ZSignalGeneratorPresetHost::OnLoaded);
}

void ZSignalGeneratorPresetHost::OnPresetButtonClick(ZControl* button) { presets_.OnPresetButtonClick(button); }

int32_t ZSignalGeneratorPresetHost::GenerateRandomSettings() {
  int32_t result = 0;
  // A draw that throws never reaches the assignment, so the caller gets the initial 0.
  ZGuardVoid("ZPresetManager::GenerateRandomSettings", [&] { result = presets_.GenerateRandomSettings(); });
  return result;
}

void ZSignalGeneratorPresetHost::SetCustomShapePresets(ZCustomShapeEditor& window) {
  // The cast gives null both for a window without an attachment and for an attachment of another
  // class; such a window is left as it is.
  auto* presets = dynamic_cast<ZEnvelopePresetManager*>(window.GetPresetAttachment());
  if (!presets) return;
  // The existing manager is given a new type, with the graph as its object and the window as its
  // control.
  presets->manager.SetPresetType(&window.GetEnvelopeGraph(), ZString("ZOscillatorCustomShape"), &window, ZString());
}

ZSignalGeneratorWindowPresets::ZSignalGeneratorWindowPresets(ZControl& window, const ZString& type) {
  manager.SetPresetType(&window, type, &window, ZString());
  manager.CreateRandomButton(&window, true, true);
  manager.CreatePresetBar(&window, 1, false, true, true);
  manager.CreateClipboardButtons(&window);
}

std::unique_ptr<ZSignalGeneratorEditorHost::WindowPresets> ZSignalGeneratorPresetHost::AttachWindowPresets(
    ZControl& window, const ZString& type) {
  return std::make_unique<ZSignalGeneratorWindowPresets>(window, type);
}

void ZSignalGeneratorPresetHost::OnLoaded(const ZPresetManagerEvent&) {
  if (editor_) editor_->OnPresetLoaded();
}

#include "library/presets/ZStepSequencePresets.h"

#include "library/gui/editors/ZStepSequence.h"
#include "library/presets/ZPresetManager.h"

std::unique_ptr<ZEventReceiver> ZStepSequencePresets::Build(ZStepSequence& window) {
  auto manager = std::make_unique<ZPresetManager>();
  // The window is its own preset object: its keys are the count, quantization, values and
  // shapes; a load refreshes it.
  manager->SetPresetType(&window, ZString("ZStepSequence"), &window);
  manager->CreateRandomButton(&window, true, true);
  manager->CreatePresetBar(&window, 1, false, true, true);
  manager->CreateClipboardButtons(&window);
  return manager;
}

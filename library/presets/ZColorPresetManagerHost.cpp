#include "library/presets/ZColorPresetManagerHost.h"

#include "library/gui/files/ZColorEditor.h"

#include <utility>

ZColorPresetManager::ZColorPresetManager(ZColorEditor& editor, std::function<void()> loaded)
    : loaded_(std::move(loaded)) {
  manager.SetPresetType(&editor, ZString("zcolor"), &editor, ZString());
  manager.CreatePresetBar(&editor, 1, true, true, true);
  manager.CreateClipboardButtons(&editor);
  manager.PresetLoaded.Subscribe(this, &ZColorPresetManager::OnLoaded);
}

void ZColorPresetManager::OnLoaded(const ZPresetManagerEvent&) {
  if (loaded_) loaded_();
}

std::unique_ptr<ZColorPresetAttachment> ZColorPresetManagerHost::Attach(ZColorEditor& editor,
                                                                        std::function<void()> loaded) {
  return std::make_unique<ZColorPresetManager>(editor, std::move(loaded));
}

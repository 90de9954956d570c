#include "library/presets/ZEnvelopePresetManagerHost.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/editors/ZEnvelopeGraph.h"

#include <utility>

ZEnvelopePresetManager::ZEnvelopePresetManager(ZControl& window, ZEnvelopeGraph& graph, const ZEnvelopePresetBar& bar,
                                               std::function<void()> loaded)
    : loaded_(std::move(loaded)) {
  manager.SetPresetType(&graph, ZString("zenvelope"), &window, ZString());
  if (bar.randomButton) manager.CreateRandomButton(&window, true, true);
  manager.CreatePresetBar(&window, bar.showName, bar.menu, bar.random, bar.navigation);
  if (bar.clipboard) manager.CreateClipboardButtons(&window);
  manager.PresetLoaded.Subscribe(this, &ZEnvelopePresetManager::OnLoaded);
}

void ZEnvelopePresetManager::OnLoaded(const ZPresetManagerEvent&) {
  if (loaded_) loaded_();
}

std::unique_ptr<ZEnvelopePresetAttachment> ZEnvelopePresetManagerHost::Attach(ZControl& window, ZEnvelopeGraph& graph,
                                                                               const ZEnvelopePresetBar& bar,
                                                                               std::function<void()> loaded) {
  return std::make_unique<ZEnvelopePresetManager>(window, graph, bar, std::move(loaded));
}

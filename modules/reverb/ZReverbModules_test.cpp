// The reverb modules by catalogue id: each is created by the engine's catalogue with its
// hosted mark, and its settings survive the plug-in's state store with every parameter
// moved away from its default.
#include "modules/reverb/ZReverbModules.h"

#include "library/core/sync/ZEventQueue.h"
#include "modules/modulation/testing/ZModuleCatalogueRig.h"

#include <gtest/gtest.h>

namespace {

struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

const ZModuleCatalogueRig::Entry kModules[] = {
    {"Reverb", "ZReverb", true}, {"ReverbEx", "ZReverb", false},
};

TEST(ZReverbModules, TheCatalogueIdsMakeTheModules) {
  PendingEvents pending;
  ZModuleCatalogueRig(&ZReverbModules::Register).ExpectCatalogue(kModules);
}

TEST(ZReverbModules, EverySettingSurvivesTheStateStore) {
  PendingEvents pending;
  ZModuleCatalogueRig(&ZReverbModules::Register).ExpectStoreRoundTrip(kModules);
}

} // namespace

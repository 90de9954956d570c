// The dynamics modules by catalogue id: each is created by the engine's catalogue with its
// hosted mark, and its settings survive the plug-in's state store with every parameter
// moved away from its default.
#include "modules/dynamics/ZDynamicsModules.h"

#include "library/core/sync/ZEventQueue.h"
#include "modules/modulation/testing/ZModuleCatalogueRig.h"

#include <gtest/gtest.h>

namespace {

struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

const ZModuleCatalogueRig::Entry kModules[] = {
    {"Dynamics", "ZDynamics", true}, {"DynamicsEx", "ZDynamics", false}, {"DynamicsMB", "ZDynamicsMB", false},
};

TEST(ZDynamicsModules, TheCatalogueIdsMakeTheModules) {
  PendingEvents pending;
  ZModuleCatalogueRig(&ZDynamicsModules::Register).ExpectCatalogue(kModules);
}

TEST(ZDynamicsModules, EverySettingSurvivesTheStateStore) {
  PendingEvents pending;
  ZModuleCatalogueRig(&ZDynamicsModules::Register).ExpectStoreRoundTrip(kModules);
}

} // namespace

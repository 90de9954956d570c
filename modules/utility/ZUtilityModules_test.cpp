// The utility modules by catalogue id: each is created by the engine's catalogue, and
// its settings survive the plug-in's state store with every parameter moved away from its
// default.
#include "modules/utility/ZUtilityModules.h"

#include "library/core/sync/ZEventQueue.h"
#include "modules/modulation/testing/ZModuleCatalogueRig.h"
#include "modules/utility/ZCrossover.h"

#include <gtest/gtest.h>

namespace {

struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

const ZModuleCatalogueRig::Entry kModules[] = {
    {"Crossover", "ZCrossover", true}, {"VolPan", "ZSFVolumePanorama", true}, {"Ratio", "ZRatio", true},
    {"RatioMB", "ZRatioMB", false},   {"LR to MS", "ZLR2MS", true},          {"MS to LR", "ZMS2LR", true},
    {"LR to L&R", "ZLR2LandR", true}, {"L&R to LR", "ZLandR2LR", true},      {"Mixer", "ZMixer", true},
};

TEST(ZUtilityModules, TheCatalogueIdsMakeTheModules) {
  PendingEvents pending;
  ZModuleCatalogueRig(&ZUtilityModules::Register).ExpectCatalogue(kModules);
}

TEST(ZUtilityModules, EverySettingSurvivesTheStateStore) {
  PendingEvents pending;
  ZModuleCatalogueRig(&ZUtilityModules::Register)
      .ExpectStoreRoundTrip(
          kModules,
          [](ZAudioPlugin& saved) {
            if (auto* cross = dynamic_cast<ZCrossover*>(&saved)) cross->SetMuted(4, true);
          },
          [](ZAudioPlugin& loaded) {
            if (auto* cross = dynamic_cast<ZCrossover*>(&loaded)) {
              EXPECT_TRUE(cross->IsMuted(4));
              EXPECT_FALSE(cross->IsMuted(3));
            }
          });
}

} // namespace

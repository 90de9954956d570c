// The utility modules by catalogue id: each is created by the engine's catalogue, and
// its settings survive the plug-in's state store with every parameter moved away from its
// default.
#include "modules/utility/ZUtilityModules.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "modules/utility/ZCrossover.h"
#include "plugin/core/ZXMLStoreTree.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/parameters/ZParameterBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

const struct {
  const char* id;
  const char* identity;
  bool hosted;
} kModules[] = {
    {"Crossover", "ZCrossover", true}, {"VolPan", "ZSFVolumePanorama", true}, {"Ratio", "ZRatio", true},
    {"RatioMB", "ZRatioMB", false},   {"LR to MS", "ZLR2MS", true},          {"MS to LR", "ZMS2LR", true},
    {"LR to L&R", "ZLR2LandR", true}, {"L&R to LR", "ZLandR2LR", true},      {"Mixer", "ZMixer", true},
};

struct Engine {
  Engine() : engine(ZCreationContext{nullptr, ZString("Test"), ZString()}, ZAudioPluginModular::Configuration{6, false}) {
    ZUtilityModules::Register();
  }
  std::unique_ptr<ZAudioPlugin> Make(const char* id) {
    const ZModuleInfo* info = engine.FindModuleInfo(ZString(id));
    if (!info) return nullptr;
    std::unique_ptr<ZAudioPlugin> module(info->factory(ZCreationContext{nullptr, ZString("Test"), ZString()}));
    module->PrepareParameters();
    return module;
  }
  ZAudioPluginModular engine;
};

// The own parameters that have a value (panels have none).
std::vector<ZParameterBase*> Values(ZAudioPlugin& module) {
  std::vector<ZParameterBase*> list;
  const ZParameterGroup& own = module;
  for (int32_t i = 0; i < own.GetParameterCount(); ++i) {
    ZParameterBase* p = own.GetParameter(i);
    if (p->GetType() != 7 && p->HasFlag(ZParameterBase::kStored)) list.push_back(p);
  }
  return list;
}

TEST(ZUtilityModules, TheCatalogueIdsMakeTheModules) {
  PendingEvents pending;
  Engine e;
  for (const auto& m : kModules) {
    std::unique_ptr<ZAudioPlugin> module = e.Make(m.id);
    ASSERT_NE(module, nullptr) << m.id;
    EXPECT_EQ(module->GetNameField(0), ZString(m.identity)) << m.id;
    EXPECT_EQ((module->GetPluginFlags() & ZAudioPlugin::kHostedModuleFlag) != 0, m.hosted) << m.id;
  }
}

TEST(ZUtilityModules, EverySettingSurvivesTheStateStore) {
  PendingEvents pending;
  Engine e;
  for (const auto& m : kModules) {
    SCOPED_TRACE(m.id);
    std::unique_ptr<ZAudioPlugin> saved = e.Make(m.id), loaded = e.Make(m.id);
    std::vector<ZParameterBase*> values = Values(*saved);
    for (ZParameterBase* p : values) {
      const double d = p->GetDefaultNormalized();
      if (p->GetItemCount() > 1) {
        const double step = 1.0 / double(p->GetItemCount() - 1);
        p->SetValueNormalized(d + step <= 1.0 ? d + step : d - step);
      } else {
        p->SetValueNormalized(d < 0.5 ? d + 0.3 : d - 0.3);
      }
      EXPECT_NE(p->GetAutomationValue(), d) << Utf8Of(p->GetStoreName(true, false));
    }
    if (auto* cross = dynamic_cast<ZCrossover*>(saved.get())) cross->SetMuted(4, true);
    ZXMLStoreTree tree(ZString("PluginSettings"));
    ASSERT_TRUE(saved->StoreLock(tree));
    ZXMLStoreContext load{0, &tree.root};
    ASSERT_TRUE(loaded->StoreLock(load));
    std::vector<ZParameterBase*> back = Values(*loaded);
    ASSERT_EQ(back.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(back[i]->GetAutomationValue(), values[i]->GetAutomationValue(), 1e-12)
          << Utf8Of(values[i]->GetStoreName(true, false));
    if (auto* cross = dynamic_cast<ZCrossover*>(loaded.get())) {
      EXPECT_TRUE(cross->IsMuted(4));
      EXPECT_FALSE(cross->IsMuted(3));
    }
  }
}

} // namespace

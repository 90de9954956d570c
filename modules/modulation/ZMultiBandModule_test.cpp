/*
 * Builds multiband modules from a small recording core and checks what each adopted core carries,
 * how the core list grows, and what remains when a core's constructor throws.
 */
#include "modules/modulation/ZMultiBandModule.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A band core that records what it was created with; the third one made fails.
class Core : public ZAudioPlugin {
public:
  Core(const ZCreationContext& context, const ZString& creationId) : ZAudioPlugin(creationId), instance(context.instanceName) {
    // With failAt at 2, the calls that see made at 0 and 1 pass and the one that sees 2 throws. A
    // negative failAt short-circuits the test, so made is not counted then.
    if (failAt >= 0 && made++ == failAt) throw std::runtime_error("no core");
  }
  ZString instance;
  static inline int32_t made = 0;
  static inline int32_t failAt = -1;
};

class Module : public ZMultiBandModule {
public:
  explicit Module(const ZCreationContext& context) : ZMultiBandModule(context, ZString("TestMB")) {}
};

TEST(ZMultiBandModule, CoresCarryTheModulesCreationAndAreMarked) {
  Module mb(ZCreationContext{nullptr, ZString("Instance"), ZString()});
  // The third core takes the capacity from 2 to 4 and the fifth from 4 to 8; the others fit in the
  // room already there.
  const int32_t capacities[] = {1, 2, 4, 4, 8, 8, 8, 8};
  for (int32_t i = 0; i < 8; ++i) {
    mb.CreateBandCores<Core>(1, false);
    EXPECT_EQ(mb.Cores().Capacity(), capacities[i]) << i;
  }
  ASSERT_EQ(mb.GetBandPluginCount(), 8);
  for (int32_t i = 0; i < 8; ++i) {
    auto* core = static_cast<Core*>(mb.Cores()[i]);
    EXPECT_EQ(mb.GetBandPlugin(i), core);
    EXPECT_EQ(core->GetCreationId(), ZString("TestMB"));
    EXPECT_EQ(core->instance, ZString("Instance"));
    EXPECT_EQ(core->GetParent(), &mb);
    EXPECT_EQ(core->GetBandIndex(), i);
    EXPECT_TRUE(core->GetPluginFlags() & ZAudioPlugin::kHostedModuleFlag);
  }
}

TEST(ZMultiBandModule, AFailingCoreKeepsTheOnesBefore) {
  Module mb(ZCreationContext{});
  // The counters are static and shared by all cores, so the count starts afresh here.
  Core::made = 0;
  Core::failAt = 2;
  EXPECT_THROW(mb.CreateBandCores<Core>(6, false), std::runtime_error);
  // Switched off again so that cores made later do not throw.
  Core::failAt = -1;
  // The third core throws while it is being constructed, before it could be adopted, so base and
  // list both hold two.
  EXPECT_EQ(mb.GetBandPluginCount(), 2);
  EXPECT_EQ(mb.Cores().Count(), 2);
}

} // namespace

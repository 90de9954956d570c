#include "library/vst3/ZVST3Entry.h"

#include "library/platform/testing/ZTestEnvironment.h"
#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "product/CustomPlugin.h"
#include "product/testing/ZLifecycleRun.h"

#include <gtest/gtest.h>

using namespace vst3;

namespace {

struct Instance {
  ZAudioPluginVST3Adapter* adapter = nullptr;
  CustomPlugin* plugin = nullptr;
};

// Made as a host makes one: the factory's create call, then initialised, given its
// processing set-up and activated.
Instance Make() {
  Instance made;
  FUnknown* unknown = ZVST3DispatchCreateInstance(0, "Sorvelin", "");
  if (!unknown) return made;
  made.adapter = static_cast<ZAudioPluginVST3Adapter*>(static_cast<IAudioProcessor*>(unknown));
  made.plugin = dynamic_cast<CustomPlugin*>(made.adapter->GetAudioPlugin());
  EXPECT_EQ(made.adapter->initialize(nullptr), kResultOk);
  ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
  EXPECT_EQ(made.adapter->setupProcessing(setup), kResultOk);
  EXPECT_EQ(made.adapter->setActive(true), kResultOk);
  return made;
}

void Destroy(Instance& instance) {
  instance.adapter->setActive(false);
  instance.adapter->terminate();
  instance.adapter->release();
}

// The plug-in's construction, preparation, teardown and destruction all run under the
// window lock, so no round of the message thread meets it half made or half gone.
TEST(ZVST3Entry, AnInstanceIsMadeAndDestroyedUnderTheWindowLock) { ZLifecycleRun::ExpectUnderTheWindowLock(Make, Destroy); }

TEST(ZVST3EntryThreads, DeferredWorkBesideInstancesBeingMadeAttachedAndDestroyed) {
  ZReportRecorder quiet;  // the missing-resources reports
  ZLifecycleRun::ExpectBesideDeferredWork(Make, Destroy, [] {});
}

} // namespace

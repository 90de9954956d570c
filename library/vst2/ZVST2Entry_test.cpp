#include "library/vst2/ZVST2Entry.h"

#include "library/platform/testing/ZTestEnvironment.h"
#include "library/vst2/ZAudioPluginVSTAdapter.h"
#include "product/CustomPlugin.h"
#include "product/testing/ZLifecycleRun.h"

#include <gtest/gtest.h>

using namespace vst2;

namespace {

VstIntPtr HostCallback(AEffect*, int32 opcode, int32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

struct Instance {
  AEffect* effect = nullptr;
  CustomPlugin* plugin = nullptr;
};

VstIntPtr Dispatch(AEffect* effect, int32 opcode, VstIntPtr value = 0, float opt = 0.0f) {
  return effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
}

// Made as a host makes one: the entry, then opened, given a rate and block size, resumed.
Instance Make() {
  Instance made;
  made.effect = ZVST2PluginMain(&HostCallback);
  if (!made.effect) return made;
  auto* adapter = static_cast<ZAudioPluginVSTAdapter*>(static_cast<AudioEffect*>(made.effect->object));
  made.plugin = dynamic_cast<CustomPlugin*>(adapter->GetAudioPlugin());
  Dispatch(made.effect, effOpen);
  Dispatch(made.effect, effSetSampleRate, 0, 48000.0f);
  Dispatch(made.effect, effSetBlockSize, 512);
  Dispatch(made.effect, effMainsChanged, 1);
  return made;
}

void Destroy(Instance& instance) {
  Dispatch(instance.effect, effMainsChanged, 0);
  Dispatch(instance.effect, effClose);
}

// The plug-in's construction, preparation, teardown and destruction all run under the
// window lock, so no round of the message thread meets it half made or half gone.
TEST(ZVST2Entry, AnInstanceIsMadeAndDestroyedUnderTheWindowLock) { ZLifecycleRun::ExpectUnderTheWindowLock(Make, Destroy); }

TEST(ZVST2EntryThreads, DeferredWorkBesideInstancesBeingMadeAttachedAndDestroyed) {
  ZReportRecorder quiet;  // the missing-resources reports
  ZLifecycleRun::ExpectBesideDeferredWork(Make, Destroy, [] {});
}

} // namespace

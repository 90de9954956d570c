#include "product/ZProductModule.h"

#include "library/io/module/ZModule.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/x11/ZPlatformRunLoop.h"
#include "library/platform/x11/testing/ZSteppedWaits.h"
#include "modules/delay/ZDelay.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <gtest/gtest.h>

namespace {

// The product's module from its acquisition to its last release.
struct AcquiredModule {
  AcquiredModule() {
    ZProductModule::Install();
    module = ZModuleAcquire(ZString("Sorvelin"));
  }
  ~AcquiredModule() { ZModuleDecRef(module); }
  ZModule* module = nullptr;
};

TEST(ZProductModule, TheMessageThreadRunsFromTheAcquisitionToTheLastRelease) {
  ASSERT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
  auto first = std::make_unique<AcquiredModule>();
  EXPECT_TRUE(static_cast<ZProductModule*>(first->module)->RunsMessageThread());
  EXPECT_TRUE(ZPlatformRunLoop::IsMessageThreadRunning());
  {
    AcquiredModule second;
    EXPECT_EQ(second.module, first->module);
  }
  EXPECT_TRUE(ZPlatformRunLoop::IsMessageThreadRunning());
  first.reset();
  EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
}

// A host that never opens the editor: a tap switched on in a host block has no lines yet,
// and no one but the message thread runs the GUI queue that reserves them. The blocks
// allocate nothing, and once the lines stand the echo arrives.
TEST(ZProductModule, WithoutAnEditorTheMessageThreadReservesADelayTapsLines) {
  // The thread's waits step the test clock: its ticks come round by round.
  ZSteppedWaits waits;
  AcquiredModule acquired;
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  rig.SwitchOnATapWithoutLines();
  ASSERT_FALSE(d.ProcessState.TapReserved(1, false));
  {
    ZAllocationCounter counter;
    EXPECT_EQ(rig.EchoPeak(8, true), -1);
    EXPECT_EQ(counter.Count(), 0);
  }
  // The request waits for the thread's next tick, which grows the lines; the next block
  // takes them. Silent blocks meanwhile.
  float silence[2][64] = {}, out[2][64];
  float* in[2] = {silence[0], silence[1]};
  float* outs[2] = {out[0], out[1]};
  ASSERT_TRUE(waits.Until([&] {
    if (d.ProcessState.TapReserved(1, false)) return true;
    d.ProcessHostBlock(in, outs, 64, ZPlaybackInfo());
    return false;
  }));
  {
    ZAllocationCounter counter;
    EXPECT_EQ(rig.EchoPeak(8, true), 240);
    EXPECT_EQ(counter.Count(), 0);
  }
}

} // namespace

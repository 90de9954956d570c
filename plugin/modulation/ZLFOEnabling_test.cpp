// Switching a modulator on and off: the targets' values taken at switch-on and given back
// at switch-off with "RestoreWhenDisabled".
#include "plugin/modulation/ZLFO.h"

#include "library/core/sync/testing/ZHeldLock.h"
#include "library/platform/ZRealTimeWatch.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Targets : public ZAudioPluginBase {
public:
  Targets() : ZAudioPluginBase("EnablingTest"), targets(3) {
    for (int i = 0; i < 3; ++i) {
      ZString name("Target ");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
    PrepareParameters();
  }
  std::vector<ZParameterNumber> targets{};
};

struct Rig {
  Rig() : lfo(&plugin) {
    for (const char* name : {"Target 0", "Target 1", "Target 2"}) lfo.AddLink(ZString(name));
    lfo.GetLink(2)->ParameterEnabled = false;
    for (int i = 0; i < 3; ++i) plugin.targets[size_t(i)].SetValueNormalized(0.2 + 0.1 * i);
  }
  // As the host switches it: the state, then the immediate change event.
  void Switch(bool on) {
    lfo.Enabled.SetOn(on);
    lfo.Enabled.NotifyChanged();
  }
  double At(int i) const { return plugin.targets[size_t(i)].GetAutomationValue(); }
  void Move() {
    for (auto& t : plugin.targets) t.SetValueNormalized(0.9);
  }
  Targets plugin;
  ZLFO lfo;
};

TEST(ZLFOEnabling, RestoreWhenDisabledGivesTheEnabledTargetsTheirValuesBack) {
  Rig rig;
  rig.lfo.RestoreWhenDisabled = true;
  ASSERT_GE(rig.lfo.GetLink(0)->TargetIndex, 0);
  rig.Switch(true);
  EXPECT_TRUE(rig.lfo.EnabledPrevious);
  EXPECT_NEAR(rig.lfo.GetLink(1)->ValueBackup, 0.3, 1e-9);
  rig.Move();
  rig.Switch(false);
  EXPECT_NEAR(rig.At(0), 0.2, 1e-9);
  EXPECT_NEAR(rig.At(1), 0.3, 1e-9);
  EXPECT_NEAR(rig.At(2), 0.9, 1e-9);  // not enabled: left where it is
}

// A switch-off from the audio thread (automation of Enabled) while another thread edits the
// targets' list: no wait; the restore is left pending and the next call completes it.
TEST(ZLFOEnabling, ASwitchWhileTheListIsBusyNeverWaitsAndCompletesLater) {
  Rig rig;
  rig.lfo.RestoreWhenDisabled = true;
  rig.Switch(true);
  rig.Move();
  {
    ZHeldLock held(rig.lfo.GetListLock());
    ZRealTimeWatch watch;
    {
      ZRealTimeGuard::AudioCall call("test block");
      rig.Switch(false);
    }
    EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kWait), 0) << watch.Describe(5);
    EXPECT_FALSE(held.GaveUp());
    EXPECT_TRUE(rig.lfo.EnabledChangePending());
    EXPECT_NEAR(rig.At(0), 0.9, 1e-9);
  }
  rig.lfo.ApplyEnabledChange();
  EXPECT_FALSE(rig.lfo.EnabledChangePending());
  EXPECT_NEAR(rig.At(0), 0.2, 1e-9);
  EXPECT_NEAR(rig.At(1), 0.3, 1e-9);
}

TEST(ZLFOEnabling, WithoutRestoreNoBackupAndAnUnchangedStateDoesNothing) {
  Rig rig;
  rig.Switch(true);
  EXPECT_EQ(rig.lfo.GetLink(0)->ValueBackup, -1.0);
  rig.Move();
  rig.Switch(false);
  EXPECT_NEAR(rig.At(0), 0.9, 1e-9);

  Rig same;
  same.lfo.RestoreWhenDisabled = true;
  same.lfo.EnabledPrevious = true;  // already seen on
  same.Switch(true);
  EXPECT_EQ(same.lfo.GetLink(0)->ValueBackup, -1.0);
}

} // namespace

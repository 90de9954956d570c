// The envelope parameter block: storage and target binding, ranges, registration, and
// the envelope's settings reaching its working values.
#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/modulation/ZADSRParameters.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <gtest/gtest.h>

namespace {

ZString Text(const char* s) { return ZStringOfUtf8(s); }

struct Envelope {
  Envelope() {
    block.Envelope = &adsr;
    block.Group = &group;
  }
  ZEnvelopeParameterInit InitFor(const char* name, int32_t setting, double a = 0.0, double b = 10.0) {
    return {&block, Text(name), ZString(), a, b, &adsr.Stored[setting], &adsr.Active[setting],
            &adsr.ChangeEvents[setting]};
  }
  ZADSR adsr;
  ZParameterGroup group;
  ZADSRParameters block;
};

class Counter : public ZEventReceiver {
public:
  void OnChange(const ZADSRChange&) { ++runs; }
  void OnEdit(const ZParameterEvent&) { ++edits; }
  int runs = 0;
  int edits = 0;
};

TEST(ZADSRParameters, RangedSetupBindsSettingsAndWorkingValues) {
  Envelope e;
  e.adsr.Stored[ZADSRSettings::kAttack] = 0.02;
  e.block.InitRangedParameter(e.block.Attack, e.InitFor("Attack", ZADSRSettings::kAttack, 10.0, 0.0));
  ZParameterEnvelopeTime& attack = e.block.Attack;
  EXPECT_EQ(attack.Value().GetMin(), 0.0);
  EXPECT_EQ(attack.Value().GetMax(), 10.0);
  EXPECT_DOUBLE_EQ(attack.Value().GetStep(), 0.0025);
  EXPECT_EQ(attack.Value().GetDefault(), 0.02);
  EXPECT_EQ(attack.Value().GetStorage().Pointer(), &e.adsr.Stored[ZADSRSettings::kAttack]);
  EXPECT_EQ(attack.GetProcessingStorage().Pointer(), &e.adsr.Active[ZADSRSettings::kAttack]);
  ASSERT_EQ(e.group.GetParameterCount(), 1);
  EXPECT_EQ(e.group.GetParameter(0), &attack);
  EXPECT_EQ(ZString(attack.GetId()), Text("Attack"));
  EXPECT_EQ(attack.GetEnvelope(), &e.adsr);

  // A host change writes the working value and marks the envelope.
  attack.SetNormalized(0.5);
  EXPECT_NE(e.adsr.Active[ZADSRSettings::kAttack], 0.02);
  EXPECT_TRUE(e.adsr.RebuildFlag);
  // The editor writes the setting.
  attack.Value().Set(1.0);
  EXPECT_EQ(e.adsr.Stored[ZADSRSettings::kAttack], 1.0);
}

TEST(ZADSRParameters, NullPointersKeepTheParametersOwnNumbers) {
  Envelope e;
  ZEnvelopeParameterInit init{&e.block, Text("Smoothing"), ZString(), 0, 0, nullptr, nullptr, nullptr};
  e.block.Smoothing.Value().Set(0.3);
  e.block.InitParameter(e.block.Smoothing, init);
  ZParameterEnvelopePercent& p = e.block.Smoothing;
  EXPECT_TRUE(p.Value().GetStorage().IsOwn());
  EXPECT_TRUE(p.GetProcessingStorage().IsOwn());
  EXPECT_EQ(p.Value().GetDefault(), 0.3);
  EXPECT_EQ(e.group.GetParameterCount(), 1);

  // A second set-up without a working value changes nothing; one bound earlier goes back
  // to the parameter's own target.
  e.block.InitParameter(p, init);
  EXPECT_TRUE(p.GetProcessingStorage().IsOwn());
  init.Working = &e.adsr.Active[ZADSRSettings::kSmoothing];
  e.block.InitParameter(p, init);
  EXPECT_FALSE(p.GetProcessingStorage().IsOwn());
  init.Working = nullptr;
  e.block.InitParameter(p, init);
  EXPECT_TRUE(p.GetProcessingStorage().IsOwn());
}

TEST(ZADSRParameters, PlaceholderChangesStillReachTheEnvelope) {
  Envelope e;
  e.block.InitReservedParameter(e.block.Placeholders[0], &e.block, Text("Reserved 6"), Text("~"));
  ZParameterEnvelopePercent& reserved = e.block.Placeholders[0];
  EXPECT_EQ(reserved.GetDisplayName(false), Text("Reserved 6"));
  EXPECT_FALSE(reserved.HasFlag(ZParameterBase::kStored));

  e.adsr.Stored[ZADSRSettings::kRelease] = 3.0;
  e.adsr.Stored[ZADSRSettings::kTremoloRate] = 1.5;
  reserved.SetNormalized(0.5);
  EXPECT_TRUE(e.adsr.RebuildFlag);
  EXPECT_EQ(reserved.GetProcessing(), 0.5);
  reserved.SyncProcessing();
  for (int32_t i = 0; i < ZADSRSettings::kCount; ++i) EXPECT_EQ(e.adsr.Active[i], e.adsr.Stored[i]) << i;
}

TEST(ZADSRParameters, ApplyingAnyStageMakesEverySettingWorking) {
  for (int32_t stage = 0; stage < ZADSRParameters::kStageCount; ++stage) {
    Envelope e;
    ZEnvelopeBinding& b = e.block.Stage(stage);
    e.block.InitParameter(b, e.InitFor("Stage", stage));
    for (int32_t i = 0; i < ZADSRSettings::kCount; ++i) e.adsr.Stored[i] = 0.125 * (i + 1);
    b.Parameter().SyncProcessing();
    for (int32_t i = 0; i < ZADSRSettings::kCount; ++i) EXPECT_EQ(e.adsr.Active[i], e.adsr.Stored[i]) << stage;
  }
}

TEST(ZADSRParameters, ChangesTravelBothWays) {
  Envelope e;
  Counter counter;
  e.adsr.ChangeEvents[ZADSRParameters::kGeneralEvent].Subscribe(&counter, &Counter::OnChange);
  e.block.InitRangedParameter(e.block.Decay, e.InitFor("Decay", ZADSRSettings::kDecay));
  e.block.Decay.EditEvent().Subscribe(&counter, &Counter::OnEdit);

  e.block.Decay.SetNormalized(0.25);
  EXPECT_EQ(counter.runs, 1) << "a parameter change fires the envelope's general event";

  // The envelope changed the setting itself: host and editor hear of it.
  e.adsr.ChangeEvents[ZADSRSettings::kDecay].ExecuteImmediately({nullptr, &e.adsr});
  EXPECT_EQ(counter.edits, 1);
  // A second set-up does not subscribe twice.
  e.block.InitRangedParameter(e.block.Decay, e.InitFor("Decay", ZADSRSettings::kDecay));
  e.adsr.ChangeEvents[ZADSRSettings::kDecay].ExecuteImmediately({nullptr, &e.adsr});
  EXPECT_EQ(counter.edits, 2);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

TEST(ZADSRParameters, UnexposedSettingsReachTheWorkingValues) {
  Envelope e;
  e.adsr.ChangeEvents[ZADSRSettings::kTremolo].Subscribe(&e.block, &ZADSRParameters::OnSettingsChanged);
  e.adsr.Stored[ZADSRSettings::kTremolo] = 0.7;
  e.adsr.ChangeEvents[ZADSRSettings::kTremolo].ExecuteImmediately({nullptr, &e.adsr});
  EXPECT_EQ(e.adsr.Active[ZADSRSettings::kTremolo], 0.7);
  EXPECT_TRUE(e.adsr.RebuildFlag);
}

TEST(ZADSRParameters, ConstructionValues) {
  ZADSRParameters block;
  EXPECT_EQ(block.Envelope, nullptr);
  EXPECT_EQ(block.Flags, 0);
  EXPECT_EQ(block.Sustain.Value().Get(), 1.0);
  EXPECT_EQ(block.HoldLevel.Value().GetDefault(), 1.0);
  EXPECT_DOUBLE_EQ(block.TremoloRate.Value().GetMin(), 1.3010299956639813);
  EXPECT_DOUBLE_EQ(block.TremoloRate.Value().GetStep(), 0.00075);
  EXPECT_DOUBLE_EQ(block.TremoloRate.Value().GetMaxStep(), 0.0075);
  EXPECT_EQ(block.Placeholders[6].Value().GetMax(), 1.0);
}

} // namespace

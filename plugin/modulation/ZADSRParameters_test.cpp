// The envelope parameter block: storage and target binding, ranges, registration, and
// the envelope's settings reaching its working values.
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/modulation/ZModulationSourceList.h"
#include "library/modulation/ZParameterModulation.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginParameterTable.h"
#include "plugin/modulation/ZADSRParameters.h"
#include "plugin/parameters/ZModulationBlockParameters.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ZString Text(const char* s) { return ZStringOfUtf8(s); }

// Stands in for Setup: block gets its Envelope and Group by hand, so a test can bind one parameter
// at a time. Members are destroyed in reverse order, so block, whose parameters point into adsr
// and register with group, goes before both.
struct Envelope {
  Envelope() {
    block.Envelope = &adsr;
    block.Group = &group;
  }
  // One index picks the stored setting, the working value and the change event, so the three
  // cannot drift apart. The empty key makes the name serve as the id. The pointers lead into this
  // fixture, so the result must not outlive it.
  ZEnvelopeParameterInit InitFor(const char* name, int32_t setting, double a = 0.0, double b = 10.0) {
    return {&block, Text(name), ZString(), a, b, &adsr.Stored[setting], &adsr.Active[setting],
            &adsr.ChangeEvents[setting]};
  }
  ZADSR adsr;
  ZParameterGroup group;
  ZADSRParameters block;
};

// Tells the two directions of change apart: runs counts the envelope's change events, edits counts
// what a parameter reports through its EditEvent. A handler that fires twice shows up as a count
// one too high.
class Counter : public ZEventReceiver {
public:
  void OnChange(const ZADSRChange&) { ++runs; }
  void OnEdit(const ZParameterEvent&) { ++edits; }
  int runs = 0;
  int edits = 0;
};

// The bounds are passed as 10 and 0 on purpose: the set-up must order them itself, giving the
// range 0 to 10. The expected step is that width divided by 4000, 10 / 4000 = 0.0025.
TEST(ZADSRParameters, RangedSetupBindsSettingsAndWorkingValues) {
  Envelope e;
  // Written before the set-up because binding takes the default from the stored setting; the 0.02
  // checked below as the default comes from here.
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
  // The flag comes from ZEnvelopeBoundT::SetNormalized, which raises it after the base class has
  // taken the number. It depends on the parameter knowing its envelope, hence the GetEnvelope
  // check above.
  EXPECT_TRUE(e.adsr.RebuildFlag);
  // The editor writes the setting.
  attack.Value().Set(1.0);
  // The value has no number of its own once bound: its storage is the Stored slot, so Set writes
  // straight through to the envelope.
  EXPECT_EQ(e.adsr.Stored[ZADSRSettings::kAttack], 1.0);
}

TEST(ZADSRParameters, NullPointersKeepTheParametersOwnNumbers) {
  Envelope e;
  // The two zero bounds are not a range; InitParameter leaves the parameter's range alone, and the
  // bounds matter to InitRangedParameter.
  ZEnvelopeParameterInit init{&e.block, Text("Smoothing"), ZString(), 0, 0, nullptr, nullptr, nullptr};
  // With no settings pointer to read, the default has to come from the parameter's own number, so
  // 0.3 is put there before the set-up and expected back as the default.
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
  // Binds the working value, then takes it away again. A null Working must undo the earlier
  // binding; if it were merely skipped, the parameter would go on writing into adsr.Active.
  init.Working = &e.adsr.Active[ZADSRSettings::kSmoothing];
  e.block.InitParameter(p, init);
  EXPECT_FALSE(p.GetProcessingStorage().IsOwn());
  init.Working = nullptr;
  e.block.InitParameter(p, init);
  EXPECT_TRUE(p.GetProcessingStorage().IsOwn());
}

// A placeholder has neither a settings nor a working pointer, yet it holds the envelope, and the
// overrides in ZEnvelopeBoundT need nothing more. The key "~" registers a name without an id to
// store under, which is why kStored is expected to be clear.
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
  // The placeholder's range is 0 to 1, so normalized 0.5 stays 0.5, kept in the parameter's own
  // number because no envelope slot is bound.
  EXPECT_EQ(reserved.GetProcessing(), 0.5);
  // SyncProcessing copies the whole Stored array to Active, so the release of 3.0 and the tremolo
  // rate of 1.5 arrive although this parameter is bound to neither.
  reserved.SyncProcessing();
  for (int32_t i = 0; i < ZADSRSettings::kCount; ++i) EXPECT_EQ(e.adsr.Active[i], e.adsr.Stored[i]) << i;
}

// Guards the rule that settings take effect together: whichever stage is applied, all of them are
// copied. A stage that copied just its own number would leave the envelope with a mix of old and
// new settings.
TEST(ZADSRParameters, ApplyingAnyStageMakesEverySettingWorking) {
  for (int32_t stage = 0; stage < ZADSRParameters::kStageCount; ++stage) {
    // A fresh fixture per stage, so working values copied by the previous stage cannot make this
    // one pass.
    Envelope e;
    ZEnvelopeBinding& b = e.block.Stage(stage);
    e.block.InitParameter(b, e.InitFor("Stage", stage));
    // Every setting gets a different number, from 0.125 up to 1.75 for the fourteenth, so a
    // swapped index is noticed. Multiples of 0.125 are exact in binary, which keeps the equality
    // checks exact.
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

  // SetNormalized reaches the counter through ForwardChange, which fires the general event and not
  // the decay's own. It must not count as an edit either: edits is still expected to be 1 after
  // the envelope's own change below.
  e.block.Decay.SetNormalized(0.25);
  EXPECT_EQ(counter.runs, 1) << "a parameter change fires the envelope's general event";

  // The envelope changed the setting itself: host and editor hear of it.
  e.adsr.ChangeEvents[ZADSRSettings::kDecay].ExecuteImmediately({nullptr, &e.adsr});
  EXPECT_EQ(counter.edits, 1);
  // A second set-up does not subscribe twice.
  e.block.InitRangedParameter(e.block.Decay, e.InitFor("Decay", ZADSRSettings::kDecay));
  e.adsr.ChangeEvents[ZADSRSettings::kDecay].ExecuteImmediately({nullptr, &e.adsr});
  // One more event adds one edit, from 1 to 2. Had the second set-up subscribed again,
  // SubscribeOnce notwithstanding, the count would be 3.
  EXPECT_EQ(counter.edits, 2);
  // OnStageEvent asks Changed to post as well, so the queue is run here while the fixture and the
  // counter still exist.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

// Makes by hand the subscription that Setup makes for a tremolo setting that is not exposed. No
// parameter is set up here, so the copy and the flag can come from OnSettingsChanged alone.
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
  // The minimum is log10 of 20 and the maximum log10 of 20000, a width of 3. The steps follow from
  // it: 3 / 4000 = 0.00075 and 3 / 400 = 0.0075. Setup later replaces this range with -2 to 2, as
  // the stage table below expects.
  EXPECT_DOUBLE_EQ(block.TremoloRate.Value().GetMin(), 1.3010299956639813);
  EXPECT_DOUBLE_EQ(block.TremoloRate.Value().GetStep(), 0.00075);
  EXPECT_DOUBLE_EQ(block.TremoloRate.Value().GetMaxStep(), 0.0075);
  EXPECT_EQ(block.Placeholders[6].Value().GetMax(), 1.0);
}

// ---- The set-up of the whole set ----

class Plugin : public ZAudioPlugin {
public:
  Plugin() : ZAudioPlugin(ZString("ADSRParameters")) {}
  // The table holds pointers to parameters that belong to a ZADSRParameters, so it is emptied on
  // destruction. Tests declare the set before the plug-in, which makes the plug-in go first while
  // those parameters are still alive.
  ~Plugin() override { ClearParameters(); }
};

struct Sources : ZModulationSourceList {
  int32_t GetSourceCount() const override { return 1; }
  ZString GetSourceName(int32_t) const override { return ZString("Mod 1"); }
  bool IsSourceActive(int32_t) const override { return true; }
  bool IsDriftAllowed() const override { return true; }
  bool IsDriftSuppressed() const override { return false; }
};

bool IsVisible(const ZParameterBase& p) { return (p.GetSecondFlags() & ZParameterBase::kControlVisible) != 0; }

// The setting doubles as the index for Stage() and for the envelope's arrays. Rows marked tremolo
// are created just with kTremoloExposed, and drift applies when Setup is given a modulation list.
struct StageRow {
  int32_t setting;
  const char* name;
  const char* id;
  double min, max;
  bool tremolo;
  double drift;  // the modulation block's analog drift default
};

// Every stage as Setup makes it, in the envelope's setting order.
const StageRow kStageRows[] = {
    {ZADSRSettings::kDelay, "Delay", "Delay", 0.0, 10.0, false, 0.0},
    {ZADSRSettings::kAttack, "Attack", "Attack", 0.0, 10.0, false, 0.1},
    {ZADSRSettings::kHold, "Hold", "Hold", 0.0, 10.0, false, 0.1},
    {ZADSRSettings::kDecay, "Decay", "Decay", 0.0, 10.0, false, 0.1},
    {ZADSRSettings::kRelease, "Release", "Release", 0.0, 10.0, false, 0.1},
    {ZADSRSettings::kTremoloFadeIn, "Tremolo fade-in", "TremoloFadeIn", 0.0, 10.0, true, 0.0},
    {ZADSRSettings::kSustain, "Sustain", "Sustain", 0.0, 1.0, false, 0.1},
    {ZADSRSettings::kSmoothing, "Smoothing", "Smoothing", 0.0, 1.0, false, 0.0},
    {ZADSRSettings::kHoldLevel, "Hold level", "HoldLevel", 0.0, 1.0, true, 0.0},
    {ZADSRSettings::kTremolo, "Tremolo", "Tremolo", 0.0, 1.0, true, 0.0},
    {ZADSRSettings::kAttackShape, "Attack shape", "AttackShape", -1.0, 1.0, false, 0.1},
    {ZADSRSettings::kDecayShape, "Decay shape", "DecayShape", -1.0, 1.0, false, 0.1},
    {ZADSRSettings::kReleaseShape, "Release shape", "ReleaseShape", -1.0, 1.0, false, 0.1},
    {ZADSRSettings::kTremoloRate, "Tremolo rate", "TremoloRate", -2.0, 2.0, true, 0.0},
};

// Runs the four combinations of the two flags. The expected totals are 14 with the tremolo alone,
// 14 + 7 = 21 with both, 10 + 1 = 11 with placeholders alone and 10 with neither.
TEST(ZADSRParametersSetup, CreatesTheStagesAndPlaceholdersTheOptionsAskFor) {
  struct Case {
    uint8_t flags;
    uint8_t visibility;
    std::vector<const char*> placeholders;
  };
  const Case cases[] = {
      {ZADSRParameters::kTremoloExposed, 1, {}},
      {ZADSRParameters::kTremoloExposed | ZADSRParameters::kPlaceholders, 1,
       {"Reserved 6", "Reserved 11", "Reserved 12", "Reserved 16", "Reserved 17", "Reserved 19", "Reserved 20"}},
      {ZADSRParameters::kPlaceholders, 0, {"Reserved"}},
      {0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flags));
    ZADSR adsr;
    adsr.Stored[ZADSRSettings::kAttack] = 0.02;
    ZParameterGroup group;
    ZADSRParameters set;
    // Group, Flags and Visibility have to be in place before Setup, which reads them while
    // creating and registering the parameters.
    set.Group = &group;
    set.Flags = c.flags;
    set.Visibility = c.visibility;
    set.Setup(nullptr, &adsr, nullptr, false);
    const bool tremolo = (c.flags & ZADSRParameters::kTremoloExposed) != 0;

    EXPECT_EQ(set.Envelope, &adsr);
    EXPECT_EQ(set.Shown, c.visibility != 0);
    std::vector<const ZParameterBase*> created;
    for (const StageRow& row : kStageRows) {
      ZEnvelopeBinding& stage = set.Stage(row.setting);
      ZValueParameter& p = stage.Parameter();
      const ZValue& value = stage.BoundValue();
      if (row.tremolo && !tremolo) {
        // An empty display name shows that the stage was left as constructed. Skipping it also
        // keeps it out of the list that the group is compared with.
        EXPECT_TRUE(p.GetDisplayName(false).IsEmpty()) << row.name << " is not created";
        continue;
      }
      created.push_back(&p);
      EXPECT_EQ(p.GetDisplayName(false), Text(row.name));
      EXPECT_EQ(ZString(p.GetId()), Text(row.id));
      EXPECT_DOUBLE_EQ(value.GetMin(), row.min) << row.name;
      EXPECT_DOUBLE_EQ(value.GetMax(), row.max) << row.name;
      EXPECT_EQ(value.GetStorage().Pointer(), &adsr.Stored[row.setting]) << row.name;
      EXPECT_EQ(p.GetProcessingStorage().Pointer(), &adsr.Active[row.setting]) << row.name;
      EXPECT_EQ(value.GetDefault(), adsr.Stored[row.setting]) << row.name;
      EXPECT_EQ(IsVisible(p), c.visibility != 0) << row.name;
      EXPECT_EQ(p.GetModulation(), nullptr) << "no modulation owner";
    }
    for (size_t i = 0; i < c.placeholders.size(); ++i) {
      const ZParameterEnvelopePercent& p = set.Placeholders[i];
      created.push_back(&p);
      EXPECT_EQ(p.GetDisplayName(false), Text(c.placeholders[i]));
      EXPECT_FALSE(p.HasFlag(ZParameterBase::kStored));
      EXPECT_EQ(IsVisible(p), c.visibility != 0);
    }
    // Created in stage order, the placeholders after them.
    ASSERT_EQ(group.GetParameterCount(), int32_t(created.size()));
    for (int32_t i = 0; i < group.GetParameterCount(); ++i) EXPECT_EQ(group.GetParameter(i), created[size_t(i)]) << i;
  }
}

TEST(ZADSRParametersSetup, UnexposedTremoloSettingsStillReachTheWorkingValues) {
  for (const bool tremolo : {false, true}) {
    ZADSR adsr;
    ZADSRParameters set;
    set.Flags = tremolo ? ZADSRParameters::kTremoloExposed : 0;
    set.Setup(nullptr, &adsr, nullptr, false);
    for (const int32_t setting : {ZADSRSettings::kTremoloFadeIn, ZADSRSettings::kHoldLevel, ZADSRSettings::kTremolo,
                                  ZADSRSettings::kTremoloRate}) {
      // Cleared each round, because the previous setting's event may have raised it. Adding 0.25
      // then separates the setting from its working value, so equality afterwards proves that a
      // copy took place.
      adsr.RebuildFlag = false;
      adsr.Stored[setting] += 0.25;
      adsr.ChangeEvents[setting].ExecuteImmediately({nullptr, &adsr});
      // Exposed, the setting's own parameter hears of it instead; the working values
      // follow when the parameter is applied.
      EXPECT_EQ(adsr.Active[setting] == adsr.Stored[setting], !tremolo) << setting;
      EXPECT_EQ(adsr.RebuildFlag, !tremolo) << setting;
    }
    // Runs what the exposed parameters posted before set and adsr go out of scope at the end of
    // this pass.
    ZEventQueue::GUIQueue().ExecutePendingEvents();
  }
}

TEST(ZADSRParametersSetup, AModulationOwnerMakesTheStagesModulatableWithTheirDrift) {
  Sources sources;
  ZADSR adsr;
  ZADSRParameters set;
  Plugin plugin;
  set.Flags = ZADSRParameters::kTremoloExposed | ZADSRParameters::kPlaceholders;
  set.Setup(nullptr, &adsr, &sources, false);
  for (const StageRow& row : kStageRows) {
    ZValueParameter& p = set.Stage(row.setting).Parameter();
    ASSERT_NE(p.GetModulation(), nullptr) << row.name;
    EXPECT_EQ(p.GetModulation()->GetSourceList(), &sources);
    EXPECT_EQ(p.GetModulation()->GetDriftDefault(), row.drift) << row.name;
    EXPECT_EQ(p.GetModulation()->GetDrift(), row.drift) << row.name;
    // The drift is also a parameter of the modulation block, so its default and its current number
    // must both agree with what the modulation itself reports.
    const auto& drift = p.GetModulationParameters()->AnalogDrift.Value();
    EXPECT_EQ(drift.GetDefault(), row.drift) << row.name;
    EXPECT_EQ(drift.Get(), row.drift) << row.name;
    EXPECT_TRUE(p.HasFlag(ZParameterBase::kModulatable));
  }
  for (const ZParameterEnvelopePercent& p : set.Placeholders) EXPECT_EQ(p.GetModulation(), nullptr);

  // Each stage enters with its block's parameters behind it.
  set.GroupText = Text("Envelope");
  set.Register(plugin);
  ZPluginParameterTable& table = plugin.ParameterTable();
  // Fourteen stages and seven placeholders make 21, and each stage brings its modulation block's
  // parameters along. They follow their stage directly, so index 1 is the depth of Delay and not
  // Attack.
  EXPECT_EQ(table.Count(), 21 + 14 * ZModulationBlockParameters::kCount);
  EXPECT_EQ(Utf8Of(table.GetName(0)), "Envelope - Delay");
  EXPECT_EQ(table.ParameterAt(1), &set.Delay.GetModulationParameters()->Depth);
}

TEST(ZADSRParametersSetup, TheRegisterFlagListsTheSetWithTheOwnerOnce) {
  ZADSR adsr;
  ZADSRParameters quiet;
  ZADSRParameters listed;
  Plugin plugin;
  quiet.Setup(&plugin, &adsr, nullptr, false);
  EXPECT_EQ(plugin.ParameterProviders(0).Count(), 0);

  listed.Flags = ZADSRParameters::kTremoloExposed;
  listed.GroupText = Text("Envelope");
  listed.Setup(&plugin, &adsr, nullptr, true);
  // Repeated to show that listing is idempotent; a second entry would make the table build enter
  // the same parameters twice.
  listed.Setup(&plugin, &adsr, nullptr, true);
  ASSERT_EQ(plugin.ParameterProviders(0).Count(), 1);
  ASSERT_EQ(plugin.ParameterProviders(0)[0], &listed);
  EXPECT_EQ(plugin.ParameterProviders(1).Count(), 0);
  // The table build asks the provider, which enters the set as Register does.
  plugin.ParameterProviders(0)[0]->AddParameters(plugin);
  // Without kPlaceholders just the fourteen stages enter, so index 13 is the last one, the tremolo
  // rate.
  ASSERT_EQ(plugin.ParameterTable().Count(), ZADSRParameters::kStageCount);
  EXPECT_EQ(Utf8Of(plugin.ParameterTable().GetName(13)), "Envelope - Tremolo rate");
  plugin.ParameterProviders(0).Free();
}

} // namespace

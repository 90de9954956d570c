/*
 * Checks the band parameter rows through a real equaliser and a plug-in table: names and groups,
 * identifiers, defaults, text conversion, and how edits and host automation reach the bands. Setup
 * builds and binds the rows; the tests then drive single parameters and look at the band fields,
 * the Changed flag and the change event. Events wait in the GUI queue until ExecutePendingEvents
 * runs them on the test's own thread.
 */
#include "plugin/equalizer/ZEqualizerParameters.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginParameterTable.h"
#include "plugin/equalizer/ZEqualizer.h"
#include "plugin/equalizer/ZDynamicEqualizer.h"
#include "plugin/equalizer/ZEqualizerBandParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Clears its table on destruction. The table points into the equaliser's rows, so each test
// declares the plug-in after the equaliser, which destroys it first.
class TablePlugin : public ZAudioPlugin {
public:
  TablePlugin() : ZAudioPlugin(ZString("EqTable")) {}
  ~TablePlugin() override { ClearParameters(); }
};

std::vector<std::string> Names(TablePlugin& plugin) {
  std::vector<std::string> out;
  ZPluginParameterTable& table = plugin.ParameterTable();
  for (int32_t i = 0; i < table.Count(); ++i) out.push_back(Utf8Of(table.GetName(i)));
  return out;
}

struct Editor : ZEventReceiver {
  void OnChanged(const ZParameterEvent&) { ++calls; }
  int calls = 0;
};

TEST(ZEqualizerParameters, RowsRegisterUnderTheirBandGroups) {
  ZBandEqualizer eq;
  eq.Setup(4, false);
  TablePlugin plugin;
  eq.BandParameters.RegisterParameters(plugin);
  const std::vector<std::string> names = Names(plugin);
  ASSERT_EQ(names.size(), 28u);
  const char* words[] = {"Enable", "Frequency", "Gain", "Q", "Type", "Harmonics", "Semitones"};
  for (int32_t band = 0; band < 4; ++band)
    for (int32_t m = 0; m < 7; ++m)
      EXPECT_EQ(names[size_t(band * 7 + m)], "EQ " + std::to_string(band + 1) + " - " + words[m]);
  EXPECT_EQ(Utf8Of(ZString(eq.BandParameters.Row(2).HarmonicsSemitones.GetId())), "Harmonics semitones 3");

  for (const char* prefix : {"Post", "Post - "}) {
    ZBandEqualizer named;
    named.BandCount = 2;
    // The rows are made by hand before SetupBands so that they take the prefix. Both spellings
    // must give the same group, since ConcatWithDash does not double a dash already there.
    named.BandParameters.CreateBandParameters(&named, ZString(prefix));
    named.SetupBands(false);
    TablePlugin other;
    named.BandParameters.RegisterParameters(other);
    // Index 7 is the first member of the second band, as a plain row has seven.
    EXPECT_EQ(Names(other)[7], "Post - EQ 2 - Enable") << prefix;
  }
}

TEST(ZEqualizerParameters, TheDynamicVariantAddsTheDynamicsRow) {
  ZDynamicEqualizer eq;
  eq.Setup(6, false);
  TablePlugin plugin;
  eq.BandParameters.RegisterParameters(plugin);
  const std::vector<std::string> names = Names(plugin);
  // Six bands of 17 members make 102 entries; index 7 is the first dynamics member of band 1, and
  // 101 = 5 * 17 + 16 the last member of band 6.
  ASSERT_EQ(names.size(), 102u);
  EXPECT_EQ(names[7], "EQ 1 - Dynamics");
  EXPECT_EQ(names[101], "EQ 6 - Transient");
  ZEqualizerBandParameters& row = eq.BandParameters.Row(0);
  EXPECT_EQ(row.Type.Value().GetOptionCount(), 15);
  EXPECT_EQ(row.RMSLength.GetOrderNumber(), 120000);
  EXPECT_EQ(row.Transient.GetOrderNumber(), 150000);
  EXPECT_EQ(row.Dynamics.GetOrderNumber(), 0);
  EXPECT_EQ(Utf8Of(row.Threshold.GetText()), "silence");
  EXPECT_EQ(Utf8Of(row.Attack.GetText()), "Auto");
  EXPECT_EQ(Utf8Of(row.Release.GetText()), "Auto");
  EXPECT_EQ(row.LinkChannels.Value().Get(), 1.0);
  // The width shows as a percentage for the high-order shelves, as a Q otherwise.
  eq.Bands()[0].Type = 4;  // "LowShelfHO"
  EXPECT_EQ(Utf8Of(row.Q.NormalizedToText(0.875)), "87.5%");
  EXPECT_NEAR(row.Q.TextToNormalized(ZString("25")), 0.25, 1e-12);
  // A percentage above 100 is held at a width of 1.
  EXPECT_EQ(row.Q.TextToNormalized(ZString("150")), 1.0);
  eq.Bands()[0].Type = 0;
  EXPECT_EQ(Utf8Of(row.Q.NormalizedToText(0.8746168546108438)), "0.71");
  // Automation of the depth reaches the band's processing copy; the edit the record.
  row.Dynamics.SetNormalized(0.25);
  // A quarter of the way from -24 to 24 is -12.
  EXPECT_EQ(eq.Bands()[0].ProcessingDepth, -12.0);
  EXPECT_TRUE(row.Attack.SetValueNormalized(0.5));
  EXPECT_EQ(eq.Bands()[0].Dynamics.Attack, 0.0625);  // the fourth-root scale of the auto times
  // Runs the queued event, which carries a pointer to a parameter of this row, before the
  // equaliser goes out of scope.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

TEST(ZEqualizerParameters, IdentifiersDefaultsAndFlags) {
  ZBandEqualizer one;
  one.Setup(1, false);
  EXPECT_EQ(one.BandParameters.Row(0).Frequency.Value().GetDefault(), 2.8010299956639813);
  ZBandEqualizer six;
  six.Setup(6, false);
  const double f0 = 1.3010299956639813, f1 = 4.301029995663981;
  for (int32_t n = 1; n <= 6; ++n)
    EXPECT_DOUBLE_EQ(six.BandParameters.Row(n - 1).Frequency.Value().GetDefault(), f0 + (f1 - f0) * n / 7.0);
  ZBandEqualizer twelve;
  twelve.Setup(12, false);
  ZEqualizerBandParameters& last = twelve.BandParameters.Row(11);
  EXPECT_EQ(Utf8Of(ZString(last.Enable.GetId())), "Enable 12");
  EXPECT_EQ(last.Type.Value().GetOptionCount(), 10);
  EXPECT_TRUE(last.Frequency.HasFlag(ZParameterBase::kSubBlock));
  EXPECT_TRUE(last.Harmonics.HasFlag(ZParameterBase::kImmediate));
  EXPECT_EQ(last.HarmonicsSemitones.Value().GetMin(), 1.0);
  EXPECT_EQ(last.HarmonicsSemitones.Value().GetMax(), 48.0);
  // (48 - 1) / 4000 = 0.01175, the step that SetRange derives from the limits.
  EXPECT_DOUBLE_EQ(last.HarmonicsSemitones.Value().GetStep(), 0.01175);
  // A bound band of an unoffered type is shown as the last offered one.
  twelve.Bands()[3].Type = 10;
  // Binding again runs the clamp, and index 9 is the last of the ten types.
  twelve.BindBandParameters();
  EXPECT_EQ(twelve.Bands()[3].Type, 9);
}

// Width runs against Q: 0 is the narrowest band at Q 20, 1 the widest at 0.05. Text beyond either
// end is held there, so 25 gives 0 and 0.01 gives 1.
TEST(ZEqualizerParameters, QTexts) {
  ZParameterQ q;
  struct Case {
    double width;
    const char* text;
  } texts[] = {{0.0, "20.00"}, {1.0, "0.05"}, {0.8746168546108438, "0.71"}};  // "{0;.2}"
  for (const Case& c : texts) EXPECT_EQ(Utf8Of(q.NormalizedToText(c.width)), c.text) << c.width;
  struct Parse {
    const char* text;
    double width;
  } parses[] = {{"0.7071", 0.8746}, {"20", 0.0}, {"25", 0.0}, {"0.01", 1.0}, {"0.05", 1.0}};
  for (const Parse& p : parses) EXPECT_NEAR(q.TextToNormalized(ZString(p.text)), p.width, 1e-4) << p.text;
  ZParameterLogFrequency f(1.3010299956639813, 4.301029995663981);
  // 1 kHz is 3 in log10 and the range spans three decades from 20 Hz, so the result is about
  // 0.566.
  EXPECT_NEAR(f.TextToNormalized(ZString("1 kHz")), (3.0 - std::log10(20.0)) / 3.0, 1e-12);
}

TEST(ZEqualizerParameters, ChangesReachTheBandsAndMarkTheEqualizer) {
  ZBandEqualizer eq;
  eq.Setup(3, false);
  eq.SetSampleRate(48000.0, 2);
  Editor editor;
  eq.ChangeEvent.Subscribe(&editor, &Editor::OnChanged);
  ZEqualizerBandParameters& row = eq.BandParameters.Row(1);

  // An edit writes the band; an unchanged value still marks and queues, and says false.
  eq.Changed = 0;
  EXPECT_FALSE(row.Gain.SetValueNormalized(row.Gain.GetAutomationValue()));
  EXPECT_EQ(eq.Changed, 1);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(editor.calls, 1);
  EXPECT_TRUE(row.Type.SetValueNormalized(1.0));
  EXPECT_EQ(eq.Bands()[1].Type, 9);

  // Host automation writes the processing copy; the next update designs from it.
  eq.Bands()[1].Type = 0;
  eq.Bands()[1].Enabled = true;
  row.Gain.SetNormalized(0.75);
  // -24 + 0.75 * 48 = 12 goes to the processing copy.
  EXPECT_EQ(eq.Bands()[1].ProcessingGain, 12.0);
  EXPECT_EQ(eq.Bands()[1].Gain, 3.0);  // the edited value is the band's own
  // The flag is cleared first, so this shows that UpdateFilters designs without waiting for
  // Changed.
  eq.Changed = 0;
  eq.UpdateFilters();
  bool found = false;
  for (int32_t i = 0; i < eq.StagesInUse; ++i)
    found = found || (eq.Stages[i].Band == &eq.Bands()[1] && eq.Stages[i].Section.Gain == 12.0);
  EXPECT_TRUE(found);

  // A snap of any band parameter brings every band's copies back.
  eq.Bands()[2].ProcessingFrequency = 1.5;
  // Row 0's Enable has no tie to bands 1 and 2, yet its SyncProcessing calls
  // CopyBandPointsToWorking, which covers the whole equaliser.
  eq.BandParameters.Row(0).Enable.SyncProcessing();
  EXPECT_EQ(eq.Bands()[1].ProcessingGain, 3.0);
  EXPECT_EQ(eq.Bands()[2].ProcessingFrequency, eq.Bands()[2].Frequency);

  // With the change event already queued, host automation allocates nothing.
  row.Gain.SetNormalized(0.5);
  {
    ZAllocationCounter counter;
    row.Gain.SetNormalized(0.6);
    row.Q.SetNormalized(0.2);
    EXPECT_EQ(counter.Count(), 0);
  }
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

} // namespace

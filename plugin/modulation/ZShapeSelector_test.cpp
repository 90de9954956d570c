// The shape block: its fixed parameters, when the generator set exists, what the set
// holds and binds, and the order in which everything is destroyed.
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/modulation/ZPointArray.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginParameterTable.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/core/ZProductOptions.h"
#include "plugin/modulation/ZShapeSelector.h"
#include "plugin/modulation/ZSignalGenerator.h"
#include "plugin/modulation/testing/ZDestructionWitness.h"
#include "plugin/modulation/testing/ZParameterEventCounter.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

ZString Text(const char* s) { return ZStringOfUtf8(s); }

// The watched parameter writes into the log when it is destroyed, so the log has to outlive it;
// the tests declare it outside the scope that holds the block.
void Watch(ZParameter& p, std::vector<std::string>& log, const char* name) { WatchDestruction(p, log, name); }

// The flag belongs to the whole process. Left on by one test, it would keep generator sets alive
// in the next, so it is cleared both before and after.
class AcmOff : public ::testing::Test {
protected:
  void SetUp() override { ZPluginProcessFlags::Get().acm.store(0); }
  void TearDown() override { ZPluginProcessFlags::Get().acm.store(0); }
};

using ZShapeSelectorTest = AcmOff;

TEST_F(ZShapeSelectorTest, FreshBlockHasOnlyItsFixedPart) {
  // The log stands outside the inner scope because its lines are written when the block is
  // destroyed at the closing brace.
  std::vector<std::string> log;
  {
    ZShapeSelector shape;
    EXPECT_EQ(shape.Options, 0x0F);
    EXPECT_EQ(shape.Constructed, 1);
    EXPECT_EQ(shape.ShapeParameter.Value().Get(), 5.0);
    EXPECT_EQ(shape.CustomMorph.Value().GetMax(), 1.0);
    EXPECT_DOUBLE_EQ(shape.Smoothness.Value().GetMaxStep(), 0.0025);
    EXPECT_EQ(shape.Automation, nullptr);
    EXPECT_EQ(shape.StepSequence, nullptr);
    EXPECT_FALSE(shape.UpdateAutomation()) << "no generator: the set is neither there nor needed";
    Watch(shape.ShapeParameter, log, "Shape");
    Watch(shape.CustomMorph, log, "Custom morph");
    Watch(shape.StepSequencer, log, "Step sequencer");
    Watch(shape.Smoothness, log, "Smoothness");
  }
  // The reverse of the declaration order in the class. Moving one of the four members in the
  // header would change this list.
  EXPECT_EQ(log, (std::vector<std::string>{"Smoothness", "Step sequencer", "Custom morph", "Shape"}));
}

TEST_F(ZShapeSelectorTest, SetupBindsTheFourToTheGenerator) {
  ZSignalGenerator generator;
  // The value differs from the 5 a fresh Shape parameter holds, so the check below can tell the
  // generator's setting from the parameter's own start value.
  generator.Settings.Shape = 11.0;
  ZParameterGroup group;
  ZShapeSelector shape;
  shape.Setup(&group, &generator);
  // The generator is assignable and the set therefore exists, yet the group holds just the four:
  // members of the set are not added to a parameter group.
  ASSERT_EQ(group.GetParameterCount(), 4);
  EXPECT_EQ(group.GetParameter(1)->GetDisplayName(false), Text("Custom morph"));
  EXPECT_EQ(shape.ShapeParameter.Value().Get(), 11.0) << "the generator's setting wins";
  EXPECT_EQ(shape.ShapeParameter.GetGenerator(), &generator);
  // Smoothness runs from 0 to 1, so the normalized 0.5 must arrive unchanged in the edited
  // settings and leave a render request behind.
  shape.Smoothness.SetNormalized(0.5);
  EXPECT_EQ(generator.Settings.Smoothness, 0.5);
  EXPECT_EQ(generator.RegenerateRequest, 1);
  // The change may have left work in the GUI queue, which is shared by the whole process; it is
  // run here while the block and the generator still exist.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

TEST_F(ZShapeSelectorTest, AssignableDecidesWhetherTheSetExists) {
  ZSignalGenerator generator;
  ZShapeSelector shape;
  shape.Setup(nullptr, &generator);
  ASSERT_NE(shape.Automation, nullptr) << "a fresh generator is assignable";

  // Clearing the mark deletes nothing by itself. The first UpdateAutomation removes the set and
  // returns true; the second finds nothing to do and returns false.
  generator.Assignable = false;
  EXPECT_TRUE(shape.UpdateAutomation());
  EXPECT_EQ(shape.Automation, nullptr);
  EXPECT_FALSE(shape.UpdateAutomation());

  // With the generator's own mark still off, the set can come back through the process-wide option
  // alone, and it goes again as soon as that is cleared.
  ZPluginProcessFlags::Get().acm.store(1);
  EXPECT_TRUE(shape.UpdateAutomation());
  EXPECT_NE(shape.Automation, nullptr) << "the process-wide option keeps the set";
  ZPluginProcessFlags::Get().acm.store(0);
  EXPECT_TRUE(shape.UpdateAutomation());
  EXPECT_EQ(shape.Automation, nullptr);

  generator.Assignable = true;
  EXPECT_TRUE(shape.UpdateAutomation());
  ZGeneratorAutomation* set = shape.Automation.get();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->StepValues[0].GetDisplayName(false), Text("Value 1"));
  EXPECT_EQ(set->StepValues[31].GetDisplayName(false), Text("Value 32"));
  EXPECT_EQ(set->StepShapes[31].GetDisplayName(false), Text("Shape 32"));
  EXPECT_EQ(set->Transformations[2].GetDisplayName(false), Text("Full skew"));
  EXPECT_EQ(set->Transformations[4].Value().GetMin(), 0.0);
  EXPECT_EQ(set->Transformations[0].Value().GetMin(), -1.0);
  EXPECT_EQ(set->PostValues[0].Value().GetMax(), 10.0);
  EXPECT_EQ(set->GeneratorValues[9].GetDisplayName(false), Text("Harmonize"));
  EXPECT_EQ(set->HarmonicLevels[0].GetDisplayName(false), Text("Level 1"));
  EXPECT_EQ(set->HarmonicPhases[63].GetDisplayName(false), Text("Phase 64"));
  // Comparing addresses shows that a member works on its own setting. A comparison of values would
  // miss two swapped settings that happen to hold the same number.
  EXPECT_EQ(set->HarmonicLevels[63].Value().GetStorage().Pointer(), &generator.Harmonics.Magnitudes[63]);
  EXPECT_EQ(set->HarmonicPhases[0].Value().GetStorage().Pointer(), &generator.Harmonics.Phases[0]);
  EXPECT_EQ(set->StepValues[3].Value().GetStorage().Pointer(), &generator.Settings.StepValues[3]);
  // The set's fields: transformations, shape harmonics, post values and the record's own.
  EXPECT_EQ(set->Transformations[1].Value().GetStorage().Pointer(), &generator.Settings.Skew);
  EXPECT_EQ(set->Transformations[4].Value().GetStorage().Pointer(), &generator.Settings.Depth);
  EXPECT_EQ(set->Levels[0].Value().GetStorage().Pointer(), &generator.Settings.Harmonic[0]);
  EXPECT_EQ(set->Phases[6].Value().GetStorage().Pointer(), &generator.Settings.HarmonicPhase[6]);
  EXPECT_EQ(set->PostValues[1].Value().GetStorage().Pointer(), &generator.Settings.PostAdd);
  EXPECT_EQ(set->GeneratorValues[0].Value().GetStorage().Pointer(), &generator.Harmonics.Harmonicity);
  EXPECT_EQ(set->GeneratorValues[9].Value().GetStorage().Pointer(), &generator.Harmonics.Harmonize);
  EXPECT_FALSE(set->StepValues[3].HasFlag(ZParameterBase::kStored));

  // The writes go the other way from the address checks: a change made through a parameter must
  // show up in the generator's own data.
  set->HarmonicLevels[5].SetNormalized(0.5);
  EXPECT_EQ(generator.Harmonics.Magnitudes[5], 0.5f);
  set->Invert.SetOn(true);
  EXPECT_TRUE(generator.Invert);
  // The top of the normalized range has to land on the highest step type, 36.
  set->StepShapes[2].SetValueNormalized(1.0);
  EXPECT_EQ(generator.StepTypes[2], 36);
}

// Watching the first and the last element of an array shows both the order of the arrays and that
// each array is taken down from its end.
TEST_F(ZShapeSelectorTest, GeneratorSetGoesInReverseOrder) {
  ZSignalGenerator generator;
  std::vector<std::string> log;
  {
    ZShapeSelector shape;
    shape.Setup(nullptr, &generator);
    ZGeneratorAutomation& set = *shape.Automation;
    Watch(set.StepValues[0], log, "value 1");
    Watch(set.StepValues[31], log, "value 32");
    Watch(set.StepShapes[0], log, "shape 1");
    Watch(set.Transformations[4], log, "custom sample");
    Watch(set.Invert, log, "invert");
    // 128 items are 32 points of four values. The assertion stops the test here, since GetItem(0)
    // below needs a filled curve.
    ASSERT_EQ(set.Automations[0].GetItemCount(), 128) << "a fresh curve is assignable";
    Watch(*set.Automations[0].GetItem(0), log, "point of curve 1");
    Watch(*set.Automations[2].GetItem(0), log, "point of curve 3");
    Watch(set.Levels[0], log, "level 1");
    Watch(set.Phases[6], log, "phase 7");
    Watch(set.GeneratorValues[9], log, "harmonize");
    Watch(set.HarmonicLevels[0], log, "float level 1");
    Watch(set.HarmonicLevels[63], log, "float level 64");
    Watch(set.HarmonicPhases[0], log, "float phase 1");
    Watch(set.HarmonicPhases[63], log, "float phase 64");
    Watch(shape.Smoothness, log, "Smoothness");
    Watch(shape.ShapeParameter, log, "Shape");
  }
  // Read backwards, the list follows the members' declaration order in ZGeneratorAutomation. The
  // set is gone completely before "Smoothness", the first of the four main parameters to go.
  EXPECT_EQ(log, (std::vector<std::string>{"float phase 64", "float phase 1", "float level 64", "float level 1",
                                           "harmonize", "phase 7", "level 1", "point of curve 3", "point of curve 1",
                                           "invert", "custom sample", "shape 1", "value 32", "value 1", "Smoothness",
                                           "Shape"}));
}

// The table holds pointers to parameters that belong to the block. The tests declare the plug-in
// after the block, so it is destroyed first and clears its table while those parameters still
// exist.
class TablePlugin : public ZAudioPlugin {
public:
  TablePlugin() : ZAudioPlugin(ZString("ShapeTable")) {}
  ~TablePlugin() override { ClearParameters(); }
};

// The full names a plug-in's table holds, in order, each with its order number.
std::vector<std::pair<std::string, int32_t>> Entries(TablePlugin& plugin) {
  std::vector<std::pair<std::string, int32_t>> out;
  ZPluginParameterTable& table = plugin.ParameterTable();
  for (int32_t i = 0; i < table.Count(); ++i)
    out.emplace_back(Utf8Of(table.GetName(i)), table.ParameterAt(i)->GetOrderNumber());
  return out;
}

// The product options are global as well, and Setup reads them, so they are put back to their
// defaults after each test. The base's TearDown has to be called explicitly because this one
// overrides it.
class ZShapeSelectorTableTest : public AcmOff {
protected:
  void TearDown() override {
    ZProductOptions::Get() = ZProductOptions();
    AcmOff::TearDown();
  }
};

// The entries of a block with order floor 5, no option bit and no product option.
std::vector<std::pair<std::string, int32_t>> PlainBlockEntries(bool assignable) {
  ZSignalGenerator generator;
  generator.Assignable = assignable;
  ZShapeSelector shape;
  // The order floor is set before Setup, which hands it to the four parameters. GroupText can wait
  // until just before the registration that reads it.
  shape.SetupNumber = 5;
  shape.Options = 0;
  shape.Setup(nullptr, &generator);
  shape.GroupText = Text("Osc");
  TablePlugin plugin;
  shape.RegisterParameters(plugin);
  // The names and numbers are copied out while the plug-in and the block still exist; both are
  // destroyed on return.
  return Entries(plugin);
}

// With the generator's mark off there is no set, so the list ends after the main parameters, which
// take the floor of 5 as their order number.
TEST_F(ZShapeSelectorTableTest, WithoutAGeneratorSetOnlyTheFourEnter) {
  EXPECT_EQ(PlainBlockEntries(false), (std::vector<std::pair<std::string, int32_t>>{
                                          {"Osc - Shape", 5}, {"Osc - Custom morph", 5}, {"Osc - Step sequencer", 5},
                                          {"Osc - Smoothness", 5}}));
}

// Neither option bits nor product options are on, so these eight entries of the set depend on
// nothing but its existence. The floor of 5 lies below their own numbers, such as 78, and changes
// none of them.
TEST_F(ZShapeSelectorTableTest, TheSetAlwaysEntersTransformationsAndPostProcessing) {
  EXPECT_EQ(PlainBlockEntries(true), (std::vector<std::pair<std::string, int32_t>>{
                                 {"Osc - Shape", 5},
                                 {"Osc - Custom morph", 5},
                                 {"Osc - Step sequencer", 5},
                                 {"Osc - Smoothness", 5},
                                 {"Osc - Custom sample", 130300},
                                 {"Osc - Transformations - Phase", 78},
                                 {"Osc - Transformations - Skew", 78},
                                 {"Osc - Transformations - Full skew", 78},
                                 {"Osc - Transformations - Halve", 78},
                                 {"Osc - Transformations - Invert", 150000},
                                 {"Osc - Shape post-processing - Scale", 110500},
                                 {"Osc - Shape post-processing - Offset", 110500}}));
}

TEST_F(ZShapeSelectorTableTest, SectionsFollowTheProductOptionsAndTheOptionBits) {
  struct Case {
    ZProductOptions product;
    uint8_t options;
    int32_t count;
  };
  // One set of options turns on all five sections, the others a single one each, so a count shows
  // which entries a section flag brings and which need an option bit too. With every section on
  // and no bit set, for example, the curves and the harmonic table stay out.
  ZProductOptions all;
  all.OscAutomateStepSequencer = all.OscAutomateCustomShape = all.OscAutomateTransform = true;
  all.OscAutomateShapeHarmonics = all.OscAutomateHarmonics = true;
  ZProductOptions steps;
  steps.OscAutomateStepSequencer = true;
  ZProductOptions harmonics;
  harmonics.OscAutomateHarmonics = true;
  // 12 always; 64 step values and shapes; 128 point items per curve (32 points of four
  // values); 14 shape harmonics; 10 generator and post-processor values; 128 table levels
  // and phases.
  const Case cases[] = {
      {steps, 0, 12 + 64},
      {all, 0, 12 + 64 + 14},
      {all, ZShapeSelector::kPointCurves, 12 + 64 + 3 * 128 + 14},
      {harmonics, ZShapeSelector::kPostValues, 12 + 10 + 128},
      {ZProductOptions(), ZShapeSelector::kPostValues, 12 + 10},
      {all, ZShapeSelector::kPostValues | ZShapeSelector::kPointCurves, 12 + 64 + 3 * 128 + 14 + 10 + 128},
  };
  for (const Case& c : cases) {
    ZProductOptions::Get() = c.product;
    ZSignalGenerator generator;
    ZShapeSelector shape;
    // The floor lifts the members numbered 78 to 90000, leaves 110500, 130300 and 150000 as they
    // are and equals the point sets' own number. No entry may therefore come out below 90000.
    shape.SetupNumber = 90000;
    shape.Setup(nullptr, &generator);
    // The bits are changed after Setup on purpose or not with the same result: RegisterParameters
    // asks for the entries anew and passes their numbers along itself.
    shape.Options = c.options;
    shape.GroupText = Text("Osc");
    TablePlugin plugin;
    shape.RegisterParameters(plugin);
    const auto entries = Entries(plugin);
    // The checks below index into the list, so a wrong count has to end the test at once.
    ASSERT_EQ(int32_t(entries.size()), c.count) << int(c.options);
    for (const auto& [name, order] : entries) EXPECT_GE(order, 90000) << name;
    if (c.product.OscAutomateStepSequencer) {
      // Indices 0 to 3 are the main parameters and 4 is "Custom sample". The step values then take
      // 5 to 36 and the step shapes start at 37.
      EXPECT_EQ(entries[5].first, "Osc - Step sequencer - Value 1");
      EXPECT_EQ(entries[5 + 32].first, "Osc - Step sequencer - Shape 1");
    }
    // Picks the case with everything on, 612 entries, which is the one where the position of each
    // section can be checked.
    if (c.count == 12 + 64 + 3 * 128 + 14 + 10 + 128) {
      constexpr int32_t kPoints = 128;
      // The 64 step entries end at 68 and the four transformations take 69 to 72, which puts
      // "Invert" at 73 and the first curve at 74.
      EXPECT_EQ(entries[73].first, "Osc - Transformations - Invert");
      EXPECT_EQ(entries[74].first, "Osc - Custom shape - Point 1 X");
      EXPECT_EQ(entries[75].first, "Osc - Custom shape - Point 1 Y");
      EXPECT_EQ(entries[74 + kPoints - 1].first, "Osc - Custom shape - Point 32 smoothness");
      EXPECT_EQ(entries[74 + kPoints].first, "Osc - Shape transformation - Point 1 X");
      EXPECT_EQ(entries[74 + 2 * kPoints].first, "Osc - Shape amplitude transformation - Point 1 X");
      // Three curves of 128 items end at 457, so this is 458. From here 14 shape harmonics and 2
      // post-processing values lead to "Generator" at +16, its five values to "Post-processor" at
      // +21, and five more to "Harmonics" at +26.
      const int32_t after = 74 + 3 * kPoints;
      EXPECT_EQ(entries[after].first, "Osc - Shape harmonics - Level 1");
      EXPECT_EQ(entries[after + 1].first, "Osc - Shape harmonics - Phase 1");
      EXPECT_EQ(entries[after + 16].first, "Osc - Generator - Harmonicity");
      EXPECT_EQ(entries[after + 21].first, "Osc - Post-processor - Sharpen");
      EXPECT_EQ(entries[after + 26].first, "Osc - Harmonics - Level 1");
      EXPECT_EQ(entries[after + 27].first, "Osc - Harmonics - Phase 1");
      EXPECT_EQ(entries.back().first, "Osc - Harmonics - Phase 64");
      // One curve is checked for each of the two section flags: the first belongs to the custom
      // shape, the third to the transformations.
      EXPECT_TRUE(generator.Envelope.EnvelopeFlags & ZShapeAutomation::kPublishedFlag);
      EXPECT_TRUE(generator.AmplitudeTransform.EnvelopeFlags & ZShapeAutomation::kPublishedFlag);
    }
  }
}

TEST_F(ZShapeSelectorTest, BoundParametersTakeTheBlocksOrderNumberAsTheirFloor) {
  // A floor of 7 lies below all the numbers and changes none in the set. A floor of 100000 lifts
  // the 78 of "Phase" but not 110500, 130300 or 150000, and it also lies above the 90000 of the
  // point sets, which must stay.
  for (int32_t floor : {7, 100000}) {
    ZSignalGenerator generator;
    ZShapeSelector shape;
    shape.SetupNumber = floor;
    shape.Setup(nullptr, &generator);
    for (ZParameterBase* p : {static_cast<ZParameterBase*>(&shape.ShapeParameter), static_cast<ZParameterBase*>(&shape.Smoothness)})
      EXPECT_EQ(p->GetOrderNumber(), floor);
    ZGeneratorAutomation& set = *shape.Automation;
    EXPECT_EQ(set.Transformations[0].GetOrderNumber(), std::max(78, floor));
    EXPECT_EQ(set.Invert.GetOrderNumber(), std::max(150000, floor));
    EXPECT_EQ(set.Transformations[4].GetOrderNumber(), std::max(130300, floor));
    EXPECT_EQ(set.PostValues[1].GetOrderNumber(), std::max(110500, floor));
    ASSERT_GT(set.Automations[1].GetItemCount(), 0);
    EXPECT_EQ(set.Automations[1].GetItem(0)->GetOrderNumber(), 90000) << "the point sets keep their own";
  }
}

TEST_F(ZShapeSelectorTest, UpdatingTwiceWhileAssignableBuildsTheSetOnce) {
  ZSignalGenerator generator;
  ZShapeSelector shape;
  shape.Setup(nullptr, &generator);
  // The address is kept because a rebuilt set would hold the same names and bindings; the pointer
  // shows whether it is still the same object.
  ZGeneratorAutomation* first = shape.Automation.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(shape.UpdateAutomation());
  EXPECT_TRUE(shape.UpdateAutomation());
  EXPECT_EQ(shape.Automation.get(), first);
}

TEST_F(ZShapeSelectorTest, HostAutomationOfTheSetRendersTheGenerator) {
  ZSignalGenerator generator;
  ZShapeSelector shape;
  shape.Setup(nullptr, &generator);
  ZGeneratorAutomation& set = *shape.Automation;
  // (A step shape renders on its stored set, which its own test covers.)
  ZParameterBase* const members[] = {&set.StepValues[4], &set.Transformations[1], &set.Invert,          &set.Levels[2],
                                     &set.PostValues[0], &set.GeneratorValues[3], &set.HarmonicLevels[9]};
  for (ZParameterBase* p : members) {
    // The request is taken back before each change, so that one left by the previous member cannot
    // pass for this one's.
    generator.RegenerateRequest = 0;
    p->SetNormalized(0.75);
    EXPECT_EQ(generator.RegenerateRequest, 1) << Utf8Of(p->GetDisplayName(false));
  }
  // The normalized 0.75 is mapped onto the member's range: for -1..1 it gives -1 + 0.75 * 2 = 0.5,
  // for the 0..10 of Scale 7.5, and for a table level 0.75 itself.
  EXPECT_DOUBLE_EQ(generator.Settings.Skew, 0.5);
  EXPECT_DOUBLE_EQ(generator.Settings.PostScale, 7.5);
  EXPECT_EQ(generator.Harmonics.Magnitudes[9], 0.75f);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

TEST_F(ZShapeSelectorTableTest, CustomSampleIsNeverHostVisible) {
  for (bool published : {true, false}) {
    ZSignalGenerator generator;
    ZShapeSelector shape;
    // The two visibility switches are set to opposite values, so a parameter that followed the
    // wrong one would fail in both rounds.
    shape.AutomationPublished = published;
    shape.MainPublished = !published;
    // This bit lets the post-processing pair follow the set's switch. With the bit missing they
    // would be hidden in the first round too.
    shape.Options = ZShapeSelector::kShapeValuesPublished;
    shape.Setup(nullptr, &generator);
    TablePlugin plugin;
    shape.RegisterParameters(plugin);
    ZGeneratorAutomation& set = *shape.Automation;
    EXPECT_FALSE(set.Transformations[4].HasFlag(ZParameterBase::kHostExposed));
    EXPECT_EQ(set.Transformations[1].HasFlag(ZParameterBase::kHostExposed), published);
    EXPECT_EQ(set.PostValues[1].HasFlag(ZParameterBase::kHostExposed), published);
    EXPECT_EQ(shape.Smoothness.HasFlag(ZParameterBase::kHostExposed), !published);
  }
  // The shape values follow their own option bit as well.
  ZSignalGenerator generator;
  ZShapeSelector shape;
  // The set's own switch is still on by default here, so "Invert" is visible while Scale, which
  // also needs its option bit, is entered but hidden.
  shape.Options = 0;
  shape.Setup(nullptr, &generator);
  TablePlugin plugin;
  shape.RegisterParameters(plugin);
  EXPECT_FALSE(shape.Automation->PostValues[0].HasFlag(ZParameterBase::kHostExposed));
  EXPECT_TRUE(shape.Automation->Invert.HasFlag(ZParameterBase::kHostExposed));
}

TEST_F(ZShapeSelectorTest, EditedTableEntriesReachTheirParameterOrTheWorkingTable) {
  ZSignalGenerator generator;
  ZShapeSelector shape;
  shape.Setup(nullptr, &generator);
  // Counts the edits that the parameter of entry 10 reports, which tells the two paths of the
  // handler apart.
  ZParameterEventCounter edits;
  edits.Watch(shape.Automation->HarmonicLevels[10].EditEvent());

  // Entry 100 lies beyond the exposed 64: straight into the working table.
  generator.Harmonics.Magnitudes[100] = 0.625f;
  // The working entry starts out different from the edited one, so the copy can be seen.
  generator.ActiveHarmonics.Magnitudes[100] = 0.0f;
  generator.RegenerateRequest = 0;
  // The event is run directly, without the queue, so its effects can be checked on the next line.
  generator.TableLevelEvent.ExecuteImmediately({nullptr, &generator, 100});
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[100], 0.625f);
  EXPECT_EQ(generator.RegenerateRequest, 1);

  // Entry 10 with a set: its parameter hears of it, the working table waits.
  generator.Harmonics.Magnitudes[10] = 0.5f;
  generator.ActiveHarmonics.Magnitudes[10] = 0.0f;
  generator.TableLevelEvent.ExecuteImmediately({nullptr, &generator, 10});
  EXPECT_EQ(edits.count, 1);
  // With a parameter in charge the handler must not write the working table itself; the entry
  // keeps its 0.
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[10], 0.0f);

  // Without a set every entry goes to the working table; a later set subscribes nothing twice.
  generator.Assignable = false;
  // The counter above watched a parameter of the set that goes here. The handlers stay subscribed,
  // so the event below still reaches the block and takes the direct path for entry 10.
  shape.UpdateAutomation();
  generator.Harmonics.Phases[10] = 0.25f;
  generator.TablePhaseEvent.ExecuteImmediately({nullptr, &generator, 10});
  EXPECT_EQ(generator.ActiveHarmonics.Phases[10], 0.25f);
  // Builds a second set and deletes it again, so that SubscribeOnce is run on events that already
  // have the block's handlers.
  generator.Assignable = true;
  shape.UpdateAutomation();
  shape.UpdateAutomation();
  generator.Assignable = false;
  shape.UpdateAutomation();
  generator.TableLevelEvent.ExecuteImmediately({nullptr, &generator, 300});  // outside the table: ignored
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

// Runs `fire` while each of `all` counts its edit events: `expected` (null: none of them)
// reports exactly one edit, every other parameter none.
template <class Fire>
void ExpectOnlyEdited(const std::vector<ZParameterBase*>& all, const ZParameterBase* expected, Fire fire,
                      const std::string& what) {
  // The counters are held by pointer so that their addresses stay fixed while the vector grows, as
  // they are subscribed to events by then.
  std::vector<std::unique_ptr<ZParameterEventCounter>> edits;
  for (ZParameterBase* p : all) {
    edits.push_back(std::make_unique<ZParameterEventCounter>());
    edits.back()->Watch(p->EditEvent());
  }
  // The counters are all in place before this call and go with the vector at the end, so edits
  // made between two cases are not counted.
  fire();
  for (size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(edits[i]->count, all[i] == expected ? 1 : 0) << what << ": parameter " << i;
}

// Edits made in the generator's editors reach the parameter of the edited item: the step
// values and shapes and the seven shape harmonics by their index, and nothing else.
TEST_F(ZShapeSelectorTest, EditedItemsReachTheirParameterOnly) {
  ZSignalGenerator generator;
  ZShapeSelector shape;
  shape.Setup(nullptr, &generator);
  ZGeneratorAutomation& set = *shape.Automation;
  struct Case {
    const char* what;
    ZParameterBase* expected;
    // The lambdas below capture nothing and so convert to this plain function pointer; the
    // generator has to come in as an argument.
    void (*fire)(ZSignalGenerator&, int32_t);
    int32_t index;
  };
  const auto stepValue = [](ZSignalGenerator& g, int32_t i) { g.StepValueEvent.ExecuteImmediately({nullptr, &g, i}); };
  const auto stepShape = [](ZSignalGenerator& g, int32_t i) { g.StepShapeEvent.ExecuteImmediately({nullptr, &g, i}); };
  // The knob event takes the harmonic as its fourth value, whereas the item events above take
  // their index as the third.
  const auto level = [](ZSignalGenerator& g, int32_t i) { g.HarmonicLevelEvent.ExecuteImmediately({nullptr, nullptr, 0, i}); };
  const auto phase = [](ZSignalGenerator& g, int32_t i) { g.HarmonicPhaseEvent.ExecuteImmediately({nullptr, nullptr, 0, i}); };
  // Indices 32, -1 and 7 lie just outside their arrays and expect no parameter at all; 31 and 6
  // are the last valid ones.
  const Case cases[] = {
      {"step value 3", &set.StepValues[3], stepValue, 3},
      {"last step value", &set.StepValues[31], stepValue, 31},
      {"step shape 0", &set.StepShapes[0], stepShape, 0},
      {"shape harmonic level 2", &set.Levels[2], level, 2},
      {"shape harmonic phase 6", &set.Phases[6], phase, 6},
      {"step value 32", nullptr, stepValue, 32},
      {"step shape -1", nullptr, stepShape, -1},
      {"shape harmonic level 7", nullptr, level, 7},
  };
  // Every member of the set and the four main parameters, each with its own counter.
  std::vector<ZParameterBase*> all = {&shape.ShapeParameter, &shape.CustomMorph, &shape.StepSequencer, &shape.Smoothness};
  for (const ZShapeSelector::GeneratorEntry& e : shape.GetGeneratorEntries()) all.push_back(e.parameter);
  for (auto& p : set.HarmonicLevels) all.push_back(&p);
  for (auto& p : set.HarmonicPhases) all.push_back(&p);
  for (const Case& c : cases) ExpectOnlyEdited(all, c.expected, [&] { c.fire(generator, c.index); }, c.what);
  // Without a set the events reach nobody and nothing breaks.
  generator.Assignable = false;
  shape.UpdateAutomation();
  // The subscriptions outlive the set, so both handlers still run here and have to find that
  // Automation is null.
  stepValue(generator, 3);
  level(generator, 2);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

// An edit of one setting in the generator's editors fires that setting's event; the
// parameter bound to it (and no other) reports the change to the host.
TEST_F(ZShapeSelectorTest, SettingEventsReachTheirParameter) {
  using Editor = ZSignalGeneratorEditor;
  ZSignalGenerator generator;
  ZShapeSelector shape;
  shape.Setup(nullptr, &generator);
  ZGeneratorAutomation& set = *shape.Automation;
  // Pairs an event slot with the parameter bound to it. The list repeats by hand what the
  // constructor and Setup wire up, so a mix-up of two slots there shows as a mismatch.
  std::vector<std::pair<int32_t, ZParameterBase*>> bound = {
      {Editor::kShapeEvent, &shape.ShapeParameter},       {Editor::kCustomDepthEvent, &shape.CustomMorph},
      {Editor::kStepDepthEvent, &shape.StepSequencer},    {Editor::kSmoothnessEvent, &shape.Smoothness},
      {Editor::kPhaseEvent, &set.Transformations[0]},     {Editor::kSkewEvent, &set.Transformations[1]},
      {Editor::kFullSkewEvent, &set.Transformations[2]},  {Editor::kHalveEvent, &set.Transformations[3]},
      {Editor::kInvertEvent, &set.Invert},                {Editor::kPostScaleEvent, &set.PostValues[0]},
      {Editor::kPostAddEvent, &set.PostValues[1]},
  };
  for (int32_t i = 0; i < ZGeneratorAutomation::kGeneratorValues; ++i)
    bound.push_back({Editor::kHarmonicsSettingEvents + i, &set.GeneratorValues[i]});
  // Ten consecutive slots end at 28, so the harmonic generator's settings start at 19 with
  // Harmonicity, and Sharpen, index 5, has 24. A shift in the editor's numbering is caught here.
  ASSERT_EQ(bound.back().first, 28);
  std::vector<ZParameterBase*> all;
  for (const auto& b : bound) all.push_back(b.second);
  all.push_back(&set.Transformations[4]);  // "Custom sample" follows no event
  all.push_back(&set.StepValues[0]);
  for (const auto& [slot, expected] : bound) {
    // A plain copy is taken because a structured binding cannot be captured by a lambda before
    // C++20.
    const int32_t event = slot;
    ExpectOnlyEdited(all, expected, [&] { generator.PanelEvents[event].ExecuteImmediately({nullptr, &generator}); },
                     "slot " + std::to_string(slot));
  }
  // A second set (after the first went) follows the events once, not twice.
  generator.Assignable = false;
  shape.UpdateAutomation();
  generator.Assignable = true;
  shape.UpdateAutomation();
  ZParameterEventCounter skew;
  // The counter has to be attached to the new set's parameter, as the one that the reference above
  // named no longer exists.
  skew.Watch(shape.Automation->Transformations[1].EditEvent());
  generator.PanelEvents[Editor::kSkewEvent].ExecuteImmediately({nullptr, &generator});
  EXPECT_EQ(skew.count, 1);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

// A parameter's deferred change reaches the generator's event of its group once, from the
// GUI queue; a group event without subscribers is not queued at all.
TEST_F(ZShapeSelectorTest, DeferredChangesAreRelayedIntoTheirGroup) {
  ZSignalGenerator generator;
  ZShapeSelector shape;
  shape.Setup(nullptr, &generator);
  ZGeneratorAutomation& set = *shape.Automation;
  // Counts the calls of one group event and keeps the generator that came with the last one.
  struct GroupCounter : ZEventReceiver {
    void On(const ZSignalGeneratorEvent& e) {
      ++count;
      generator = e.generator;
    }
    int32_t count = 0;
    ZSignalGenerator* generator = nullptr;
  };
  // The cases take in the main relay and all four relays of the set; the shape group gets several
  // members because different kinds of parameter share it.
  const std::pair<ZParameterBase*, int32_t> cases[] = {
      {&shape.Smoothness, ZSignalGenerator::kMainGroup},
      {&shape.ShapeParameter, ZSignalGenerator::kMainGroup},
      {&set.StepValues[5], ZSignalGenerator::kStepGroup},
      {&set.StepShapes[31], ZSignalGenerator::kStepGroup},
      {&set.Transformations[4], ZSignalGenerator::kShapeGroup},
      {&set.Invert, ZSignalGenerator::kShapeGroup},
      {&set.Levels[0], ZSignalGenerator::kShapeGroup},
      {&set.PostValues[1], ZSignalGenerator::kShapeGroup},
      {&set.GeneratorValues[9], ZSignalGenerator::kHarmonicGeneratorGroup},
      {&set.HarmonicPhases[63], ZSignalGenerator::kHarmonicTableGroup},
  };
  for (const auto& [parameter, group] : cases) {
    // The counters live for one case, so their subscriptions and counts do not reach into the next
    // one. Listening to every group also shows a change that arrives in the wrong one.
    GroupCounter counters[ZSignalGenerator::kGroups];
    for (int32_t g = 0; g < ZSignalGenerator::kGroups; ++g)
      generator.GroupEvents[g].Subscribe(&counters[g], &GroupCounter::On);
    parameter->PostChange();
    EXPECT_EQ(counters[group].count, 0) << "deferred: nothing before the queue runs";
    // The queue is run twice so that a change delivered a second time would show: the count must
    // be 1 after both rounds.
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    for (int32_t g = 0; g < ZSignalGenerator::kGroups; ++g)
      EXPECT_EQ(counters[g].count, g == group ? 1 : 0) << "group " << g;
    EXPECT_EQ(counters[group].generator, &generator);
  }
  // A change fired without a queue fires the group at once.
  GroupCounter steps;
  generator.GroupEvents[ZSignalGenerator::kStepGroup].Subscribe(&steps, &GroupCounter::On);
  // The parameter's own deferred event is run by hand here, so the relay has to pass the change on
  // during the call, with no run of the queue in between.
  set.StepValues[0].DeferredChangeEvent().ExecuteImmediately({nullptr, &set.StepValues[0], 0});
  EXPECT_EQ(steps.count, 1);
  // Nobody listens to the shape group: nothing waits in its event.
  set.Invert.PostChange();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  // The counters of the loop are gone and the last one listens to the step group, so the change of
  // "Invert" must leave no pending entry in the shape group's event.
  EXPECT_EQ(generator.GroupEvents[ZSignalGenerator::kShapeGroup].PendingCount(), 0);
}

} // namespace

// The step-sequence editor headless: opening limits, random values and shapes, presets
// (written keys, limits on loading, a missing value), Cancel and the shape buttons.
#include "library/gui/editors/ZStepSequence.h"

#include "library/core/string/ZException.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/modulation/ZSignalGenerator.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Runs the editor without a display against a generator whose count, step values and shapes it
// edits in place, so the tests act on the window and read the results from the generator. The
// fixture fills the generator first; a test then adjusts its fields, opens a window on it and
// either calls the editor directly or lets a script act during ShowModal. The generator belongs to
// the fixture, so it outlives the windows that the tests hold as locals.
class ZStepSequenceTest : public ZScriptedModalTest {
protected:
  void SetUp() override {
    ZScriptedModalTest::SetUp();
    generator = std::make_unique<ZSignalGenerator>();
    generator->StepItemCount = 8;
    // All 32 slots are filled although only 8 are in use, which lets the Cancel test compare the
    // whole array. Even steps get 1 and odd steps -1.
    for (int32_t i = 0; i < 32; ++i) generator->Settings.StepValues[i] = (i & 1) ? -1.0 : 1.0;
    for (int32_t& t : generator->StepTypes) t = 0;
    generator->StepQuantization = 1;
  }
  // The constructor limits the count and takes the copy that Cancel restores, so a test has to set
  // the generator's fields before calling this.
  std::unique_ptr<ZStepSequence> Open() {
    return std::make_unique<ZStepSequence>(window.get(), ZString("SignalGenerator_StepSequencer"),
                                           ZString("Step sequencer"), &generator->StepItemCount,
                                           generator->Settings.StepValues, generator.get(), nullptr);
  }
  static bool Has(ZXMLNode& node, const char* key) { return node.HasAttribute(ZHashedString(key)); }
  std::unique_ptr<ZSignalGenerator> generator;
};

TEST_F(ZStepSequenceTest, OpeningLimitsTheCountAndDrawsTheShapeButtons) {
  struct Case {
    int32_t count, opened;
  } cases[] = {{40, 32}, {1, 2}, {8, 8}};
  for (const Case& c : cases) {
    generator->StepItemCount = c.count;
    auto editor = Open();
    EXPECT_EQ(generator->StepItemCount, c.opened) << c.count;
    // The saved count is the limited one: a generator opened with 40 steps goes back to 32 on
    // Cancel, not to 40.
    EXPECT_EQ(editor->savedCount, c.opened);
  }
  auto editor = Open();
  EXPECT_EQ(editor->captionType, 2);
  for (int32_t i = 0; i < ZStepSequence::kShapes; ++i) ASSERT_NE(editor->shapeButtons[i], nullptr) << i;
  EXPECT_EQ(editor->shapeButtons[5]->id, ZString("Type5"));
  EXPECT_EQ(editor->graph->minClientSize, ZPoint(300, 200));
  EXPECT_EQ(editor->graph->GetGraphItem(0), &editor->stepItem);
  // Shape 0 holds the step value: its icon's top row is the line colour.
  ZBitmap* flat = editor->GetShapeIcon(0);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->Width, 32);
  // The shift keeps only the top byte of the pixel, so the check does not depend on which colour
  // the style gives the line.
  EXPECT_NE(*flat->PixelAt(10, 0) >> 24, 0u);
  // The envelope's editor has no shapes.
  double values[32] = {};
  int32_t count = 4;
  // The null generator is what leaves out the shape buttons and the random buttons; the count and
  // values then come from plain locals.
  ZStepSequence plain(window.get(), ZString("EnvelopeStepSequencerEditor"), ZString("Step sequencer"), &count, values,
                      nullptr, nullptr);
  EXPECT_EQ(plain.shapeButtons[0], nullptr);
  EXPECT_EQ(FindDescendant(&plain, "RandomValues"), nullptr);
}

TEST_F(ZStepSequenceTest, RandomValuesKeepToTheQuantizationLevels) {
  struct Case {
    int32_t levels;
    std::set<double> allowed;
  } cases[] = {{3, {-1.0, 0.0, 1.0}}, {2, {-1.0, 1.0}}};
  // Levels divide -1..1 evenly, so 3 levels lie 2 / (3 - 1) = 1 apart and 2 levels leave just the
  // ends. Comparing whole sets fails for a value between levels and also for a level that never
  // turns up, which is why 8 rounds of 32 steps, 256 values, are collected.
  for (const Case& c : cases) {
    generator->StepQuantization = c.levels;
    generator->StepItemCount = 32;
    auto editor = Open();
    std::set<double> seen;
    for (int32_t round = 0; round < 8; ++round) {
      editor->RandomValues();
      for (int32_t i = 0; i < 32; ++i) seen.insert(generator->Settings.StepValues[i]);
    }
    EXPECT_EQ(seen, c.allowed) << c.levels;
  }
  // Quantization 1 means no levels, so the values may fall anywhere in the range. The count is
  // still 32 from the loop above.
  generator->StepQuantization = 1;
  auto editor = Open();
  editor->RandomValues();
  for (int32_t i = 0; i < 32; ++i) {
    const double v = generator->Settings.StepValues[i];
    EXPECT_TRUE(v >= -1.0 && v <= 1.0);
    // The random values have float precision: 0.5 survives the round trip through float, while the
    // double 0.1 would come back slightly different.
    EXPECT_EQ(v, double(float(v)));
  }
  // Random shapes cover 0..36, shape 0 included.
  std::set<int32_t> shapes;
  // 20 rounds give 640 draws over 37 shapes, enough to make a missing end very unlikely. The set
  // is sorted, so its first and last elements are the smallest and largest shape drawn.
  for (int32_t round = 0; round < 20; ++round) {
    editor->RandomShapes();
    for (int32_t i = 0; i < 32; ++i) shapes.insert(generator->StepTypes[i]);
  }
  EXPECT_EQ(*shapes.begin(), 0);
  EXPECT_EQ(*shapes.rbegin(), 36);
}

TEST_F(ZStepSequenceTest, PresetsWriteOnlyWhatDiffersAndLoadWithinTheArrays) {
  auto editor = Open();
  generator->StepTypes[2] = 5;
  ZXMLNode preset("preset");
  editor->WritePresetKeys(preset);
  EXPECT_TRUE(Has(preset, "Count"));
  EXPECT_FALSE(Has(preset, "Quantization"));
  // Values are stored past the count as well: step 31 is written although 8 steps are in use.
  // Shapes are written only where they are not 0, here step 2.
  EXPECT_TRUE(Has(preset, "Item31"));
  EXPECT_TRUE(Has(preset, "Types2"));
  for (const char* absent : {"Types0", "Types1", "Types3", "Types7"}) EXPECT_FALSE(Has(preset, absent)) << absent;

  // A stored count of 99, quantization 500 and shape 80: limited; no quantization key: 1.
  ZXMLNode wild("preset");
  wild.SetAttribute("Count", ZVariant::FromString("99"));
  wild.SetAttribute("Types3", ZVariant::FromString("80"));
  wild.SetAttribute("Types4", ZVariant::FromString("-4"));
  wild.SetAttribute("Item0", ZVariant::FromString("0.25"));
  // Text that parses to no usable number becomes 0, and 7 is limited to 1, so the array holds
  // finite values in -1..1 after a load.
  wild.SetAttribute("Item1", ZVariant::FromString("nan"));
  wild.SetAttribute("Item2", ZVariant::FromString("7"));
  // Starting from 4 makes the reset visible: a preset without the key puts 1 back instead of
  // leaving the current quantization.
  generator->StepQuantization = 4;
  EXPECT_TRUE(editor->LoadPreset(wild, nullptr));
  EXPECT_EQ(generator->StepItemCount, 32);
  EXPECT_EQ(generator->StepQuantization, 1);
  EXPECT_EQ(generator->StepTypes[3], 36);
  EXPECT_EQ(generator->StepTypes[4], 0);
  EXPECT_EQ(generator->StepTypes[2], 0);  // absent: 0
  EXPECT_EQ(generator->Settings.StepValues[0], 0.25);
  EXPECT_EQ(generator->Settings.StepValues[1], 0.0);
  EXPECT_EQ(generator->Settings.StepValues[2], 1.0);
  EXPECT_EQ(generator->Settings.StepValues[5], 0.0);  // missing: 0
  ZXMLNode levels("preset");
  levels.SetAttribute("Quantization", ZVariant::FromString("500"));
  // 500 is limited to 100 in the generator, but the graph item draws with its own copy, which
  // UpdateScales sets.
  editor->ReadPresetKeys(levels);
  EXPECT_EQ(generator->StepQuantization, 100);
  EXPECT_EQ(editor->stepItem.quantization, 1);  // until the scales are updated
}

TEST_F(ZStepSequenceTest, AChildKeyWithoutValueStopsTheLoadAndKeepsWhatWasRead) {
  auto editor = Open();
  ZXMLNode preset("preset");
  preset.SetAttribute("Count", ZVariant::FromString("5"));
  preset.SetAttribute("Item0", ZVariant::FromString("0.5"));
  // A key may be an attribute or a child element carrying a "value" attribute. This child has only
  // "other", so reading it throws.
  ZXMLNode* child = preset.GetOrAddSubItem("Item1");
  child->SetAttribute("other", ZVariant::FromString("1"));
  try {
    editor->LoadPreset(preset, nullptr);
    FAIL() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), "Could not find required attribute (value).");
  }
  // Count and Item0 are read before Item1 and nothing is rolled back, so whoever catches the
  // exception is left with a partly loaded sequence.
  EXPECT_EQ(generator->StepItemCount, 5);
  EXPECT_EQ(generator->Settings.StepValues[0], 0.5);
  // A child with a value is read from it.
  child->SetAttribute("value", ZVariant::FromString("-0.5"));
  editor->LoadPreset(preset, nullptr);
  EXPECT_EQ(generator->Settings.StepValues[1], -0.5);
}

TEST_F(ZStepSequenceTest, CancelRestoresValuesCountAndShapes) {
  auto editor = Open();
  modal->script = [&](ZControl* w) {
    auto* e = static_cast<ZStepSequence*>(w);
    // The shape is selected before the reset because resetting a step without one changes values
    // only, and Cancel would have no shape to undo.
    e->SelectShape(7);
    e->stepItem.ResetStep(*e->graph, 2);
    e->RandomValues();
    // The editor's count pointer refers to this same field, so a change made behind the knob's
    // back is undone too.
    generator->StepItemCount = 20;
    FindButton(w, "Cancel")->Click(ZPoint());
  };
  EXPECT_EQ(editor->ShowModal(), 2);
  EXPECT_EQ(generator->StepItemCount, 8);
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(generator->Settings.StepValues[i], (i & 1) ? -1.0 : 1.0) << i;
  EXPECT_EQ(generator->StepTypes[2], 0);
  // Ok keeps the edits.
  modal->script = [&](ZControl* w) {
    // Cancel has put 1.0 back into step 0, so the 0.0 expected below can only come from this
    // reset.
    static_cast<ZStepSequence*>(w)->stepItem.ResetStep(*editor->graph, 0);
    FindButton(w, "Ok")->Click(ZPoint());
  };
  EXPECT_EQ(editor->ShowModal(), 1);
  EXPECT_EQ(generator->Settings.StepValues[0], 0.0);
}

TEST_F(ZStepSequenceTest, AnInstalledPresetBarBuilderRunsForEachWindow) {
  // The builder is a plain function pointer, so the lambda cannot capture; a static counter is
  // reachable without it. Setting it to 0 separately keeps a repeated run in the same process
  // correct.
  static int32_t built = 0;
  built = 0;
  ZStepSequence::InstallPresetBar([](ZStepSequence& w) -> std::unique_ptr<ZEventReceiver> {
    ++built;
    EXPECT_NE(w.values, nullptr);
    return nullptr;
  });
  auto editor = Open();
  EXPECT_EQ(built, 1);
  // The builder is shared by all windows, so it is removed here before it can run for windows of
  // other tests.
  ZStepSequence::InstallPresetBar(nullptr);
  auto plain = Open();
  EXPECT_EQ(built, 1);
}

TEST_F(ZStepSequenceTest, ClickingTheSelectedShapeAgainSelectsNone) {
  auto editor = Open();
  editor->SelectShape(4);
  EXPECT_EQ(editor->stepItem.selectedShape, 4);
  EXPECT_TRUE(editor->shapeButtons[4]->IsSwitched());
  editor->SelectShape(6);
  EXPECT_FALSE(editor->shapeButtons[4]->IsSwitched());
  editor->SelectShape(6);
  EXPECT_EQ(editor->stepItem.selectedShape, -1);
  EXPECT_FALSE(editor->shapeButtons[6]->IsSwitched());
  // Drawing without a shape changes values only.
  editor->stepItem.ResetStep(*editor->graph, 1);
  EXPECT_EQ(generator->StepTypes[1], 0);
}

TEST_F(ZStepSequenceTest, TheScalesFollowCountBaseAndQuantization) {
  generator->StepBaseLowest = false;
  auto editor = Open();
  // Eight steps have nine edges. Tick 1 lies at 1/8, where the second step begins, and labels
  // count from 1, hence "2".
  ASSERT_EQ(editor->xScale.Ticks.size(), 9u);
  EXPECT_EQ(editor->xScale.Ticks[1].Position, 1.0 / 8.0);
  EXPECT_EQ(editor->xScale.Ticks[1].Label.GetText(), ZString("2"));
  EXPECT_EQ(editor->graph->YScale, &editor->percentScale);
  EXPECT_EQ(editor->percentScale.Ticks.front().Label.GetText(), ZString("-100%"));
  generator->StepBaseLowest = true;
  // The generator's fields were changed directly, so the scales must be rebuilt by hand before
  // they show the new base.
  editor->UpdateScales();
  EXPECT_EQ(editor->percentScale.Ticks.front().Label.GetText(), ZString("0%"));
  EXPECT_EQ(editor->graph->RangeMinY, 0.0);
  generator->StepQuantization = 3;
  editor->UpdateScales();
  EXPECT_EQ(editor->graph->YScale, &editor->levelScale);
  ASSERT_EQ(editor->levelScale.Ticks.size(), 3u);
  // Three levels put the ticks at 0, 0.5 and 1 of the axis, the middle one being i / (levels - 1)
  // = 1 / 2.
  EXPECT_EQ(editor->levelScale.Ticks[1].Position, 0.5);
  EXPECT_EQ(editor->stepItem.quantization, 3);
}

// Edits reach the generator's item events with the step they changed: a bar's value
// change names its step; a refresh names every step, value and shape.
TEST_F(ZStepSequenceTest, EditsNameTheirStepInTheGeneratorsItemEvents) {
  struct Steps : ZEventReceiver {
    void On(const ZSignalGeneratorItemEvent& e) {
      indices.push_back(e.index);
      generator = e.generator;
    }
    std::vector<int32_t> indices;
    ZSignalGenerator* generator = nullptr;
  } values, shapes;
  // Subscribing before the window opens means the first check also proves that opening it fires no
  // value event.
  generator->StepValueEvent.Subscribe(&values, &Steps::On);
  generator->StepShapeEvent.Subscribe(&shapes, &Steps::On);
  // With 4 steps in use, the refresh must name steps 0 to 3 and none of the other 28 slots.
  generator->StepItemCount = 4;
  auto editor = Open();
  // The event is raised directly in place of a mouse edit. With 0 in third place only the value
  // event follows, and the 3 arrives as its index.
  editor->stepItem.changeEvent.ExecuteImmediately({nullptr, &editor->stepItem, 0, 3});
  EXPECT_EQ(values.indices, (std::vector<int32_t>{3}));
  EXPECT_EQ(values.generator, generator.get());
  EXPECT_TRUE(shapes.indices.empty());
  values.indices.clear();
  editor->Refresh();
  EXPECT_EQ(values.indices, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(shapes.indices, (std::vector<int32_t>{0, 1, 2, 3}));
}

} // namespace

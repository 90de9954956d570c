/*
 * Tests the host in two ways: through an editor built from a GUI description, and directly, by
 * asking a host for values bound to local variables and reading those variables back. The fixture
 * installs the value kinds, and the host factory with them, before each test and puts the earlier
 * factory back afterwards. In the direct tests the variables are declared ahead of the values
 * bound to them, so that they are destroyed later.
 */
#include "plugin/parameters/ZSignalGeneratorProductHost.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZGUIElementRegistry.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/gui/testing/ZGraphTestSupport.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/modulation/ZShapeSelector.h"
#include "plugin/parameters/ZGUIValueKinds.h"
#include "plugin/parameters/ZIntValue.h"
#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZEnumValue.h"
#include "plugin/parameters/ZPhaseValue.h"
#include "plugin/parameters/ZShapeValue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ZSignalGeneratorProductHostTest : public ZGraphTest {
protected:
  void SetUp() override {
    ZGraphTest::SetUp();
    // SetFactory hands back the factory it replaces, which TearDown needs. Clearing it here means
    // that a factory found later was set by Install.
    previous_ = ZSignalGeneratorEditorHost::SetFactory(nullptr);
    ZSharedResources::Instance().SetGUIElementRegistry(nullptr);
    ZGUIValueKinds::Install();
  }
  void TearDown() override {
    // Queued events may refer to controls of the window, so they run before the base class tears
    // the test down.
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    ZGraphTest::TearDown();
    ZSignalGeneratorEditorHost::SetFactory(previous_);
  }
  // The editor a GUI description of the product builds.
  ZSignalGeneratorEditor* Build() {
    ZXMLNode node;
    ZParseXML(node, "<w><signalgeneratoreditor id=\"Shape\"/></w>");
    window->LoadAttributes(node);
    // Null when the description gave no single child or one of another type, so the tests assert
    // the result before using it.
    return window->GetChildCount() == 1 ? dynamic_cast<ZSignalGeneratorEditor*>(window->GetChild(0)) : nullptr;
  }

  ZSignalGeneratorEditorHost::Factory previous_ = nullptr;
};

TEST_F(ZSignalGeneratorProductHostTest, TheProductsEditorHasItsKnobsCountAndPresetBar) {
  ZSignalGeneratorEditor* editor = Build();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Utf8Of(editor->id), "Shape");
  // The cast shows that the installed factory made the host, since another kind of host would give
  // null.
  auto* host = dynamic_cast<ZSignalGeneratorProductHost*>(editor->GetHost());
  ASSERT_NE(host, nullptr);
  for (ZKnob* knob : {editor->shapeKnob, editor->customKnob, editor->stepKnob, editor->smoothKnob}) {
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(knob->value, nullptr);
    EXPECT_EQ(Utf8Of(knob->value->GetId()), "value");
  }
  ASSERT_NE(dynamic_cast<ZShapeValue*>(editor->shapeKnob->value), nullptr);
  // A fresh generator stands at the sine, and the value names the shape instead of printing 5.
  EXPECT_EQ(Utf8Of(editor->shapeKnob->value->ToText()), "Sine");
  EXPECT_NE(dynamic_cast<ZPercentValue*>(editor->customKnob->value), nullptr);
  ASSERT_NE(editor->countButton, nullptr);
  // The preset manager serves the generator's own presets, with its bar on the editor.
  EXPECT_EQ(host->GetPresets().GetPresetType(), editor->GetGenerator().Presets.GetPresetType());
  EXPECT_NE(host->GetPresets().GetPresetsButton(), nullptr);
  EXPECT_GT(host->GetPresets().GetBarItems().Count(), 0);
}

TEST_F(ZSignalGeneratorProductHostTest, KnobsWriteTheGeneratorAndRegenerateIt) {
  ZSignalGeneratorEditor* editor = Build();
  ASSERT_NE(editor, nullptr);
  ZSignalGenerator& g = editor->GetGenerator();
  // One sample kept from before the edit shows later that the table was computed again.
  const float before = g.Table()[ZSignalGenerator::kTableSize / 8];
  // 11 of 0..15: the rectangle.
  ASSERT_TRUE(editor->shapeKnob->value->SetNormalized(11.0 / 15.0));
  // The value was set from code, so the change handler is run by hand before the generator is
  // inspected.
  editor->shapeKnob->ExecuteOnChange();
  EXPECT_DOUBLE_EQ(g.Settings.Shape, 11.0);
  EXPECT_EQ(Utf8Of(editor->shapeKnob->value->ToText()), "Rectangle");
  EXPECT_NE(g.Table()[ZSignalGenerator::kTableSize / 8], before);
  ASSERT_TRUE(editor->smoothKnob->value->FromText(ZString("25")));
  // The handler has not run for this knob, yet the setting already holds 0.25, because the value
  // is bound to it.
  EXPECT_DOUBLE_EQ(g.Settings.Smoothness, 0.25);
}

TEST_F(ZSignalGeneratorProductHostTest, ValuesTakeTheEditorsRangesStepsAndDefaults) {
  ZSignalGenerator generator;
  ZSignalGeneratorProductHost host(generator);
  // 22 lies above the shape range, so that limiting it shows in the variable.
  double shape = 22.0, percent = 0.3;
  std::unique_ptr<ZValueBase> s(host.MakeValue(ZSignalGeneratorEditorHost::kShapeValue, &shape));
  auto* sv = dynamic_cast<ZShapeValue*>(s.get());
  ASSERT_NE(sv, nullptr);
  // Making the value is enough to limit the bound number; nothing has been edited yet.
  EXPECT_DOUBLE_EQ(shape, 15.0);
  EXPECT_DOUBLE_EQ(sv->GetMin(), 0.0);
  EXPECT_DOUBLE_EQ(sv->GetMax(), 15.0);
  EXPECT_DOUBLE_EQ(sv->GetDefault(), 5.0);
  EXPECT_NEAR(sv->GetStep(), 0.01, 1e-12);
  EXPECT_NEAR(sv->GetMaxStep(), 0.1, 1e-12);
  std::unique_ptr<ZValueBase> p(host.MakeValue(ZSignalGeneratorEditorHost::kPercentValue, &percent));
  auto* pv = dynamic_cast<ZPercentValue*>(p.get());
  ASSERT_NE(pv, nullptr);
  EXPECT_DOUBLE_EQ(pv->GetDefault(), 0.0);
  EXPECT_NEAR(pv->GetStep(), 0.00025, 1e-15);
  EXPECT_NEAR(pv->GetMaxStep(), 0.0025, 1e-15);
  // Returns true because 0.3 becomes 0, and the next line finds the 0 in the bound variable.
  EXPECT_TRUE(pv->ResetToDefault());
  EXPECT_DOUBLE_EQ(percent, 0.0);

  struct Case {
    int32_t stored, shown;
  };
  // Covers counts above and below 1..256, its top end, and the default. Out-of-range counts are
  // changed in the caller's variable, not just in what is shown.
  for (Case c : {Case{300, 256}, Case{0, 1}, Case{-5, 1}, Case{32, 32}, Case{256, 256}}) {
    int32_t count = c.stored;
    std::unique_ptr<ZValueBase> v(host.MakeCountValue(&count));
    auto* iv = dynamic_cast<ZIntValue*>(v.get());
    ASSERT_NE(iv, nullptr);
    EXPECT_EQ(count, c.shown) << c.stored;
    EXPECT_EQ(iv->GetDefault(), 32);
    EXPECT_EQ(iv->GetStep(), 1);
    EXPECT_EQ(iv->GetMaxStep(), 10);
  }
  EXPECT_EQ(host.MakeValue(ZSignalGeneratorEditorHost::kShapeValue, nullptr), nullptr);
  EXPECT_EQ(host.MakeCountValue(nullptr), nullptr);
}

TEST_F(ZSignalGeneratorProductHostTest, KnobsFollowTheShapeBlocksParameterStates) {
  ZShapeSelector block;
  // One state is switched off on each of two parameters, so the remaining knobs show that the
  // states are applied one by one.
  block.ShapeParameter.SetFlag(ZParameterBase::kControlEnabled, false);
  // The mask clears the visible bit and keeps the other second flags; the cast is there because ~
  // and & work on int.
  block.Smoothness.SetSecondFlags(uint8_t(block.Smoothness.GetSecondFlags() & ~ZParameterBase::kControlVisible));
  ZSignalGenerator generator;
  ZSignalGeneratorProductHost host(generator, &block);
  auto* knobs = new ZControl(window.get(), ZString("Knobs"));
  ZControl* made[4];
  for (int32_t i = 0; i < 4; ++i) {
    // The knobs are children of one parent, so a single delete at the end removes them all.
    made[i] = new ZControl(knobs, ZString("Knob"));
    host.AttachShapeParameter(i, made[i]);
  }
  EXPECT_FALSE(made[0]->IsReallyEnabled());
  EXPECT_TRUE(made[1]->IsReallyEnabled());
  EXPECT_TRUE(made[2]->IsVisible());
  EXPECT_FALSE(made[3]->IsVisible());
  // Attached: the parameter sits in the control's tag table.
  EXPECT_EQ(made[0]->attachedData.Find(ZParameter::kControlTag), static_cast<void*>(static_cast<ZParameter*>(&block.ShapeParameter)));
  // Out of range or without a block nothing happens.
  host.AttachShapeParameter(4, made[1]);
  ZSignalGeneratorProductHost bare(generator);
  // Index 0 belongs to the disabled parameter and made[1] is enabled, so an attachment that went
  // through by mistake would switch it off and fail the check below.
  bare.AttachShapeParameter(0, made[1]);
  EXPECT_TRUE(made[1]->IsReallyEnabled());
  // Deleted while the block still exists: the window belongs to the fixture, so its controls would
  // otherwise outlast the parameters they are attached to.
  delete knobs;
}

TEST_F(ZSignalGeneratorProductHostTest, ToolWindowValuesArePercentagesOrPhasesOverTheirRanges) {
  ZSignalGenerator generator;
  ZSignalGeneratorProductHost host(generator);
  using H = ZSignalGeneratorEditorHost;
  double skew = 0.0, scale = 1.0, phase = 0.0;
  std::unique_ptr<ZValueBase> s(host.MakeRangeValue(H::kPercentRange, &skew, -1.0, 1.0, 0.0));
  auto* sv = dynamic_cast<ZPercentValue*>(s.get());
  ASSERT_NE(sv, nullptr);
  EXPECT_EQ(Utf8Of(sv->GetId()), "value");
  EXPECT_DOUBLE_EQ(sv->GetOriginNormalized(), 0.5); // a bipolar bar starts in the middle
  // The step follows the width of the range: -1..1 is two wide and gets twice the 0.00025 of a
  // 0..1 range.
  EXPECT_NEAR(sv->GetStep(), 2.0 * 2.5e-4, 1e-15);
  ASSERT_TRUE(sv->FromText(ZString("-25")));
  EXPECT_DOUBLE_EQ(skew, -0.25);
  std::unique_ptr<ZValueBase> c(host.MakeRangeValue(H::kPercentRange, &scale, 0.0, 10.0, 1.0));
  auto* cv = dynamic_cast<ZPercentValue*>(c.get());
  ASSERT_NE(cv, nullptr);
  // 0..10 does not reach below 0, so the bar still starts at the bottom.
  EXPECT_DOUBLE_EQ(cv->GetOriginNormalized(), 0.0);
  EXPECT_DOUBLE_EQ(cv->GetDefault(), 1.0);
  std::unique_ptr<ZValueBase> p(host.MakeRangeValue(H::kPhaseRange, &phase, 0.0, 1.0, 0.0));
  ASSERT_NE(dynamic_cast<ZPhaseValue*>(p.get()), nullptr);
  // Called through the base pointer, the text is still read in degrees: 90 / 360 = 0.25.
  ASSERT_TRUE(p->FromText(ZString("90")));
  EXPECT_DOUBLE_EQ(phase, 0.25);
  EXPECT_EQ(host.MakeRangeValue(H::kPercentRange, nullptr, 0.0, 1.0, 0.0), nullptr);
  // The target is valid here; the empty range alone is the reason for the null.
  EXPECT_EQ(host.MakeRangeValue(H::kPercentRange, &skew, 1.0, 1.0, 0.0), nullptr);
}

TEST_F(ZSignalGeneratorProductHostTest, TheAveragingHasASquareLawAndTheDetectionModeIsAnEnumeration) {
  ZSignalGenerator generator;
  ZSignalGeneratorProductHost host(generator);
  double averaging = 1.0;
  std::unique_ptr<ZValueBase> a(
      host.MakeRangeValue(ZSignalGeneratorEditorHost::kAveragingRange, &averaging, 1.0, 256.0, 1.0));
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->SetNormalized(0.5));
  EXPECT_DOUBLE_EQ(averaging, 64.75); // 1 + 255 x 0.5^2
  // The format keeps one decimal, so 64.75 shows as 64.8 while the bound number stays exact.
  EXPECT_EQ(Utf8Of(a->ToText()), "64.8x");
  // The way back takes the square root: sqrt(63.75 / 255) = 0.5.
  EXPECT_NEAR(a->GetNormalized(), 0.5, 1e-12);
  static const char* const kModes[3] = {"Quick", "Accurate by detection", "Accurate by pitch"};
  struct Case {
    int32_t stored, bound;
  };
  // With three names the last index is 2: 7 comes down to it, -1 goes up to 0, and 1 is left
  // alone.
  for (Case c : {Case{7, 2}, Case{-1, 0}, Case{1, 1}}) {
    int32_t mode = c.stored;
    std::unique_ptr<ZValueBase> m(host.MakeChoiceValue(&mode, kModes, 3));
    ASSERT_NE(dynamic_cast<ZEnumValue*>(m.get()), nullptr);
    EXPECT_EQ(mode, c.bound) << c.stored;
    EXPECT_EQ(Utf8Of(m->ToText()), kModes[c.bound]);
  }
  int32_t none = 0;
  // A count of 0 leaves nothing to choose from, so no value is made even though the target and
  // names are valid.
  EXPECT_EQ(host.MakeChoiceValue(&none, kModes, 0), nullptr);
}

} // namespace

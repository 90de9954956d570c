// The step-sequence editor's preset bar through the preset manager: the bar's items on the
// window and a preset applied to the window's steps.
#include "library/presets/ZStepSequencePresets.h"

#include "library/gui/editors/ZStepSequence.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/ZPresetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class ZStepSequencePresetsTest : public ZScriptedModalTest {
protected:
  void SetUp() override {
    ZScriptedModalTest::SetUp();
    ZStepSequence::InstallPresetBar(&ZStepSequencePresets::Build);
  }
  void TearDown() override {
    ZStepSequence::InstallPresetBar(nullptr);
    ZScriptedModalTest::TearDown();
  }
  std::unique_ptr<ZStepSequence> Open(int32_t& count, double* values) {
    return std::make_unique<ZStepSequence>(window.get(), ZString("EnvelopeStepSequencerEditor"),
                                           ZString("Step sequencer"), &count, values, nullptr, nullptr);
  }
};

TEST_F(ZStepSequencePresetsTest, EachWindowGetsItsBarAndAPresetReachesItsSteps) {
  int32_t count = 4;
  double values[32] = {};
  auto editor = Open(count, values);
  EXPECT_GE(editor->subControls.Count(), 4);  // random, bar and clipboard items
  // A preset of another sequence, applied through this window's manager.
  int32_t otherCount = 3;
  double other[32] = {0.5, -0.5, 0.25};
  ZXMLNode preset(ZString("Preset"));
  {
    auto source = Open(otherCount, other);
    source->WritePresetKeys(preset);
  }
  auto* manager = dynamic_cast<ZPresetManager*>(editor->GetPresets());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetPresetType(), ZString("ZStepSequence"));
  ASSERT_TRUE(manager->ApplyPreset(preset, editor.get()));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(values[0], 0.5);
  EXPECT_EQ(values[1], -0.5);
  EXPECT_EQ(values[2], 0.25);
}

TEST_F(ZStepSequencePresetsTest, ClosingTheWindowReleasesItsManagerBeforeItsButtons) {
  // ASan: the bar's buttons outlive the manager by nothing they still call.
  for (int i = 0; i < 3; ++i) {
    int32_t count = 8;
    double values[32] = {};
    auto editor = Open(count, values);
    ASSERT_NE(editor->GetPresets(), nullptr);
  }
}

} // namespace

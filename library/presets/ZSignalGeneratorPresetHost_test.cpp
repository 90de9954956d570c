/*
 * Exercises the preset host through a real editor and a presets file on disk. SetUp writes two
 * presets, installs a factory that makes Host, and only then creates the editor, which takes its
 * host from that factory. The tests load, draw and retype presets through that host, then check
 * the generator's settings, the change count and the managers' owners.
 */
#include "library/presets/ZSignalGeneratorPresetHost.h"

#include "library/gui/editors/ZCustomShapeEditor.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/gui/editors/testing/ZSignalGeneratorEditorTesting.h"
#include "library/gui/testing/ZGraphTestSupport.h"
#include "library/presets/ZEnvelopePresetManagerHost.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Supplies the two value factories by forwarding to the test host in values, so the preset code
// under test runs unchanged.
class Host : public ZSignalGeneratorPresetHost {
public:
  using ZSignalGeneratorPresetHost::ZSignalGeneratorPresetHost;
  ZValueBase* MakeValue(ValueKind kind, double* target) override { return values.MakeValue(kind, target); }
  ZValueBase* MakeCountValue(int32_t* target) override { return values.MakeCountValue(target); }
  ZTestSignalGeneratorHost values;
};

std::unique_ptr<ZSignalGeneratorEditorHost> MakeHost(ZSignalGenerator& generator) {
  return std::make_unique<Host>(generator);
}

class ZSignalGeneratorPresetHostTest : public ZGraphTest {
protected:
  void SetUp() override {
    ZGraphTest::SetUp();
    // Two presets as the generator writes them: a saw and a rectangle.
    ZXMLNode root(ZString("ZSignalGeneratorpresets"));
    ZSignalGenerator source;
    // Each preset is named after its shape number as text, so shape 13 is stored under the name
    // "13".
    for (int32_t shape : {int32_t(ZSignalGenerator::kSaw), int32_t(ZSignalGenerator::kRectangle)}) {
      source.Settings.Shape = shape;
      ZXMLNode* preset = ZXMLNode::NewPooled(ZString("preset"));
      root.AppendChild(preset);
      preset->SetAttribute(ZKey("name"), ZVariant::FromString(ZString::Int(shape)));
      source.SavePreset(*preset, 0, nullptr, true, ZString());
    }
    // The file name starts with the generator's preset type, which is how the manager finds it.
    root.SaveToFile(ZStringOfUtf8(roots.UserRoot() + "/ZSignalGenerator.presets"), false);
    // Must come before the editor is created, or the editor would get its host from the former
    // factory; that one is kept for TearDown.
    previous = ZSignalGeneratorEditorHost::SetFactory(&MakeHost);
    editor = new ZSignalGeneratorEditor(window.get(), ZString("Editor"));
    // Watching starts after construction, so a test counts just the changes it causes itself.
    changes.Watch(editor);
  }
  void TearDown() override {
    ZSignalGeneratorEditorHost::SetFactory(previous);
    ZGraphTest::TearDown();
  }
  // The cast is unchecked and relies on SetUp having installed MakeHost.
  ZPresetManager& Presets() { return static_cast<Host*>(editor->GetHost())->GetPresets(); }

  ZSignalGeneratorEditorHost::Factory previous = nullptr;
  ZSignalGeneratorEditor* editor = nullptr;
  ZChangeCounter changes;
};

TEST_F(ZSignalGeneratorPresetHostTest, APresetLoadedThroughTheBarRefreshesTheEditorAndNotifies) {
  ASSERT_NE(editor->GetHost(), nullptr);
  EXPECT_NE(Presets().GetPresetsButton(), nullptr);
  EXPECT_EQ(Presets().GetOwner(), &editor->GetGenerator());
  ASSERT_TRUE(Presets().LoadNextPreset(editor, 1));
  // One load must notify exactly once, not once per changed setting.
  EXPECT_EQ(changes.changes, 1);
  const double loaded = editor->GetGenerator().Settings.Shape;
  // Either stored shape is accepted, since the test does not depend on which preset the step
  // reaches first.
  EXPECT_TRUE(loaded == 13.0 || loaded == 11.0) << loaded;
  EXPECT_EQ(editor->GetGenerator().Active.Shape, loaded);
}

TEST_F(ZSignalGeneratorPresetHostTest, TheRandomizeButtonDrawsSettingsFromThePresets) {
  // 2.5 matches neither stored shape, so a draw that changed nothing would fail the check for 13
  // or 11 below.
  editor->GetGenerator().Settings.Shape = 2.5;
  editor->OnRandomizeButton({nullptr, editor, 0, 0, 0});
  const double shape = editor->GetGenerator().Settings.Shape;
  EXPECT_TRUE(shape == 13.0 || shape == 11.0) << shape;
  EXPECT_EQ(changes.changes, 1);
  // Drawn settings are not a named preset, so no current name may remain.
  EXPECT_TRUE(Presets().GetCurrentPresetName().IsEmpty());
}

TEST_F(ZSignalGeneratorPresetHostTest, TheCustomShapeWindowKeepsPresetsOfItsOwnType) {
  ZEnvelopePresetManagerHost envelopes;
  // The installed host is a local object, so the former one is put back before the test returns;
  // the inner scope closes both windows before that.
  ZEnvelopePresetHost* before = ZEnvelopePresetHost::Install(&envelopes);
  {
    ZCustomShapeEditor shape(editor, &editor->GetGenerator());
    auto* presets = dynamic_cast<ZEnvelopePresetManager*>(shape.GetPresetAttachment());
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(Utf8Of(presets->manager.GetPresetType()), "ZOscillatorCustomShape");
    // The object is the graph inside the window, not the window itself.
    EXPECT_EQ(presets->manager.GetOwner(), &shape.GetEnvelopeGraph());
    // The other envelope windows keep theirs.
    ZPointArray curve;
    ZEnvelopeGraphControl plain(editor, ZString("Plain"), ZString("Plain"), curve);
    auto* own = dynamic_cast<ZEnvelopePresetManager*>(plain.GetPresetAttachment());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Utf8Of(own->manager.GetPresetType()), "zenvelope");
  }
  ZEnvelopePresetHost::Install(before);
}

TEST_F(ZSignalGeneratorPresetHostTest, AToolWindowGetsPresetsOfItsTypeWithItselfAsTheObject) {
  auto* tool = new ZControl(window.get(), ZString("Tool"));
  std::unique_ptr<ZSignalGeneratorEditorHost::WindowPresets> presets =
      editor->GetHost()->AttachWindowPresets(*tool, ZString("ZOscillator_AdvancedSettings"));
  auto* manager = dynamic_cast<ZSignalGeneratorWindowPresets*>(presets.get());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Utf8Of(manager->manager.GetPresetType()), "ZOscillator_AdvancedSettings");
  // Converting tool to its ZPresetObject base makes both sides the same pointer type, as GetOwner
  // returns the base.
  EXPECT_EQ(manager->manager.GetOwner(), static_cast<ZPresetObject*>(tool));
  EXPECT_NE(manager->manager.GetPresetsButton(), nullptr);
  EXPECT_GT(tool->subControls.Count(), 0); // the random button, the bar and the clipboard buttons
  // The manager has tool as its object and its buttons on it, so it goes first and never outlives
  // the control.
  presets.reset();
  delete tool;
}

} // namespace

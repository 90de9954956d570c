// The colour editor's "zcolor" presets through the preset manager: the bar beside the
// random items, and a loaded preset setting the colour and telling the editor's listeners.
#include "library/presets/ZColorPresetManagerHost.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/files/ZColorEditor.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

struct Changes : ZEventReceiver {
  void OnChange(const ZControlEventInfo&) { ++count; }
  int count = 0;
};

class ZColorPresetManagerHostTest : public ZControlPaintTest {
protected:
  void SetUp() override {
    ZControlPaintTest::SetUp();
    previous = ZColorPresetHost::Install(&host);
  }
  void TearDown() override {
    ZColorPresetHost::Install(previous);
    ZControlPaintTest::TearDown();
  }
  ZColorEditor* Make() {
    auto* e = new ZColorEditor(window.get(), ZString("Colour"), {ZColor(0, 0, 0), nullptr, true});
    e->changeEvent.Subscribe(&changes, &Changes::OnChange);
    return e;
  }
  ZColorPresetManagerHost host;
  ZColorPresetHost* previous = nullptr;
  Changes changes;
};

TEST_F(ZColorPresetManagerHostTest, TheEditorGetsItsBarAndALoadedPresetSetsTheColourAndPostsTheChange) {
  ZColorEditor* e = Make();
  auto* presets = dynamic_cast<ZColorPresetManager*>(e->GetPresets());
  ASSERT_NE(presets, nullptr);
  EXPECT_EQ(Utf8Of(presets->manager.GetPresetType()), "zcolor");
  // The random items and, after them, the bar's and the clipboard's.
  ASSERT_GT(e->subControls.Count(), 4);
  int32_t random = 0;
  for (ZSubControl* s : e->subControls) random += s->id == ZString("Random") || s->id == ZString("RandomizeWithAlpha");
  EXPECT_EQ(random, 2);

  ZXMLNode preset(ZString("Preset"));
  preset.SetAttribute("value", ZVariant::FromString(ZString("FF000080")));
  ASSERT_TRUE(presets->manager.ApplyPreset(preset, e));
  EXPECT_EQ(e->GetColor().GetValue(), 0x80FF0000u);
  changes.count = 0;
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(changes.count, 1);
}

TEST_F(ZColorPresetManagerHostTest, WithoutAHostTheEditorHasOnlyItsRandomItems) {
  ZColorPresetHost::Install(nullptr);
  ZColorEditor* e = Make();
  EXPECT_EQ(e->GetPresets(), nullptr);
  EXPECT_EQ(e->subControls.Count(), 2);
}

} // namespace

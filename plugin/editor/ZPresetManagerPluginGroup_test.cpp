// A panel's own presets: the run of parameters the panel heads goes into a preset and
// back, a failed load leaves the run as it was, the panel owns one manager, and the
// current preset travels with the panel's settings.
#include "plugin/editor/ZPresetManagerPluginGroup.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/io/xml/testing/ZXMLTreeText.h"
#include "library/platform/ZReportSink.h"
#include "plugin/parameters/ZParameterGroup.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns a literal into the string type that the parameters, nodes and managers take.
ZString Text(const char* s) { return ZString(s); }

// A group that counts its after-load steps and, on request, fails a load half-way (after
// the run has been read).
class CountingGroup : public ZParameterGroup {
public:
  bool StorePanel(ZParameterBase* parameter, const ZXMLStoreContext& context) override {
    // The base class reads the values first, so by the time of the throw they are already
    // overwritten and the caller has something to put back.
    const bool stored = ZParameterGroup::StorePanel(parameter, context);
    // Saves pass even with the flag set, so LoadPreset can still take its snapshot. The load that
    // puts the snapshot back throws too, but after its values have arrived.
    if (context.IsLoading() && failLoads) throw ZException(ZString("damaged preset"));
    return stored;
  }
  void PresetLoaded() override { ++loadedCalls; }
  bool failLoads = false;
  int32_t loadedCalls = 0;
};

// Gain, then the panel "Amp" with Drive and Tone, then the panel "Out" with Level.
struct Rig {
  // The order of the Init calls matters: a panel's run is made of the parameters that follow it in
  // the group. Gain comes before Amp and Level after Out, so both lie outside Amp's run.
  Rig() {
    gain.Init(&group, Text("Gain"), ZString(), ZString());
    amp.InitWithSwitch(&group, Text("Amp"), ZString(), ZString(), false, true);
    amp.SetTopLevel(true);
    drive.Init(&group, Text("Drive"), ZString(), ZString());
    tone.Init(&group, Text("Tone"), ZString(), ZString());
    out.InitWithSwitch(&group, Text("Out"), ZString(), ZString(), false, true);
    // Being top-level is what ends Amp's run here; otherwise Level would belong to it as well.
    out.SetTopLevel(true);
    level.Init(&group, Text("Level"), ZString(), ZString());
  }
  // Sets the parameters inside and outside the run alike, so a test can tell which of them a load
  // touched.
  void Set(double v) {
    for (ZParameterNumber* p : {&gain, &drive, &tone, &level}) p->Value().Set(v);
  }
  // Declared first and so destroyed last: the parameters and panels registered with the group go
  // before it.
  CountingGroup group;
  ZParameterNumber gain, drive, tone, level;
  ZParameterPanel amp, out;
};

// Answers the name prompt with a fixed name, or cancels it.
class NamePrompt final : public ZDialogHandler {
public:
  // Installing returns the handler that was active, and the destructor puts it back. Handlers that
  // overlap must therefore end in reverse order, as scoped objects do.
  explicit NamePrompt(bool confirm) : confirm_(confirm), previous_(Install(this)) {}
  ~NamePrompt() override { Install(previous_); }
  bool EditWithInfo(ZControl*, const ZString&, ZString& text, const ZString&, ZString& info, bool, const ZCharPredicate*,
                    bool) override {
    // Counted before the answer, so a cancelled prompt counts as asked too.
    ++asked;
    if (!confirm_) return false;
    text = Text("Crunch");
    info = Text("");
    return true;
  }
  int32_t asked = 0;

private:
  bool confirm_;
  ZDialogHandler* previous_;
};

class Reports final : public ZReportSink {
public:
  Reports() : previous_(Install(this)) {}
  ~Reports() override { Install(previous_); }
  // Keeps a UTF-8 copy, since the view need not outlive the call.
  void Report(std::u16string_view text) override { texts.push_back(Utf8Of(ZString(text.data(), int32_t(text.size())))); }
  std::vector<std::string> texts;

private:
  ZReportSink* previous_;
};

// Saves the run at 0.25, moves all four parameters to 0.75 and loads. Drive and Tone return to
// 0.25, while Gain and Level stay at 0.75 because the preset holds nothing for them.
TEST(ZPresetManagerPluginGroup, APresetHoldsThePanelsRunAndLoadsItBack) {
  Rig rig;
  // No delete follows in the test: the panel has taken the manager over in the constructor.
  auto* presets = new ZPresetManagerPluginGroup(&rig.amp, Text("ZRotaryAmp"), nullptr);
  EXPECT_EQ(rig.amp.GetGroupPresets(), presets);
  EXPECT_EQ(Utf8Of(presets->GetPresetType()), "ZRotaryAmp");
  EXPECT_EQ(presets->GetOwner(), static_cast<ZPresetObject*>(presets));
  rig.Set(0.25);
  ZXMLNode preset(Text("preset"));
  {
    // The inner scope removes the prompt again before the load, which needs no name.
    NamePrompt prompt(true);
    ASSERT_TRUE(presets->SavePreset(preset, 0, nullptr, false, ZString()));
    EXPECT_EQ(prompt.asked, 1);
  }
  EXPECT_TRUE(preset.HasAttribute(Text("#Drive")));
  EXPECT_TRUE(preset.HasAttribute(Text("#Tone")));
  EXPECT_FALSE(preset.HasAttribute(Text("#Gain"))) << "outside the run";
  EXPECT_FALSE(preset.HasAttribute(Text("#Level")));

  rig.Set(0.75);
  // Cleared here so that the last expectation sees the mark set by the load and not one left from
  // setting the values.
  rig.group.ClearParametersChanged();
  EXPECT_TRUE(presets->LoadPreset(preset, nullptr));
  EXPECT_EQ(rig.drive.Value().Get(), 0.25);
  EXPECT_EQ(rig.tone.Value().Get(), 0.25);
  EXPECT_EQ(rig.gain.Value().Get(), 0.75);
  EXPECT_EQ(rig.level.Value().Get(), 0.75);
  EXPECT_EQ(rig.group.loadedCalls, 1);
  EXPECT_TRUE(rig.group.HaveParametersChanged());
}

TEST(ZPresetManagerPluginGroup, ACancelledNamePromptStoresNothing) {
  Rig rig;
  auto* presets = new ZPresetManagerPluginGroup(&rig.amp, Text("ZRotaryAmp"), nullptr);
  NamePrompt prompt(false);
  ZXMLNode preset(Text("preset"));
  EXPECT_FALSE(presets->SavePreset(preset, 0, nullptr, false, ZString()));
  // The bare element name means that neither an attribute nor a child was added.
  EXPECT_EQ(TreeText(preset), "preset");
}

TEST(ZPresetManagerPluginGroup, APanelWithoutGroupNeitherSavesNorLoads) {
  ZParameterPanel lonely;
  // A null group leaves the panel without an owner, the case in which both operations give up at
  // once.
  lonely.InitWithSwitch(nullptr, Text("Lonely"), ZString(), ZString(), false, true);
  auto* presets = new ZPresetManagerPluginGroup(&lonely, Text("ZRotaryAmp"), nullptr);
  ZXMLNode preset(Text("preset"));
  NamePrompt prompt(true);
  EXPECT_FALSE(presets->SavePreset(preset, 0, nullptr, false, ZString()));
  EXPECT_EQ(prompt.asked, 0) << "nothing is asked";
  EXPECT_FALSE(presets->LoadPreset(preset, nullptr));
  EXPECT_EQ(TreeText(preset), "preset");
}

// The preset holds 0.25 and the run stands at 0.75 when the load begins. The failing load writes
// 0.25 and throws, then the snapshot brings 0.75 back.
TEST(ZPresetManagerPluginGroup, AFailedLoadIsReportedKeepsTheValuesAndStillFinishes) {
  Rig rig;
  auto* presets = new ZPresetManagerPluginGroup(&rig.amp, Text("ZRotaryAmp"), nullptr);
  rig.Set(0.25);
  ZXMLNode preset(Text("preset"));
  // Saved silently, as no prompt is installed in this test.
  ASSERT_TRUE(presets->SavePreset(preset, 0, nullptr, true, ZString()));
  rig.Set(0.75);
  // Set after the save and just before the load under test.
  rig.group.failLoads = true;
  Reports reports;
  EXPECT_FALSE(presets->LoadPreset(preset, nullptr));
  EXPECT_EQ(rig.drive.Value().Get(), 0.75) << "the run is put back";
  EXPECT_EQ(rig.tone.Value().Get(), 0.75);
  EXPECT_EQ(rig.group.loadedCalls, 1) << "the after-load steps run anyway";
  ASSERT_FALSE(reports.texts.empty());
  // Looks at the first report alone: putting the values back throws in this group too and is
  // reported under the same name.
  EXPECT_EQ(reports.texts[0], "SYSTEM EXCEPTION! ZPresetManagerPluginGroupBase::LoadPreset");
}

TEST(ZPresetManagerPluginGroup, ASecondManagerForThePanelDeletesTheFirst) {
  Rig rig;
  bool firstGone = false;
  struct Watched : ZPresetManagerPluginGroup {
    Watched(ZParameterPanel* panel, bool* gone) : ZPresetManagerPluginGroup(panel, ZString("A"), nullptr), gone_(gone) {}
    // Writes through the pointer, so the test can see the deletion without touching the deleted
    // object.
    ~Watched() override { *gone_ = true; }
    bool* gone_;
  };
  new Watched(&rig.amp, &firstGone);
  // A different preset type makes no difference: the panel has room for one manager, whatever its
  // type.
  auto* second = new ZPresetManagerPluginGroup(&rig.amp, Text("B"), nullptr);
  EXPECT_TRUE(firstGone);
  EXPECT_EQ(rig.amp.GetGroupPresets(), second);
}

TEST(ZPresetManagerPluginGroup, TheCurrentPresetTravelsWithThePanel) {
  Rig rig;
  auto* presets = new ZPresetManagerPluginGroup(&rig.amp, Text("ZRotaryAmp"), nullptr);
  ZXMLNode element(Text("e"));
  // With an empty path and name the record is left out, so the same element can be used for the
  // next save.
  presets->StoreCurrentPreset(ZXMLStoreContext{ZXMLStoreContext::kSave, &element});
  EXPECT_EQ(TreeText(element), "e") << "no current preset, nothing written";
  presets->SetCurrentPreset(Text("Warm~Crunch"), Text("Crunch"));
  presets->StoreCurrentPreset(ZXMLStoreContext{ZXMLStoreContext::kSave, &element});
  EXPECT_EQ(TreeText(element), "e[CurrentPresetID=Warm~Crunch]");

  // A second rig shares nothing with the first but the element, so what it shows must have come
  // from there.
  Rig other;
  auto* loaded = new ZPresetManagerPluginGroup(&other.amp, Text("ZRotaryAmp"), nullptr);
  loaded->StoreCurrentPreset(ZXMLStoreContext{0, &element});
  EXPECT_EQ(Utf8Of(loaded->GetCurrentPresetPath()), "Warm~Crunch");
  // The name is not in the element; it is taken from the path, the part after the last "~":
  // "Warm~Crunch" gives "Crunch".
  EXPECT_EQ(Utf8Of(loaded->GetCurrentPresetName()), "Crunch");

  // Through the panel's own store, in its "PresetManager" child.
  ZXMLNode panelNode(Text("Plugin"));
  rig.amp.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &panelNode}, false);
  // The record sits in a child of the panel's node, hence the search through the whole tree text
  // below.
  ASSERT_NE(panelNode.GetFirstChild(), nullptr);
  EXPECT_NE(TreeText(panelNode).find("CurrentPresetID=Warm~Crunch"), std::string::npos) << TreeText(panelNode);
}

} // namespace

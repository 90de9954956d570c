/*
 * Drives a plug-in's preset handling against real files in a temporary folder and checks the
 * results in three places: the files written, the control values and the definition's per-slot
 * names and folders. Most tests share a fixture that joins a three-control definition to a
 * plug-in, then save, load, step or switch slots and read the state back. A preset call takes its
 * file from the active slot's folder and name, so tests write those fields directly to choose what
 * the next load reads. The last test works without the fixture, because each bad definition needs
 * a fresh plug-in.
 */
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/ZXMLStoreTree.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/core/testing/ZTestDocuments.h"
#include "plugin/core/testing/ZStateTestPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Documents = ZTestDocuments;

// A control without any scaling: preset position and value number are the same field, so a test
// can set a value and compare it directly with what a load or a slot switch brings back.
struct Control final : ZPresetControl {
  double value = 0.0;
  double fallback = 0.25;
  bool locked = false;
  double GetPresetPosition() const override { return value; }
  void SetPresetPosition(double p) override { value = p; }
  void SetToDefault() override { value = fallback; }
  double GetValueNumber() const override { return value; }
  // Clamps to 0..1, so a recalled 1.5 would show as 1.0; the tests keep their values inside that
  // range.
  void RecallValue(double v, bool) override { value = std::clamp(v, 0.0, 1.0); }
  bool IsLocked() const override { return locked; }
  void Randomize(bool) override {}
};

struct Definition final : ZPluginDefinition {
  explicit Definition(int32_t count) : root(ZString("definition")), controls(size_t(count)) {
    root.SetAttribute(ZString("company"), ZVariant::FromString(ZString("Acme Audio")));
    root.SetAttribute(ZString("name"), ZVariant::FromString(ZString("Delay")));
    SizeSlotValues(count);
    // The base keeps raw pointers into the vector. It gets its full size in the constructor and
    // must not be resized afterwards, or these pointers would dangle.
    for (Control& control : controls) userControls.push_back(&control);
  }
  ZXMLNode* GetRoot() override { return &root; }
  // No module is ever found. The "{0}" stays unfilled in the message, and the table of bad
  // definitions expects it in that form.
  ZAudioPlugin* FindModule(const ZString&) override { throw ZException(ZString("Module with id {0} has not been found.")); }
  ZXMLNode root;
  std::vector<Control> controls;
};

class Presets : public ::testing::Test {
protected:
  Presets() : docs_(tmp_.Path() + "/home/docs"), definition(3) {
    plugin.Ready();
    plugin.SetPluginDefinition(&definition);
  }
  // The folder comes from the definition's company and name attributes, with the space in the
  // company name dropped.
  std::string Root() const { return tmp_.Path() + "/home/docs/AcmeAudio/Delay"; }
  // The parent folders are created first because a stream does not create them. The temporary
  // stream closes at the end of its statement, so the text is on disk before the plug-in looks for
  // it.
  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories(fs::path(Root() + "/" + relative).parent_path());
    std::ofstream(Root() + "/" + relative) << text;
  }
  // Reads the active slot, so the answer changes with a slot toggle. Index 0 is the main preset
  // and higher indices are the preset ids; a preset in the root folder comes back without a slash.
  std::string Current(int32_t index = 0) {
    uint8_t slot = definition.activeSlot;
    std::string folder = Utf8Of(definition.folders[slot][index]);
    return (folder.empty() ? "" : folder + "/") + Utf8Of(definition.names[slot][index]);
  }
  // Every file below the temporary folder.
  std::vector<std::string> Files() {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(tmp_.Path()))
      if (e.is_regular_file()) out.push_back(e.path().string());
    return out;
  }

  // The order of these members matters: the documents folder is built from the temporary path, and
  // the plug-in, declared last, is destroyed before the definition it points to.
  ZTempFolder tmp_;
  Documents docs_;
  Definition definition;
  ZStateTestPlugin plugin;
};

TEST_F(Presets, NamesThatWouldLeaveThePresetFolderAreRefused) {
  // Either part alone can make a case fail. An empty name is refused, while an empty folder is
  // valid and means the root, as other tests use it.
  struct Case {
    const char* folder;
    const char* name;
  } cases[] = {{"../x", "Lead"}, {"/etc/x", "Lead"}, {"a/b", "Lead"}, {"..", "Lead"},  {"a\\b", "Lead"},
               {"", "../x"},     {"", "/etc/x"},     {"", "a/b"},     {"Pads", ""}, {"", ".."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " | " + c.name);
    EXPECT_EQ(ZThrownMessage([&] { plugin.SavePluginPreset(ZString(c.folder), ZString(c.name), ZString()); }),
              "Invalid preset name.");
    // Host state or a preset's "Presets" child naming such a folder is refused on load too.
    definition.folders[0][0] = ZString(c.folder);
    definition.names[0][0] = ZString(c.name);
    EXPECT_EQ(ZThrownMessage([&] { plugin.LoadPluginPreset(ZString()); }), "Invalid preset name.");
  }
  // The whole temporary tree is searched, since a folder of "../x" would put its file beside the
  // preset folder rather than in it.
  EXPECT_TRUE(Files().empty());
}

TEST_F(Presets, SaveWritesTheFileAndMakesItCurrentAndLoadReadsItBack) {
  // One third has no finite decimal form. The file holds ten digits, so the value read back is off
  // by about 3e-11, which is why the checks below allow 1e-9 while 0.5 must match exactly.
  definition.controls[0].value = 1.0 / 3.0;
  definition.controls[1].value = 0.5;
  plugin.SavePluginPreset(ZString("Pads"), ZString("Lead"), ZString());
  std::string path = Root() + "/Pads/Lead.preset";
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(Current(), "Pads/Lead");

  ZXMLNode root;
  root.LoadFromFile(ZStringOfUtf8(path));
  EXPECT_EQ(Utf8Of(root.GetName()), "preset");
  // Attributes are named by control number counted from 1, so "1" is controls[0]. The lookup also
  // selects the attribute that GetCachedAttribute reads next, so it has to come first.
  ASSERT_TRUE(root.HasAttribute(ZString("1")));
  ZString text;
  root.GetCachedAttribute().GetString(text);
  EXPECT_EQ(Utf8Of(text), "0.3333333333");

  // All three values move away from what was saved. The third was saved as 0.0, so finding 0.9
  // after the load shows that the lock held.
  definition.controls[0].value = 0.9;
  definition.controls[1].value = 0.9;
  definition.controls[2].value = 0.9;
  definition.controls[2].locked = true;
  // Saving leaves no undo step; the one found after the load comes from the load itself.
  EXPECT_FALSE(plugin.CanUndo());
  plugin.LoadPluginPreset(ZString());
  EXPECT_TRUE(plugin.CanUndo());  // the state before the load
  EXPECT_NEAR(definition.controls[0].value, 1.0 / 3.0, 1e-9);
  EXPECT_DOUBLE_EQ(definition.controls[1].value, 0.5);
  EXPECT_DOUBLE_EQ(definition.controls[2].value, 0.9);  // locked: kept
  EXPECT_NEAR(definition.slotValues[0][0], 1.0 / 3.0, 1e-9);
}

TEST_F(Presets, AnUnreadablePresetChangesNothing) {
  // The tag is never closed, but its attribute is complete: a load that applied values while still
  // parsing would leave 0.5 in the first control instead of 0.7.
  Write("Broken.preset", "<preset 1=\"0.5\"");
  definition.names[0][0] = ZString("Broken");
  definition.controls[0].value = 0.7;
  bool couldUndo = plugin.CanUndo();
  EXPECT_THROW(plugin.LoadPluginPreset(ZString()), ZException);
  definition.names[0][0] = ZString("Missing");
  EXPECT_THROW(plugin.LoadPluginPreset(ZString()), ZException);
  EXPECT_DOUBLE_EQ(definition.controls[0].value, 0.7);
  EXPECT_EQ(plugin.CanUndo(), couldUndo);
}

TEST_F(Presets, SteppingOrdersRootFilesFirstAndWraps) {
  Write("Only.preset", "<preset 1=\"0.5\"/>");
  plugin.StepPluginPreset(+1, ZString());  // "INIT" is not in the list: the first file
  EXPECT_EQ(Current(), "Only");
  plugin.StepPluginPreset(+1, ZString());
  EXPECT_EQ(Current(), "Only");
  plugin.StepPluginPreset(-1, ZString());
  EXPECT_EQ(Current(), "Only");
  // Stepping loads the preset as well as naming it.
  EXPECT_DOUBLE_EQ(definition.controls[0].value, 0.5);

  Write("A/First.preset", "<preset/>");
  Write("Preset 10.preset", "<preset/>");
  Write("Preset 9.preset", "<preset/>");
  Write("@bass/Sub.preset", "<preset/>");  // another id's tree
  Write("a/b/Deep.preset", "<preset/>");   // not addressable by a folder name
  // The list is Only, Preset 9, Preset 10, A/First: root files come before folders, and numbers
  // compare by value, where plain text order would put 10 before 9. Starting at Only, five steps
  // over four entries pass the end and finish on Preset 9 for the second time.
  std::vector<std::string> order;
  for (int i = 0; i < 5; ++i) {
    plugin.StepPluginPreset(+1, ZString());
    order.push_back(Current());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Preset 9", "Preset 10", "A/First", "Only", "Preset 9"}));
  plugin.StepPluginPreset(-1, ZString());
  EXPECT_EQ(Current(), "Only");
}

TEST_F(Presets, FirstToggleCopiesAIntoBAndTogglingBackRestoresA) {
  definition.controls[0].value = 0.2;
  plugin.ToggleSlot();
  EXPECT_EQ(definition.activeSlot, 1);
  EXPECT_EQ(definition.switchA.Get(), 0);
  EXPECT_EQ(definition.switchB.Get(), 1);
  EXPECT_DOUBLE_EQ(definition.controls[0].value, 0.2);  // B starts equal to A
  // This edit belongs to B. Toggling back must keep it there, and the third toggle must recall 0.8
  // rather than copy A over B again.
  definition.controls[0].value = 0.8;
  plugin.ToggleSlot();
  EXPECT_DOUBLE_EQ(definition.controls[0].value, 0.2);
  plugin.ToggleSlot();
  EXPECT_DOUBLE_EQ(definition.controls[0].value, 0.8);
}

TEST_F(Presets, CopySlotCopiesValuesNamesAndFolders) {
  definition.controls[1].value = 0.6;
  plugin.SavePluginPreset(ZString("Pads"), ZString("Lead"), ZString());
  plugin.CopySlot();
  EXPECT_EQ(definition.activeSlot, 0);
  EXPECT_EQ(Utf8Of(definition.names[1][0]), "Lead");
  EXPECT_EQ(Utf8Of(definition.folders[1][0]), "Pads");
  // Changes A after the copy. If the toggle still filled B from A as a first toggle does, it would
  // give 0.1 instead of 0.6.
  definition.controls[1].value = 0.1;
  plugin.ToggleSlot();
  EXPECT_DOUBLE_EQ(definition.controls[1].value, 0.6);
}

TEST_F(Presets, PresetIdsSelectTheirControlsAndHaveTheirOwnFolder) {
  ZXMLNode* id = definition.root.GetOrAddSubItem(ZString("presetid"));
  id->SetAttribute(ZString("name"), ZVariant::FromString(ZString("bass")));
  // Spaces and the empty entry after the last comma are ignored. Numbers count from 1, so 1 and 3
  // become the indices 0 and 2.
  id->SetValue(ZVariant::FromString(ZString(" 1, 3 ,")));
  plugin.ReadPresetIds();
  // Entry 0 is the main preset, so the new id is entry 1, while its controls are in
  // controlGroups[0], one lower.
  ASSERT_EQ(definition.presetIds.Count(), 2);
  EXPECT_EQ(definition.controlGroups[0], (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Utf8Of(definition.names[1][1]), "INIT");
  EXPECT_EQ(ZThrownMessage([&] { plugin.GetCurrentPresetName(ZString("lead")); }), "Unknown preset ID.");

  definition.controls[1].value = 0.4;
  // The id is matched without regard to case, and the file is expected under the definition's
  // spelling, "@bass".
  plugin.SavePluginPreset(ZString(), ZString("Sub"), ZString("BASS"));
  ZXMLNode root;
  root.LoadFromFile(ZStringOfUtf8(Root() + "/@bass/Sub.preset"));
  EXPECT_TRUE(root.HasAttribute(ZString("1")));
  EXPECT_FALSE(root.HasAttribute(ZString("2")));
  EXPECT_TRUE(root.HasAttribute(ZString("3")));

  // The main preset remembers the sub-preset and brings it back.
  plugin.SavePluginPreset(ZString(), ZString("Main"), ZString());
  // Replaces the remembered name, so that "Sub" can only come back from the main preset's file.
  definition.names[0][1] = ZString("Other");
  plugin.LoadPluginPreset(ZString());
  EXPECT_EQ(Current(1), "Sub");
}

TEST_F(Presets, FactoryTreeIsCopiedOnFirstUseOnly) {
  std::string factory = Utf8Of(plugin.GetPresetDirectory(ZString(), true));
  fs::create_directories(factory + "/Pads");
  std::ofstream(factory + "/Pads/Warm.preset") << "<preset/>";
  plugin.GetPresetDirectory(ZString(), false);
  EXPECT_TRUE(fs::exists(Root() + "/Pads/Warm.preset"));
  // A factory preset that the user deleted must stay deleted, so a later call may not copy it
  // again.
  fs::remove(Root() + "/Pads/Warm.preset");
  plugin.GetPresetDirectory(ZString(), false);
  EXPECT_FALSE(fs::exists(Root() + "/Pads/Warm.preset"));
}

TEST_F(Presets, StoreListEntriesOutsidePresetsStayOutOfPresetFiles) {
  ZStateTestPlugin echo, hidden;
  echo.Ready();
  hidden.Ready();
  // The first counter rises only for loading calls, so the save adds nothing and one load gives 1.
  // The second counts every call, so 0 means that neither save nor load reached the entry kept out
  // of presets.
  int echoLoads = 0, hiddenStores = 0;
  echo.onControllers = [&](const ZXMLStoreContext& c) { echoLoads += c.IsLoading(); };
  hidden.onControllers = [&](const ZXMLStoreContext&) { ++hiddenStores; };
  definition.storeList = {{ZString("Echo"), &echo, true}, {ZString("Hidden"), &hidden, false}};

  plugin.SavePluginPreset(ZString(), ZString("Full"), ZString());
  ZXMLNode root;
  root.LoadFromFile(ZStringOfUtf8(Root() + "/Full.preset"));
  EXPECT_NE(root.FindSubItem(ZString("Echo")), nullptr);
  EXPECT_EQ(root.FindSubItem(ZString("Hidden")), nullptr);
  plugin.LoadPluginPreset(ZString());
  EXPECT_EQ(echoLoads, 1);
  EXPECT_EQ(hiddenStores, 0);

  // The plug-in's own state keeps every entry.
  ZXMLStoreTree state("State");
  plugin.StoreSubObjects(state, definition.storeList);
  EXPECT_NE(state.root.FindSubItem(ZString("Hidden")), nullptr);
}

TEST_F(Presets, OnlyResetOnPresetAnnouncesChangedParameters) {
  plugin.SavePluginPreset(ZString(), ZString("Full"), ZString());
  // Taken after the save, so that only the loads can move the count.
  int before = plugin.parametersChanged;
  plugin.LoadPluginPreset(ZString());
  EXPECT_EQ(plugin.parametersChanged, before);
  definition.resetOnPreset = true;
  plugin.LoadPluginPreset(ZString());
  EXPECT_GT(plugin.parametersChanged, before);
}

TEST_F(Presets, ALoadTellsTheHostOnlyForATopLevelPlugin) {
  plugin.SavePluginPreset(ZString(), ZString("Full"), ZString());
  ZRecordingHost host;
  host.LinkPlugin(&plugin);
  plugin.LoadPluginPreset(ZString());
  EXPECT_EQ(host.Count("preset"), 1);

  ZStateTestPlugin parent;
  // Clears the record of the first load, so the next count covers only the load made with a
  // parent.
  host.Forget();
  plugin.SetParent(&parent);
  plugin.LoadPluginPreset(ZString());
  EXPECT_EQ(host.Count("preset"), 0);
  // The parent and the host are locals that are destroyed before the fixture's plug-in, so it must
  // let go of both here.
  plugin.SetParent(nullptr);
  plugin.SetHostInterface(nullptr);
}

TEST(PresetIds, BadDefinitionsAreRefusedWithoutAddingTheId) {
  // A null name or modules entry leaves that attribute out. With three controls the valid numbers
  // are 1 to 3, so "1, 4" is refused as a whole although its first number is good.
  struct Case {
    const char* name;
    const char* controls;
    const char* modules;
    const char* message;
  } cases[] = {
      {nullptr, "1", nullptr, "Could not find required attribute (name)."},
      {"bass", "1, 4", nullptr, "Invalid user control number in preset ID."},
      {"bass", "0", nullptr, "Invalid user control number in preset ID."},
      {"bass", "-2", nullptr, "Invalid user control number in preset ID."},
      {"bass", "1", "Echo", "Module with id {0} has not been found."},
      {"a/b", "1", nullptr, "Invalid preset name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controls);
    Definition definition(3);
    ZStateTestPlugin plugin;
    plugin.SetPluginDefinition(&definition);
    ZXMLNode* id = definition.root.GetOrAddSubItem(ZString("presetid"));
    if (c.name) id->SetAttribute(ZString("name"), ZVariant::FromString(ZString(c.name)));
    if (c.modules) id->SetAttribute(ZString("Modules"), ZVariant::FromString(ZString(c.modules)));
    id->SetValue(ZVariant::FromString(ZString(c.controls)));
    EXPECT_EQ(ZThrownMessage([&] { plugin.ReadPresetIds(); }), c.message);
    // The one entry left is the main preset; a refused id leaves nothing behind.
    EXPECT_EQ(definition.presetIds.Count(), 1);
  }
}

}  // namespace

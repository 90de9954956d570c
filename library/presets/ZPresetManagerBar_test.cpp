/*
 * Checks the preset manager's menu and button bar through their controls. A case may first write a
 * presets file under the user root; it then lets the manager read it and inspects menu rows,
 * button texts, sort order or enabled state, or calls a button's click handler directly. The owner
 * keeps what it was given, so a load is checked by its level value and not by the screen. The file
 * has to be written before BuildMenu, which reloads the tree before it fills the menu.
 */
#include "library/presets/ZPresetManager.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class ZPresetBarTest : public ZControlPaintTest {
protected:
  void SetUp() override {
    ZControlPaintTest::SetUp();
    presets.SetPresetType(&owner, ZString("zenvelope"), nullptr);
  }
  void TearDown() override {
    // The menu was built on the window, so it is released before the base class tears down.
    menu.reset();
    ZControlPaintTest::TearDown();
  }
  // Writes P0, P1 and so on with the index as the level, so a loaded level tells which preset it
  // came from. The folder at the end gives the stepping list one more preset, "Inside", that is
  // not at the top level.
  void WriteTop(int32_t count) {
    ZXMLNode root(ZString("zenvelopepresets"));
    for (int32_t i = 0; i < count; ++i) AddPlainPreset(root, ("P" + std::to_string(i)).c_str(), std::to_string(i).c_str());
    AddPlainPreset(*AddFolder(root, "Folder"), "Inside");
    root.SaveToFile(ZStringOfUtf8(roots.UserRoot() + "/zenvelope.presets"), false);
  }
  ZMenu& BuildMenu() {
    menu = std::make_unique<ZMenu>(window.get(), ZString());
    presets.ReloadPresets();
    presets.BuildPresetMenu(*menu, window.get());
    return *menu;
  }
  // Calls the handler itself, so it runs even on a disabled item.
  static void Click(ZSubControl* item) { item->ButtonClicked(nullptr, 0); }

  // Declared before the manager, which holds its address, so it is destroyed after it.
  ZTestPresetOwner owner;
  ZPresetManager presets;
  std::unique_ptr<ZMenu> menu;
};

TEST_F(ZPresetBarTest, TheMenuListsTheFirstHundredTopLevelPresetsThenAddAndPresets) {
  WriteTop(150);
  ZMenu& m = BuildMenu();
  // Of the 150 presets 100 get a row, and Add and Presets make 102; the folder gets none.
  ASSERT_EQ(m.RowCount(), 102);
  for (int32_t i : {0, 1, 99}) {
    EXPECT_EQ(m.GetRow(i)->command, i);
    EXPECT_EQ(Utf8Of(m.GetRow(i)->content.GetText()), "P" + std::to_string(i));
    // Preset rows hold their name: they answer it as their text and order by it.
    EXPECT_EQ(Utf8Of(m.GetRow(i)->GetText()), "P" + std::to_string(i));
    // The lower-case "p" must still compare equal: the order ignores case.
    EXPECT_EQ(m.GetRow(i)->Compare(ZStringOfUtf8("p" + std::to_string(i))), 0);
  }
  EXPECT_EQ(m.GetRow(1)->Compare(m.GetRow(2)), -1);
  EXPECT_EQ(m.GetRow(100)->command, ZPresetManager::kMenuAdd);
  EXPECT_NE(Utf8Of(m.GetRow(100)->GetMarkup()).find("<b>Add</b>"), std::string::npos);
  EXPECT_EQ(m.GetRow(101)->command, ZPresetManager::kMenuPresets);
  EXPECT_NE(Utf8Of(m.GetRow(101)->GetMarkup()).find("Displays a full presets window."), std::string::npos);

  // A preset row loads that preset and leaves the current one; "Presets" asks for the window.
  EXPECT_EQ(presets.RunPresetMenuChoice(7, window.get()), 0);
  EXPECT_EQ(AttributeText(owner.last, "level"), "7");
  EXPECT_TRUE(presets.GetCurrentPresetPath().IsEmpty());
  EXPECT_EQ(presets.RunPresetMenuChoice(ZPresetManager::kMenuPresets, window.get()), 1);
  // A choice that matches no row gives 0, as a load does; 1 is kept for the request to open the
  // window.
  EXPECT_EQ(presets.RunPresetMenuChoice(-1, window.get()), 0);
  EXPECT_EQ(presets.RunPresetMenuChoice(ZPresetManager::kMenuAdd, window.get()), 0);
  EXPECT_EQ(AttributeText(*presets.GetRoot().GetLastChild(), "name"), "New");

  EXPECT_EQ(AttributeText(*presets.GetTopLevelPreset(149), "name"), "P149");
  ZXMLNode content;
  presets.GetTopLevelPresetContent(3, content);
  EXPECT_EQ(AttributeText(content, "level"), "3");
  // The file's presets take 0 to 149 and the added "New" takes 150. The folder is not counted, so
  // 151 is the first index with nothing behind it.
  EXPECT_EQ(ZThrownMessage([&] { presets.GetTopLevelPreset(151); }), "Preset hasn't been found.");
}

TEST_F(ZPresetBarTest, OnlyFoldersGiveAMenuOfAddAndPresets) {
  WriteTop(0);
  EXPECT_EQ(BuildMenu().RowCount(), 2);
}

TEST_F(ZPresetBarTest, ADamagedPresetIsListedByItsNameAndTheMenuStillOpens) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Good");
  AddPlainPreset(root, "Broken");
  ZPresetFile::CompressPresets(root);
  // Set after CompressPresets, so the preset keeps its compressed mark while its value can no
  // longer be decoded. It must also come before the nameless preset is appended, as "Broken" is
  // the last child only until then.
  root.GetLastChild()->SetValue(ZVariant::FromString(ZString("$AAAA")));
  ZXMLNode* nameless = ZXMLNode::NewPooled(ZString("preset"));
  root.AppendChild(nameless);
  nameless->SetAttribute(ZKey("compressed"), ZVariant::FromString(ZString("1")));
  root.SaveToFile(ZStringOfUtf8(roots.UserRoot() + "/zenvelope.presets"), false);
  owner.decodedNames = true;
  ZMenu& m = BuildMenu();
  // Three presets, damaged or not, plus Add and Presets.
  ASSERT_EQ(m.RowCount(), 5);
  EXPECT_EQ(Utf8Of(m.GetRow(0)->content.GetText()), "Good");
  EXPECT_EQ(Utf8Of(m.GetRow(1)->content.GetText()), "Broken");
  EXPECT_EQ(Utf8Of(m.GetRow(2)->content.GetText()), "Unnamed preset");
  // The damage surfaces when the row is chosen, not when the menu is built. The wording of the
  // message is left open.
  EXPECT_NE(ZThrownMessage([&] { presets.RunPresetMenuChoice(1, window.get()); }), "<nothing thrown>");
}

TEST_F(ZPresetBarTest, ThePresetsButtonShowsTheCurrentPresetOnlyWhenAskedTo) {
  WriteTop(2);
  ZPresetBarButton* named = presets.CreatePresetBar(window.get(), 1, false, true, true);
  EXPECT_EQ(Utf8Of(named->icon.GetText()), "Presets");
  EXPECT_EQ(named->firstLimit, 100);
  EXPECT_EQ(named->secondLimit, 320);
  Click(presets.GetBarItems()[2]); // Next
  // With no current preset, Next starts at the first one.
  EXPECT_EQ(Utf8Of(presets.GetCurrentPresetPath()), "P0");
  EXPECT_EQ(Utf8Of(named->icon.GetText()), "P0");
  Click(presets.GetBarItems()[1]); // Previous
  // The list is P0, P1, Inside, so one step back from P0 wraps round to the last. The button shows
  // the bare name without its folder.
  EXPECT_EQ(Utf8Of(named->icon.GetText()), "Inside");

  ZPresetManager quiet;
  quiet.SetPresetType(&owner, ZString("zenvelope"), nullptr);
  ZPresetBarButton* icon = quiet.CreatePresetBar(window.get(), 0, false, false, true);
  EXPECT_TRUE(icon->icon.GetText().IsEmpty());
  // No ReloadPresets came before this: stepping reads the file by itself.
  quiet.LoadNextPreset(window.get(), 1);
  EXPECT_TRUE(icon->icon.GetText().IsEmpty());
  EXPECT_EQ(Utf8Of(quiet.GetCurrentPresetName()), "P0");
}

TEST_F(ZPresetBarTest, ItemsSortIntoPlaceAndGroupsEnd) {
  // Created out of order on purpose, so that the expected sequence can come only from the order
  // numbers.
  presets.CreateRandomButton(window.get(), true, false);
  presets.CreateClipboardButtons(window.get());
  presets.CreatePresetBar(window.get(), 1, true, true, true);
  // Sorting works on a copy and leaves the window's own list as it is.
  std::vector<ZSubControl*> items(window->subControls.begin(), window->subControls.end());
  ZSubControl::SortByOrder(items.data(), int32_t(items.size()));
  std::vector<std::pair<int32_t, std::string>> order;
  for (ZSubControl* s : items) order.emplace_back(s->order, Utf8Of(s->caption));
  // Copy and Paste share 165, so the sort must also keep this sequence between equal numbers.
  const std::vector<std::pair<int32_t, std::string>> expected{{156, "Presets"}, {157, "Previous"}, {158, "Next"},
                                                              {159, "Random"},  {165, "Copy"},     {165, "Paste"},
                                                              {166, "Random"}};
  EXPECT_EQ(order, expected);
  std::vector<std::string> ends;
  // Two items are captioned "Random", so the order number is added to tell 159 from 166.
  for (ZSubControl* s : items)
    if (s->groupEnd) ends.push_back(Utf8Of(s->caption) + std::to_string(s->order));
  EXPECT_EQ(ends, (std::vector<std::string>{"Random159", "Paste165", "Random166"}));
  EXPECT_EQ(presets.GetBarItems().Count(), 7);
  EXPECT_EQ(Utf8Of(items.back()->icon.GetText()), "Random"); // the text caption
}

TEST_F(ZPresetBarTest, AManagerWithoutAFileDisablesItsBarAndItsClicksDoNothing) {
  ZPresetManager none;
  none.SetPresetType(&owner, ZString(), nullptr);
  none.CreatePresetBar(window.get(), 1, false, true, true);
  none.CreateClipboardButtons(window.get());
  // Creation leaves the items enabled; it is UpdatePresetDisplay that turns them off.
  for (ZSubControl* s : none.GetBarItems()) EXPECT_TRUE(s->ButtonEnabled());
  none.UpdatePresetDisplay();
  for (ZSubControl* s : none.GetBarItems()) EXPECT_FALSE(s->ButtonEnabled()) << Utf8Of(s->caption);
  for (ZSubControl* s : none.GetBarItems()) Click(s);
  EXPECT_EQ(owner.loads, 0);
  EXPECT_TRUE(std::filesystem::is_empty(roots.UserRoot()));
}

TEST_F(ZPresetBarTest, DestroyingThePresetsButtonLeavesTheManagerWithoutBarItems) {
  WriteTop(1);
  presets.CreatePresetBar(window.get(), 1, true, false, true);
  EXPECT_EQ(presets.GetBarItems().Count(), 3);
  ZSubControl* button = presets.GetPresetsButton();
  // Taken out of the window's list before the delete, so the window keeps no pointer to the freed
  // button.
  window->subControls.RemoveAt(0);
  delete button;
  EXPECT_EQ(presets.GetPresetsButton(), nullptr);
  // Destroying the one button makes the manager forget all three items, though the other two still
  // exist.
  EXPECT_EQ(presets.GetBarItems().Count(), 0);
  presets.LoadNextPreset(window.get(), 1); // updates no destroyed item
  EXPECT_EQ(owner.loads, 1);
}

} // namespace

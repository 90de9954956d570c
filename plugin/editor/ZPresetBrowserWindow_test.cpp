/*
 * Tests the preset browser against real files in a temporary folder, through a plug-in with a
 * small in-memory definition. A test sets the definition's attributes and writes its files before
 * it opens the browser, because the browser reads both while it is constructed. Dialogs are
 * answered by a handler object, so the actions run without a user. The fixtures at the end open
 * real windows on an X11 display and compare pixels, once with a test style and once with a
 * textured one.
 */
#include "plugin/editor/ZPresetBrowserWindow.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZListBox.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/variant/ZVariant.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/testing/ZTestDocuments.h"
#include "plugin/editor/ZPresetNameControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Documents = ZTestDocuments;

// A definition whose company and name decide the preset directory: "Acme" and "Delay" give the
// path that Root() returns. "Lead" is added as a second preset id and is found at index 1 of
// folders[0] and names[0]; index 0 belongs to the main id, the empty string.
class Definition final : public ZPluginDefinition {
public:
  Definition() : root(ZString("definition")) {
    root.SetAttribute(ZString("company"), ZVariant::FromString(ZString("Acme")));
    root.SetAttribute(ZString("name"), ZVariant::FromString(ZString("Delay")));
    AddPresetId(ZString("Lead"));
  }
  ZXMLNode* GetRoot() override { return &root; }
  // Must be called before Open to affect the browser, which reads "presetfolders" once in its
  // constructor.
  void Set(const char* key, const char* value) { root.SetAttribute(ZString(key), ZVariant::FromString(ZString(value))); }
  ZXMLNode root;
};

// Stands in for the user while it is in scope. It records questions and error texts, answers
// questions with yes, and confirms each edit dialog with name as the typed text.
class Answers final : public ZDialogHandler {
public:
  // previous_ is declared last, so the other members already exist when the handler is installed.
  Answers() : previous_(Install(this)) {}
  // Puts the earlier handler back, so the answers of one test don't reach the next.
  ~Answers() override { Install(previous_); }
  bool AskQuestion(ZControl*, const ZString& text, const ZString&, bool) override {
    questions.push_back(text);
    return yes;
  }
  bool EditWithInfo(ZControl*, const ZString&, ZString& text, const ZString&, ZString&, bool, const ZCharPredicate*,
                    bool) override {
    // The text is handed over as it is, even when empty or unusable, so the browser's own name
    // check is what gets tested.
    text = name;
    return true;
  }
  void ShowError(ZControl*, const ZString& text, const ZString&) override { errors.push_back(text); }
  std::vector<ZString> questions;
  std::vector<ZString> errors;
  bool yes = true;
  ZString name;

private:
  ZDialogHandler* previous_;
};

class ZPresetBrowserTest : public ZGUITest {
protected:
  // docs is built from temp's path, so temp has to be declared before it.
  ZPresetBrowserTest() : docs(temp.Path() + "/docs") {}
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    plugin.SetWindowsModule(module.get());
    plugin.SetPluginDefinition(&definition);
  }
  void TearDown() override {
    // The window goes first, while the plug-in still has its definition and the GUI is still up.
    plugin.DestroyPluginWindow();
    plugin.SetPluginDefinition(nullptr);
    ZGUITest::TearDown();
  }
  std::string Root() const { return temp.Path() + "/docs/Acme/Delay"; }
  // Creates the folders on the way as well, so "Bass/One.preset" is enough to make the folder
  // "Bass". The content is minimal, as these tests go by names and not by what a preset holds.
  void Write(const std::string& relative) {
    fs::create_directories(fs::path(Root() + "/" + relative).parent_path());
    std::ofstream(Root() + "/" + relative) << "<preset/>";
  }
  static std::vector<ZString> Names(const ZStringArray& a) { return std::vector<ZString>(a.begin(), a.end()); }
  // Opens the browser the way the plug-in does, with no parent control, so its root comes from the
  // window module set in SetUp. The plug-in keeps the window; tests must not delete it.
  ZPresetBrowserWindow* Open(const char* id) {
    plugin.OpenPresetBrowser(nullptr, ZString(id));
    return static_cast<ZPresetBrowserWindow*>(plugin.GetPresetBrowser());
  }

  ZTempFolder temp;
  Documents docs;
  Definition definition;
  ZAudioPlugin plugin{ZString("Delay")};
};

TEST_F(ZPresetBrowserTest, WithoutFoldersThePresetListIsTheClient) {
  definition.Set("presetfolders", "0");
  Write("Alpha.preset");
  Write("beta.preset");
  ZPresetBrowserWindow* browser = Open("");
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->caption, ZString("Presets"));
  EXPECT_EQ(browser->size, ZPoint(300, 300));
  EXPECT_FALSE(browser->ShowsFolders());
  EXPECT_EQ(browser->GetFolderList(), nullptr);
  // Without folders no panels are made, so the list is the client of the window itself.
  EXPECT_EQ(browser->clientControl, browser->GetPresetList());
  EXPECT_EQ(Names(browser->GetPresetNames()), (std::vector<ZString>{ZString("Alpha"), ZString("beta")}));
  EXPECT_TRUE(fs::is_directory(Root()));
}

TEST_F(ZPresetBrowserTest, AnIdsBrowserIsNamedForItAndItsDirectoryIsMade) {
  definition.Set("presetfolders", "0");
  ZPresetBrowserWindow* browser = Open("Lead");
  EXPECT_EQ(browser->caption, ZString("Presets for Lead"));
  // Nothing was written in this test, so the directory can only come from opening the browser.
  EXPECT_TRUE(fs::is_directory(Root() + "/@Lead"));
}

TEST_F(ZPresetBrowserTest, FoldersComeFirstWithRootAndWithoutOtherIdsFolders) {
  definition.Set("presetfolders", "1");
  Write("Bass/One.preset");
  Write("Lead/Two.preset");
  // "Pads" is not an id of this definition. The folder is still left out, because the filter looks
  // at the "@" alone.
  Write("@Pads/Three.preset");
  ZPresetBrowserWindow* browser = Open("");
  ASSERT_TRUE(browser->ShowsFolders());
  EXPECT_EQ(Names(browser->GetFolderNames()), (std::vector<ZString>{ZString("Root"), ZString("Bass"), ZString("Lead")}));
  EXPECT_EQ(browser->GetFolderList()->caption, ZString("Folders"));
  EXPECT_EQ(browser->GetPresetList()->caption, ZString("Presets"));
  // Positions are compared below, so the layout has to be brought up to date first.
  browser->UpdateWindowLayout();
  // "Load", "New", "Replace", "Delete" left to right under the presets.
  int32_t left = -1;
  // Index 0, the folder column's button, is left out because it lies in another panel. The four
  // others share a parent with the preset list, so their positions can be compared directly.
  for (int32_t i = 1; i < 5; ++i) {
    ZButton* button = browser->GetButton(i);
    ASSERT_NE(button, nullptr);
    EXPECT_GT(button->pos.x, left) << i;
    EXPECT_GE(button->pos.y, browser->GetPresetList()->pos.y + browser->GetPresetList()->GetHeight());
    left = button->pos.x;
  }
  ASSERT_NE(browser->GetButton(0), nullptr);
  browser->GetFolderList()->Select(1, false);
  // The row is changed from code with false as second argument, so the test refills the presets
  // itself instead of counting on the select event.
  browser->FillPresets();
  EXPECT_EQ(Names(browser->GetPresetNames()), (std::vector<ZString>{ZString("One")}));
}

TEST_F(ZPresetBrowserTest, AFolderNamedRootIsLoadedFromItselfNotFromTheDirectory) {
  definition.Set("presetfolders", "1");
  Write("Root/Inner.preset");
  Write("Outer.preset");
  ZPresetBrowserWindow* browser = Open("");
  // Row 0 is the directory itself and row 1 the real folder. Their texts are equal, so just the
  // row number can tell them apart.
  ASSERT_EQ(Names(browser->GetFolderNames()), (std::vector<ZString>{ZString("Root"), ZString("Root")}));
  browser->GetFolderList()->Select(1, false);
  browser->FillPresets();
  EXPECT_EQ(browser->SelectedFolder(), ZString("Root"));
  EXPECT_EQ(Names(browser->GetPresetNames()), (std::vector<ZString>{ZString("Inner")}));
  browser->GetFolderList()->Select(0, false);
  browser->FillPresets();
  // The empty string for row 0 is what keeps the directory distinct from the folder, whose name
  // comes back as "Root".
  EXPECT_EQ(browser->SelectedFolder(), ZString());
  EXPECT_EQ(Names(browser->GetPresetNames()), (std::vector<ZString>{ZString("Outer")}));
}

TEST_F(ZPresetBrowserTest, ADeletedPresetLeavesTheListOnlyWithYes) {
  definition.Set("presetfolders", "0");
  Write("Alpha.preset");
  Write("Beta.preset");
  Answers answers;
  ZPresetBrowserWindow* browser = Open("");
  browser->GetPresetList()->Select(1, false);
  answers.yes = false;
  browser->DeleteSelected();
  // With a no the action returns before it touches the disk or the list.
  EXPECT_EQ(browser->GetPresetNames().Count(), 2);
  answers.yes = true;
  // Selects "Beta" explicitly, so the test doesn't depend on what the refused delete left
  // selected.
  browser->GetPresetList()->Select(1, false);
  browser->DeleteSelected();
  // The refused attempt asked too, so the question for the second one is at index 1.
  ASSERT_EQ(answers.questions.size(), 2u);
  EXPECT_EQ(answers.questions[1], ZString("Are you sure you want to delete preset 'Beta'?"));
  EXPECT_EQ(Names(browser->GetPresetNames()), (std::vector<ZString>{ZString("Alpha")}));
  EXPECT_FALSE(fs::exists(Root() + "/Beta.preset"));
}

TEST_F(ZPresetBrowserTest, TheCurrentFolderIsFoundWithoutCaseAndOnlyPresetFilesAreListed) {
  definition.Set("presetfolders", "1");
  Write("Bass/a.preset");
  Write("Bass/c.txt");
  Write("Bass/Lead 10.preset");
  Write("Bass/Lead 2.preset");
  Write("Lead/x.preset");
  // Both current names are set before opening and in another case than on disk, so a match proves
  // that the comparison ignores case.
  definition.folders[0][0] = ZString("bass");
  definition.names[0][0] = ZString("LEAD 2");
  ZPresetBrowserWindow* browser = Open("");
  // The rows are "Root", "Bass", "Lead", so "bass" has to land on row 1.
  EXPECT_EQ(browser->GetFolderList()->GetSelected(), 1);
  EXPECT_EQ(browser->SelectedFolder(), ZString("Bass"));
  // Plain text order would put "Lead 10" before "Lead 2", since '1' sorts before '2'. "c.txt" is
  // missing because of the extension filter.
  EXPECT_EQ(Names(browser->GetPresetNames()),
            (std::vector<ZString>{ZString("a"), ZString("Lead 2"), ZString("Lead 10")}));
  EXPECT_EQ(browser->SelectedPreset(), ZString("Lead 2"));
  // A current folder that is gone selects the root row.
  definition.folders[0][0] = ZString("Gone");
  // Only the folder list is refilled here. The search finds no "Gone", so the selection stays at
  // its start value 0.
  browser->FillFolders();
  EXPECT_EQ(browser->GetFolderList()->GetSelected(), 0);
}

TEST_F(ZPresetBrowserTest, CreatingAFolderThatExistsIsNoErrorAndRefreshes) {
  definition.Set("presetfolders", "1");
  Write("Bass/a.preset");
  Answers answers;
  ZPresetBrowserWindow* browser = Open("");
  // "Bass" is already on disk from the Write above, so this takes the path where the folder
  // exists.
  answers.name = ZString("Bass");
  browser->NewFolder();
  answers.name = ZString("Keys");
  browser->NewFolder();
  EXPECT_TRUE(answers.errors.empty());
  EXPECT_TRUE(fs::is_directory(Root() + "/Keys"));
  EXPECT_EQ(Names(browser->GetFolderNames()), (std::vector<ZString>{ZString("Root"), ZString("Bass"), ZString("Keys")}));
}

TEST_F(ZPresetBrowserTest, TypedNamesThatLeaveTheDirectoryCreateNothing) {
  definition.Set("presetfolders", "1");
  fs::create_directories(Root());
  // Lists everything below the temporary folder, not just the preset directory, so an entry that
  // ended up in a parent folder would show as well.
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(temp.Path())) names.push_back(e.path().string());
    return names;
  };
  Answers answers;
  ZPresetBrowserWindow* browser = Open("");
  // Taken after opening, because opening may create directories of its own.
  const std::vector<std::string> before = entries();
  // Each rule of the name check is hit: separators of both kinds, two dots alone and inside a
  // name, the empty name and control characters.
  const ZString refused[] = {ZString("../x"), ZString("a/b"), ZString("/tmp/x"), ZString("a\\b"), ZString(".."),
                             ZString("x..y"), ZString(""), ZString(u"tab\tname"), ZString(u"bell\u0007")};
  for (const ZString& name : refused) {
    answers.name = name;
    // Cleared before each action, so exactly one error is expected from each and a doubled dialog
    // would fail the test.
    answers.errors.clear();
    browser->NewFolder();
    EXPECT_EQ(answers.errors, (std::vector<ZString>{ZString("Invalid preset name.")})) << Utf8Of(name);
    answers.errors.clear();
    browser->NewPreset();
    EXPECT_EQ(answers.errors, (std::vector<ZString>{ZString("Invalid preset name.")})) << Utf8Of(name);
  }
  EXPECT_EQ(entries(), before);
  // This is where "../x" would lead from the preset directory, one level up from "Delay".
  EXPECT_FALSE(fs::exists(temp.Path() + "/docs/Acme/x"));
  // Names that only look odd are fine.
  for (const char* name : {"Lead.2", ".hidden", "Pad (soft)"}) EXPECT_TRUE(ZPresetBrowserWindow::IsAcceptableName(ZString(name))) << name;
}

TEST_F(ZPresetBrowserTest, ReplaceAndDeleteAskNothingWithoutPresets) {
  definition.Set("presetfolders", "0");
  Answers answers;
  ZPresetBrowserWindow* browser = Open("");
  ASSERT_EQ(browser->GetPresetNames().Count(), 0);
  // With no rows SelectedPreset is empty, and all three actions return before any dialog or file
  // access.
  browser->ReplaceSelected();
  browser->DeleteSelected();
  browser->LoadSelected();
  EXPECT_TRUE(answers.questions.empty());
  EXPECT_TRUE(answers.errors.empty());
}

// Covers the two checks in DeleteSelected one at a time: first a plain file behind a linked
// folder, then a linked file in a plain folder, and last a real preset that does get deleted.
TEST_F(ZPresetBrowserTest, DeleteRemovesOnlyAPresetFileInsideTheDirectory) {
  definition.Set("presetfolders", "1");
  Write("Real/Kept.preset");
  const std::string outside = temp.Path() + "/outside";
  fs::create_directories(outside);
  std::ofstream(outside + "/Victim.preset") << "<preset/>";
  // A folder link and a file link that lead out of the directory.
  fs::create_directory_symlink(outside, Root() + "/Linked");
  fs::create_symlink(outside + "/Victim.preset", Root() + "/Real/Victim.preset");
  Answers answers;
  ZPresetBrowserWindow* browser = Open("");
  // The linked folder is listed like any other, so the user can select it; the refusal comes at
  // the delete.
  ASSERT_EQ(Names(browser->GetFolderNames()), (std::vector<ZString>{ZString("Root"), ZString("Linked"), ZString("Real")}));

  // Row 1 is "Linked". The file seen through it is a plain one, so it is the folder check that has
  // to refuse.
  browser->GetFolderList()->Select(1, false);
  browser->FillPresets();
  ASSERT_EQ(Names(browser->GetPresetNames()), (std::vector<ZString>{ZString("Victim")}));
  browser->DeleteSelected();
  EXPECT_EQ(answers.errors, (std::vector<ZString>{ZString("Invalid preset name.")}));
  EXPECT_TRUE(fs::exists(outside + "/Victim.preset"));

  browser->GetFolderList()->Select(2, false);
  browser->FillPresets();
  ASSERT_EQ(Names(browser->GetPresetNames()), (std::vector<ZString>{ZString("Kept"), ZString("Victim")}));
  // Row 1 is "Victim", the file link. Its folder "Real" passes the folder check, which leaves the
  // refusal to the check of the file.
  browser->GetPresetList()->Select(1, false);
  browser->DeleteSelected();
  // One error from each refused delete. The count must still be 2 after "Kept" is deleted below.
  EXPECT_EQ(answers.errors.size(), 2u);
  EXPECT_TRUE(fs::exists(outside + "/Victim.preset"));
  // The link itself has to survive as well, not just the file it points to.
  EXPECT_TRUE(fs::is_symlink(Root() + "/Real/Victim.preset"));
  browser->GetPresetList()->Select(0, false);
  browser->DeleteSelected();
  EXPECT_EQ(answers.errors.size(), 2u);
  EXPECT_FALSE(fs::exists(Root() + "/Real/Kept.preset"));
  EXPECT_EQ(Names(browser->GetPresetNames()), (std::vector<ZString>{ZString("Victim")}));
}

TEST_F(ZPresetBrowserTest, HostileEntryNamesAreListedWithoutHarm) {
  definition.Set("presetfolders", "1");
  fs::create_directories(Root());
  // With ".preset" the file name comes to 247 bytes, under the usual Linux limit of 255 for one
  // name.
  const std::string longName(240, 'n');
  Write(longName + ".preset");
  Write("Bad\xff\xfeName.preset");
  Write("Folder\x80/In.preset");
  Write("Back\\slash.preset");
  Answers answers;
  answers.yes = false;
  ZPresetBrowserWindow* browser = Open("");
  // Names that are no UTF-8 may be left out; the others are listed.
  EXPECT_LE(browser->GetFolderNames().Count(), 2);
  // The long name and the one with the backslash are valid UTF-8 and must be there; the third file
  // may or may not be, which gives 2 to 3 rows.
  EXPECT_GE(browser->GetPresetNames().Count(), 2);
  EXPECT_LE(browser->GetPresetNames().Count(), 3);
  bool sawLong = false;
  // The answer is no each time, so the list keeps its rows and the loop can go by index.
  for (int32_t row = 0; row < browser->GetPresetNames().Count(); ++row) {
    browser->GetPresetList()->Select(row, false);
    sawLong = sawLong || Utf8Of(browser->SelectedPreset()) == longName;
    browser->DeleteSelected();  // asks, and is told no
  }
  EXPECT_TRUE(sawLong);
  // One question per row shows that none of the listed names came back empty from SelectedPreset.
  EXPECT_EQ(answers.questions.size(), size_t(browser->GetPresetNames().Count()));
  // Starts behind the "Root" row. If the odd folder was left out, the loop doesn't run at all.
  for (int32_t row = 1; row < browser->GetFolderNames().Count(); ++row) {
    browser->GetFolderList()->Select(row, false);
    browser->FillPresets();
    EXPECT_LE(browser->GetPresetNames().Count(), 1);
  }
}

TEST_F(ZPresetBrowserTest, OpeningAgainReplacesAHiddenBrowser) {
  definition.Set("presetfolders", "0");
  ZPresetBrowserWindow* first = Open("");
  ASSERT_NE(first, nullptr);
  // The first browser is not visible here, so this call opens a new one instead of just closing
  // the old. The pointer first is not used after this.
  ZPresetBrowserWindow* second = Open("Lead");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetPresetId(), ZString("Lead"));
  // The editor's teardown deletes it.
  plugin.DestroyEditorContents();
  EXPECT_EQ(plugin.GetPresetBrowser(), nullptr);
}

TEST_F(ZPresetBrowserTest, AStepButtonStepsThePresetIdOfItsTag) {
  Write("@Lead/A.preset");
  Write("@Lead/B.preset");
  // Makes "A" the current preset of "Lead", the starting point for the step.
  definition.names[0][1] = ZString("A");
  ZControl button(module->GetRootControl(), ZString("Next"));
  // The tag carries the number 1 in a pointer; it is the index of "Lead" among the preset ids, not
  // an address to follow.
  button.attachedData.Insert(0, 0, reinterpret_cast<void*>(intptr_t(1)));
  plugin.OnPresetStepButton(1, &button);
  // One step on from "A" is "B". The main id's name is checked too, to show that the step stayed
  // with the tagged id.
  EXPECT_EQ(definition.names[0][1], ZString("B"));
  EXPECT_EQ(definition.names[0][0], ZString("INIT"));
}

// The preset name display, with the browser it opens.
TEST_F(ZPresetBrowserTest, TheNameDisplayShowsFolderAndNameOnlyForTheMainId) {
  definition.Set("presetfoldersshow", "1");
  definition.folders[0][0] = ZString("Pads");
  definition.names[0][0] = ZString("Lead");
  // The sub id gets a folder of its own, so its missing folder in the display comes from the rule
  // and not from an empty value.
  definition.folders[0][1] = ZString("Bass");
  definition.names[0][1] = ZString("Lead");
  ZPresetNameControl main(module->GetRootControl(), ZString("Name"), &plugin);
  ZPresetNameControl sub(module->GetRootControl(), ZString("SubName"), &plugin);
  sub.SetPresetId(ZString("Lead"));
  EXPECT_EQ(main.GetDisplayText(), ZString("Pads / Lead"));
  EXPECT_EQ(sub.GetDisplayText(), ZString("Lead"));
  main.SetUpperCase(true);
  EXPECT_EQ(main.GetDisplayText(), ZString("PADS / LEAD"));
  // The folder is still "Pads", yet without a preset name nothing is shown, not even the folder.
  definition.names[0][0] = ZString();
  EXPECT_EQ(main.GetDisplayText(), ZString());
  // With the attribute off the main id shows its name alone, still in upper case from the call
  // above.
  definition.Set("presetfoldersshow", "0");
  definition.names[0][0] = ZString("Lead");
  EXPECT_EQ(main.GetDisplayText(), ZString("LEAD"));
  // An unknown id shows nothing.
  sub.SetPresetId(ZString("Nowhere"));
  EXPECT_EQ(sub.GetDisplayText(), ZString());
}

TEST_F(ZPresetBrowserTest, AnAltClickOpensTheMainBrowserButRandomizesASubPreset) {
  definition.Set("presetfolders", "0");
  ZPresetNameControl main(module->GetRootControl(), ZString("Name"), &plugin);
  main.Activate(0x20);
  ASSERT_NE(plugin.GetPresetBrowser(), nullptr);
  EXPECT_EQ(static_cast<ZPresetBrowserWindow*>(plugin.GetPresetBrowser())->GetPresetId(), ZString());
  // Removes the main id's browser, so that the null checks below speak for the sub preset's clicks
  // alone.
  plugin.DestroyEditorContents();
  ZPresetNameControl sub(module->GetRootControl(), ZString("SubName"), &plugin);
  sub.SetPresetId(ZString("Lead"));
  sub.Activate(0x20);
  EXPECT_EQ(plugin.GetPresetBrowser(), nullptr);
  sub.Activate(0x30);
  EXPECT_EQ(plugin.GetPresetBrowser(), nullptr);
  // The same control does open a browser when no flags are passed.
  sub.Activate(0);
  EXPECT_NE(plugin.GetPresetBrowser(), nullptr);
}

class ZPresetBrowserWindowTest : public ZPresetBrowserTest {
protected:
  void SetUp() override {
    // Calls ZGUITest::SetUp directly and not the parent fixture's, because the style factory has
    // to be in place before InitGUI and the GUI is started with other arguments here.
    ZGUITest::SetUp();
    previousFactory_ = ZStyle::SetFactory(&ZControlTestStyle::Make);
    // Without a display the plug-in is left without module and definition; the test body has its
    // own check before it uses them.
    if (ZDisplayRequiredButMissing()) return;
    InitGUI();
    ASSERT_TRUE(host.Open());
    plugin.SetWindowsModule(module.get());
    plugin.SetPluginDefinition(&definition);
  }
  void TearDown() override {
    ZPresetBrowserTest::TearDown();
    // The factory is restored last, after the plug-in window and the GUI are gone.
    ZStyle::SetFactory(previousFactory_);
  }
  ZX11TestClient host;
  ZStyle::Factory previousFactory_ = nullptr;
};

TEST_F(ZPresetBrowserWindowTest, TheBrowserShowsItsRowsWhereTheLayoutPutsThem) {
  Z_REQUIRE_DISPLAY();
  definition.Set("presetfolders", "1");
  Write("Bass/One.preset");
  Write("Alpha.preset");
  Write("Beta.preset");
  ZPresetBrowserWindow* browser = Open("");
  ASSERT_NE(browser, nullptr);
  const uint64_t native = Service()->GetNativeHandle(browser);
  ASSERT_NE(native, 0u);
  // The condition is always false, so each call pumps events until its limit. Three rounds give
  // the window time to be laid out and painted before pixels are read.
  for (int i = 0; i < 3; ++i) {
    Gui()->OnTimer();
    PumpUntil([] { return false; }, 10);
  }
  int32_t x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(host.Geometry(native, x, y, w, h));
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 300);
  host.SaveScreenshot(native, "preset_browser");
  // The selected preset row differs from the empty part of the list below the rows.
  ZListBox* list = browser->GetPresetList();
  const ZRect first = list->GetItemRect(0);
  ZPoint origin = list->pos;
  // Positions are relative to the parent, so they are added up to the browser. The browser's own
  // position is left out, as the pixels are read relative to its native window.
  for (ZControl* p = list->parent; p && p != browser; p = p->parent) origin = ZPoint(origin.x + p->pos.x, origin.y + p->pos.y);
  const uint32_t row = host.Pixel(native, origin.x + first.left + 4, origin.y + (first.top + first.bottom) / 2);
  // Sampled 6 pixels above the list's bottom edge, below its two rows "Alpha" and "Beta", to get
  // the bare list face.
  const uint32_t empty = host.Pixel(native, origin.x + first.left + 4, origin.y + list->GetHeight() - 6);
  EXPECT_NE(row, empty);
  // The folder list and the buttons are painted where the layout put them too: the
  // selected "Root" row like the selected preset row, each button's face unlike the list.
  const auto at = [&](ZControl* c) {
    ZPoint p = c->pos;
    for (ZControl* q = c->parent; q && q != browser; q = q->parent) p = ZPoint(p.x + q->pos.x, p.y + q->pos.y);
    return p;
  };
  ZListBox* folders = browser->GetFolderList();
  ASSERT_NE(folders, nullptr);
  const ZRect root = folders->GetItemRect(0);
  const ZPoint f = at(folders);
  // Both rows sampled right of their texts.
  const uint32_t selected = host.Pixel(native, origin.x + first.right - 4, origin.y + (first.top + first.bottom) / 2);
  EXPECT_NE(selected, empty);
  // The "Root" row must have the very same colour as the selected preset row, not just differ from
  // the empty face.
  EXPECT_EQ(host.Pixel(native, f.x + root.right - 4, f.y + (root.top + root.bottom) / 2), selected);
  for (int32_t i = 0; i < 5; ++i) {
    ZButton* button = browser->GetButton(i);
    ASSERT_NE(button, nullptr);
    const ZPoint b = at(button);
    // The sample point lies 3 pixels in from the left edge; a wider button than 8 makes sure that
    // it falls inside the face.
    ASSERT_GT(button->GetWidth(), 8) << i;
    EXPECT_NE(host.Pixel(native, b.x + 3, b.y + button->GetHeight() / 2), empty) << i;
  }
}

// The browser under the product's "Neon" style: its lists paint their rows with the
// style's pictures, the selected rows on the style's amber.
class ZPresetBrowserNeonWindowTest : public ZPresetBrowserTest {
protected:
  // The fonts and the style file have to be in the global root, and the factory set, before
  // InitGUI runs.
  void SetUp() override {
    ZGUITest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"});
    fs::create_directories(roots.GlobalRoot() + "/ZStyles");
    fs::copy_file(SORVELIN_NEON_STYLE, roots.GlobalRoot() + "/ZStyles/Neon.zstyle", fs::copy_options::overwrite_existing);
    previousFactory_ = ZStyle::SetFactory(&MakeTextured);
    InitGUI();
    ASSERT_TRUE(host.Open());
    plugin.SetWindowsModule(module.get());
    plugin.SetPluginDefinition(&definition);
  }
  void TearDown() override {
    ZPresetBrowserTest::TearDown();
    // The factory is set only after the display check in SetUp, so it may still be null here and
    // must not be put back then.
    if (previousFactory_) ZStyle::SetFactory(previousFactory_);
  }
  static ZStyle* MakeTextured() { return new ZTexturedStyle; }
  ZX11TestClient host;
  ZStyle::Factory previousFactory_ = nullptr;
};

TEST_F(ZPresetBrowserNeonWindowTest, TheListsShowTheStylesSelectedRows) {
  Z_REQUIRE_DISPLAY();
  definition.Set("presetfolders", "1");
  Write("Bass/One.preset");
  Write("Alpha.preset");
  Write("Beta.preset");
  ZPresetBrowserWindow* browser = Open("");
  ASSERT_NE(browser, nullptr);
  // Makes sure the textured style is really in use; otherwise the colour checks below would say
  // nothing about it.
  ASSERT_NE(dynamic_cast<ZTexturedStyle*>(browser->GetStyle()), nullptr);
  const uint64_t native = Service()->GetNativeHandle(browser);
  ASSERT_NE(native, 0u);
  const auto at = [&](ZControl* c) {
    ZPoint p = c->pos;
    for (ZControl* q = c->parent; q && q != browser; q = q->parent) p = ZPoint(p.x + q->pos.x, p.y + q->pos.y);
    return p;
  };
  ZListBox* presets = browser->GetPresetList();
  ZListBox* folders = browser->GetFolderList();
  ASSERT_NE(folders, nullptr);
  // The second preset row is read below, so at least "Alpha" and "Beta" must be listed.
  ASSERT_GE(presets->GetCount(), 2);
  const ZRect first = presets->GetItemRect(0), second = presets->GetItemRect(1);
  const ZPoint p = at(presets), f = at(folders);
  const ZRect root = folders->GetItemRect(0);
  // Declared outside the lambda so that the failure message can print the last colours read.
  uint32_t selected = 0, folder = 0;
  // Polls instead of waiting a fixed number of rounds: each pass runs the GUI timer and reads both
  // pixels again until both selected rows have the expected colour.
  ASSERT_TRUE(PumpUntil([&] {
    Gui()->OnTimer();
    selected = host.Pixel(native, p.x + first.right - 4, p.y + (first.top + first.bottom) / 2);
    folder = host.Pixel(native, f.x + root.right - 4, f.y + (root.top + root.bottom) / 2);
    return selected == 0xEE9B54u && folder == 0xEE9B54u;
  })) << std::hex << selected << " " << folder;
  host.SaveScreenshot(native, "preset_browser_neon");
  // The other rows stay on the list's face.
  EXPECT_NE(host.Pixel(native, p.x + second.right - 4, p.y + (second.top + second.bottom) / 2), 0xEE9B54u);
  EXPECT_NE(host.Pixel(native, f.x + folders->GetItemRect(1).right - 4,
                       f.y + (folders->GetItemRect(1).top + folders->GetItemRect(1).bottom) / 2),
            0xEE9B54u);
}

} // namespace

/*
 * Tests the file list box and the file selector against real files that a folder fixture creates
 * on disk. Each of the two fixtures builds its control under the test window, sizes it by hand and
 * attaches Counter objects to its events. Events go through the GUI queue, so a test pumps the
 * queue before it reads a counter, and also before it zeroes one. Dialogs that a rename or a
 * deletion would open are answered by a scripted handler, which also records the prompts,
 * questions and errors for checking.
 */
#include "library/gui/files/ZFileSelector.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/files/ZDirectoryTree.h"
#include "library/gui/files/ZFileListBox.h"
#include "library/gui/files/testing/ZFolderFixture.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/ui/testing/ZScriptedDialogHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts calls and ignores what the event carries, so tests can tell only how often something was
// reported.
struct Counter : ZEventReceiver {
  void OnEvent(const ZControlEventInfo&) { ++count; }
  int count = 0;
};

class ZFileListBoxTest : public ZControlPaintTest {
protected:
  ZFileListBox* MakeList(const ZFileTypeList* types) {
    list = new ZFileListBox(window.get(), ZString("Files"), false, true);
    list->pos = ZPoint(0, 0);
    list->size = ZPoint(200, 150);
    list->SetFlag(kFlagAutomaticSize, false);
    // Subscribed before SetPath, so whatever the first fill reports is counted too. A test that
    // wants an exact count pumps and zeroes the counter first.
    list->selectEvent.Subscribe(&selections, &Counter::OnEvent);
    list->SetPath(f.Z(), types);
    return list;
  }
  // Collects the text each row displays, in row order, so one comparison checks filtering, sorting
  // and extension hiding together.
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list->GetCount(); ++i) texts.push_back(Utf8Of(list->GetRow(i)->displayText));
    return texts;
  }
  void Pump() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }

  ZFolderFixture f;
  ZFileListBox* list = nullptr;
  Counter selections;
};

TEST_F(ZFileListBoxTest, OneExtensionHidesItAndARenamePutsItBack) {
  f.File("kick.wav");
  f.File("snare.wav");
  f.File("notes.txt");
  ZFileTypeList wav;
  wav.Add(ZString("Wave"), ZString("wav"));
  MakeList(&wav);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"kick", "snare"}));
  list->SetSelection(0, false);
  // Delivers what SetSelection may have queued before the counter is zeroed. Without this, the
  // zero expected after the rename could fail because of the earlier selection.
  Pump();
  selections.count = 0;
  ZScriptedDialogHandler dialogs;
  // The spaces around the typed name must be trimmed and the hidden extension added back: " bass "
  // becomes bass.wav on disk and "bass" in the list.
  dialogs.texts = {" bass "};
  list->RenameSelected();
  EXPECT_EQ(dialogs.prompts.at(0), "Rename file \"kick\" to");
  EXPECT_EQ(dialogs.initialTexts.at(0), "kick");
  EXPECT_TRUE(f.Exists("bass.wav"));
  EXPECT_FALSE(f.Exists("kick.wav"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"bass", "snare"}));
  EXPECT_EQ(list->GetSelected(), 0);
  EXPECT_EQ(Utf8Of(list->GetSelectedFilePath()), f.P("bass.wav"));
  Pump();
  // The renamed file is still row 0 and still selected, so listeners must not be told of a new
  // selection.
  EXPECT_EQ(selections.count, 0);
  // A name typed with its extension keeps one.
  dialogs.texts = {"hat.WAV"};
  list->RenameSelected();
  EXPECT_TRUE(f.Exists("hat.WAV"));
}

TEST_F(ZFileListBoxTest, RowsMeasureWhatTheyShowAndSetTheRowHeightWithoutAFixedOne) {
  f.File("kick.wav");
  list = new ZFileListBox(window.get(), ZString("Files"), false, false);
  ZPlaceFixed(list, 0, 0, 200, 150);
  list->SetPath(f.Z(), nullptr);
  ASSERT_EQ(list->GetCount(), 1);
  // The test depends on this: with no fixed item height, UpdateListRowHeight has to take the
  // height from the rows.
  ASSERT_EQ(list->itemHeight, 0);
  ZFileListRow* row = list->GetRow(0);
  ZContentRef shown = row->GetContent(list, row->GetState());
  int32_t w = 0, h = 0;
  {
    ZMeasuringDrawer drawer(list);
    // Measures the row's content directly, which gives an independent width and height to compare
    // Measure with.
    shown->GetSize(shown, drawer.Get(), w, h);
  }
  ASSERT_GT(h, 0);
  EXPECT_EQ(row->Measure(list, 0, false), h);
  // Half the needed width would force a second line if the text wrapped, so an equal height shows
  // that it does not.
  EXPECT_EQ(row->Measure(list, w / 2, false), h) << "one line: no wrapping";
  EXPECT_EQ(row->Measure(nullptr, 100, false), 0);
  list->UpdateListRowHeight();
  EXPECT_GE(list->rowHeight, h);
}

TEST_F(ZFileListBoxTest, SeveralExtensionsKeepNamesAndRowsSortNaturally) {
  // The names are created out of order and with mixed case. Natural order compares the digits as
  // numbers, so take2 comes before take10, while a plain character comparison would put take10
  // first.
  for (const char* name : {"take10.wav", "take2.aiff", "Take1.wav", "x.txt"}) f.File(name);
  ZFileTypeList audio;
  audio.Add(ZString("Audio"), ZString("wav;aiff"));
  MakeList(&audio);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Take1.wav", "take2.aiff", "take10.wav"}));
  // Builds a second list without a type filter. The text file now appears as a fourth row, and
  // extensions stay visible.
  MakeList(nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Take1.wav", "take2.aiff", "take10.wav", "x.txt"}));
}

TEST_F(ZFileListBoxTest, RenamingOntoAnExistingFileShowsTheErrorAndKeepsTheRow) {
  f.File("a.wav", "a");
  f.File("b.wav", "b");
  MakeList(nullptr);
  list->SetSelection(0, false);
  ZScriptedDialogHandler dialogs;
  // Two names that must both be refused: one belongs to an existing file, the other leads out of
  // the folder. Each RenameSelected call uses the next one.
  dialogs.texts = {"b.wav", "../up.wav"};
  list->RenameSelected();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // rfind with start position 0 matches only at the beginning, so this is a "starts with" check.
  // Whatever follows the fixed sentence is left open.
  EXPECT_EQ(dialogs.errors[0].rfind("Could not rename file \"" + f.P("a.wav") + "\" to \"" + f.P("b.wav") + "\".", 0), 0u)
      << dialogs.errors[0];
  list->RenameSelected();
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a.wav", "b.wav"}));
  EXPECT_TRUE(f.Exists("a.wav"));
}

TEST_F(ZFileListBoxTest, TheDeleteKeyAsksTheDeleteButtonsQuestion) {
  f.File("gone.wav", "x");
  f.File("kept.wav", "x");
  MakeList(nullptr);
  ZScriptedDialogHandler dialogs;
  list->SetSelection(0, false);
  // The first answer declines the question raised by the key, so the file must survive. The second
  // lets the direct DeleteSelected call go through.
  dialogs.answers = {false, true};
  ZInputEvent key;
  key.kind = ZInputEventKind::KeyDown;
  key.key = 46;
  list->ProcessEvent(key);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0], "Are you sure you want to delete the file?<p><p singleline=1><cred>gone.wav</cred>");
  // The question must offer refusal as its default.
  EXPECT_FALSE(dialogs.questionDefaults[0]);
  EXPECT_TRUE(f.Exists("gone.wav"));
  list->DeleteSelected();
  EXPECT_FALSE(f.Exists("gone.wav"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"kept.wav"}));
}

class ZFileSelectorTest : public ZControlPaintTest {
protected:
  void SetUp() override {
    ZControlPaintTest::SetUp();
    // Tests rely on these counts: "one" holds three files, while "two" holds one file and a
    // subfolder that does not count as a list row.
    for (const char* name : {"one/a.wav", "one/b.wav", "one/c.wav", "two/only.wav", "two/sub/x.wav"}) f.File(name);
    f.Folder("empty");
  }
  ZFileSelector* MakeSelector(uint16_t options = ZFileSelector::kStandardOptions | ZFileSelector::kNavigation) {
    selector = new ZFileSelector(window.get(), ZString("Browser"), f.Z(), nullptr, options);
    selector->pos = ZPoint(0, 0);
    selector->size = ZPoint(300, 200);
    selector->SetFlag(kFlagAutomaticSize, false);
    selector->onFileChosen.Subscribe(&chosen, &Counter::OnEvent);
    selector->changeEvent.Subscribe(&changes, &Counter::OnEvent);
    return selector;
  }
  void Pump() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
  void Reset() {
    // Pumping comes before zeroing, since events still queued from the setup would otherwise be
    // counted as results of the step under test.
    Pump();
    chosen.count = changes.count = 0;
  }
  std::string Directory() { return Utf8Of(selector->GetDirectory()); }
  // Returns a marker instead of failing when no row is current, so a mismatch prints readably.
  std::string CurrentName() {
    const ZFileListRow* row = selector->list->GetCurrentRow();
    return row ? Utf8Of(row->name) : "(none)";
  }

  ZFolderFixture f;
  ZFileSelector* selector = nullptr;
  Counter chosen, changes;
};

TEST_F(ZFileSelectorTest, StepsStopAtTheEndsAndStillReport) {
  MakeSelector();
  selector->SelectPath(f.Z("one"));
  ASSERT_EQ(selector->list->GetCount(), 3);
  // The list always has a current row once it has rows: the first after a refill.
  EXPECT_EQ(selector->list->GetSelected(), 0);
  struct Case {
    int32_t from, step, to;
  };
  // With three rows the valid indices are 0 to 2. From 2 a step of 1 stays at 2 and from 0 a step
  // of -1 stays at 0, yet each still reports exactly one chosen file.
  for (const Case& c : {Case{2, 1, 2}, Case{0, -1, 0}, Case{1, 1, 2}, Case{2, -1, 1}}) {
    selector->list->SetSelection(c.from, false);
    Reset();
    selector->Step(c.step);
    EXPECT_EQ(selector->list->GetSelected(), c.to) << c.from << " " << c.step;
    Pump();
    EXPECT_EQ(chosen.count, 1) << c.from << " " << c.step;
    EXPECT_GE(changes.count, 1);
  }
}

TEST_F(ZFileSelectorTest, OneRowMakesTheNavigationDoNothing) {
  MakeSelector();
  selector->SelectPath(f.Z("two/only.wav"));
  ASSERT_EQ(selector->list->GetCount(), 1);
  EXPECT_EQ(CurrentName(), "only.wav");
  // Drops the events caused by SelectPath, so the zero counts below concern only the three
  // navigation calls.
  Reset();
  selector->Step(1);
  selector->Step(-1);
  selector->StepRandom();
  Pump();
  EXPECT_EQ(chosen.count, 0);
  EXPECT_EQ(changes.count, 0);
}

TEST_F(ZFileSelectorTest, RandomPicksTheRowTheSharedGeneratorGives) {
  MakeSelector();
  selector->SelectPath(f.Z("one"));
  for (uint64_t seed : {1ull, 2ull, 12345ull, 987654321ull}) {
    ZRandom::SetState(seed);
    // Repeats the selector's draw: advance the seeded state once, drop the low 16 bits, keep 32
    // bits and take the remainder by the row count, 3. Changing the number of draws or the
    // reduction in StepRandom breaks this.
    const int32_t expected = int32_t(uint32_t(ZRandom::Advance(seed) >> 16) % 3u);
    Reset();
    selector->StepRandom();
    EXPECT_EQ(selector->list->GetSelected(), expected) << seed;
    Pump();
    EXPECT_EQ(chosen.count, 1);
  }
}

TEST_F(ZFileSelectorTest, DropsMoveToTheFolderAndTheFile) {
  MakeSelector();
  ZStringArray folder;
  folder.Add(f.Z("two/sub"));
  EXPECT_TRUE(selector->AcceptFiles(folder));
  EXPECT_EQ(Directory(), f.P("two/sub"));
  EXPECT_EQ(selector->list->GetCount(), 1);
  ZStringArray files;
  // With several files dropped, the first decides: the selector goes to "one" and selects b.wav,
  // and the file from "two" has no effect.
  files.Add(f.Z("one/b.wav"));
  files.Add(f.Z("two/only.wav"));
  EXPECT_TRUE(selector->AcceptFiles(files));
  EXPECT_EQ(Directory(), f.P("one"));
  EXPECT_EQ(CurrentName(), "b.wav");
  ZStringArray selected;
  selector->GetSelectedFiles(selected);
  ASSERT_EQ(selected.Count(), 1);
  EXPECT_EQ(Utf8Of(selected[0]), f.P("one/b.wav"));
  // An empty drop is refused, and so is a valid one while the selector is disabled. The directory
  // stays where it was in both cases.
  EXPECT_FALSE(selector->AcceptFiles(ZStringArray()));
  selector->SetEnabled(false);
  EXPECT_FALSE(selector->AcceptFiles(folder));
  EXPECT_EQ(Directory(), f.P("one"));
}

TEST_F(ZFileSelectorTest, AMissingFolderLeavesTheListDisabledAndEmpty) {
  MakeSelector();
  selector->SelectPath(f.Z("one"));
  EXPECT_EQ(selector->list->GetCount(), 3);
  // Removes the folder behind the selector's back, so the change shows only once the list is
  // refreshed.
  std::filesystem::remove_all(f.P("one"));
  selector->UpdateFileList(ZString());
  EXPECT_FALSE(selector->list->IsReallyEnabled());
  EXPECT_EQ(selector->list->GetCount(), 0);
  // Moving to an existing folder must enable the list again, so the disabled state is not
  // permanent.
  selector->SelectPath(f.Z("two"));
  EXPECT_TRUE(selector->list->IsReallyEnabled());
  EXPECT_EQ(selector->list->GetCount(), 1);
}

TEST_F(ZFileSelectorTest, OneExtensionInTotalTurnsTheFileIconsOff) {
  // The extensions are counted over the whole type list: "wav" gives one and switches the icons
  // off, "wav;aiff" gives two and keeps them.
  ZFileTypeList one, two;
  one.Add(ZString("Wave"), ZString("wav"));
  two.Add(ZString("Audio"), ZString("wav;aiff"));
  auto* a = new ZFileSelector(window.get(), ZString("A"), f.Z(), &one, ZFileSelector::kStandardOptions);
  auto* b = new ZFileSelector(window.get(), ZString("B"), f.Z(), &two, ZFileSelector::kStandardOptions);
  EXPECT_FALSE(a->list->directoryIcons);
  EXPECT_TRUE(b->list->directoryIcons);
}

TEST_F(ZFileSelectorTest, TheTreeSelectionRefillsTheList) {
  MakeSelector();
  // Selects in the tree itself, not through the selector, so the list can be refilled only by the
  // selector following its tree.
  selector->tree->SelectPath(f.Z("two"), true);
  Pump();
  EXPECT_EQ(selector->list->GetCount(), 1);
  EXPECT_EQ(Utf8Of(selector->list->GetPath()), f.P("two"));
}

TEST_F(ZFileSelectorTest, SavedStateRestoresTheFolderAndTheFile) {
  MakeSelector();
  selector->SelectPath(f.Z("one/c.wav"));
  ZXMLNode state(ZString("state"));
  selector->SaveState(state);
  // Loads the state into a newly built selector, so the folder cannot be left over from the one
  // that saved it.
  MakeSelector();
  selector->LoadState(state);
  EXPECT_EQ(Directory(), f.P("one"));
  EXPECT_EQ(selector->list->GetCount(), 3);
}

TEST_F(ZFileSelectorTest, TheDescriptionElementsMakeTheListAndTheSelector) {
  ZXMLNode node;
  ZParseXML(node, "<w><filelistbox id=\"L\"/><fileselector id=\"S\"/></w>");
  window->LoadAttributes(node);
  ZFileListBox* madeList = nullptr;
  ZFileSelector* madeSelector = nullptr;
  // Finds the created controls by type, because the test holds no pointers to them. The elements
  // set only an id, so the checks below describe the defaults.
  for (int32_t i = 0; i < window->GetChildCount(); ++i) {
    if (auto* l = dynamic_cast<ZFileListBox*>(window->GetChild(i))) madeList = l;
    if (auto* s = dynamic_cast<ZFileSelector*>(window->GetChild(i))) madeSelector = s;
  }
  ASSERT_TRUE(madeList && madeSelector);
  EXPECT_TRUE(madeList->directoryIcons);
  EXPECT_FALSE(madeList->showDirectories);
  EXPECT_TRUE(madeSelector->rootPathEmpty);
  EXPECT_TRUE(madeSelector->tree->GetRoot()->UsesSettings());
}

} // namespace

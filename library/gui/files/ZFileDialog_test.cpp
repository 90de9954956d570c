/*
 * Drives the file window by calling its handlers directly, then reads back closedWith, the name
 * field and the folder shown. The fixture lays out a small folder tree and the type lists, and the
 * tests build their windows over these. Messages and questions go to a scripted handler that
 * records them and hands out queued answers, so it has to exist before the call that asks. The
 * audio test goes through the library function instead, with a handler that plays the user's part
 * and returns the window's result.
 */
#include "library/gui/files/ZFileDialog.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/files/ZDirectoryTree.h"
#include "library/gui/files/ZFileListBox.h"
#include "library/gui/files/ZFileSelector.h"
#include "library/gui/files/testing/ZFolderFixture.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/file/ZFile.h"
#include "library/io/ui/testing/ZScriptedDialogHandler.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A 16-bit mono PCM WAV file of `frames` frames of silence.
std::string WavBytes(uint32_t rate, uint32_t frames) {
  std::string b;
  // Appends the value's bytes in memory order, which matches the little-endian WAV format only on
  // a little-endian machine.
  auto u32 = [&](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
  b += "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk and
  // 8 for the data header make 36. With 44100 frames that is 36 + 88200 = 88236.
  u32(36 + frames * 2);
  b += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  // Bytes per second: one channel of two bytes per frame, so 88200 at 44100 Hz.
  u32(rate * 2);
  u16(2);
  u16(16);
  b += "data";
  u32(frames * 2);
  b.append(frames * 2, '\0');
  return b;
}

// Runs the window through the handler: the script acts on it and answers its result.
class Runner : public ZScriptedDialogHandler {
public:
  int32_t RunDialog(ZControl* dialog) override {
    titles.push_back(Utf8Of(dialog->GetCaption()));
    ids.push_back(Utf8Of(dialog->id));
    // Without a script the answer is 2, the result of a cancelled window. The cast is unchecked,
    // so only a ZFileDialog may be run through this handler.
    return script ? script(static_cast<ZFileDialog*>(dialog)) : 2;
  }
  std::function<int32_t(ZFileDialog*)> script;
  std::vector<std::string> titles, ids;
};

class ZFileDialogTest : public ZControlPaintTest {
protected:
  void SetUp() override {
    ZControlPaintTest::SetUp();
    csv.Add(ZString("CSV files"), ZString("csv"));
    two.Add(ZString("CSV files"), ZString("csv"));
    two.Add(ZString("Text files"), ZString("txt"));
    // data.csv and DATA.CSV differ only in case, so the fixture needs a case-sensitive file system
    // to hold both.
    for (const char* name : {"data.csv", "DATA.CSV", "notes.txt", "sub/deeper/x.csv"}) f.File(name, "x");
  }
  std::unique_ptr<ZFileDialog> Make(bool save, const ZFileTypeList* types, const ZString& root) {
    auto dialog = std::make_unique<ZFileDialog>(window.get(), ZString("Points"), save, ZString("Export points"), types,
                                                root, ZFileSelector::kStandardOptions);
    // Starts from a known folder. When the root is sub this path lies above it, and the tests rely
    // on the window staying at sub.
    dialog->selector->SelectPath(f.Z());
    return dialog;
  }
  void Click(ZFileDialog& d, const char* name) {
    // The name must be a row the current filter shows, since the result of FindRow is used
    // unchecked.
    d.selector->list->SetSelection(d.selector->list->FindRow(ZString(name)), false);
    d.OnFileClicked();
  }

  ZFolderFixture f;
  // The dialogs keep a pointer to their type list, so the lists live in the fixture and outlast
  // the dialogs made inside a test.
  ZFileTypeList csv, two;
};

TEST_F(ZFileDialogTest, SaveNamesGetTheSingleExtensionOnce) {
  auto d = Make(true, &csv, f.Z());
  struct Case {
    const char* typed;
    const char* name;
  };
  // The extension is compared without regard to case, spaces around the name are dropped, and a
  // blank name stays empty instead of becoming ".csv".
  for (const Case& c : {Case{"points", "points.csv"}, Case{"points.csv", "points.csv"}, Case{"points.CSV", "points.CSV"},
                        Case{"  spaced  ", "spaced.csv"}, Case{"", ""}, Case{"   ", ""}}) {
    d->fileNameEdit->SetText(ZString(c.typed));
    EXPECT_EQ(Utf8Of(d->GetFileName()), c.name) << c.typed;
  }
  // A clicked file fills the field without its extension, in either case; GetFileName appends one
  // again.
  Click(*d, "data.csv");
  EXPECT_EQ(Utf8Of(d->fileNameEdit->GetText()), "data");
  Click(*d, "DATA.CSV");
  EXPECT_EQ(Utf8Of(d->fileNameEdit->GetText()), "DATA");
  EXPECT_EQ(d->filterButton, nullptr);
}

TEST_F(ZFileDialogTest, OkAsksBeforeRewritingAndRefusesAnEmptyName) {
  auto d = Make(true, &csv, f.Z());
  ZScriptedDialogHandler dialogs;
  d->fileNameEdit->SetText(ZString(""));
  d->OnOk();
  EXPECT_EQ(dialogs.informations, (std::vector<std::string>{"You have to select a file."}));
  EXPECT_EQ(d->closedWith, 0);
  d->fileNameEdit->SetText(ZString("data"));
  // Answers are used in order: the first OnOk gets No and leaves the window open, the second gets
  // Yes and closes it with 1.
  dialogs.answers = {false, true};
  d->OnOk();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0],
            "Are you sure you want to rewrite the file?<p><p singleline=1><cred>" + f.P("data.csv") + "</cred>");
  EXPECT_FALSE(dialogs.questionDefaults[0]);
  EXPECT_EQ(d->closedWith, 0);
  d->OnOk();
  EXPECT_EQ(d->closedWith, 1);
  // A new name needs no question.
  auto fresh = Make(true, &csv, f.Z());
  fresh->fileNameEdit->SetText(ZString("new"));
  fresh->OnOk();
  EXPECT_EQ(fresh->closedWith, 1);
  // Still the two questions of the first window, so the unused name added none.
  EXPECT_EQ(dialogs.questions.size(), 2u);
}

TEST_F(ZFileDialogTest, LoadModeClosesOnADoubleClickAndNeedsAFileForOk) {
  auto d = Make(false, &csv, f.Z("sub"));
  ZScriptedDialogHandler dialogs;
  // The root sub holds only a folder, so there is no current file row for Ok to take.
  d->OnOk();
  EXPECT_EQ(dialogs.informations, (std::vector<std::string>{"You have to select a file."}));
  d->selector->SelectPath(f.Z("sub/deeper/x.csv"));
  d->OnFileChosen();
  EXPECT_EQ(d->closedWith, 1);
  EXPECT_EQ(Utf8Of(d->GetChosenPath()), f.P("sub/deeper/x.csv"));
}

TEST_F(ZFileDialogTest, TheStateRoundTripsAndOutsideInputIsIgnored) {
  // With an empty root the stored Path is absolute, and RootPath is stored as well.
  auto d = Make(true, &two, ZString());
  EXPECT_NE(d->filterButton, nullptr);
  // Selects the txt type, which is why the name typed below as "notes" is stored as "notes.txt".
  d->OnFilterChosen(1);
  EXPECT_EQ(Utf8Of(d->GetFilterText(0)), "CSV files (csv)");
  d->selector->SelectPath(f.Z("sub"));
  d->fileNameEdit->SetText(ZString("notes"));
  ZXMLNode state(ZString("ControlState"));
  d->SaveState(state);
  EXPECT_NE(state.FindSubItem(ZString("Selector")), nullptr);
  EXPECT_NE(state.FindSubItem(ZString("Custom")), nullptr);
  // HasAttribute has to come right before GetCachedAttribute, which returns the value of the
  // attribute just found.
  ASSERT_TRUE(state.HasAttribute("filterindex"));
  EXPECT_EQ(Utf8Of(state.GetCachedAttribute().ToString()), "1");
  ASSERT_TRUE(state.HasAttribute("Path"));
  EXPECT_EQ(Utf8Of(state.GetCachedAttribute().ToString()), f.P("sub"));
  ASSERT_TRUE(state.HasAttribute("FileName"));
  EXPECT_EQ(Utf8Of(state.GetCachedAttribute().ToString()), "notes.txt");
  ASSERT_TRUE(state.HasAttribute("RootPath"));
  EXPECT_EQ(Utf8Of(state.GetCachedAttribute().ToString()), "");
  auto again = std::make_unique<ZFileDialog>(window.get(), ZString("Points"), true, ZString("Export points"), &two,
                                             ZString(), ZFileSelector::kStandardOptions);
  again->LoadState(state);
  EXPECT_EQ(again->filterIndex, 1);
  EXPECT_EQ(Utf8Of(again->GetDirectory()), f.P("sub"));
  EXPECT_EQ(Utf8Of(again->fileNameEdit->GetText()), "notes");
  // A filter index for another type list is ignored.
  state.SetAttribute("filterindex", ZVariant::FromString(ZString("7")));
  auto third = std::make_unique<ZFileDialog>(window.get(), ZString("Points"), true, ZString("Export points"), &two,
                                             ZString(), ZFileSelector::kStandardOptions);
  third->LoadState(state);
  // Index 7 does not fit a list of two types, so the initial 0 stays.
  EXPECT_EQ(third->filterIndex, 0);
  // With one type nothing about the filter is stored.
  auto single = Make(true, &csv, f.Z());
  ZXMLNode plain(ZString("ControlState"));
  single->SaveState(plain);
  EXPECT_FALSE(plain.HasAttribute("filterindex"));
  EXPECT_FALSE(plain.HasAttribute("RootPath"));
}

TEST_F(ZFileDialogTest, TypedPathsOpenOnlyFoldersBelowTheRoot) {
  ZFolderFixture outside;
  outside.Folder("elsewhere");
  f.Link("escape", outside.P("elsewhere"));
  auto d = Make(false, &csv, f.Z("sub"));
  struct Case {
    std::string typed;
    std::string directory;
  };
  // The cases run in order on one window, so a refused path is expected to leave the folder of the
  // case before it. "deeper" moves first, the next five change nothing, and the full path of the
  // root itself moves back up to sub.
  const Case cases[] = {
      {"deeper", f.P("sub/deeper")},
      {"../..", f.P("sub/deeper")},
      {"deeper/../..", f.P("sub/deeper")},
      {outside.P("elsewhere"), f.P("sub/deeper")},
      {f.P(), f.P("sub/deeper")},
      {"missing", f.P("sub/deeper")},
      {f.P("sub"), f.P("sub")},
      {"./deeper/.", f.P("sub/deeper")},
  };
  for (const Case& c : cases) {
    d->pathEdit->SetText(ZStringOfUtf8(c.typed));
    d->OnPathEnter();
    EXPECT_EQ(Utf8Of(d->GetDirectory()), c.directory) << c.typed;
  }
  // The field shows the cleaned relative path, not the "./deeper/." that was typed.
  EXPECT_EQ(Utf8Of(d->pathEdit->GetText()), "deeper");
}

TEST_F(ZFileDialogTest, StoredPathsOutsideTheRootAreIgnored) {
  auto d = Make(false, &csv, f.Z("sub"));
  ZXMLNode state(ZString("ControlState"));
  state.SetAttribute("Path", ZVariant::FromString(ZString("../..")));
  d->LoadState(state);
  EXPECT_EQ(Utf8Of(d->GetDirectory()), f.P("sub"));
  state.SetAttribute("Path", ZVariant::FromString(ZString("deeper")));
  d->LoadState(state);
  EXPECT_EQ(Utf8Of(d->GetDirectory()), f.P("sub/deeper"));
}

TEST_F(ZFileDialogTest, LoadingAudioUsesItsDefaultsAndReportsFilesThatAreNotAudio) {
  f.File("one.wav", WavBytes(44100, 44100));
  f.File("fake.wav", "not audio at all");
  Runner runner;
  const ZString root = f.Z();
  std::string chosen = "one.wav";
  // Captures the file name by reference, so changing it later makes the same script pick another
  // file.
  runner.script = [&](ZFileDialog* d) {
    d->selector->SelectPath(ZFile::CombinePath(root, ZStringOfUtf8(chosen)));
    d->OnFileChosen();
    return d->closedWith;
  };
  ZSampleBuffer buffer;
  ZString path;
  // An empty caption and settings name select the defaults checked below.
  EXPECT_TRUE(ShowLoadAudioFileDialog(window.get(), buffer, ZString(), ZString(), &path, root));
  EXPECT_EQ(runner.titles.back(), "Load audio file");
  EXPECT_EQ(runner.ids.back(), "File_LoadAudio");
  EXPECT_EQ(Utf8Of(path), f.P("one.wav"));
  EXPECT_EQ(buffer.GetSampleRate(), 44100.0);
  EXPECT_EQ(buffer.GetLength(), 44100);
  chosen = "fake.wav";
  EXPECT_FALSE(ShowLoadAudioFileDialog(window.get(), buffer, ZString("Load sample"), ZString("Samples"), &path, root));
  EXPECT_EQ(runner.titles.back(), "Load sample");
  ASSERT_EQ(runner.errors.size(), 1u);
  EXPECT_EQ(runner.errors[0], "Error loading file \"" + f.P("fake.wav") + "\".");
  // Cancelled: nothing is loaded or reported.
  runner.script = nullptr;
  EXPECT_FALSE(ShowLoadAudioFileDialog(window.get(), buffer, ZString(), ZString(), &path, root));
  // The count stays at the one error from fake.wav.
  EXPECT_EQ(runner.errors.size(), 1u);
}

} // namespace

// The envelope commands' default questions: the toolkit's file window for CSV files with
// its "Replace existing points" box, the audio file window, and the step-sequence editor,
// each run through the dialog handler, which a script answers here.
#include "library/gui/editors/ZEnvelopeMenuDialogs.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/editors/ZEnvelopeGraphMenu.h"
#include "library/gui/editors/ZStepSequence.h"
#include "library/gui/editors/testing/ZEnvelopeMenuTestSupport.h"
#include "library/gui/files/ZFileDialog.h"
#include "library/gui/files/ZFileSelector.h"
#include "library/gui/files/testing/ZFolderFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Runs each window through a script and records the errors and information texts.
class ZRunningHandler : public ZRecordingDialogHandler {
public:
  // Records the window before the script runs, so even a cancelled question is logged. Without a
  // script it answers 2, which the dialogs treat as a cancel because they accept only 1.
  int32_t RunDialog(ZControl* dialog) override {
    ids.push_back(Utf8Of(dialog->id));
    titles.push_back(Utf8Of(dialog->GetCaption()));
    return script ? script(*dialog) : 2;
  }
  std::function<int32_t(ZControl&)> script;
  std::vector<std::string> ids, titles;
};

// The default questions with only the modal loop replaced.
class ZLoopFreeDialogs : public ZEnvelopeMenuDialogs {
public:
  // The inherited EditSteps still builds the real editor and ends here, so `run` sees the finished
  // window with its range already set.
  int32_t RunWindow(ZControl& window) override { return run ? run(window) : 2; }
  std::function<int32_t(ZControl&)> run;
};

// Searches the direct children of the custom panel only. Null means no such box, which the export
// test relies on.
ZCheckBox* ReplaceBox(ZFileDialog& dialog) {
  for (int32_t i = 0; i < dialog.custom->GetChildCount(); ++i)
    if (auto* box = dynamic_cast<ZCheckBox*>(dialog.custom->GetChild(i)); box && box->id == "Replace") return box;
  return nullptr;
}

class ZEnvelopeMenuDialogsTest : public ZEnvelopeMenuTest {
protected:
  // The base set-up goes first so that these two installs have the last word: real default
  // questions, answered by `runner`.
  void SetUp() override {
    ZEnvelopeMenuTest::SetUp();
    ZEnvelopeMenuDialogs::Install(nullptr);  // the defaults
    ZDialogHandler::Install(&runner);
  }
  void TearDown() override {
    // `runner` is a member of this fixture, so the handler pointer is moved off it before it is
    // destroyed.
    ZDialogHandler::Install(&handler);
    ZEnvelopeMenuTest::TearDown();
  }
  std::string Read(const std::string& relative) const {
    // Binary mode keeps the "\r\n" line ends that the export test compares.
    std::ifstream in(f.P(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ZRunningHandler runner;
  ZFolderFixture f;
};

TEST_F(ZEnvelopeMenuDialogsTest, ImportAsksThroughTheFileWindowWithTheReplaceBox) {
  f.File("points.csv", "0.5;0.25\r\n");
  // A point at 0.1, absent from the file, tells the two modes apart: adding gives {0.1, 0.5},
  // replacing gives {0.5}.
  AddPoint(0.1, 0.9);
  std::vector<ZShapePoint*> targets;
  ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(0, 0), targets, true);
  std::string caption, help;
  bool startedOn = false;
  runner.script = [&](ZControl& window) {
    auto& dialog = dynamic_cast<ZFileDialog&>(window);
    ZCheckBox* box = ReplaceBox(dialog);
    // A missing box cancels the import, so the test fails in the expectations below instead of on
    // a null pointer.
    if (!box) return 2;
    caption = Utf8Of(box->GetContent().GetText());
    help = Utf8Of(box->helpText);
    // Read before the toggle below, since it is the initial state that is being checked.
    startedOn = box->GetState() != 0;
    box->Toggle();  // off: add to the points there are
    dialog.selector->SelectPath(f.Z("points.csv"));
    return 1;
  };
  menu.OnImportCSV();
  // An assertion rather than an expectation, because the next lines index the first entry.
  ASSERT_EQ(runner.ids.size(), 1u);
  EXPECT_EQ(runner.ids[0], "File_ImportCSV");
  EXPECT_EQ(runner.titles[0], "Import a CSV file");
  EXPECT_EQ(caption, "Replace existing points");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(help.rfind("<name>Replace existing points</name> option makes the import replace", 0), 0u) << help;
  EXPECT_TRUE(startedOn);
  EXPECT_EQ(Xs(), (std::vector<double>{0.1, 0.5}));
  EXPECT_EQ(handler.errors.size() + runner.errors.size(), 0u);
  EXPECT_EQ(runner.information, (std::vector<std::string>{"1 points have been imported."}));
  // Left on, the file's points replace them; cancelled, nothing changes.
  runner.script = [&](ZControl& window) {
    // The box is not touched this time. Going from {0.1, 0.5} to {0.5} also shows that the earlier
    // "off" did not carry over to this import.
    auto& dialog = dynamic_cast<ZFileDialog&>(window);
    dialog.selector->SelectPath(f.Z("points.csv"));
    return 1;
  };
  menu.OnImportCSV();
  EXPECT_EQ(Xs(), (std::vector<double>{0.5}));
  // With no script the handler answers 2, a cancel.
  runner.script = nullptr;
  menu.OnImportCSV();
  EXPECT_EQ(Xs(), (std::vector<double>{0.5}));
  // Two messages for three imports: the cancelled one reports nothing.
  EXPECT_EQ(runner.information.size(), 2u);
}

TEST_F(ZEnvelopeMenuDialogsTest, ExportAsksForANameInTheSameWindowWithoutTheBox) {
  AddPoint(0.25, 1.0);
  std::vector<ZShapePoint*> targets;
  ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(0, 0), targets, true);
  // Starts as true so that the check below fails if the script never runs.
  bool hasBox = true;
  runner.script = [&](ZControl& window) {
    auto& dialog = dynamic_cast<ZFileDialog&>(window);
    hasBox = ReplaceBox(dialog) != nullptr;
    // Selects the folder only; the name is then typed without an extension, so the export has to
    // complete it to "curve.csv".
    dialog.selector->SelectPath(f.Z());
    dialog.fileNameEdit->SetText(ZString("curve"));
    return 1;
  };
  menu.OnExportCSV();
  ASSERT_EQ(runner.ids.size(), 1u);
  EXPECT_EQ(runner.ids[0], "File_ImportCSV");
  EXPECT_EQ(runner.titles[0], "Export a CSV file");
  EXPECT_FALSE(hasBox);
  EXPECT_EQ(Read("curve.csv"), "0.250000;1.000000\r\n");  // the single extension added
}

TEST_F(ZEnvelopeMenuDialogsTest, TheAudioWindowLoadsOnlyRegularFilesAndReportsTheRest) {
  // A 16-bit mono WAV of four silent frames at 8 kHz.
  std::string wav = "RIFF";
  // Appends the bytes in host order, which matches the little-endian WAV layout only on a
  // little-endian host.
  auto u32 = [&](uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
  // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk and 8 for
  // the data header make 36, plus 8 bytes of samples.
  u32(36 + 8);
  wav += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  // Bytes per second: 8000 frames of one 2-byte sample. The 8 data bytes below therefore hold 8 /
  // 2 = 4 frames, the length expected after loading.
  u32(16000);
  u16(2);
  u16(16);
  wav += "data";
  u32(8);
  wav.append(8, '\0');
  f.File("four.wav", wav);
  // Opening a FIFO for reading normally blocks until a writer appears, so a loader that opened
  // this one would hang the test.
  ASSERT_EQ(mkfifo(f.P("pipe.wav").c_str(), 0600), 0);
  // Captured by reference, so assigning another name later redirects the same script.
  std::string chosen = "four.wav";
  runner.script = [&](ZControl& window) {
    auto& dialog = dynamic_cast<ZFileDialog&>(window);
    dialog.selector->SelectPath(f.Z(chosen));
    return 1;
  };
  ZSampleBuffer sample;
  ZEnvelopeMenuDialogs& dialogs = ZEnvelopeMenuDialogs::Current();
  EXPECT_TRUE(dialogs.LoadAudioFile(window.get(), ZString("Convert audio level into graph"),
                                    ZString("SampleLevelAnalyzerLoad"), sample));
  EXPECT_EQ(sample.GetLength(), 4);
  EXPECT_EQ(runner.ids.back(), "File_SampleLevelAnalyzerLoad");
  EXPECT_EQ(runner.titles.back(), "Convert audio level into graph");
  // A FIFO would block the GUI thread: refused with the load error, never opened.
  chosen = "pipe.wav";
  // A fresh buffer, because `sample` already holds four frames and could not show that nothing was
  // loaded.
  ZSampleBuffer other;
  EXPECT_FALSE(dialogs.LoadAudioFile(window.get(), ZString("Load"), ZString("X"), other));
  // The comparison is with the whole list, so it also proves that the successful load before it
  // reported no error.
  EXPECT_EQ(runner.errors, (std::vector<std::string>{"Error loading file \"" + f.P("pipe.wav") + "\"."}));
  EXPECT_EQ(other.GetLength(), 0);
}

TEST_F(ZEnvelopeMenuDialogsTest, TheStepSequencerIsTheStepSequenceEditorOverTheEnvelopesRange) {
  // Bounds of its own for this test, so that the range seen in the editor can be traced back to
  // the graph.
  graph.Points.MinY = -2.0;
  graph.Points.MaxY = 3.0;
  ZLoopFreeDialogs loopFree;
  // `loopFree` is local to this test, so it must be uninstalled at the end, before it goes out of
  // scope.
  ZEnvelopeMenuDialogs::Install(&loopFree);
  std::string id, caption;
  double range[3] = {};
  loopFree.run = [&](ZControl& window) {
    auto& steps = dynamic_cast<ZStepSequence&>(window);
    id = Utf8Of(steps.id);
    caption = Utf8Of(steps.GetCaption());
    range[0] = steps.stepItem.minimum;
    range[1] = steps.stepItem.maximum;
    range[2] = steps.stepItem.defaultValue;
    *steps.count = 4;
    // Writes -1, 0, 1 and 2 through the editor's pointers, which lead to the storage the menu
    // command passed in. All four lie within the range of -2 to 3.
    for (int32_t i = 0; i < 4; ++i) steps.values[i] = double(i) - 1.0;
    return 1;
  };
  AddPoint(0.0, 0.0);
  AddPoint(1.0, 0.0);
  std::vector<ZShapePoint*> targets;
  ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(0, 0), targets, true);
  menu.OnStepSequencer();
  EXPECT_EQ(id, "EnvelopeStepSequencerEditor");
  EXPECT_EQ(caption, "Step sequencer");
  EXPECT_EQ(range[0], -2.0);
  EXPECT_EQ(range[1], 3.0);
  EXPECT_EQ(range[2], graph.Points.ReferenceY);
  // Four steps make five points: one for each value, and the last value again to close the final
  // step. The two points at 0 added above are gone.
  EXPECT_EQ(Ys(), (std::vector<double>{-1.0, 0.0, 1.0, 2.0, 2.0}));
  // Cancelled in the editor: the envelope stays.
  loopFree.run = [&](ZControl&) { return 2; };
  menu.OnStepSequencer();
  // Still the five points from the accepted run.
  EXPECT_EQ(graph.Points.Count(), 5);
  ZEnvelopeMenuDialogs::Install(nullptr);
}

} // namespace

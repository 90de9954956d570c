// The type-in dialog's panels: the frequency piano with its octave buttons and tuning,
// the tempo panel's sync lengths and taps, and the note piano.
#include "library/gui/editors/ZPianoFrequencyEditor.h"

#include "library/gui/controls/ZPianoKeyboard.h"
#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/editors/ZNoteToFrequencyEditor.h"
#include "library/gui/editors/ZPianoNoteEditor.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"

#include <gtest/gtest.h>

namespace {

class ZEditorPanelsTest : public ZScriptedModalTest {
protected:
  // The panels read the text in their constructors, so it has to be in the dialog before a panel
  // is made.
  std::unique_ptr<ZEditDialog> Dialog(const char* text) {
    return std::make_unique<ZEditDialog>(window.get(), ZString("ValueByText"), ZString("Enter new value"),
                                         ZString(text), true);
  }
  // Only the control matters here, as OnOctave tells the buttons apart by it.
  static ZClickEventInfo Click(ZControl* c) { return ZClickEventInfo{nullptr, c, 0, 0, 0}; }
};

// Both limits are exclusive: a range ending at exactly 20 Hz or starting at exactly 20000 Hz gets
// no piano, while an end of 20.5 is enough.
TEST_F(ZEditorPanelsTest, OnlyRangesReachingTheAudibleBandGetThePiano) {
  struct Case {
    double lo, hi;
    bool covered;
  } cases[] = {{0.01, 20.0, false}, {20.0, 20000.0, true}, {20000.0, 40000.0, false}, {0.01, 20.5, true}};
  for (const Case& c : cases) EXPECT_EQ(ZPianoFrequencyEditor::Covers(c.lo, c.hi), c.covered) << c.lo << " " << c.hi;
}

// 1500 Hz lies about 21.2 semitones above A4 (note 69), which gives note 90. 90000 is first
// limited to 20000 Hz, which would be note 135, and the note is then limited to 127.
TEST_F(ZEditorPanelsTest, TheFrequencyPianoStartsAtTheTextsNoteAndWritesFourDecimals) {
  struct Case {
    const char* text;
    int32_t note;
  } cases[] = {{"1.5 kHz", 90}, {"440", 69}, {"", 0}, {"0.000001", 0}, {"90000", 127}};
  for (const Case& c : cases) {
    // A fresh dialog for each case, since the start note is taken once from the text. The panel is
    // not deleted here because it belongs to the dialog's control tree.
    auto dialog = Dialog(c.text);
    auto* panel = new ZPianoFrequencyEditor(dialog.get(), nullptr);
    EXPECT_EQ(panel->piano->GetNote(), c.note) << c.text;
    EXPECT_EQ(panel->id, ZString("NoteToFrequency"));
  }
  auto dialog = Dialog("1.5 kHz");
  auto* panel = new ZPianoFrequencyEditor(dialog.get(), nullptr);
  // The octave doubles the exact 1500 Hz of the text, not the slightly lower frequency of the
  // shown key 90.
  panel->OnOctave(Click(panel->octaveUp));
  EXPECT_EQ(dialog->GetText(), ZString("3000.0000"));
  // The text is put back so that the step down starts from 1500 again and not from the 3000 just
  // written.
  dialog->SetText(ZString("1.5 kHz"));
  panel->OnOctave(Click(panel->octaveDown));
  EXPECT_EQ(dialog->GetText(), ZString("750.0000"));
  // Note 69 is A4 and gives the tuning itself; note 81 is an octave higher and gives 2 x 432 =
  // 864.
  panel->tuning = 432.0;
  panel->piano->SetNote(69, false);
  panel->OnPiano({});
  EXPECT_EQ(dialog->GetText(), ZString("432.0000"));
  panel->piano->SetNote(81, false);
  panel->OnPiano({});
  EXPECT_EQ(dialog->GetText(), ZString("864.0000"));
}

// At 120 beats per minute a quarter lasts 60000 / 120 = 500 ms and a whole note 2000 ms. Entry 15
// is the quarter triplet, 2000 / 6 = 333.3333; entry 17 the dotted quarter, 750; entry 38, the
// last one, is 32 dotted whole notes, 48 x 2000 = 96000.
TEST_F(ZEditorPanelsTest, SyncWritesTheLengthAtTheTempo) {
  // Static, because the panel takes a plain function pointer and a lambda with a capture would not
  // convert to one.
  static double tempo = 120.0;
  auto dialog = Dialog("10");
  auto* panel = new ZNoteToFrequencyEditor(dialog.get(), nullptr, [] { return tempo; });
  EXPECT_EQ(panel->entry, 16);
  EXPECT_EQ(ZString(ZNoteToFrequencyEditor::SyncNames()[16]), ZString("1/4"));
  struct Case {
    int32_t entry;
    const char* text;
  } cases[] = {{16, "500.0000"}, {15, "333.3333"}, {17, "750.0000"}, {22, "2000.0000"}, {36, "42666.6667"}, {38, "96000.0000"}};
  for (const Case& c : cases) {
    panel->entry = c.entry;
    panel->OnSync({});
    EXPECT_EQ(dialog->GetText(), ZString(c.text)) << c.entry;
  }
  dialog->SetText(ZString("10"));
  // A negative tempo and a missing entry are tried one at a time, each with the other value valid,
  // and both must leave "10" alone.
  tempo = -1.0;
  panel->OnSync({});
  panel->entry = -1;
  tempo = 120.0;
  panel->OnSync({});
  EXPECT_EQ(dialog->GetText(), ZString("10"));
}

// The average is the time since the first tap divided by the number of distances: 1000 ms over two
// distances gives 500 ms.
TEST_F(ZEditorPanelsTest, TapsAverageTheirDistancesAndAPauseStartsAgain) {
  auto dialog = Dialog("10");
  auto* panel = new ZNoteToFrequencyEditor(dialog.get(), nullptr, nullptr);
  std::vector<std::string> written;
  auto tap = [&](int64_t now) {
    // The placeholder shows whether this tap wrote: it is still there after a tap that leaves the
    // text alone.
    dialog->SetText(ZString("-"));
    panel->Tap(now);
    written.push_back(Utf8Of(dialog->GetText()));
  };
  tap(0);
  tap(500);
  tap(1000);
  EXPECT_EQ(written, std::vector<std::string>({"-", "500 ms", "500 ms"}));
  tap(1003);  // a bounce: the count stays, the last tap moves
  EXPECT_EQ(panel->tapCount, 2);
  EXPECT_EQ(panel->lastTap, 1003);
  // The pause counts from the bounce at 1003: 3503 - 1003 = 2500 ms, more than the 2000 allowed.
  // The next tap is then measured from 3503 alone, 400 ms.
  tap(3503);  // after a pause: a first tap again
  EXPECT_EQ(written.back(), "-");
  EXPECT_EQ(panel->tapCount, 0);
  EXPECT_EQ(panel->firstTap, 3503);
  tap(3903);
  EXPECT_EQ(written.back(), "400 ms");
}

// Reading stops at the first character that is not a digit, so "60 (C4)" gives 60 and "Off" gives
// 0. "-5" and "200" are limited to 0 and 127.
TEST_F(ZEditorPanelsTest, TheNotePianoReadsTheTextsNumberAndWritesTheName) {
  struct Case {
    const char* text;
    int32_t note;
  } cases[] = {{"60", 60}, {"60 (C4)", 60}, {"-5", 0}, {"200", 127}, {"Off", 0}};
  for (const Case& c : cases) {
    auto dialog = Dialog(c.text);
    auto* panel = new ZPianoNoteEditor(dialog.get());
    EXPECT_EQ(panel->piano->GetNote(), c.note) << c.text;
  }
  auto dialog = Dialog("60");
  ZPianoNoteEditor::AddTo(dialog.get());
  // The frequency piano uses the same id, so the cast holds only because AddTo put a note piano
  // into this dialog.
  auto* panel = static_cast<ZPianoNoteEditor*>(FindDescendant(dialog.get(), "NoteToFrequency"));
  ASSERT_NE(panel, nullptr);
  panel->piano->SetNote(61, false);
  panel->OnPiano({});
  EXPECT_EQ(dialog->GetText(), ZString("61 (C#4)"));
  ZPianoNoteEditor::AddTo(window.get());  // not a dialog: nothing
  EXPECT_EQ(FindDescendant(window.get(), "NoteToFrequency"), nullptr);
}

} // namespace

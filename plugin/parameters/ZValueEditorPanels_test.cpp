// The value kinds' panels in a type-in dialog: frequencies by their range, times with the
// sync selector at the plug-in core's tempo, notes with the piano.
#include "plugin/parameters/ZValueEditorPanels.h"

#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZSelector.h"
#include "library/gui/files/ZStandardDialogs.h"
#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/editors/ZNoteToFrequencyEditor.h"
#include "library/gui/editors/ZPianoFrequencyEditor.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/parameters/ZFrequencyValue.h"
#include "plugin/parameters/ZLogFrequencyValue.h"
#include "plugin/parameters/ZNoteValue.h"
#include "plugin/parameters/ZTimeValue.h"

#include <gtest/gtest.h>

namespace {

class ZValueEditorPanelsTest : public ZScriptedModalTest {
protected:
  std::unique_ptr<ZEditDialog> Dialog(const char* text) {
    return std::make_unique<ZEditDialog>(window.get(), ZString("ValueByText"), ZString("Enter new value"),
                                         ZString(text), true);
  }
};

TEST_F(ZValueEditorPanelsTest, FrequencyValuesGetThePianoWhenTheirRangeReachesTheAudibleBand) {
  // The log kind's limits are base-10 logarithms: 1.30103 to 4.30103 is 20 Hz to 20 kHz, and -2 to
  // 1.3 is 0.01 Hz to about 19.95 Hz. The first case ends at exactly 20 Hz, which does not count
  // as above 20, so it gets no panel.
  struct Case {
    double lo, hi;
    bool log;
    bool panel;
  } cases[] = {{0.01, 20.0, false, false},
               {20.0, 20000.0, false, true},
               {1.3010299956639813, 4.301029995663981, true, true},
               {-2.0, 1.3, true, false}};
  for (const Case& c : cases) {
    auto dialog = Dialog("1000");
    double number = c.lo;
    std::unique_ptr<ZValueBase> value;
    if (c.log) value = std::make_unique<ZLogFrequencyValue>(ZValueStorage::Bind(&number), c.lo, c.hi);
    else value = std::make_unique<ZFrequencyValue>(ZValueStorage::Bind(&number), c.lo, c.hi);
    value->AddEditorPanel(dialog.get());
    // The frequency and time panels share the id "NoteToFrequency", so the cast, not the lookup
    // alone, tells which one was added.
    auto* panel = dynamic_cast<ZPianoFrequencyEditor*>(FindDescendant(dialog.get(), "NoteToFrequency"));
    EXPECT_EQ(panel != nullptr, c.panel) << c.lo << " " << c.hi;
    if (panel) {
      EXPECT_NE(FindDescendant(dialog.get(), "Tuning"), nullptr);
    }
  }
}

TEST_F(ZValueEditorPanelsTest, TimeValuesSyncToTheCurrentTempo) {
  auto dialog = Dialog("10");
  double ms = 10.0;
  ZTimeValue time(ZValueStorage::Bind(&ms), 0.0, 1000.0);
  time.AddEditorPanel(dialog.get());
  auto* panel = dynamic_cast<ZNoteToFrequencyEditor*>(FindDescendant(dialog.get(), "NoteToFrequency"));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->selector, nullptr);
  EXPECT_EQ(panel->selector->value->ToText(), ZString("1/4"));
  // Changed after the panel was built, which shows that the tempo is read at the sync and not kept
  // from construction. At 90 beats a minute a quarter lasts 666.67 ms, so the eighth chosen next
  // is 333.3333 ms.
  ZPluginProcessFlags::Get().currentTempo = 90.0;
  panel->selector->value->FromText(ZString("1/8"));
  // The selector's value is bound to entry, so typing a text moves the panel's index.
  EXPECT_EQ(panel->entry, 13);
  panel->OnSync({});
  EXPECT_EQ(dialog->GetText(), ZString("333.3333"));
  // The flags are shared through Get(), so a tempo left at 90 would carry into later tests.
  ZPluginProcessFlags::Get().currentTempo = 120.0;
}

TEST_F(ZValueEditorPanelsTest, NoteValuesGetTheNotePiano) {
  auto dialog = Dialog("64 (E4)");
  ZNoteValue note;
  note.AddEditorPanel(dialog.get());
  EXPECT_NE(FindDescendant(dialog.get(), "Piano"), nullptr);
}

// Typing a value in through the standard dialogs: the control's type-in window is the text
// edit dialog with the value's panel, and what the panel writes is applied as typed.
TEST_F(ZValueEditorPanelsTest, TheTypeInOfAValueControlShowsTheValuesPanelAndAppliesItsText) {
  ZStandardDialogs dialogs;
  // The new handler is a local, so the previous one has to be put back before the test ends.
  ZDialogHandler* previous = ZDialogHandler::Install(&dialogs);
  double hertz = 1000.0;
  ZFrequencyValue frequency(ZValueStorage::Bind(&hertz), 20.0, 20000.0);
  auto* knob = new ZKnob(window.get(), ZString("Cutoff"), &frequency, false);
  std::string id, initial;
  // Runs while EditValueAsText is in its modal loop. Without the dialog or the panel it returns
  // before filling initial, and the comparison below fails.
  modal->script = [&](ZControl* w) {
    id = Utf8Of(w->id);
    auto* dialog = dynamic_cast<ZEditDialog*>(w);
    auto* panel = dynamic_cast<ZPianoFrequencyEditor*>(FindDescendant(w, "NoteToFrequency"));
    if (!dialog || !panel) return;
    initial = Utf8Of(dialog->GetText());
    panel->OnOctave({nullptr, panel->octaveUp, 0, 0, 0});  // the button's click, delivered
    FindButton(w, "Ok")->Click(ZPoint());
  };
  // Taken before the edit, which changes the number and with it the display text.
  const std::string shown = Utf8Of(frequency.GetDisplayText());
  knob->EditValueAsText(false);
  EXPECT_EQ(modal->loops, 1);
  EXPECT_EQ(id, "ValueByText");
  EXPECT_EQ(initial, shown);
  // One octave up doubles the 1000 Hz, and Ok applies the text the panel wrote.
  EXPECT_DOUBLE_EQ(hertz, 2000.0);
  // Cancelled, nothing is applied.
  modal->script = [&](ZControl* w) {
    if (auto* panel = dynamic_cast<ZPianoFrequencyEditor*>(FindDescendant(w, "NoteToFrequency")))
      panel->OnOctave({nullptr, panel->octaveUp, 0, 0, 0});
    FindButton(w, "Cancel")->Click(ZPoint());
  };
  knob->EditValueAsText(false);
  // The octave button was pressed this time too, so an unchanged 2000 Hz shows that the panel
  // writes to the dialog's text and not to the bound number.
  EXPECT_DOUBLE_EQ(hertz, 2000.0);
  ZDialogHandler::Install(previous);
}

} // namespace

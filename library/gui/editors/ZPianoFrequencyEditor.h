// ZPianoFrequencyEditor.h
//
// The type-in dialog's panel for frequencies: a piano keyboard starting at the note of
// the dialog's frequency, a "Tuning" (the frequency of A4, 440 Hz at first) and "Octave
// down" / "Octave up" buttons. Keys and buttons write the frequency with four decimals as
// the dialog's text; the dialog applies it as typed input. The conversions are the note
// and frequency entry's (ZNoteFrequencyEntry) over the dialog's text and the keyboard.
//
//   auto* panel = new ZPianoFrequencyEditor(&dialog, &MakeTuningValue);
//
// GUI thread. The panel belongs to the dialog's control tree.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZNoteFrequencyEntry.h"

#include <memory>

class ZButton;
class ZEditDialog;
class ZPianoKeyboard;
class ZValueBase;
struct ZClickEventInfo;

class ZPianoFrequencyEditor : public ZControl {
public:
  // Makes the tuning's value bound to the panel's tuning (400..480 Hz); null: no tuning
  // control.
  using TuningValue = ZValueBase* (*)(double* tuning);

  ZPianoFrequencyEditor(ZEditDialog* dialog, TuningValue makeTuning);
  ~ZPianoFrequencyEditor() override;

  // Whether a frequency range (Hz) gets the panel: its maximum above 20 and its minimum
  // below 20000.
  static bool Covers(double minimum, double maximum) { return maximum > 20.0 && minimum < 20000.0; }
  // The dialog's text as a frequency ("kHz" multiplies by 1000), limited to 1e-5..20000.
  double GetFrequency() const { return entry_.ReadFrequency(); }
  void OnPiano(const ZControlEventInfo&);
  void OnOctave(const ZClickEventInfo& info);

  ZEditDialog* opener;
  ZPianoKeyboard* piano = nullptr;
  ZButton* octaveDown = nullptr;
  ZButton* octaveUp = nullptr;
  double tuning = 440.0;

private:
  // The entry's view of the dialog's text and of the keyboard.
  class DialogField : public ZNoteFrequencyEntry::Field {
  public:
    explicit DialogField(ZEditDialog* dialog) : dialog_(dialog) {}
    ZString GetText() const override;
    void SetText(const ZString& text) override;

  private:
    ZEditDialog* dialog_;
  };
  class PianoView : public ZNoteFrequencyEntry::Keyboard {
  public:
    explicit PianoView(ZPianoFrequencyEditor* panel) : panel_(panel) {}
    void ShowNote(int32_t note) override;
    void StopSavingState() override;

  private:
    ZPianoFrequencyEditor* panel_;
  };

  std::unique_ptr<ZValueBase> tuningValue_;
  DialogField field_;
  PianoView keyboard_;
  ZNoteFrequencyEntry entry_;
};

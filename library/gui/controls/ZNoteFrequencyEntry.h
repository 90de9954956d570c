// ZNoteFrequencyEntry.h
//
// The handlers of the note-to-frequency editor: between the typed frequency of its entry
// field, the note of its piano keyboard and its octave buttons, and the note the keyboard
// shows after a state load. The editor panel owns the field and the keyboard and reaches
// them through the two small interfaces below.
//
//   ZNoteFrequencyEntry entry(&field, &keyboard, &reference);
//   entry.OnKeyboardNote(81);        // the field shows "880.0000" with reference 440
//   entry.OnOctaveButton(-1);        // one octave down: "440.0000"
//
// GUI thread.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZNoteFrequencyEntry {
public:
  // The entry field's text.
  class Field {
  public:
    virtual ~Field() = default;
    virtual ZString GetText() const = 0;
    virtual void SetText(const ZString& text) = 0;
  };
  // The piano keyboard.
  class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // Shows the note and scrolls to its octave.
    virtual void ShowNote(int32_t note) = 0;
    // The keyboard keeps no state of its own (its own flag 0x10 set, "enablesavestate" off).
    virtual void StopSavingState() = 0;
  };

  static constexpr double kHighest = 20000.0;
  static constexpr double kLowest = 0.00001;

  ZNoteFrequencyEntry(Field* field, Keyboard* keyboard, const double* reference)
      : field_(field), keyboard_(keyboard), reference_(reference) {}

  // The typed frequency ("," as decimal point, "kHz" in any case multiplies by 1000)
  // limited to [0.00001, 20000].
  double ReadFrequency() const;
  // The note's frequency from the reference (note 69), written with 4 decimals.
  void OnKeyboardNote(int32_t note);
  // The read frequency doubled (positive event data) or halved, written unlimited.
  void OnOctaveButton(intptr_t senderData);
  // The nearest note of the read frequency, 0 to 127.
  int32_t NoteOfFrequency() const;
  // After the editor's base state load: the keyboard shows the note of the stored
  // frequency and saves no state.
  void AfterStateLoaded();

private:
  void WriteFrequency(double frequency);

  Field* field_;
  Keyboard* keyboard_;
  const double* reference_;
};

#include "library/gui/controls/ZNoteFrequencyEntry.h"

#include <cmath>

double ZNoteFrequencyEntry::ReadFrequency() const {
  ZString text = field_ ? field_->GetText() : ZString();
  double value = text.ToDouble();
  // The unit in any case, as every frequency text of the system reads it.
  if (text.Find(ZString("kHz")) >= 0) value *= 1000.0;
  // NaN (never from the parser, but a neighbour's text) reads as the lowest value.
  if (!(value > kLowest)) return kLowest;
  if (value >= kHighest) return kHighest;
  return value;
}

void ZNoteFrequencyEntry::WriteFrequency(double frequency) {
  if (!field_) return;
  ZString text;
  text.FromDouble(frequency, 4);
  field_->SetText(text);
}

void ZNoteFrequencyEntry::OnKeyboardNote(int32_t note) {
  double reference = reference_ ? *reference_ : 440.0;
  WriteFrequency(std::pow(2.0, (note - 69) / 12.0) * reference);
}

void ZNoteFrequencyEntry::OnOctaveButton(intptr_t senderData) {
  WriteFrequency(ReadFrequency() * (senderData > 0 ? 2.0 : 0.5));
}

int32_t ZNoteFrequencyEntry::NoteOfFrequency() const {
  double reference = reference_ ? *reference_ : 440.0;
  double note = 12.0 * std::log2(ReadFrequency() / reference) + 69.0;
  if (!(note > 0.0)) return 0;  // also a reference of 0 or NaN
  if (note >= 127.0) return 127;
  return int32_t(std::lround(note));
}

void ZNoteFrequencyEntry::AfterStateLoaded() {
  if (!keyboard_) return;
  keyboard_->ShowNote(NoteOfFrequency());
  keyboard_->StopSavingState();
}

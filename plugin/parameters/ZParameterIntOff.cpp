/*
 * Swaps the number for the off text at the bottom of the range, and turns that text back into
 * position 0; the rest is left to ZParameterInt.
 */
#include "plugin/parameters/ZParameterIntOff.h"

#include "library/core/string/ZTextCompare.h"

ZString ZParameterIntOff::GetText() const {
  if (Value().Get() <= Value().GetMin()) return offText_;
  return ZParameterInt::GetText();
}

ZString ZParameterIntOff::NormalizedToText(double n) const {
  if (n <= 1e-10) return offText_;
  return ZParameterInt::NormalizedToText(n);
}

double ZParameterIntOff::TextToNormalized(const ZString& text) const {
  ZString trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  // Matches in any letter case and with blanks around it.
  if (CompareTextNoCase(trimmed, offText_) == 0) return 0.0;
  return ZParameterInt::TextToNormalized(text);
}

/*
 * Converts a number to and from display text through the owning multiparameter, and picks a
 * dedicated editor from the unit in the current text. The owner is kept by reference, so it must
 * outlive this object.
 */
#include "plugin/modulation/ZMultiValue.h"

#include "library/core/string/ZTextCompare.h"
#include "plugin/modulation/ZMultiParameter.h"

#include <algorithm>
#include <cmath>

ZMultiValue::ZMultiValue(const ZValueStorage& storage, double min, double max, const ZMultiParameter& owner)
    : ZValue(storage, min, max), owner_(owner) {}

ZString ZMultiValue::ToText() const { return NormalizedToText(GetNormalized()); }

bool ZMultiValue::FromText(const ZString& text) {
  const double n = TextToNormalized(text);
  // Written as a negated comparison so that a NaN from the text also returns false here and is not
  // stored.
  if (!(std::fabs(n - GetNormalized()) >= 1e-10)) return false;
  return WriteNumber(FromNormalized(ZLimitUnit(n)));
}

ZString ZMultiValue::NormalizedToText(double n) const { return owner_.GetValueText(n); }

double ZMultiValue::TextToNormalized(const ZString& text) const { return owner_.GetValueFromText(text); }

ZMultiValue::DedicatedEditor ZMultiValue::GetDedicatedEditor() const {
  const ZString text = ToText();
  // With "20% Dark, 80% Mid" the scan stops before "Mid", which matches no unit below and gives
  // kNone.
  int32_t blank = text.Length() - 1;
  while (blank >= 0 && text.At(blank) != u' ') --blank;
  if (blank < 0) return DedicatedEditor::kNone;
  const ZString unit = text.Mid(blank + 1, text.Length() - blank - 1);
  if (text.Length() > 3 && CompareTextNoCase(unit, ZString("ms")) == 0) return DedicatedEditor::kNoteToFrequencyPanel;
  if (CompareTextNoCase(unit, ZString("kHz")) == 0) return DedicatedEditor::kFrequencyControl;
  if (CompareTextNoCase(unit, ZString("Hz")) != 0) return DedicatedEditor::kNone;
  // The leading integer: an optional minus sign and decimal digits.
  int32_t i = text.Length() > 0 && text.At(0) == u'-' ? 1 : 0;
  int64_t hertz = 0;
  // Stops at the first non-digit, so "19.9 Hz" counts as 19 and gets kNone. The cap keeps a long
  // run of digits from overflowing.
  for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) hertz = std::min<int64_t>(hertz * 10 + (text.At(i) - u'0'), 1000000);
  if (text.Length() > 0 && text.At(0) == u'-') hertz = -hertz;
  return hertz >= 20 ? DedicatedEditor::kFrequencyControl : DedicatedEditor::kNone;
}

// ZMultiValue.h
//
// The value object of a multiparameter's Value parameter (0..1): a plain double value
// whose display texts are the multiparameter's value texts (bank names, percentages,
// the first target's text ... by its value mode), so value controls, the host display
// and typed input all read the same texts.
//
//   multi.Value.Value().ToText();                  // "20% Dark, 80% Mid"
//   multi.Value.Value().FromText(ZString("Mid"));  // true: the value moves to Mid
//
// Texts run on the GUI and host threads and allocate; the number itself is the plain
// double value's (see ZValue).
#pragma once

#include "plugin/parameters/ZValue.h"

class ZMultiParameter;

class ZMultiValue : public ZValue {
public:
  ZMultiValue(const ZValueStorage& storage, double min, double max, const ZMultiParameter& owner);

  // The text of the normalised current value (0 for a zero-width range).
  ZString ToText() const override;
  // Reads the text as the multiparameter does; stores it (limited) when it differs from
  // the value by 1e-10 or more and returns true, else false.
  bool FromText(const ZString& text) override;
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;

  // The dedicated editor the current text asks for (its unit is the part after the last
  // blank, any case): the note/frequency panel for a time in "ms" (texts longer than
  // three characters), the 20 Hz..20 kHz frequency control for "kHz" or for "Hz" from
  // 20 on; none otherwise. The editor's OpenEditor creates it.
  enum class DedicatedEditor { kNone, kNoteToFrequencyPanel, kFrequencyControl };
  DedicatedEditor GetDedicatedEditor() const;

private:
  const ZMultiParameter& owner_;
};

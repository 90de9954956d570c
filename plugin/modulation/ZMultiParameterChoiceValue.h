// ZMultiParameterChoiceValue.h
//
// The value a discrete editor control (check boxes, switcher, selector) of a
// multiparameter is bound to: an index over one content per step or per bank, built by
// ZMultiParameter::GetChoiceValue from the value texts or the bank names.
//
//   ZMultiParameterChoiceValue& choice = multi.GetChoiceValue();
//   choice.GetItemCount();                 // 5 for Step count 5
//   choice.ToText();                       // the selected entry's text
//   choice.FromText(ZString("bright"));    // selects the entry "Bright"
//
// GUI thread; allocates.
#pragma once

#include "plugin/parameters/ZEnumValue.h"

#include <vector>

class ZMultiParameterChoiceValue : public ZEnumValue {
public:
  // Id "value", no entries.
  ZMultiParameterChoiceValue();

  // Takes the entries, the default index and the selected index (changed flag set).
  void Assign(std::vector<ZContentRef> entries, int32_t defaultIndex, int32_t selected);
  const std::vector<ZContentRef>& GetEntries() const { return entries_; }

  // The selected entry's text and content (empty without entries).
  ZString ToText() const override;
  ZContentRef GetDisplayContent() const override;
  // Selects the first entry whose text equals `text` (case and accents ignored); false
  // when none does, else whether the index changed.
  bool FromText(const ZString& text) override;
  // The entry at index rint(count * n - 0.5), limited.
  ZString NormalizedToText(double n) const override;
  ZContentRef NormalizedToContent(double n) const override;
  // The matching entry's index / (count - 1); 0 when none matches.
  double TextToNormalized(const ZString& text) const override;
  ZContentRef GetItemContent(int32_t i) const override;

private:
  int32_t FindEntry(const ZString& text) const;
  ZContentRef Entry(int32_t i) const;

  std::vector<ZContentRef> entries_;
};

// ZMultiParameterText.h
//
// A multiparameter's Value as the skinned controls see a parameter: its display text (the
// multiparameter's value text) and, for the set buttons, its conversion and change
// announcement. The editor keeps one per control that shows a text.
//
//   ZMultiParameterText text(multi);
//   units->boundParameter = &text;       // draws "250 ms"
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControlParameter.h"

class ZMultiParameter;

class ZMultiParameterText : public ZControlParameter {
public:
  explicit ZMultiParameterText(ZMultiParameter& multi) : multi_(multi) {}

  ZString GetText() const override;
  // The position 0..1 a display text stands for.
  double ValueFromText(const ZString& text) const override;
  // Moves the Value to position `value` (0..1, limited) without announcing it.
  void SetFromValue(double value) override;
  // The targets follow, the host hears of the edit, the GUI of the change.
  void Changed(bool update, bool edit, bool deferred) override;

private:
  ZMultiParameter& multi_;
};

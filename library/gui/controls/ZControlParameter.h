// ZControlParameter.h
//
// What the skinned controls use of a plug-in parameter, which lives above the toolkit:
// its display text, and for the controls that set it to a fixed value its conversion and
// change announcement. The parameter layer implements these over its parameters.
//
//   ZString shown = parameter->GetText();           // "12.5 dB"
//
// GUI thread.
#pragma once

#include "library/core/string/ZString.h"

// A parameter's display text (its value formatted with format and unit; may be empty).
class ZControlParameterText {
public:
  virtual ~ZControlParameterText() = default;
  virtual ZString GetText() const = 0;
};

// A parameter a control sets to a fixed value.
class ZControlParameter : public ZControlParameterText {
public:
  // The value a display text stands for (the parameter's own conversion).
  virtual double ValueFromText(const ZString& text) const = 0;
  virtual void SetFromValue(double value) = 0;
  virtual void ApplyValue() {}
  // Runs the parameter's update and announces the change (update, edit event, deferred
  // change event).
  virtual void Changed(bool update, bool edit, bool deferred) = 0;
};

// ZControlValue.h
//
// What a value control reads and changes of the value it is bound to. The value classes
// live above the toolkit (plugin/parameters); their layer implements this interface over
// a value (and ZControlParameterText over a parameter's display text), so the controls
// never include that layer.
//
//   double p = value->GetNormalizedStepped();     // 0..1, rounded to the value's steps
//   value->SetNormalized(1.0);
//
// GUI thread.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZControlValue {
public:
  virtual ~ZControlValue() = default;

  // The position in the range, 0..1 (0 when the range is empty), without step rounding.
  virtual double GetNormalized() const = 0;
  // The origin as a position (bars and arcs are drawn from it to the value).
  virtual double GetNormalizedOrigin() const = 0;
  // Maps t into the range and clamps; true when the value changed (-1 gives the minimum).
  virtual bool SetNormalized(double t) = 0;
  // The number of steps (0 for a continuous value; the entries of a list value).
  virtual int32_t GetStepCount() const = 0;
  // Moves by n steps (n maximum steps times 2^shift for a continuous value); a list
  // value moves by entries and stops at the ends. True when the value changed.
  virtual bool Increment(int32_t n, int32_t shift) = 0;
  // A large step: a list value moves by sign(n) * max(1, |n| >> 2) entries.
  virtual bool IncrementLarge(int32_t n) = 0;
  // Selects step `index` (held to the steps).
  virtual void SetStep(int32_t index) = 0;
  virtual bool ResetToDefault() = 0;
  // The display text of the current value (a list value: its entry's name).
  virtual ZString GetCurrentText() const = 0;
  // Whether the value offers its steps as a popup list.
  virtual bool IsList() const { return false; }

  // The position rounded to the nearest step when the value has two or more.
  double GetNormalizedStepped() const;
};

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

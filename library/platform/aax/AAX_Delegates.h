// AAX_Delegates.h
//
// How an AAX parameter maps its normalised value to a real value (taper delegates) and
// a real value to text and back (display delegates). Parameters own clones of the
// delegates they are given.
//
//   AAX_CLinearTaperDelegate taper(0.0, 1.0);
//   AAX_CNumberDisplayDelegate display(3);          // 0.5 -> "0.500"
//   display.ValueToString(0.5, 3, &text);           // "0.5" ("0.50" cut to 3)
#pragma once

#include "library/platform/aax/AAX_CString.h"

class AAX_ITaperDelegate {
public:
  virtual ~AAX_ITaperDelegate() = default;
  virtual AAX_ITaperDelegate* Clone() const = 0;
  virtual double NormalizedToReal(double normalized) const = 0;
  virtual double RealToNormalized(double real) const = 0;
  virtual double ConstrainRealValue(double real) const = 0;
};

// Straight line from min (0.0) to max (1.0). Values outside are mapped, not clamped;
// ConstrainRealValue clamps.
class AAX_CLinearTaperDelegate final : public AAX_ITaperDelegate {
public:
  explicit AAX_CLinearTaperDelegate(double minimum = 0.0, double maximum = 1.0);
  AAX_ITaperDelegate* Clone() const override;
  double NormalizedToReal(double normalized) const override;
  double RealToNormalized(double real) const override;
  double ConstrainRealValue(double real) const override;

private:
  double minimum_, maximum_;
};

class AAX_IDisplayDelegate {
public:
  virtual ~AAX_IDisplayDelegate() = default;
  virtual AAX_IDisplayDelegate* Clone() const = 0;
  virtual bool ValueToString(double real, AAX_IString* text) const = 0;
  // At most maxChars characters.
  virtual bool ValueToString(double real, int32_t maxChars, AAX_IString* text) const = 0;
  virtual bool StringToValue(const AAX_IString& text, double* real) const = 0;
};

// A decimal number with `precision` digits after the point ("C" locale). Cut to a
// length, a text that ends in '.' loses it; nothing is left for a length of 0 or less.
// A text that is no number reads as 0 (and answers false).
class AAX_CNumberDisplayDelegate final : public AAX_IDisplayDelegate {
public:
  explicit AAX_CNumberDisplayDelegate(int32_t precision = 3);
  AAX_IDisplayDelegate* Clone() const override;
  bool ValueToString(double real, AAX_IString* text) const override;
  bool ValueToString(double real, int32_t maxChars, AAX_IString* text) const override;
  bool StringToValue(const AAX_IString& text, double* real) const override;

private:
  int32_t precision_;
};

// Two texts: the first for real values below 0.5, the second from 0.5 on.
class AAX_CBinaryDisplayDelegate final : public AAX_IDisplayDelegate {
public:
  AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText);
  AAX_IDisplayDelegate* Clone() const override;
  bool ValueToString(double real, AAX_IString* text) const override;
  bool ValueToString(double real, int32_t maxChars, AAX_IString* text) const override;
  bool StringToValue(const AAX_IString& text, double* real) const override;

private:
  std::string false_, true_;
};

// ZMultiParameterText.h
//
// Helpers of the multiparameter value texts (ZMultiParameter::GetValueText and
// GetValueFromText): reading a typed bank name, inverting a link's shape curve, and the
// shape's value without moving its search cursor.
//
//   BankNameMatchScore(ZString("Bright"), ZString("Bright"));       // 11988
//   BankNameMatchScore(ZString("Very Bright"), ZString("Bright"));  // 5983
//   BankNameMatchScore(ZString("Bright"), ZString("brit"));         // 3: word prefix "bri"
//
// Pure functions; any thread.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZPointArrayEvaluator;

// How well a typed text names a bank: exact (case-sensitive) occurrences of the text in
// the name and of the name in the text, scored by their lengths; without any, the sum
// over the name's words (runs of ASCII letters and digits) of their longest prefix found
// in the text (letters without case).
int32_t BankNameMatchScore(const ZString& name, const ZString& text);
// The largest j <= length such that the j characters of `source` from `start` occur in
// `text` (ASCII letters without case); 0 when length < 1.
int32_t LongestWordPrefixMatch(const ZString& source, int32_t start, const ZString& text, int32_t length);
// The curve's value at x, found from the first segment (the evaluator is not changed);
// 0 for a curve without segments.
double ShapeValueAt(const ZPointArrayEvaluator& curve, double x);
// The position in low..high whose curve value is `target`, by bisection (rising or
// falling curves): low when the curve meets the target there within valueTolerance or
// the interval is narrower than positionTolerance.
double InvertCurve(double target, double low, double high, const ZPointArrayEvaluator& curve,
                   double valueTolerance, double positionTolerance);

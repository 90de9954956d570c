#include "plugin/parameters/ZShapeValue.h"

#include "library/modulation/ZSignalGenerator.h"

// The generator owns the shape names and the position text; the value only shows them.
const char* ShapePositionName(int32_t n) { return n >= 0 && n < 16 ? ZSignalGenerator::ShapeName(n) : ""; }

ZString FormatShapePosition(double position) { return ZSignalGenerator::DescribeShapePosition(position); }

ZShapeValue::ZShapeValue(const ZValueStorage& storage, double given) : ZStepDoubleValue(storage, 0.0, 15.0) {
  // The base limited a number that is not a number to the minimum; here it counts as 15.
  if (!(given <= 15.0)) storage_.Write(15.0);
  default_ = given;
  step_ = 0.01;
  maxStep_ = 0.1;
  stepCount_ = 0;
  format_ = ZString();
}

ZString ZShapeValue::ToText() const { return FormatShapePosition(Get()); }

ZString ZShapeValue::NormalizedToText(double n) const { return FormatShapePosition(15.0 * n); }

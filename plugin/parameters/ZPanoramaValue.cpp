/*
 * Sets the range, steps and drawing origin of a stereo position and converts between its number
 * and its text.
 */
#include "plugin/parameters/ZPanoramaValue.h"

#include "library/core/string/ZValueTexts.h"

ZPanoramaValue::ZPanoramaValue(const ZValueStorage& storage) : ZValue(storage, -1.0, 1.0) {
  SetSteps(0.0005, 0.005);
  default_ = 0.0;
  // The origin is a position in 0..1: the value 0.0 lies halfway through -1..1.
  origin_ = 0.5;
  format_ = ZString();
}

ZString ZPanoramaValue::FormatNumber(double x) const { return FormatPanorama(float(x)); }

bool ZPanoramaValue::ParseNumber(const ZString& text, double& x) const {
  x = text.ToDouble() * 0.01;
  return true;
}

/*
 * Compares two font requests, with the flags and sizes first and the name's text comparison last.
 */
#include "library/gui/fonts/ZFontDescription.h"

#include "library/core/string/ZTextCompare.h"

#include <cmath>

bool ZFontDescription::SameAs(const ZFontDescription& other) const {
  // A size that is not a number equals nothing, not even itself.
  return Bold == other.Bold && Italic == other.Italic && AcceptOtherStyle == other.AcceptOtherStyle &&
         std::fabs(Height - other.Height) < 1e-10 && std::fabs(Width - other.Width) < 1e-10 &&
         CompareTextNoCase(FaceName, other.FaceName) == 0;
}

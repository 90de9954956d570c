/*
 * Converts between a band's width of 0 to 1 and its text, a Q or a percentage, with ShowsPercent
 * choosing the unit for both formatting and parsing so that shown text is read back in the same
 * unit.
 */
#include "plugin/equalizer/ZParameterQ.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZValueTexts.h"
#include "plugin/equalizer/ZEqualizerBand.h"

#include <algorithm>
#include <cmath>

ZValueQ::ZValueQ(const ZValueStorage& storage, double min, double max) : ZValue(storage, min, max) {}

double ZValueQ::WidthOfQ(double q) {
  // Needed before the fourth power, which loses the sign: a Q above 20 would widen the band again.
  // Below it, (q - 20) / 19.95 is raised to the fourth, so 0.05 gives (-1)^4 = 1.
  if (q > 20.0) return 0.0;
  const double w = std::pow(q * 0.050125313283208024 - 1.0025062656641606, 4.0);
  return w >= 0.0 ? std::min(w, 1.0) : 0.0;  // not a number: the narrowest
}

bool ZValueQ::ShowsPercent() const { return PercentForShelves && Band && Band->Type >= 2 && Band->Type <= 5; }

ZString ZValueQ::FormatNumber(double x) const {
  if (ShowsPercent()) return FormatPercent(x);
  return FormatWidthAsQ(x);
}

ZString FormatWidthAsQ(double width) {
  const double q = 20.0 + -19.95 * std::sqrt(std::sqrt(width));
  return Format(ZString("{0;.2}")).Arg(q).GetResult();
}

bool ZValueQ::ParseNumber(const ZString& text, double& x) const {
  if (ShowsPercent()) {
    const double v = text.ToDouble() * 0.01;
    x = v >= 0.0 ? std::min(v, 1.0) : 0.0;
    return true;
  }
  x = WidthOfQ(text.ToDouble());
  return true;
}

ZParameterQ::ZParameterQ() : ZValueParameterT<ZValueQ>(0.0, 1.0) {
  value_.SetSteps(0.00025, 0.0025);
  value_.SetDefault(ZValueQ::kDefaultWidth);
  value_.Set(ZValueQ::kDefaultWidth);
  processing_.Write(ZValueQ::kDefaultWidth);
  previous_ = ZValueQ::kDefaultWidth;
}

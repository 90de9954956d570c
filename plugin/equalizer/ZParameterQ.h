// ZParameterQ.h
//
// A band width w (0 narrowest .. 1 widest) shown and typed as the filter's Q,
// 20 - 19.95 x w^(1/4) with two decimals: w 0 shows "20", w 1 "0.05", the default
// 0.8746168546108438 "0.71". Typed Q values above 20 give w 0, below 0.05 w 1.
//
//   ZParameterQ q;                              // 0 .. 1, default and value 0.8746...
//   q.NormalizedToText(1.0);                    // "0.05"
//
// The band the value shows is kept for the variant whose text depends on the band type.
#pragma once

#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueParameter.h"

struct ZEqualizerBand;

// A band width's Q, 20 - 19.95 x width^(1/4), with two decimals: "20.00", "0.05", "0.71".
ZString FormatWidthAsQ(double width);

class ZValueQ : public ZValue {
public:
  static constexpr double kDefaultWidth = 0.8746168546108438;
  ZValueQ(const ZValueStorage& storage, double min, double max);

  // The width of a typed Q (limited to 0 .. 1).
  static double WidthOfQ(double q);

  ZEqualizerBand* Band = nullptr;
  // The equaliser with band dynamics shows the width of its four high-order shelf types
  // ("BandShelfHO", "BandShelfOrderHO", "LowShelfHO", "HighShelfHO") as a percentage.
  bool PercentForShelves = false;

protected:
  bool ShowsPercent() const;
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;
};

class ZParameterQ : public ZValueParameterT<ZValueQ> {
public:
  ZParameterQ();
};

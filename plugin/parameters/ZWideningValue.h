// ZWideningValue.h
//
// A stereo widening -1..2 in percent, where -1 at the bottom collapses to mono and
// shows the zero text "Mono"; drawn from 0 (position 1/3). Typed in percent.
//
//   ZWideningValue width(ZValueStorage(0.0));
#pragma once

#include "plugin/parameters/ZValue.h"

class ZWideningValue : public ZValue {
public:
  explicit ZWideningValue(const ZValueStorage& storage);

  ZString NormalizedToText(double n) const override;
  const ZString& GetZeroText() const { return zeroText_; }

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;

private:
  ZString zeroText_;
};

// ZPanoramaValue.h
//
// A stereo position -1 (left) .. 1 (right): "center", "25% right"; a typed number is
// read as percent, its side words playing no part ("-50" is half left). Step 0.0005,
// maximum step 0.005, default 0, drawn from the middle.
//
//   ZPanoramaValue pan(ZValueStorage(0.0));
#pragma once

#include "plugin/parameters/ZValue.h"

class ZPanoramaValue : public ZValue {
public:
  explicit ZPanoramaValue(const ZValueStorage& storage);

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;
};

// ZParameterPanorama.h
//
// A stereo position -1..1: "center", "25% left"; typed in percent.
//
//   ZParameterPanorama pan;
#pragma once

#include "plugin/parameters/ZPanoramaValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterPanorama : public ZValueParameterT<ZPanoramaValue> {
public:
  ZParameterPanorama() = default;
};

// ZCrossoverLevelMarker.h
//
// A graph item that marks a value with a vertical line: the crossover keeps one bound to
// its "Level value" (white, 30 % opaque) for an editor that shows it over a graph. The
// item only points at the value; its owner keeps both alive.
//
//   ZCrossoverLevelMarker marker;
//   marker.Value = &crossover.LevelValue.Value();
//
// GUI thread, as every graph item.
#pragma once

#include "library/gui/ZGraphItem.h"

#include <cstdint>

class ZValue;

class ZCrossoverLevelMarker : public ZGraphItem {
public:
  ZValue* Value = nullptr;
  uint32_t Colour = 0xffffff;
  double Opacity = 0.3;
};

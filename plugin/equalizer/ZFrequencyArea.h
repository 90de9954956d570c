// ZFrequencyArea.h
//
// One named frequency range shaded over a frequency graph: two log10-frequency values
// (20 Hz .. 20 kHz, 440 Hz until loaded), a colour, the rows it spans and whether it is
// drawn. Areas exist only by loading (ZFrequencyAreas::Store).
//
//   ZFrequencyArea area;                      // "Undefined", 440 .. 440 Hz, red at alpha 100
//   area.Store(ZXMLStoreContext{0, &item});
//
// The flags and the name stand in for the list-row interface of popup rows until those
// rows exist. Not synchronised: the areas item's lock guards it.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "plugin/parameters/ZLogFrequencyValue.h"

#include <cstdint>

struct ZXMLStoreContext;

struct ZFrequencyArea {
  static constexpr double kDefaultFrequency = 2.6434526764861874;  // log10 440

  ZFrequencyArea();

  // "Min" and "Max" children (their "value" written away from the default, limited to
  // the range both ways), then "Color", "Enabled", "Row", "Height" and "Name".
  void Store(const ZXMLStoreContext& context);

  bool Enabled = true;
  bool RowFlags[4] = {true, false, false, true};
  ZString Name = ZString("Undefined");
  ZLogFrequencyValue Lower;
  ZLogFrequencyValue Upper;
  ZColor Color = ZColor(255, 0, 0, 100);
  int32_t Row = 0;
  int32_t Height = 1;
  int32_t DisplayRow = 0;  // painting's working field; not stored
};

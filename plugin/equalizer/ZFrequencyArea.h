// ZFrequencyArea.h
//
// One named frequency range shaded over a frequency graph: two log10-frequency values
// (20 Hz .. 20 kHz, 440 Hz until loaded), a colour, the rows it spans and whether it is
// drawn. Areas exist only by loading (ZFrequencyAreas::Store).
//
//   ZFrequencyArea area;                      // "Undefined", 440 .. 440 Hz, red at alpha 100
//   area.Store(ZXMLStoreContext{0, &item});
//
// An area is also a list row, as popup rows are: its name is the row's content, text
// and id, Enabled its enabled flag, and the four further flags its marked, second switch
// and checkable flags (the first of them has no role in a row). Not synchronised: the
// areas item's lock guards it.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/gui/controls/ZListItem.h"
#include "plugin/parameters/ZLogFrequencyValue.h"

#include <cstdint>

struct ZXMLStoreContext;

struct ZFrequencyArea : public ZListItem {
  static constexpr double kDefaultFrequency = 2.6434526764861874;  // log10 440

  ZFrequencyArea();

  // The list row.
  uint8_t GetState() override;
  bool IsCheckable() override { return RowFlags[3]; }
  void SetCheckable(bool on) override { RowFlags[3] = on; }
  bool IsEnabled() override { return Enabled; }
  void SetEnabled(bool on) override { Enabled = on; }
  bool IsMarked() override { return RowFlags[1]; }
  void SetMarked(bool on) override { RowFlags[1] = on; }
  ZContentRef GetContent(ZControl* list, uint8_t state) override;
  bool HasId() override { return true; }
  ZString GetId() override { return Name; }
  ZString GetText() override { return Name; }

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

// ZGraphPositionMarker.h
//
// A graph item that marks positions on the X axis with vertical lines (a playing
// position over an envelope), each inside the graph's X window; with the trail option
// fading copies follow the lines. Drawn at half opacity by default.
//
//   ZGraphPositionMarker marker;
//   marker.SetPosition(0, &voicePosition);     // read at every paint
//   marker.count = 1;
//   editor->AddGraph(marker);
//
// GUI thread paints; the positions may be written by any thread (read once per paint).
#pragma once

#include "library/core/sync/ZEvent.h"
#include "library/gui/ZGraphItem.h"
#include "library/gui/controls/ZControl.h"

#include <cstdint>
#include <vector>

class ZGraphPositionMarker : public ZGraphItem {
public:
  struct Entry {
    double own = 0.0;
    const double* outside = nullptr;
    double Get() const { return outside ? *outside : own; }
  };
  static constexpr int32_t kTrail = 4;

  ZGraphPositionMarker();

  // Position i reads the double (null: its own value `value`); the list grows as needed.
  void SetPosition(int32_t i, const double* outside, double value = 0.0);
  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;

  ZEventT<ZControlEventInfo> changeEvent;
  std::vector<Entry> positions;
  int32_t count = 0;
  bool trail = false;
  bool thick = false;

private:
  std::vector<double> last_[kTrail];
};

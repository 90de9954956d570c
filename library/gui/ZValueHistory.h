// ZValueHistory.h
//
// A value monitor that keeps its source's recent history and shows it in a graph editor
// through its history graph: on each update the source advances, hands its history over
// and the graph takes it in time order.
//
//   ZValueHistory history(ZString("Level"));
//   history.source = &levelSource;
//   history.ApplyAppearance();
//   history.AttachToGraph(editor);
//   history.Update(1);                    // on the panel's refresh tick
//
// GUI thread; the source's history is handed over in Update, never read while painting.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/ZGraphValueMonitor.h"
#include "library/gui/ZHistoryGraph.h"

class ZGraphEditor;

class ZValueHistory : public ZGraphValueMonitor {
public:
  using ZGraphValueMonitor::ZGraphValueMonitor;

  // The monitor's appearance onto its graph: hidden while the source's processing is
  // off, else shown with the display switch and visibility; colour, alpha, fill, line and
  // dots from the monitor (dots shown when their size is positive).
  void ApplyAppearance();
  void AttachToGraph(ZGraphEditor& editor);
  void Update(int32_t step) override;

  ZHistoryGraph graph;
  ZAlignedArray<float> history;
};

// ZLevelHistoryDisplay.h
//
// The history panel's display item: the two level histories of a ZLevelHistorySource
// drawn as a two-curve history graph. AttachToGraph puts the graph into a graph editor;
// Update, on the display's refresh, sizes the source's histories, copies them into the
// item's two rings and unrolls those into the graph's curves in time order.
//
//   ZLevelHistoryDisplay display(source);
//   display.AttachToGraph(editor);
//   display.Update(256);               // graph curves: the last 256 levels, oldest first
//
// GUI thread only (the histories are the display's; the audio thread only feeds the
// source's levels). Both operations may allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/ZHistoryGraph.h"
#include "plugin/modulation/ZMeterPanel.h"

class ZGraphEditor;

class ZLevelHistoryDisplay : public ZMeterDisplayItem {
public:
  explicit ZLevelHistoryDisplay(ZLevelHistorySource& source) : source_(source) {}

  // The graph draws two curves from the item's rings and joins `editor`.
  void AttachToGraph(ZGraphEditor& editor);
  // The source's histories become `length` levels long; both are copied into the rings
  // with their write positions as the oldest entries, then unrolled into the graph.
  void Update(int32_t length);

  ZHistoryGraph& GetGraph() { return graph_; }
  const ZAlignedArray<float>& GetRing(int32_t which) const { return rings_[which]; }

private:
  void PointCurves();

  ZLevelHistorySource& source_;
  ZHistoryGraph graph_;
  ZAlignedArray<float> rings_[ZHistoryGraph::kCurves];
  int32_t positions_[ZHistoryGraph::kCurves] = {};
};

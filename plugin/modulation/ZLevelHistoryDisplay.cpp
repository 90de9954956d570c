/*
 * Copies a source's two level histories into rings that the graph reads in place and unrolls into
 * time order.
 */
#include "plugin/modulation/ZLevelHistoryDisplay.h"

#include "library/gui/ZGraphEditor.h"

void ZLevelHistoryDisplay::PointCurves() {
  for (int32_t i = 0; i < ZHistoryGraph::kCurves; ++i)
    graph_.SetSource(i, rings_[i].Count() > 0 ? &rings_[i][0] : nullptr, rings_[i].Count(), positions_[i]);
}

void ZLevelHistoryDisplay::AttachToGraph(ZGraphEditor& editor) {
  PointCurves();
  graph_.SetTwoCurves(true);
  editor.AddGraph(graph_);
}

void ZLevelHistoryDisplay::Update(int32_t length) {
  source_.SetHistoryLength(length);
  for (int32_t i = 0; i < ZHistoryGraph::kCurves; ++i) positions_[i] = source_.CopyHistory(i, rings_[i]);
  // Copying may resize the rings and move their storage, so the graph's pointers are renewed
  // before Unroll reads through them.
  PointCurves();
  graph_.Unroll();
}

/*
 * Carries a monitor's look and its source's samples over to its history graph. Update takes the
 * array's address and count only after HandOver has been given the array; an empty history goes
 * over as null, as it has no element 0.
 */
#include "library/gui/ZValueHistory.h"

#include "library/gui/ZGraphEditor.h"

void ZValueHistory::ApplyAppearance() {
  graph.visible = !(source && !source->IsProcessing()) && displaySwitch && visible;
  graph.ownColor = color;
  graph.opacity = alpha;
  graph.fillAlpha = fillAlpha;
  graph.lineAlpha = lineAlpha;
  graph.lineWidth = lineWidth;
  graph.dotSize = dotSize;
  graph.dotAlpha = dotSize > 0 ? 1.0f : 0.0f;
}

void ZValueHistory::AttachToGraph(ZGraphEditor& editor) {
  graph.SetSource(0, history.Count() > 0 ? &history[0] : nullptr, history.Count(), 0);
  editor.AddGraph(graph, true);
}

void ZValueHistory::Update(int32_t step) {
  if (!source) return;
  source->Advance(step);
  const int32_t start = source->HandOver(history);
  graph.SetSource(0, history.Count() > 0 ? &history[0] : nullptr, history.Count(), start);
  graph.Unroll();
}

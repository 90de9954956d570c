// ZStepGraphItem.h
//
// The step bars of the step-sequence editor: with a signal generator attached it paints
// the generator's real step output (its edited settings over one period) as a filled
// curve, one point per pixel column holding the largest sample of that column so that
// narrow peaks stay visible; without one it paints the bars.
//
//   ZStepGraphItem steps;
//   steps.generator = &generator;
//   steps.values = generator.Settings.StepValues;
//   steps.count = &generator.StepItemCount;
//   graph.AddGraph(steps);
//
// GUI thread only. Painting renders the step layer into the item's own buffer.
#pragma once

#include "library/gui/editors/ZStepBarItem.h"
#include "library/gui/graphics/ZPointList.h"

#include <vector>

class ZStepGraphItem : public ZStepBarItem {
public:
  ZStepGraphItem();
  ~ZStepGraphItem() override;

  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;

private:
  std::vector<float> curve_;
  ZPointListF points_;
};

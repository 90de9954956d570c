// ZFrequencyCopyGraph.h
//
// The analyzer module's mouse item on its graph: a left press inside the plot auditions
// the frequency under the mouse (x: 20 Hz at the left to 20 kHz at the right, through the
// visible window) at the quality its height gives (100 at the bottom to 0.5 at the top),
// the mouse moves it while the button is held and the release ends it; a right press (or
// a release without auditioning) puts the frequency under the mouse on the clipboard and
// confirms it in an information window. Kinds other than 0, 1, 3 and 9 are not handled.
//
//   ZFrequencyCopyGraph item(module);
//   graphEditor.AddGraph(item);
//   item.ProcessEvent(graphEditor, event);     // true when used
//
// GUI thread.
#pragma once

#include "library/gui/ZGraphItem.h"

#include <cstdint>

class ZAnalyzerPlugin;
class ZGraphEditor;
struct ZInputEvent;

class ZFrequencyCopyGraph : public ZGraphItem {
public:
  explicit ZFrequencyCopyGraph(ZAnalyzerPlugin& module) : module_(&module) {}

  // True when the event was used.
  bool ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) override;

  // The frequency (Hz) and quality at a position of the graph's plot, through its
  // visible window.
  static double FrequencyAt(const ZGraphEditor& graph, int32_t x);
  static double QualityAt(const ZGraphEditor& graph, int32_t y);

private:
  ZAnalyzerPlugin* module_;
};

/*
 * Turns mouse positions on a graph into a frequency and a quality, then either hands both to the
 * analyzer module as an audition or copies the frequency as text. The item keeps no drag state:
 * the module's IsAuditioning decides whether a move or release belongs to a drag. Both mappings go
 * from pixel to visible range to a clamped unit value, then to the final scale.
 */
#include "modules/analyzer/ZFrequencyCopyGraph.h"

#include "library/core/string/ZException.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/window/ZClipboard.h"
#include "library/io/ui/ZDialogHandler.h"
#include "modules/analyzer/ZAnalyzerPlugin.h"

#include <algorithm>
#include <cmath>

namespace {

// ln(1000) and ln(20): 20 Hz .. 20 kHz over the unit range.
constexpr double kLogSpan = 6.907755278982137;
constexpr double kLogLow = 2.995732273553991;

// A non-finite position becomes 0, because clamp alone would pass a NaN on to exp and pow.
double Unit(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

} // namespace

double ZFrequencyCopyGraph::FrequencyAt(const ZGraphEditor& graph, int32_t x) {
  const ZRect& r = graph.PlotRect;
  const ZGraphRanges& v = graph.GetRanges();
  const double width = double(r.right) - double(r.left);
  const double t = width != 0.0 ? v.MinX + (double(x) - r.left) * (v.MaxX - v.MinX) / width : v.MinX;
  // Equal steps of t multiply the frequency equally: t = 0.5 gives 20 * sqrt(1000), about 632 Hz.
  return std::exp(Unit(t) * kLogSpan + kLogLow);
}

double ZFrequencyCopyGraph::QualityAt(const ZGraphEditor& graph, int32_t y) {
  const ZRect& r = graph.PlotRect;
  const ZGraphRanges& v = graph.GetRanges();
  const double height = double(r.bottom) - double(r.top);
  const double t = height != 0.0 ? v.MinY + (double(r.bottom) - y) * (v.MaxY - v.MinY) / height : v.MinY;
  // The fourth root makes quality drop fastest near the bottom: t = 0.0625 already gives 50.25.
  return 100.0 - 99.5 * std::pow(Unit(t), 0.25);
}

bool ZFrequencyCopyGraph::ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) {
  namespace K = ZInputEventKind;
  // Events come in window coordinates; the plot is the graph's own.
  const int32_t x = event.x - graph.windowPos.x, y = event.y - graph.windowPos.y;
  const bool inside = graph.PlotRect.Contains(x, y);
  switch (event.kind) {
    case K::MouseLeftDown:
      if (!inside) return false;
      module_->SetAudition(true, FrequencyAt(graph, x), QualityAt(graph, y));
      return true;
    case K::MouseMove:
      // There is no inside test, so a drag may leave the plot; the unit clamp keeps its values in
      // range.
      if (!module_->IsAuditioning()) return false;
      module_->SetAudition(true, FrequencyAt(graph, x), QualityAt(graph, y));
      return true;
    case K::MouseLeftUp:
      if (module_->IsAuditioning()) {
        // The current frequency and quality are passed back so that the release changes just the
        // on/off state.
        module_->SetAudition(false, module_->GetAuditionFrequency(), module_->GetAuditionQuality());
        return true;
      }
      [[fallthrough]];
    case K::MouseRightDown: {
      // A press outside the plot still counts as used, but leaves the clipboard alone.
      if (!inside) return true;
      try {
        const ZString text = ZString::Double(FrequencyAt(graph, x), 4);
        ClipboardCopyText(text);
        ZString message("Frequency {0} Hz has been copied to system clipboard.");
        message.Replace(ZString("{0}"), text, true);
        ShowInformationDialog(nullptr, message, ZString());
      } catch (const ZException& e) {
        ShowErrorDialog(nullptr, e.GetMessage());
      } catch (const std::exception& e) {
        ShowErrorDialog(nullptr, ZString(e.what()));
      }
      return true;
    }
    default:
      return false;
  }
}

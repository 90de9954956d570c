/*
 * Turns mouse events on the equaliser graph into a listening frequency and width, and shows the
 * frequency as a hint. An accepted press sets FrequencyListening, moves keep updating the values,
 * and the release clears it; moves and releases while not listening return false. Filters are not
 * redesigned here on each move: Changed is set for a later update.
 */
#include "plugin/equalizer/ZFrequencyListenItem.h"

#include "library/core/string/ZValueTexts.h"
#include "library/gui/controls/ZInputEvent.h"
#include "plugin/equalizer/ZEqualizer.h"

#include <algorithm>
#include <cmath>

void ZFrequencyListenItem::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  if (View() && &View()->Editor == &editor) PaintPart(*View(), drawer);
}

void ZFrequencyListenItem::PaintPart(ZEqualizerGraphView& view, ZDrawer&) {
  if (!Equalizer) return;
  ZEqualizer& eq = *Equalizer;
  ZEqualizerBandGraph& bands = eq.BandGraph;
  if (eq.AutoListenEnabled)
    bands.DisplayFlags &= uint8_t(~ZEqualizerBandGraph::kRubberBand);
  else
    bands.DisplayFlags |= ZEqualizerBandGraph::kRubberBand;
  if (!eq.FrequencyListening) return;
  ZString text = FormatFrequency(eq.ListenFrequency);
  text.Append(ZString("\n"));
  text.Append(FormatFrequencyAsNoteAndCents(eq.ListenFrequency));
  view.SetHint(text, this);
}

bool ZFrequencyListenItem::ProcessPartEvent(ZEqualizerGraphView& view, const ZInputEvent& e) {
  if (!Equalizer) return false;
  ZEqualizer& eq = *Equalizer;
  const int32_t x = e.x - view.Origin.x, y = e.y - view.Origin.y;
  switch (e.kind) {
    case ZInputEventKind::MouseMove:
      if (!eq.FrequencyListening) return false;
      break;
    case ZInputEventKind::MouseLeftUp:
      if (!eq.FrequencyListening) return false;
      eq.FrequencyListening = false;
      // FrequencyListening is cleared first, so that this immediate update designs the filters
      // without the listen band.
      eq.UpdateFilters();
      view.InvalidateView();
      return true;
    case ZInputEventKind::MouseLeftDown: {
      const ZRect& c = view.Client;
      // The whole client area accepts a press, not just the plot; a position off the plot is
      // limited to its nearest edge below.
      if (x < c.left || x > c.right || y < c.top || y > c.bottom) return false;
      if (!eq.AutoListenEnabled && !(e.keyState & KeyStateShift)) return false;
      eq.FrequencyListening = true;
      break;
    }
    default:
      return false;
  }
  const ZRect& plot = view.Plot();
  const double xs = view.ViewStart(0), xe = view.ViewEnd(0), ys = view.ViewStart(1), ye = view.ViewEnd(1);
  auto limited = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
  const double n = plot.right != plot.left ? limited(xs + (xe - xs) * double(x - plot.left) / (plot.right - plot.left)) : 0.0;
  const double m = plot.bottom != plot.top ? limited(ys + (ye - ys) * double(plot.bottom - y) / (plot.bottom - plot.top)) : 0.0;
  // The constants are ln 1000 and ln 20: n = 0.5 gives 20 x 1000^0.5, about 632.5 Hz.
  eq.ListenFrequency = std::exp(n * 6.907755278982137 + 2.995732273553991);
  eq.ListenWidth = m;
  eq.Changed = 1;
  view.InvalidateView();
  return true;
}

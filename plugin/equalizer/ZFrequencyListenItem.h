// ZFrequencyListenItem.h
//
// The equaliser's frequency-listen item: while the mouse is held on the graph (a Shift
// press, or any press with automatic listening on) the equaliser listens through a
// band-pass at 20 x 1000^x Hz for the horizontal position x, with the width from the
// vertical position, and the graph's hint shows the frequency and its note. Each paint
// tells the band item whether a plain press on empty space starts a rubber band.
//
//   ZFrequencyListenItem listen;
//   listen.Equalizer = &eq;
//   view.Add(eq.BandGraph);  view.Add(listen);
//
// GUI thread; the listen fields are written without a lock, the design reads them
// under the equaliser's lock.
#pragma once

#include "library/gui/ZGraphItem.h"
#include "plugin/equalizer/ZEqualizerGraphView.h"

class ZEqualizer;

class ZFrequencyListenItem : public ZGraphItem, public ZEqualizerGraphPart {
public:
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  ZGraphItem& Item() override { return *this; }
  void PaintPart(ZEqualizerGraphView& view, ZDrawer& drawer) override;
  bool ProcessPartEvent(ZEqualizerGraphView& view, const ZInputEvent& event) override;

  ZEqualizer* Equalizer = nullptr;
};

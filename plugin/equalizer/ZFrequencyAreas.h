// ZFrequencyAreas.h
//
// The named frequency areas drawn over an equaliser's or analyser's graph, with their
// display settings, and their stored form under an "Areas" element: one "Item" child per
// area, then "RowHeight", "FromTop", "InvertRows", "MaximizeRows", "Alpha" and
// "BorderAlpha" (each written only away from its stored default).
//
//   ZFrequencyAreas areas;
//   areas.Store(ZXMLStoreContext{0, &element});      // replaces the areas
//
// As a graph item the areas are drawn in rows over the plot: filled, outlined and
// labelled, rows growing up from the bottom (or down from the top), optionally mirrored
// and stretched over the plot's height (maximize rows).
//
// Store holds the item's lock throughout, so a paint under the same lock never sees a
// half-built list. Allocates; the thread that saves or restores the owner's state. The
// paint runs on the GUI thread and waits for the lock.
#pragma once

#include "library/core/sync/ZCriticalSection.h"
#include "library/gui/ZGraphItem.h"
#include "plugin/equalizer/ZEqualizerGraphView.h"
#include "plugin/equalizer/ZFrequencyArea.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ZRect;
struct ZXMLStoreContext;

class ZFrequencyAreas : public ZGraphItem, public ZEqualizerGraphPart {
public:
  // Saving first removes the element's "Item" children, so saving twice into one element
  // still leaves one "Item" per area; loading rebuilds the list from the children.
  void Store(const ZXMLStoreContext& context);

  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  ZGraphItem& Item() override { return *this; }
  void PaintPart(ZEqualizerGraphView& view, ZDrawer& drawer) override;
  // The areas over a plot whose X axis shows the window xs..xe of 20 Hz .. 20 kHz.
  void PaintOver(ZDrawer& drawer, const ZRect& plot, double xs, double xe);
  // Appends an area (tests and owners that build areas in code).
  ZFrequencyArea& Append();

  int32_t Count() const { return int32_t(areas_.size()); }
  ZFrequencyArea& operator[](int32_t i) { return *areas_[size_t(i)]; }
  ZCriticalSection& Lock() { return lock_; }

  int32_t RowHeight = 20;
  bool FromTop = false;
  bool InvertRows = false;
  bool MaximizeRows = true;  // the stored default is false
  double Alpha = 0.5;
  double BorderAlpha = 1.0;

private:
  std::vector<std::unique_ptr<ZFrequencyArea>> areas_;
  ZCriticalSection lock_;
};

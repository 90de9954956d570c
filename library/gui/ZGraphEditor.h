// ZGraphEditor.h
//
// The graph control's list of items and what the items read of it: the plot rectangle
// their ranges map onto and the zoom of each axis (factor and position of the visible
// part). The control's drawing, layout and mouse handling are not here.
//
//   ZGraphEditor editor;
//   editor.AddGraph(item);             // item.GetGraph() == &editor
//   editor.GetGraphCount();            // 1
//
// GUI thread only. Adding may allocate.
#pragma once

#include "library/gui/editors/ZGraphItemMapping.h"
#include "library/gui/graphics/ZRect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ZGraphItem;

class ZGraphEditor {
public:
  ZGraphEditor() = default;
  // The items still listed forget the editor.
  ~ZGraphEditor();
  ZGraphEditor(const ZGraphEditor&) = delete;
  ZGraphEditor& operator=(const ZGraphEditor&) = delete;

  // Appends the item (taken out of another editor first; listed once). `giveRanges` asks
  // for the editor's ranges to be handed to the item, which matters only once the editor
  // draws.
  void AddGraph(ZGraphItem& item, bool giveRanges = false);
  // Takes the item out of the list; nothing when it is not listed here.
  void RemoveGraph(ZGraphItem& item);

  int32_t GetGraphCount() const { return int32_t(items_.size()); }
  ZGraphItem* GetGraphItem(int32_t i) const { return items_[size_t(i)]; }

  // The plot in pixels (edges included).
  ZRect plotRect{0, 0, 99, 99};
  // The visible part of each axis as fractions of the items' ranges.
  ZGraphItemMapping::Zoom zoom;

private:
  std::vector<ZGraphItem*> items_;
};

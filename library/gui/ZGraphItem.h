// ZGraphItem.h
//
// An item that a graph editor shows over its plot: a curve, a band, a marker. It answers
// its colour (the style colour of its index, or its own colour, at its opacity), its
// ranges, its marker and its cursor preference, maps its ranges onto the editor's plot
// (UpdateTransform) and paints itself. An item belongs to its creator and is listed by
// at most one graph editor; it leaves that editor when it is destroyed.
//
//   ZHistoryGraph history;             // a graph item
//   editor.AddGraph(history);
//   history.GetGraph();                // &editor
//
// GUI thread only.
#pragma once

#include "library/core/string/ZColor.h"

#include <cstdint>

class ZDrawer;
class ZGraphEditor;

class ZGraphItem {
public:
  ZGraphItem() = default;
  virtual ~ZGraphItem();
  ZGraphItem(const ZGraphItem&) = delete;
  ZGraphItem& operator=(const ZGraphItem&) = delete;

  // The style colour of colorIndex, or the own colour when its alpha is not 0, each at
  // the opacity; the alpha is at least 1.
  virtual ZColor GetColor(ZDrawer& drawer);
  // X min, X max, Y min, Y max: (0, 1, 0, 1) here.
  virtual void GetRange(double& x0, double& x1, double& y0, double& y1);
  // Draws the item over the editor's plot (named apart from the items' own Paint forms).
  virtual void PaintGraph(ZGraphEditor& /*editor*/, ZDrawer& /*drawer*/) {}
  // (0, 0) for every item.
  virtual void GetMarker(int32_t& a, int32_t& b) {
    a = 0;
    b = 0;
  }
  // -1: no preference.
  virtual int32_t GetCursor(int32_t /*x*/, int32_t /*y*/) { return -1; }

  // The graph editor listing the item, or null.
  ZGraphEditor* GetGraph() const { return graph_; }
  // After the editor's visible window or layout changed.
  virtual void UpdateTransform() {}
  // The smallest plot the item can be shown in; nothing by default.
  virtual void GetMinimalSize(int32_t& width, int32_t& height) const { width = height = 0; }

  // An object the item's owner attaches to it; with kind 2 the item owns it and deletes
  // it when destroyed (other kinds only point at it).
  struct Attachment {
    virtual ~Attachment() = default;
  };
  Attachment* attachedObject = nullptr;
  int32_t attachedKind = 0;

  int32_t colorIndex = 1;
  ZColor ownColor{255, 255, 255, 0};
  float opacity = 1.0f;

private:
  friend class ZGraphEditor;
  ZGraphEditor* graph_ = nullptr;
};

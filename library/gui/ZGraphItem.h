// ZGraphItem.h
//
// An item that a graph editor shows over its plot: a curve, a band, a marker. An item
// belongs to its creator and is listed by at most one graph editor; it leaves that editor
// when it is destroyed.
//
//   ZValueHistory history;             // a graph item
//   editor.AddGraph(history);
//   history.GetGraph();                // &editor
//
// GUI thread only.
#pragma once

#include <cstdint>

class ZGraphEditor;

class ZGraphItem {
public:
  ZGraphItem() = default;
  virtual ~ZGraphItem();
  ZGraphItem(const ZGraphItem&) = delete;
  ZGraphItem& operator=(const ZGraphItem&) = delete;

  // The graph editor listing the item, or null.
  ZGraphEditor* GetGraph() const { return graph_; }
  // After the editor's visible window or layout changed.
  virtual void UpdateTransform() {}
  // The smallest plot the item can be shown in; nothing by default.
  virtual void GetMinimalSize(int32_t& width, int32_t& height) const { width = height = 0; }

private:
  friend class ZGraphEditor;
  ZGraphEditor* graph_ = nullptr;
};

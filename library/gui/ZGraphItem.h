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

class ZGraphEditor;

class ZGraphItem {
public:
  ZGraphItem() = default;
  virtual ~ZGraphItem();
  ZGraphItem(const ZGraphItem&) = delete;
  ZGraphItem& operator=(const ZGraphItem&) = delete;

  // The graph editor listing the item, or null.
  ZGraphEditor* GetGraph() const { return graph_; }

private:
  friend class ZGraphEditor;
  ZGraphEditor* graph_ = nullptr;
};

// ZXMLTreeIterator.h
//
// Walks a whole XML tree in pre-order: the root first, then every node below it, each
// before its children, children in list order.
//
//   ZXMLTreeIterator it;
//   it.Reset(&root);
//   while (it.Next()) Visit(it.Current());
//
// The node last returned and its ancestors must stay linked until the next call. Not
// synchronised; Next allocates one small cursor per level it enters.
#pragma once

#include "library/core/containers/ZLinkedList.h"

class ZXMLNode;

class ZXMLTreeIterator {
public:
  ZXMLTreeIterator() = default;
  explicit ZXMLTreeIterator(ZXMLNode* root) { Reset(root); }

  // Starts a new walk at `root` (null: an empty walk).
  void Reset(ZXMLNode* root);
  // The next node in pre-order; false at the end, with Current() null.
  bool Next();
  ZXMLNode* Current() const { return current_; }

private:
  // One level of the walk: the children of `parent`, `child` the last one yielded.
  struct Cursor : ZLink {
    ZXMLNode* parent = nullptr;
    ZXMLNode* child = nullptr;
    bool first = true;
  };
  void Push(ZXMLNode* parent);

  ZLinkedList<Cursor> cursors_;  // newest first
  ZXMLNode* root_ = nullptr;
  ZXMLNode* current_ = nullptr;
  bool first_ = false;
};

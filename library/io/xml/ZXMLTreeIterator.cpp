#include "library/io/xml/ZXMLTreeIterator.h"

#include "library/io/xml/ZXMLNode.h"

void ZXMLTreeIterator::Push(ZXMLNode* parent) {
  Cursor* cursor = new Cursor;
  cursor->parent = parent;
  cursors_.Prepend(cursor);
}

void ZXMLTreeIterator::Reset(ZXMLNode* root) {
  cursors_.Clear();
  current_ = nullptr;
  root_ = root;
  first_ = root != nullptr;
  if (root) Push(root);
}

bool ZXMLTreeIterator::Next() {
  if (first_) {
    first_ = false;
    current_ = root_;
    return true;
  }
  while (Cursor* cursor = cursors_.First()) {
    ZXMLNode* node = cursor->first ? cursor->parent->GetFirstChild() : cursor->child->GetNext();
    cursor->first = false;
    if (!node) {
      cursors_.RemoveFirst();
      continue;
    }
    cursor->child = node;
    current_ = node;
    // A node with attributes gets a cursor as well: children the caller adds to it
    // before the next call are then walked.
    if (node->GetChildCount() > 0 || node->GetAttributeCount() > 0) Push(node);
    return true;
  }
  current_ = nullptr;
  return false;
}

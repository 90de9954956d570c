// ZXMLKeptElement.h
//
// The stored element of a settings object whose own store is not built yet: a load keeps
// a copy of the element as it was read, a save writes that copy back, so a state passes
// through unchanged instead of losing the object's settings.
//
//   ZXMLKeptElement kept;
//   kept.Store(context);                     // load: copy; save: the copy, or nothing
//
// Store allocates (the copy); set-up and state paths only.
#pragma once

#include <memory>

class ZXMLNode;
struct ZXMLStoreContext;

class ZXMLKeptElement {
public:
  ZXMLKeptElement();
  ~ZXMLKeptElement();
  ZXMLKeptElement(const ZXMLKeptElement&) = delete;
  ZXMLKeptElement& operator=(const ZXMLKeptElement&) = delete;

  // Loading replaces the copy with the context's element (attributes, children, value;
  // an empty element drops the copy); saving adds the copy's attributes and children to
  // the context's element.
  void Store(const ZXMLStoreContext& context);
  void Clear();
  bool IsEmpty() const { return !kept_; }

private:
  std::unique_ptr<ZXMLNode> kept_;
};

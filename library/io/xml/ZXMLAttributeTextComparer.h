// ZXMLAttributeTextComparer.h
//
// Orderings of XML nodes for ZXMLNodeList::Sort: the comparer interface and the one that
// orders nodes by the text of one attribute without regard to case and accents (a
// missing attribute reads as empty text and so sorts first).
//
//   ZXMLAttributeTextComparer byName("name");
//   folder.GetChildren().Sort(byName);      // what ZXMLNode::SortSubItems("name") does
//
// Comparing never changes the nodes (their lookup caches included). Thread-safe as far as
// the nodes compared are.
#pragma once

#include "library/core/string/ZHashedString.h"

#include <cstdint>

class ZXMLNode;

class ZXMLNodeComparer {
public:
  virtual ~ZXMLNodeComparer() = default;
  // Negative, 0 or positive as a sorts before, with or after b.
  virtual int32_t Compare(const ZXMLNode& a, const ZXMLNode& b) const = 0;
};

class ZXMLAttributeTextComparer final : public ZXMLNodeComparer {
public:
  explicit ZXMLAttributeTextComparer(const ZHashedString& attribute) : attribute_(attribute) {}
  int32_t Compare(const ZXMLNode& a, const ZXMLNode& b) const override;

private:
  ZHashedString attribute_;
};

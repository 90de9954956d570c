// ZXMLNamePrefixIterator.h
//
// Steps through the children whose name begins with a prefix (compared without case and
// accents over the prefix's length), in child order:
//
//   ZXMLNamePrefixIterator it;
//   it.Start(library, "resource");        // resource, resources, resource2; not res
//   while (it.Next()) Use(it.Current());
//
// The child last returned must stay linked until the next call. Not synchronised.
#pragma once

#include "library/core/string/ZString.h"

class ZXMLNode;

class ZXMLNamePrefixIterator {
public:
  void Start(const ZXMLNode* node, const ZString& prefix);
  bool Next();
  ZXMLNode* Current() const { return current_; }

private:
  ZXMLNode* current_ = nullptr;
  bool first_ = true;
  ZString prefix_;
};

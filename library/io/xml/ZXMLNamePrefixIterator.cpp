/*
 * Filters a node's children by name prefix: Start only sets the position, and Next does the
 * searching.
 */
#include "library/io/xml/ZXMLNamePrefixIterator.h"

#include "library/core/string/ZTextCompare.h"
#include "library/io/xml/ZXMLNode.h"

void ZXMLNamePrefixIterator::Start(const ZXMLNode* node, const ZString& prefix) {
  current_ = node ? node->GetFirstChild() : nullptr;
  first_ = true;
  prefix_ = prefix;
}

bool ZXMLNamePrefixIterator::Next() {
  // The first call must test the first child itself, so it does not step.
  if (!first_ && current_) current_ = current_->GetNext();
  first_ = false;
  while (current_ && CompareTextNoCase(current_->GetName(), 0, prefix_, 0, prefix_.Length()) != 0) {
    current_ = current_->GetNext();
  }
  return current_ != nullptr;
}

/*
 * Holds its own copy of an element between a load and a save; the two Merge calls run in opposite
 * directions.
 */
#include "library/io/xml/ZXMLKeptElement.h"

#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

ZXMLKeptElement::ZXMLKeptElement() = default;
ZXMLKeptElement::~ZXMLKeptElement() = default;

void ZXMLKeptElement::Store(const ZXMLStoreContext& context) {
  if (!context.node) return;
  if (context.IsSaving()) {
    if (kept_) context.node->Merge(*kept_);
    return;
  }
  if (context.node->GetAttributeCount() == 0 && context.node->GetChildCount() == 0) {
    kept_.reset();
    return;
  }
  // The copy is filled before it replaces kept_, so a Merge that throws leaves the earlier one in
  // place.
  auto copy = std::make_unique<ZXMLNode>(context.node->GetName());
  copy->Merge(*context.node);
  kept_ = std::move(copy);
}

void ZXMLKeptElement::Clear() { kept_.reset(); }

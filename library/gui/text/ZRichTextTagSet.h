// ZRichTextTagSet.h
//
// A tag set of rich-text mark-up: a named list of recorded elements that the document
// replays wherever the name is used as a tag ("<tagset name=\"name\"><l1><cred></tagset>"
// makes "<name>" large and red, and "</name>" undo both).
//
//   ZRichTextTagSet set;
//   set.Name = ZString("name");
//   set.Record(ZString("l1"), attributes, 0);
//
// Owns copies of the recorded attributes. GUI thread.
#pragma once

#include "library/core/string/ZString.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZRichTextTagSet {
public:
  struct Element {
    ZString Name;
    ZXMLAttributeList Attributes;
    uint8_t Closing = 0;
  };

  void Record(const ZString& name, const ZXMLAttributeList* attributes, uint8_t closing) {
    auto element = std::make_unique<Element>();
    element->Name = name;
    if (attributes) element->Attributes.Assign(*attributes);
    element->Closing = closing;
    Elements.push_back(std::move(element));
  }

  ZString Name;
  std::vector<std::unique_ptr<Element>> Elements;
  // Set while the set is being replayed: a set is not expanded inside itself.
  bool Expanding = false;
};

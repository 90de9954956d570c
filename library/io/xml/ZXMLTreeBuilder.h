// ZXMLTreeBuilder.h
//
// The parser that turns text XML into a ZXMLNode tree: the first start tag names the
// target node itself, every later one appends a pooled child to the current element;
// attributes are moved over in document order; text pieces join the current element's
// value, each later piece after one space (so text around child elements is gathered
// and its order against them is lost).
//
//   ZXMLNode root;
//   ZXMLTreeBuilder builder(root);
//   builder.Parse(tokenizer);              // root now holds the document element
//
// One thread; allocates nodes from the node pool.
#pragma once

#include "library/io/xml/ZXMLParser.h"

class ZXMLNode;

class ZXMLTreeBuilder : public ZXMLParser {
public:
  explicit ZXMLTreeBuilder(ZXMLNode& target) : target_(&target) {}

  // Opening: see above; false. Closing: the name must match the current element's
  // (A-Z case and accents ignored), else "Invalid file contents. Invalid closing element
  // name." (code 256); a closing with no element open is rejected the same way. True
  // when the target node itself closed.
  bool OnElement(ZString name, ZXMLAttributeList* attributes, uint8_t closing) override;
  // Trims blanks (codes 0 to 32); an empty text changes nothing. With no element open
  // throws "Text outside of any element. '{0}'" with the first 32 characters (code 0).
  bool OnText(ZString text) override;

  // True once the first start tag arrived.
  bool HasElement() const { return started_; }

private:
  ZXMLNode* target_;
  ZXMLNode* current_ = nullptr;
  bool started_ = false;
};

// ZXMLParser.h
//
// The text XML parser: recognises the markup of the framework's XML dialect (elements
// with attributes, text, comments, CDATA sections, declarations and the encoding
// declaration; attribute values between double or single quotes; the six entity
// references and numeric character references) in the pieces a ZTextTokenizer cuts, and reports elements and text through
// two virtual operations. ZXMLTreeBuilder is the subclass that builds a ZXMLNode tree.
//
//   class TagCounter : public ZXMLParser {
//   public:
//     int tags = 0;
//     bool OnElement(ZString, ZXMLAttributeList*, uint8_t closing) override {
//       tags += closing ? 0 : 1;
//       return false;                       // a real handler: true once its document closed
//     }
//     bool OnText(ZString) override { return false; }
//   };
//   ZTextReadContext reader(stream, FindCodec(ZString("utf-8")));
//   ZTextTokenizer tokenizer(&reader);
//   TagCounter counter;
//   counter.Parse(tokenizer);
//
// One parse runs on one thread; it allocates (texts, attribute records from the pool).
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZTextTokenizer;
class ZXMLAttributeList;

class ZXMLParser {
public:
  // Deepest element nesting a document may have (the document element is level 1).
  static constexpr int32_t kMaxDepth = 1000;

  ZXMLParser() = default;
  ZXMLParser(const ZXMLParser&) = delete;
  ZXMLParser& operator=(const ZXMLParser&) = delete;
  virtual ~ZXMLParser();

  // An opening (closing 0, with the tag's attributes in document order) or a closing
  // (closing 1) tag. The callee takes the records it wants by unlinking them; the parser
  // releases the rest. True when the document has ended (its element closed).
  virtual bool OnElement(ZString name, ZXMLAttributeList* attributes, uint8_t closing) = 0;
  // A piece of text: blanks collapsed to single spaces and entity references decoded,
  // or the content of a CDATA section. True ends the parse as the end of input does.
  virtual bool OnText(ZString text) = 0;

  // Sets the tokenizer's character classes and reads one document: up to the end of its
  // first element, or up to the end of input when OnText ends it or no element was
  // opened. True when the document element closed or the input held markup; false when
  // the input ended before any markup. Malformed markup, nesting deeper than kMaxDepth
  // and input that ends inside an element throw "Invalid file contents. ..." (code 256);
  // an encoding declaration naming no known codec throws FindCodec's error. Handler
  // exceptions pass through.
  bool Parse(ZTextTokenizer& tokenizer);
};

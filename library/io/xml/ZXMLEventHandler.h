// ZXMLEventHandler.h
//
// What the event-mode XML reader (ZXMLEventParser) reports to: one element event per tag
// and one text event per piece of character data, in document order. Tags need not be
// balanced; the handler gives them their meaning.
//
//   class Counter : public ZXMLEventHandler {
//     int32_t OnElement(const ZString&, ZXMLAttributeList*, uint8_t closing) override {
//       tags += closing ? 0 : 1;
//       return 0;                    // non-zero stops the reader
//     }
//     void OnText(const ZString&) override {}
//     int tags = 0;
//   };
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZXMLAttributeList;

class ZXMLEventHandler {
public:
  virtual ~ZXMLEventHandler() = default;
  // A tag: closing set for "</name>" and for the self-closing "<name ... />", which is one
  // closing event that carries the attributes. The list is the reader's (empty for
  // "</name>"); the handler may unlink records it keeps. Non-zero stops the reader.
  virtual int32_t OnElement(const ZString& name, ZXMLAttributeList* attributes, uint8_t closing) = 0;
  // A piece of character data, never empty: entity references decoded, blanks and line
  // feeds kept (a CDATA section without its leading and trailing blanks).
  virtual void OnText(const ZString& text) = 0;
};

/*
 * Absent attributes fall back to an empty text here, so the comparison itself needs no special
 * case for them.
 */
#include "library/io/xml/ZXMLAttributeTextComparer.h"

#include "library/core/string/ZTextCompare.h"
#include "library/io/xml/ZXMLNode.h"

int32_t ZXMLAttributeTextComparer::Compare(const ZXMLNode& a, const ZXMLNode& b) const {
  ZString textA;
  ZString textB;
  a.GetAttributeString(textA, attribute_, ZString());
  b.GetAttributeString(textB, attribute_, ZString());
  return CompareTextNoCase(textA, textB);
}

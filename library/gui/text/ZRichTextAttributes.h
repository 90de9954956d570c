// ZRichTextAttributes.h
//
// How the rich-text elements read their mark-up attributes: names compared without case
// (and accents), numbers as signed decimals read up to the first other character (held at
// the int32 range), hexadecimal bytes, and the alignment words.
//
//   for (ZXMLAttribute* a = list.First(); a; a = a->next)
//     if (ZRichTextAttributes::Is(*a, "padding")) padding = ZRichTextAttributes::Int(*a);
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

struct ZXMLAttribute;

class ZRichTextAttributes {
public:
  static bool Is(const ZXMLAttribute& attribute, const char* name);
  static ZString Text(const ZXMLAttribute& attribute);
  // An optional "-", then decimal digits; 0 when there are none.
  static int32_t Int(const ZXMLAttribute& attribute);
  static int32_t Int(const ZString& text);
  // Int held to the int16 range.
  static int16_t Int16(const ZXMLAttribute& attribute);
  // Hexadecimal digits (an optional leading "-" passed over) accumulated in 8 bits: "50" is
  // 80, "FF" 255.
  static uint8_t Hex8(const ZXMLAttribute& attribute);
  // "Left"/"Top" 0, "Center" 1, "Right"/"Bottom" 2; anything else 1.
  static int32_t Align(const ZXMLAttribute& attribute);
  static int32_t VAlign(const ZXMLAttribute& attribute);
};

// ZTemplateValues.h
//
// The text forms of the skinned controls' template attributes: integer pairs ("120,40" or
// "120;40"), colours (RRGGBB, or RRGGBBAA when exactly eight characters), integers, alphas
// (the low 8 bits), numbers, the two flag forms and picture names, plus the disabled-alpha
// rule every template shares. Texts that do not fit a form read as far as they fit.
//
//   ZPoint size = ZTemplateValues::GetRequiredPair(element, "size");
//   uint8_t alpha = ZTemplateValues::GetAlpha(element, "bitmapalpha", 255);
//   a = ZTemplateValues::ScaleAlpha(a, disabledAlpha);     // ((a + 1) * b) >> 8
//
// Plain functions; the element's attribute cache is used, so not for shared nodes.
#pragma once

#include "library/gui/graphics/ZPoint.h"
#include "library/gui/pictures/ZPicture.h"
#include "library/core/string/ZColor.h"
#include "library/core/string/ZHashedString.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZColorAdjustSettings;
class ZImageSet;
class ZXMLNode;

class ZTemplateValues {
public:
  // The pair of a text: "{0},{1}", else "{0};{1}" over the same members (a member the
  // scans never reach stays 0).
  static ZPoint ParsePair(const ZString& text);
  // The attribute's pair, or the fallback when it is missing.
  static ZPoint GetPair(ZXMLNode& node, const ZHashedString& name, ZPoint fallback);
  // Throws "Could not find required attribute ({0})." when it is missing.
  static ZPoint GetRequiredPair(ZXMLNode& node, const ZHashedString& name);
  static bool HasAttribute(ZXMLNode& node, const ZHashedString& name);
  // The attribute's text form; empty when missing.
  static ZString GetText(ZXMLNode& node, const ZHashedString& name);
  static ZColor GetColor(ZXMLNode& node, const ZHashedString& name, ZColor fallback);
  static int32_t GetInt(ZXMLNode& node, const ZHashedString& name, int32_t fallback);
  static uint8_t GetAlpha(ZXMLNode& node, const ZHashedString& name, uint8_t fallback) {
    return uint8_t(GetInt(node, name, fallback));
  }
  static double GetDouble(ZXMLNode& node, const ZHashedString& name, double fallback);
  // Numeric flag kept in 8 bits: true when the low byte of the integer is not 0.
  static bool GetFlag(ZXMLNode& node, const ZHashedString& name, bool fallback) {
    return uint8_t(GetInt(node, name, fallback ? 1 : 0)) != 0;
  }
  // Text flag: a text not empty whose first character is not the digit zero.
  static bool GetTextFlag(ZXMLNode& node, const ZHashedString& name);
  // An optional minus sign and the decimal digits up to the first other character (0
  // without digits).
  static int32_t ParseLeadingInt(const ZString& text);
  // The pair as a message argument: "400,1250".
  static ZString PairText(ZPoint pair);
  // The picture named by the attribute and its size variants from the picture source,
  // recoloured by the settings (null: none), added to the set; an empty or unknown name
  // adds nothing.
  static void LoadPictures(ZImageSet& set, ZXMLNode& node, const ZHashedString& name, ZPictureMap* pictures,
                           const ZColorAdjustSettings* adjustment);
  // The recolouring settings of a node's own attributes.
  static void LoadColorize(ZColorAdjustSettings& settings, ZXMLNode& node);
  // The largest picture's size (the set's last variant); (0, 0) for an empty set.
  static ZPoint LargestSize(ZImageSet& set);
  // The disabled-alpha rule: ((a + 1) * b) >> 8.
  static uint8_t ScaleAlpha(uint32_t a, uint32_t b) { return uint8_t(((a + 1) * b) >> 8); }
  // Round to nearest, halves to the even neighbour (the templates' lengths), held to the
  // int32 range.
  static int32_t Round(double x);
  // A sum of template lengths held to the int32 range (description texts may give any).
  static int32_t Clamp32(int64_t x) {
    return int32_t(x < -2147483647 - 1 ? -2147483647 - 1 : x > 2147483647 ? 2147483647 : x);
  }
};

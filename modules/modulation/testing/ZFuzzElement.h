// ZFuzzElement.h
//
// Turns fuzz bytes into a settings element for the modules' store fuzz targets. The bytes
// are entries: a key byte (an index into the target's key table), a kind byte, then the
// value: kind & 3 == 0 a double (8 bytes), 1 an int32 (4 bytes), otherwise a text of
// kind >> 3 bytes (each byte one UTF-16 unit). With kind bit 2 the entry becomes a child
// element of that name holding the value as its "value" attribute. A truncated last
// value ends the element (texts are cut to the bytes left).
//
//   ZXMLNode node(ZString("PluginSettings"));
//   ZFuzzElement::Fill(node, kKeys, kKeyCount, data + 4, size - 4);
#pragma once

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

struct ZFuzzElement {
  static void Fill(ZXMLNode& node, const char* const* keys, size_t keyCount, const uint8_t* data, size_t size) {
    const uint8_t* at = data;
    const uint8_t* const end = data + size;
    while (end - at >= 2 && keyCount > 0) {
      const char* key = keys[at[0] % keyCount];
      const uint8_t kind = at[1];
      at += 2;
      ZVariant value;
      const size_t left = size_t(end - at);
      if ((kind & 3) == 0 && left >= sizeof(double)) {
        double x;
        std::memcpy(&x, at, sizeof x);
        value.SetDouble(x);
        at += sizeof x;
      } else if ((kind & 3) == 1 && left >= sizeof(int32_t)) {
        int32_t x;
        std::memcpy(&x, at, sizeof x);
        value.SetInt32(x);
        at += sizeof x;
      } else {
        const size_t length = std::min<size_t>(kind >> 3, left);
        const std::u16string units(at, at + length);
        value = ZVariant::FromString(ZString(units.data(), int32_t(length)));
        at += length;
      }
      if ((kind & 4) == 0) {
        node.SetAttribute(ZHashedString(key), value);
        continue;
      }
      auto* child = new ZXMLNode(ZString(key));
      child->SetAttribute(ZHashedString("value"), value);
      node.AppendChild(child);
    }
  }
};

// ZProductDefinition.h
//
// The product's embedded definition: product/definition/Sorvelin.xml, compiled by the
// build into zlib-compressed ZBX inside the library. The product constructor loads it into
// its definition object; the publisher's addresses ("www", "wwwhelp", "email") live only in
// it and are read from it wherever else they are needed.
//
//   ZPluginDefinition definition;
//   ZProductDefinition::Load(definition);            // the `plugin` tree with 83 controls
//   ZString site = ZProductDefinition::Setting("www");
//
// Load: one thread per definition object. Setting: any thread (the tree is read once).
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZXMLNode;

class ZProductDefinition {
public:
  // The compressed block (made by the build step).
  static const uint8_t* const kData;
  static const int32_t kSize;

  // Loads the embedded definition into the node (a ZPluginDefinition): a failure throws
  // and leaves the node as it was.
  static void Load(ZXMLNode& node);
  // A root attribute of the embedded definition as text; empty when missing.
  static ZString Setting(const char* key);
};

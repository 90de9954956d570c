// ZPresetImport.h
//
// Bringing an exported preset folder file ("zpresets": a tree in any form the loader
// reads) into a folder of the preset tree: its top element's children are added next to
// the folder's own (presets of the same names kept twice, folders of the same name
// merged) or replace them; text given for the information goes before each imported
// preset's "info".
//
//   ZXMLNode loaded;
//   loaded.LoadFromFile(path);
//   int32_t n = ZPresetImport::Import(*folder, loaded, false, ZString("Author: X"));
//
// GUI thread. Loading reads outside data (bounded by the loader); a folder without
// "Name" in the file throws.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZXMLNode;

class ZPresetImport {
public:
  // The number of presets added, or with `replace` the presets below the folder after it
  // was emptied and filled.
  static int32_t Import(ZXMLNode& folder, ZXMLNode& loaded, bool replace, const ZString& information);
  // Every preset below the tree gets `text` + its old "info", trimmed; nothing for an
  // empty text.
  static void PrefixInformation(ZXMLNode& tree, const ZString& text);
};

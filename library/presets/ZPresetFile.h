// ZPresetFile.h
//
// The tree of a ".presets" file: "Directory" folders ("Name") and "preset" elements nested
// to any depth. A named preset is kept compressed: attributes "name", "info" (when not
// empty), "compressed", "Favourite" and "ExchangeIndex" (when present before) and, as its
// value, the deflated binary form of the whole plain element. These routines normalise a
// tree before it is written and take a preset's settings back out of it.
//
//   ZPresetFile::CompressPresets(root);            // before every write-back
//   ZXMLNode content;
//   ZPresetFile::GetPresetContent(*preset, content);
//   ZPresetFile::ApplySharedAttributes(*preset, content);
//
// A tree is used by one thread at a time (the GUI thread). Decoding reads outside data:
// damaged values throw ZException, inflation and nesting are bounded by the loader.
#pragma once

#include <cstdint>

class ZXMLNode;

class ZPresetFile {
public:
  // Normalises the tree: the top-level "ONLINE EXCHANGE" folder is made flat (its
  // sub-folders dissolved into it, counted once), empty nameless presets are removed and
  // every plain named preset is compressed (one count each). A nameless preset that holds
  // anything ends the pass at once with 0; what was converted stays converted.
  static int32_t CompressPresets(ZXMLNode& root);

  // Whether the element is a preset in its compressed form ("compressed" is present).
  static bool IsCompressed(ZXMLNode& preset);
  // The preset's settings: the decoded content of a compressed preset, else a deep copy
  // of the element. A damaged value throws; `out` is then unchanged.
  static void GetPresetContent(ZXMLNode& preset, ZXMLNode& out);
  // "SharedAttribute0", "SharedAttribute1", ... (at most 100, without gaps) from the
  // preset, else from its folder, onto the content; the first number neither has ends it.
  static void ApplySharedAttributes(ZXMLNode& preset, ZXMLNode& content);

  // The element's topmost ancestor (the element itself without a parent).
  static ZXMLNode& Topmost(ZXMLNode& node);
  // Sets or clears the preset-document mark on the topmost ancestor.
  static void SetDocumentMark(ZXMLNode& node, bool on);
};

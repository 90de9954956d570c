// ZPresetNavigation.h
//
// The order in which Previous, Next and Random step through a preset tree, and the path
// that names a preset in it. The list holds a folder's "preset" children in document
// order, then its "Directory" children sorted by "Name" (without case and accents,
// stable), each expanded the same way; at the top level the folders "Randomizer" and
// "Randomizer Multi" are left out. A named preset's path is its folders' names and its
// own joined with "~" ("Bass~Deep~Sub"); a nameless one is "~" and its list index.
//
//   std::vector<ZXMLNode*> list;
//   ZPresetNavigation::CollectPresets(root, list, true);
//   int32_t at = ZPresetNavigation::FindPresetIndex(root, list, current.path);
//
// Pointers into the tree: valid until the tree changes. GUI thread.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>
#include <vector>

class ZXMLNode;

class ZPresetNavigation {
public:
  static void CollectPresets(ZXMLNode& folder, std::vector<ZXMLNode*>& list, bool topLevel);
  // The list index of the preset the path names, or -1 (empty path, missing folder or
  // preset, "~" index outside the list).
  static int32_t FindPresetIndex(ZXMLNode& root, const std::vector<ZXMLNode*>& list, const ZString& path);
  static ZString MakePresetPath(ZXMLNode& preset, const std::vector<ZXMLNode*>& list);
  // Whether the folder name is one of the random generator's ("Randomizer",
  // "Randomizer Multi"; case and accents ignored).
  static bool IsRandomizerFolder(const ZString& name);
};

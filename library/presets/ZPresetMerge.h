// ZPresetMerge.h
//
// Bringing presets into a tree from elsewhere (a restored backup, an imported folder
// file) and the small tree operations the preset windows share. A preset's key is its
// "name", or for a nameless one its compressed value's text or its attributes. Folders
// of the same "Name" are merged; a folder the destination lacks is copied whole.
//
//   // restore: replace presets of the same name, mark what came in with 0
//   int32_t n = ZPresetMerge::MergePresets(root, backup, 0, ZPresetMerge::kReplace);
//
// GUI thread. Keys and missing folder names throw ZException; a merge that throws keeps
// the changes made so far.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZXMLNode;
class ZXMLNodeList;

class ZPresetMerge {
public:
  enum Mode : int32_t { kSkipExisting = 0, kReplace = 1, kAddAll = 2 };

  // "name" when present, else GetPresetContentKey.
  static ZString GetPresetKey(ZXMLNode& preset);
  // Throws "Cannot merge presets without names." for an element with children; else the
  // text of a non-empty compressed value, or "name=value;" for every attribute but
  // "ExchangeIndex".
  static ZString GetPresetContentKey(ZXMLNode& preset);
  // The number of presets added or replaced. With an exchange index of 0 or more every
  // preset added or replaced carries it as "ExchangeIndex" (its text on the presets of a
  // folder copied whole).
  static int32_t MergePresets(ZXMLNode& destination, ZXMLNode& source, int32_t exchangeIndex, int32_t mode);
  // Sets "ExchangeIndex" to the text `value` on every preset below the folder that has
  // none (every one with force); the count set.
  static int32_t MarkExchangePresets(ZXMLNode& folder, bool force, const ZString& value);
  // Moves the child at `from` before the child now at `to` (first at 0 or less, last
  // from count - 1 on); nothing for equal positions or fewer than two children.
  static void MoveSubItem(ZXMLNodeList& children, int32_t from, int32_t to);
  // The folder's "Name" after those of its ancestors below the root, joined with "~".
  static ZString GetFolderPath(ZXMLNode& folder);
};

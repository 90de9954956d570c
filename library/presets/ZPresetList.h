// ZPresetList.h
//
// What the preset window lists: the rows of one folder (or of a folder with all its
// sub-folders, for a search or with Auto-open), filtered by the favourites switch and the
// search, with equal names in one pass made unique in the tree ("Pad", "Pad A", ...), the
// rows' name contents and the folder labels with their preset counts.
//
//   ZPresetList::Options options{named, autoOpen, favouritesOnly, sorted, &query};
//   std::vector<ZPresetList::Row> rows;
//   int32_t renamed = ZPresetList::AddPresetRows(*folder, listAll, options, owner, window, rows);
//   if (renamed) manager.SavePresetsFile();
//
// GUI thread. Rows point into the manager's tree: valid until the tree changes.
#pragma once

#include "library/core/string/ZString.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>
#include <vector>

class ZControl;
class ZPresetObject;
class ZSearchFilter;
class ZXMLNode;

class ZPresetList {
public:
  static constexpr int32_t kMaxRenames = 100;
  static constexpr int32_t kFavouriteIcon = 109;

  struct Options {
    bool namedPresets = true;
    bool autoOpen = false;
    bool favouritesOnly = false;
    bool sorted = false;
    // The search in force, or null.
    const ZSearchFilter* query = nullptr;
  };
  struct Row {
    ZXMLNode* preset;
    ZContentRef content;
  };

  // Appends the rows of the folder's "preset" children, or of every preset below it with
  // `allDescendants`; returns the number of presets renamed to keep the names of this
  // pass unique (never with Auto-open). A preset the owner cannot name gets no row; a
  // damaged compressed preset is named by its plain "name" ("Unnamed preset").
  static int32_t AddPresetRows(ZXMLNode& folder, bool allDescendants, const Options& options, ZPresetObject* owner,
                               ZControl* parent, std::vector<Row>& rows);
  // Stable, by the rows' texts without case and accents.
  static void SortRows(std::vector<Row>& rows);
  // The next candidate of a colliding name: "" gives "X", a last letter A..Y the next
  // letter, anything else gets " A".
  static ZString NextName(const ZString& name);

  // The search field's text as a query (blanks become "&"); false, with the query empty,
  // when the text is empty and no search is in force.
  static bool ParseSearch(const ZString& text, ZSearchFilter& query);
  // The first preset in depth-first order has a "name".
  static bool HasNamedPresets(ZXMLNode& root);
  // "Directory" elements at any depth.
  static int32_t CountFolders(ZXMLNode& root);
  // Presets below the folder, and of those the ones whose name + " " + info match.
  static void CountPresets(ZXMLNode& folder, const ZSearchFilter* query, int32_t& total, int32_t& matching);
  // The folder label's mark-up: "<p singleline=1>Name <alpha value=120><i>(m of n)" with a
  // query, "(n)" without; the root is "Root" and leaves out its top-level "Randomizer"
  // and "Randomizer Multi" folders. The name is escaped for the mark-up.
  static ZString FolderLabelMarkup(ZXMLNode& folder, const ZString& name, const ZSearchFilter* query);
};

/*
 * Turns a preset tree into what a window shows: rows for presets, and folder labels with counts.
 * AddPresetRows walks the tree, filters each preset, settles its name, asks the owner for the row
 * content through NameRow, and sorts last. Renames are written into the tree itself, so filling a
 * list can change data the caller then has to save; the returned count tells it so. Searches go
 * through a ZSearchFilter that ParseSearch prepares and that both rows and labels use.
 */
#include "library/presets/ZPresetList.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZKey.h"
#include "library/core/string/ZSearchFilter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/ui/ZContent.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLEntityTable.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/ZPresetFile.h"

#include <algorithm>
#include <set>

namespace {

// Makes the set of used names treat "Pad" and "pad" as one name, so they collide.
struct NoCaseLess {
  bool operator()(const ZString& a, const ZString& b) const { return CompareTextNoCase(a, b) < 0; }
};

bool IsPreset(const ZXMLNode& node) { return ZXMLNode::SameName(node.GetName(), ZString("preset")); }

ZString Attribute(ZXMLNode& node, const ZHashedString& key) {
  ZString text;
  node.GetAttributeString(text, key, ZString());
  return text;
}

// The node after `node` in pre-order below `top`.
ZXMLNode* NextBelow(ZXMLNode* node, const ZXMLNode* top) {
  if (node->GetFirstChild()) return node->GetFirstChild();
  // Without a child the walk climbs until an ancestor has a next sibling. Stopping at `top` keeps
  // it from running into the siblings of the folder being listed.
  while (node && node != top) {
    if (node->GetNext()) return node->GetNext();
    node = node->GetParent();
  }
  return nullptr;
}

bool NameRow(ZXMLNode& preset, ZPresetObject* owner, ZControl* parent, ZContentRef& content) {
  if (!owner) return false;
  if (owner->NeedsDecodedPreset() && ZPresetFile::IsCompressed(preset)) {
    // Decoding goes into a local node, so the preset in the tree stays compressed.
    ZXMLNode decoded;
    try {
      ZPresetFile::GetPresetContent(preset, decoded);
    } catch (const ZException&) {
      // A damaged preset still gets its row; loading it reports the failure.
      const ZString name = Attribute(preset, ZKey("name"));
      content.FromText(name.IsEmpty() ? ZString("Unnamed preset") : name, ZContentRef::kSingleLine | ZContentRef::kVCenter);
      return true;
    }
    return owner->GetPresetName(decoded, content, parent);
  }
  return owner->GetPresetName(preset, content, parent);
}

} // namespace

ZString ZPresetList::NextName(const ZString& name) {
  if (name.IsEmpty()) return ZString("X");
  const char16_t last = name[name.Length() - 1];
  ZString next = name;
  // "FM" gives "FN" and "Pad A" gives "Pad B". Z and lower-case letters have no successor here, so
  // "Mix Z" gives "Mix Z A".
  if (last >= u'A' && last <= u'Y') {
    next = name.Mid(0, name.Length() - 1);
    const char16_t letter = char16_t(last + 1);
    next.Append(ZString(&letter, 1));
  } else {
    next.Append(ZString(" A"));
  }
  return next;
}

int32_t ZPresetList::AddPresetRows(ZXMLNode& folder, bool allDescendants, const Options& options, ZPresetObject* owner,
                                   ZControl* parent, std::vector<Row>& rows) {
  std::set<ZString, NoCaseLess> names;
  int32_t changed = 0;
  ZXMLNode* e = folder.GetFirstChild();
  while (e) {
    ZXMLNode& preset = *e;
    // The step to the next node comes before the filters, because each `continue` below would
    // otherwise stay on the same preset forever.
    e = allDescendants ? NextBelow(e, &folder) : e->GetNext();
    if (!IsPreset(preset)) continue;
    if (options.favouritesOnly && !preset.HasAttribute(ZKey("Favourite"))) continue;
    if (options.namedPresets) {
      ZString name = Attribute(preset, ZKey("name"));
      if (options.query) {
        ZString text = name;
        text.Append(ZString(" "));
        text.Append(Attribute(preset, ZKey("info")));
        // A preset the search rejects never enters `names`, so it does not force a rename on a
        // listed one.
        if (!options.query->Matches(text)) continue;
      }
      if (!options.autoOpen) {
        int32_t renames = 0;
        // For "Pad", "Pad", "pad" the second becomes "Pad A"; the third tries "pad A", which is
        // taken when case is ignored, and ends as "pad B". After kMaxRenames steps the last
        // candidate is used even if it is taken.
        while (names.count(name) && renames < kMaxRenames) {
          name = NextName(name);
          ++renames;
        }
        if (renames > 0) {
          preset.SetAttribute(ZKey("name"), ZVariant::FromString(name));
          // Counts presets, not steps: two steps for one preset still add one.
          ++changed;
        }
        names.insert(name);
      }
    }
    ZContentRef content;
    if (!NameRow(preset, owner, parent, content)) continue;
    if (content.IsNull()) content.FromText(ZString(), ZContentRef::kSingleLine);
    if (options.namedPresets && preset.HasAttribute(ZKey("Favourite"))) content.MakePrivate()->SetIcon(kFavouriteIcon);
    rows.push_back(Row{&preset, content});
  }
  // Sorting comes after naming, so the preset that keeps a contested name is the first in tree
  // order. It covers the whole vector, including rows that were there before the call.
  if (options.sorted) SortRows(rows);
  return changed;
}

void ZPresetList::SortRows(std::vector<Row>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return CompareTextNoCase(a.content.GetText(), b.content.GetText()) < 0;
  });
}

bool ZPresetList::ParseSearch(const ZString& text, ZSearchFilter& query) {
  query.Clear();
  if (text.IsEmpty()) return false;
  ZString terms = text;
  terms.SubstituteChar(u' ', u'&');
  query.Parse(terms);
  return true;
}

bool ZPresetList::HasNamedPresets(ZXMLNode& root) {
  // The first preset found decides the answer; later ones are not looked at.
  for (ZXMLNode* e = root.GetFirstChild(); e; e = NextBelow(e, &root))
    if (IsPreset(*e)) return e->HasAttribute(ZKey("name"));
  return false;
}

int32_t ZPresetList::CountFolders(ZXMLNode& root) { return root.CountSubItemsDeep(ZString("Directory")); }

void ZPresetList::CountPresets(ZXMLNode& folder, const ZSearchFilter* query, int32_t& total, int32_t& matching) {
  total = folder.CountSubItemsDeep(ZString("preset"));
  matching = query ? folder.CountMatchingSubItems(ZString("preset"), ZKey("name"), ZKey("info"), *query) : total;
}

ZString ZPresetList::FolderLabelMarkup(ZXMLNode& folder, const ZString& name, const ZSearchFilter* query) {
  const bool root = folder.GetParent() == nullptr;
  int32_t total = 0, matching = 0;
  CountPresets(folder, query, total, matching);
  // With 16 presets in the tree, one of them in each hidden folder, the root shows 14. Both counts
  // are reduced, so "m of n" stays consistent under a search.
  if (root) {
    for (const char* hidden : {"Randomizer", "Randomizer Multi"}) {
      ZXMLNode* f = folder.FindSubItemByAttribute(ZString("Directory"), ZString("Name"), ZVariant::FromString(ZString(hidden)));
      if (!f) continue;
      int32_t t = 0, m = 0;
      CountPresets(*f, query, t, m);
      total -= t;
      matching -= m;
    }
  }
  const ZString shown = EncodeXMLEntities(root ? ZString("Root") : name);
  if (query)
    return Format(ZString("<p singleline=1>{0} <alpha value=120><i>({1} of {2})"))
        .Arg(shown)
        .Arg(ZString::Int(matching))
        .Arg(ZString::Int(total))
        .GetResult();
  return Format(ZString("<p singleline=1>{0} <alpha value=120><i>({1})")).Arg(shown).Arg(ZString::Int(total)).GetResult();
}

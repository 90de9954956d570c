/*
 * Flattens a preset tree into the stepping order and converts between a preset and its path. The
 * list built by CollectPresets is the reference for the other two: an index path such as "~1" has
 * a meaning only with the list it was made from, and a preset found by name still has to be in
 * that list. The list must therefore come from the same, unchanged tree.
 */
#include "library/presets/ZPresetNavigation.h"

#include "library/core/string/ZKey.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/ZPresetMerge.h"

#include <algorithm>

namespace {

ZString FolderName(ZXMLNode& folder) {
  ZString name;
  folder.GetAttributeString(name, ZKey("Name"), ZString());
  return name;
}

} // namespace

bool ZPresetNavigation::IsRandomizerFolder(const ZString& name) {
  return CompareTextNoCase(name, ZString("Randomizer")) == 0 || CompareTextNoCase(name, ZString("Randomizer Multi")) == 0;
}

// Appends to the list without clearing it, so the recursion can fill one list; a caller wanting a
// fresh one passes it empty.
void ZPresetNavigation::CollectPresets(ZXMLNode& folder, std::vector<ZXMLNode*>& list, bool topLevel) {
  ZXMLNode* randomizer = nullptr;
  ZXMLNode* randomizerMulti = nullptr;
  if (topLevel) {
    // The reserved folders are looked up once and left out by pointer. In nested calls both
    // pointers stay null and exclude nothing, so a deeper "Randomizer" is expanded like other
    // folders.
    randomizer = folder.FindSubItemByAttribute(ZString("Directory"), ZString("Name"), ZVariant::FromString(ZString("Randomizer")));
    randomizerMulti =
        folder.FindSubItemByAttribute(ZString("Directory"), ZString("Name"), ZVariant::FromString(ZString("Randomizer Multi")));
  }
  std::vector<std::pair<ZString, ZXMLNode*>> folders;
  for (ZXMLNode* c = folder.GetFirstChild(); c; c = c->GetNext()) {
    if (ZXMLNode::SameName(c->GetName(), ZString("preset"))) {
      // Presets go into the list at once while folders wait for the sort, which puts presets first
      // even when a folder precedes them in the document.
      list.push_back(c);
    } else if (ZXMLNode::SameName(c->GetName(), ZString("Directory")) && c != randomizer && c != randomizerMulti) {
      folders.emplace_back(FolderName(*c), c);
    }
  }
  std::stable_sort(folders.begin(), folders.end(),
                   [](const auto& a, const auto& b) { return CompareTextNoCase(a.first, b.first) < 0; });
  for (auto& f : folders) CollectPresets(*f.second, list, false);
}

int32_t ZPresetNavigation::FindPresetIndex(ZXMLNode& root, const std::vector<ZXMLNode*>& list, const ZString& path) {
  if (path.IsEmpty()) return -1;
  if (path[0] == u'~') {
    int32_t i = 1;
    const bool negative = i < path.Length() && path[i] == u'-';
    if (negative) ++i;
    int64_t n = 0;
    for (; i < path.Length() && path[i] >= u'0' && path[i] <= u'9'; ++i) {
      n = n * 10 + (path[i] - u'0');
      // Checked after each digit: n is at most INT32_MAX before the next multiplication, so the
      // 64-bit value cannot overflow however long the number is.
      if (n > INT32_MAX) return -1;
    }
    if (negative) n = -n;
    return n >= 0 && n < int64_t(list.size()) ? int32_t(n) : -1;
  }
  ZStringArray parts;
  path.Split(u'~', parts, ZString());
  if (parts.Count() == 0) return -1;
  ZXMLNode* folder = &root;
  // The last part is the preset's name: "Bass~Deep~Sub" walks through Bass and Deep, then looks
  // for Sub.
  for (int32_t i = 0; i + 1 < parts.Count(); ++i) {
    folder = folder->FindSubItemByAttribute(ZString("Directory"), ZString("Name"), ZVariant::FromString(parts[i]));
    if (!folder) return -1;
  }
  ZXMLNode* preset =
      folder->FindSubItemByAttribute(ZString("preset"), ZString("name"), ZVariant::FromString(parts[parts.Count() - 1]));
  if (!preset) return -1;
  // A preset in a folder left out of the list exists in the tree but gives -1 here.
  auto at = std::find(list.begin(), list.end(), preset);
  return at == list.end() ? -1 : int32_t(at - list.begin());
}

ZString ZPresetNavigation::MakePresetPath(ZXMLNode& preset, const std::vector<ZXMLNode*>& list) {
  if (preset.HasAttribute(ZKey("name"))) {
    ZString name;
    preset.GetAttributeString(name, ZKey("name"), ZString());
    ZXMLNode* folder = preset.GetParent();
    // A preset directly under the root has no folder part, so its path is the bare name.
    if (!folder || !folder->GetParent()) return name;
    ZString path = ZPresetMerge::GetFolderPath(*folder);
    path.Append(ZString("~"));
    path.Append(name);
    return path;
  }
  auto at = std::find(list.begin(), list.end(), &preset);
  ZString path("~");
  ZString number;
  // A preset outside the list becomes "~-1", which FindPresetIndex turns back into -1.
  number.SetInt(at == list.end() ? -1 : int32_t(at - list.begin()));
  path.Append(number);
  return path;
}

/*
 * Merges one preset tree into another and offers marking, reordering and path building on the same
 * nodes. A merge indexes the destination's presets by key, runs through the source's presets, then
 * pairs folders by "Name" and recurses into each pair, so a preset is matched only against presets
 * of the paired folder and not across the tree. Folders without a partner are copied whole, then
 * marked or counted. The counts of all levels add up to the result.
 */
#include "library/presets/ZPresetMerge.h"

#include "library/core/containers/ZStringHashMap.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZKey.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <vector>

namespace {

bool IsPreset(const ZXMLNode& node) { return ZXMLNode::SameName(node.GetName(), ZString("preset")); }
bool IsFolder(const ZXMLNode& node) { return ZXMLNode::SameName(node.GetName(), ZString("Directory")); }

void SetExchangeIndex(ZXMLNode& preset, int32_t index) {
  ZVariant value;
  value.SetInt32(index);
  preset.SetAttribute(ZKey("ExchangeIndex"), value);
}

ZString RequiredName(ZXMLNode& folder) { return folder.GetRequiredAttribute(ZKey("Name")).ToString(); }

// Later entries of one key replace earlier ones.
template <class T>
void SetLatest(ZStringHashMap<T>& map, const ZString& key, T* value) {
  map.Remove(key, true);
  map.Set(key, value);
}

} // namespace

ZString ZPresetMerge::GetPresetKey(ZXMLNode& preset) {
  // GetCachedAttribute answers what the HasAttribute just before it found, so no other lookup on
  // the node may come between the two.
  if (preset.HasAttribute(ZKey("name"))) return preset.GetCachedAttribute().ToString();
  return GetPresetContentKey(preset);
}

ZString ZPresetMerge::GetPresetContentKey(ZXMLNode& preset) {
  if (preset.GetChildCount() > 0) throw ZException(ZString("Cannot merge presets without names."));
  if (!preset.GetValue().IsEmpty() && preset.HasAttribute(ZKey("compressed")) &&
      preset.GetCachedAttribute().GetInt32() != 0)
    return preset.GetValue().ToString();
  ZString key;
  // Attributes enter the key in list order, so a=1;b=x; and b=x;a=1; are different keys.
  // "ExchangeIndex" is skipped because a merge writes it: with it, a marked preset would no longer
  // match its unmarked twin.
  for (ZXMLAttribute* a = preset.GetAttributes().First(); a; a = a->next) {
    const ZString name(a->name.key);
    if (ZXMLNode::SameName(name, ZString("ExchangeIndex"))) continue;
    key.Append(name);
    key.Append(ZString("="));
    key.Append(a->value.ToString());
    key.Append(ZString(";"));
  }
  return key;
}

int32_t ZPresetMerge::MergePresets(ZXMLNode& destination, ZXMLNode& source, int32_t exchangeIndex, int32_t mode) {
  int32_t count = 0;
  ZStringHashMap<ZXMLNode> presets;
  // A nameless destination preset with children throws here in every mode, before this level has
  // changed anything.
  for (ZXMLNode* c = destination.GetFirstChild(); c; c = c->GetNext())
    if (IsPreset(*c)) SetLatest(presets, GetPresetKey(*c), c);
  // The source's children as they stand: merging a tree into itself must not walk what it adds.
  std::vector<ZXMLNode*> sourcePresets, sourceFolders;
  for (ZXMLNode* c = source.GetFirstChild(); c; c = c->GetNext()) {
    if (IsPreset(*c)) sourcePresets.push_back(c);
    if (IsFolder(*c)) sourceFolders.push_back(c);
  }
  for (ZXMLNode* s : sourcePresets) {
    const ZString key = GetPresetKey(*s);
    // The index is not extended while presets are added, so two source presets sharing a new key
    // are both appended. The key is worked out even for kAddAll, which therefore still throws for
    // nameless presets with children.
    ZXMLNode* existing = mode == kAddAll ? nullptr : presets.Find(key);
    if (existing && mode == kSkipExisting) continue;
    if (existing) {
      if (s->HasAttribute(ZKey("compressed"))) {
        // Only the compressed value is taken over, so the destination's other attributes survive.
        // Its children go, or they would stand beside the new value as a second, outdated content.
        existing->DeleteChildren();
        ZVariant on;
        on.SetBool(true);
        existing->SetAttribute(ZKey("compressed"), on);
        existing->SetValue(s->GetValue());
      } else {
        existing->Assign(*s);
      }
      if (exchangeIndex >= 0) SetExchangeIndex(*existing, exchangeIndex);
    } else {
      ZXMLNode* added = ZXMLNode::NewPooled(s->GetName());
      destination.AppendChild(added);
      added->Assign(*s);
      if (exchangeIndex >= 0) SetExchangeIndex(*added, exchangeIndex);
    }
    ++count;
  }
  ZStringHashMap<ZXMLNode> folders;
  // This runs even when the source has no folders: a destination folder without "Name" throws
  // here, after the presets above were already merged.
  for (ZXMLNode* c = destination.GetFirstChild(); c; c = c->GetNext())
    if (IsFolder(*c)) SetLatest(folders, RequiredName(*c), c);
  for (ZXMLNode* f : sourceFolders) {
    const ZString name = RequiredName(*f);
    if (ZXMLNode* same = folders.Find(name)) {
      count += MergePresets(*same, *f, exchangeIndex, mode);
      continue;
    }
    ZXMLNode* added = ZXMLNode::NewPooled(f->GetName());
    destination.AppendChild(added);
    added->Assign(*f);
    if (exchangeIndex >= 0) {
      ZString text;
      text.SetInt(exchangeIndex);
      // Forced, because the copied presets may carry marks from the source, which have to give way
      // to this index.
      count += MarkExchangePresets(*added, true, text);
    } else {
      count += added->CountSubItemsDeep(ZString("preset"));
    }
  }
  return count;
}

int32_t ZPresetMerge::MarkExchangePresets(ZXMLNode& folder, bool force, const ZString& value) {
  int32_t count = 0;
  for (ZXMLNode* c = folder.GetFirstChild(); c; c = c->GetNext()) {
    if (IsPreset(*c) && (force || !c->HasAttribute(ZKey("ExchangeIndex")))) {
      c->SetAttribute(ZKey("ExchangeIndex"), ZVariant::FromString(value));
      ++count;
    }
  }
  for (ZXMLNode* c = folder.GetFirstChild(); c; c = c->GetNext())
    if (IsFolder(*c)) count += MarkExchangePresets(*c, force, value);
  return count;
}

void ZPresetMerge::MoveSubItem(ZXMLNodeList& children, int32_t from, int32_t to) {
  const int32_t count = children.Count();
  // `from` must be a valid index, while `to` may be anything, since it is clamped below.
  if (from == to || count < 2 || from < 0 || from >= count) return;
  ZXMLNode* moved = children.First();
  for (int32_t i = 0; i < from; ++i) moved = moved->GetNext();
  children.Remove(moved, true);
  // Re-inserted by moving the later children behind it: the list offers appending only.
  std::vector<ZXMLNode*> after;
  // The index counts with the child already taken out, so it is the child's final place. Moving 1
  // to 3 in a b c d e leaves a c d e; index 3 is e, which is taken off and put back last, giving a
  // c d b e. At count - 1 the walk runs off the end, `after` stays empty and the child lands last.
  int32_t position = to <= 0 ? 0 : to < count - 1 ? to : count - 1;
  ZXMLNode* c = children.First();
  for (int32_t i = 0; c && i < position; ++i) c = c->GetNext();
  for (; c; c = c->GetNext()) after.push_back(c);
  for (ZXMLNode* a : after) children.Remove(a, true);
  children.Append(moved);
  for (ZXMLNode* a : after) children.Append(a);
}

ZString ZPresetMerge::GetFolderPath(ZXMLNode& folder) {
  ZString path;
  folder.GetAttributeString(path, ZKey("Name"), ZString());
  // An ancestor without a parent is the root, whose name is left out. Names are put in front while
  // climbing: "Deep" becomes "Bass~Deep". For the root itself the loop does not run and its own
  // name is the result.
  for (ZXMLNode* a = folder.GetParent(); a && a->GetParent(); a = a->GetParent()) {
    ZString name;
    a->GetAttributeString(name, ZKey("Name"), ZString());
    name.Append(ZString("~"));
    name.Append(path);
    path = name;
  }
  return path;
}

// The definition-driven product's preset files, preset ids and A/B compare slots.

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/file/ZUserFolderPath.h"
#include "library/io/module/ZSystemFolderPath.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/ZReportSink.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/modulation/ZMultiParameter.h"

#include <algorithm>

namespace {

const char kInvalidName[] = "Invalid preset name.";

// Both slash kinds count on every platform, so a name refused on one is refused on all. A zero
// character counts too, because a C-string file call would end the path there.
bool HasSeparator(const ZString& text) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    char16_t c = text[i];
    if (c == u'/' || c == u'\\' || c == 0) return true;
  }
  return false;
}

// One path component that stays where it is put: no separators, "." or "..".
void CheckComponent(const ZString& part, bool mayBeEmpty) {
  if (part.IsEmpty()) {
    if (mayBeEmpty) return;
    throw ZException(ZString(kInvalidName));
  }
  if (HasSeparator(part) || part == ZString(".") || part == ZString("..")) throw ZException(ZString(kInvalidName));
}

// Turns the throwing check into a yes or no, for names found in files and folder listings, where a
// bad one is skipped instead of ending the whole operation.
bool IsValidComponent(const ZString& part, bool mayBeEmpty) {
  try {
    CheckComponent(part, mayBeEmpty);
    return true;
  } catch (const ZException&) {
    return false;
  }
}

// Gives -1 when there is no slash, so slash + 1 is then 0 and the file name taken from there is
// the whole text.
int32_t LastSlash(const ZString& path) {
  for (int32_t i = path.Length() - 1; i >= 0; --i) {
    if (path[i] == u'/' || path[i] == u'\\') return i;
  }
  return -1;
}

bool ContainsChar(const ZString& text, char16_t c) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (text[i] == c) return true;
  }
  return false;
}

// Root files first, then natural order.
int32_t ComparePresetPaths(const ZString& a, const ZString& b) {
  bool nestedA = LastSlash(a) >= 0, nestedB = LastSlash(b) >= 0;
  if (nestedA != nestedB) return nestedA ? 1 : -1;
  return CompareTextNatural(a, b);
}

// Saving and loading must both derive the sub-item name here, or a load would not find what the
// save wrote.
ZString ChildNameOf(const ZString& id) {
  ZString name = id;
  name.KeepAlphanumeric();
  return name;
}

ZString StringOf(const ZVariant& value) {
  ZString text;
  value.GetString(text);
  return text;
}

void Report(const ZString& text) {
  std::u16string wide;
  for (int32_t i = 0; i < text.Length(); ++i) wide.push_back(text[i]);
  ZReportSink::Send(wide);
}

}  // namespace

// Throws instead of handing out null, so the preset methods below use the reference without
// testing it.
ZPluginDefinition& ZAudioPlugin::PresetDefinition() {
  if (presetDefinition_ == nullptr) throw ZException(ZString("Internal preset system failure."));
  return *presetDefinition_;
}

// Reads each "presetid" element: its text lists 1-based control numbers, its optional "Modules"
// attribute lists module ids. Entry i of presetIds belongs to entry i - 1 of controlGroups and
// moduleLists, because index 0 stands for the whole plug-in and has no group.
void ZAudioPlugin::ReadPresetIds() {
  ZPluginDefinition& definition = PresetDefinition();
  ZXMLNode* root = definition.GetRoot();
  if (root == nullptr) return;
  int32_t controls = definition.GetUserControlCount();
  for (ZXMLNode* element = root->GetFirstChild(); element != nullptr; element = element->GetNext()) {
    if (!ZXMLNode::SameName(element->GetName(), ZString("presetid"))) continue;
    ZString id = StringOf(element->GetRequiredAttribute(ZString("name")));
    // The id names a folder ("@" + id) of the preset tree.
    CheckComponent(id, false);
    std::vector<int32_t> group;
    ZStringArray pieces;
    StringOf(element->GetValue()).Split(u',', pieces, ZString());
    for (ZString piece : pieces) {
      piece.TrimLeft();
      piece.TrimRight();
      if (piece.IsEmpty()) continue;
      int32_t i = 0;
      bool negative = piece[0] == u'-';
      if (negative) ++i;
      int64_t n = 0;
      // Stops at the first character that is no digit, so "12x" reads as 12 and "x" as 0, which
      // the range check refuses. The INT32_MAX bound ends a long row of digits well before the
      // 64-bit n could overflow.
      for (; i < piece.Length() && piece[i] >= u'0' && piece[i] <= u'9' && n < INT32_MAX; ++i) n = n * 10 + (piece[i] - u'0');
      if (negative) n = -n;
      // Numbers outside 1..publicmulti would address controls that do not exist.
      if (n < 1 || n > controls) throw ZException(ZString("Invalid user control number in preset ID."));
      // Written from 1, kept from 0: "5" is stored as 4.
      group.push_back(int32_t(n - 1));
    }
    std::vector<ZPluginDefinition::StoreEntry> modules;
    if (element->HasAttribute(ZString("Modules"))) {
      ZStringArray ids;
      // GetCachedAttribute takes no name: it hands over what the HasAttribute just before it
      // found. Keep the two calls together, with no other attribute lookup on the element in
      // between.
      StringOf(element->GetCachedAttribute()).Split(u',', ids, ZString());
      for (ZString moduleId : ids) {
        moduleId.TrimLeft();
        moduleId.TrimRight();
        modules.push_back({moduleId, definition.FindModule(moduleId), true});
      }
    }
    // The three lists grow together, after the checks above that throw, so a refused element
    // leaves no id without its group and modules.
    definition.AddPresetId(id);
    definition.controlGroups.push_back(std::move(group));
    definition.moduleLists.push_back(std::move(modules));
  }
}

// Builds base/company/product, plus "@id" for an id of its own. The global form only names the
// factory folder; the user form also creates its folder, so asking for a path can write to the
// disk.
ZString ZAudioPlugin::GetPresetDirectory(const ZString& id, bool global) {
  ZString company("VeltraneDigital");
  ZString product = GetPluginName();
  if (ZXMLNode* root = PresetDefinition().GetRoot()) {
    if (root->HasAttribute(ZString("company"))) company = StringOf(root->GetCachedAttribute());
    if (root->HasAttribute(ZString("name"))) product = StringOf(root->GetCachedAttribute());
  }
  ZString compact;
  for (int32_t i = 0; i < company.Length(); ++i) {
    // Drops blanks and control characters from the company only: "Two Words" becomes "TwoWords",
    // while the product keeps its spaces. The check comes after this, so a company made of blanks
    // alone is refused as empty.
    if (company[i] > 32) compact.Append(company.Mid(i, 1));
  }
  company = compact;
  CheckComponent(company, false);
  CheckComponent(product, false);
  ZString base = global ? ZFile::CombinePath(GetSystemFolderPath(kSystemFolderGlobalData), ZString("Presets"))
                        : GetUserFolderPath(ZUserFolder::kDocuments);
  ZString path = ZFile::CombinePath(ZFile::CombinePath(base, company), product);
  // Ids match whatever their case; the folder uses the definition's spelling.
  int32_t index = PresetDefinition().GetPresetIdIndex(id);
  if (index != 0) {
    const ZString& declared = PresetDefinition().presetIds[index];
    CheckComponent(declared, false);
    ZString folder("@");
    folder.Append(declared);
    path = ZFile::CombinePath(path, folder);
  }
  if (global) return path;
  // Factory presets are copied only while the user folder does not exist, so later calls do not
  // overwrite presets the user has changed. The inner call asks for the global path and returns
  // before this point, which ends the recursion.
  if (!ZFile::DirectoryExists(path)) {
    try {
      ZString factory = GetPresetDirectory(id, true);
      ZFile::CreatePath(factory);
      ZFile::CreatePath(path);
      ZFile::CopyFileOrDirectory(factory, path);
    } catch (const ZException& e) {
      // A failed factory copy is reported and not passed on; the user can still work with an empty
      // folder. The CreatePath below stands outside the try, so its exceptions do reach the
      // caller.
      Report(e.GetMessage());
    }
  }
  ZFile::CreatePath(path);
  return path;
}

// An empty folder means the top of the id's directory; an empty name is refused.
ZString ZAudioPlugin::GetPresetFilePath(const ZString& folder, const ZString& name, const ZString& id) {
  CheckComponent(folder, true);
  CheckComponent(name, false);
  ZString directory = GetPresetDirectory(id, false);
  ZString file = name;
  file.Append(ZString(".preset"));
  ZString path = ZFile::CombinePath(folder.IsEmpty() ? directory : ZFile::CombinePath(directory, folder), file);
  // The components are checked above; the prefix test keeps that promise whatever the
  // path joining does.
  ZString prefix = directory;
  prefix.Append(ZString("/"));
  // With the directory "/p" the prefix is "/p/": "/p/a.preset" passes, "/p2/a.preset" fails on the
  // slash, and "/p/" alone fails on its length because it names no file.
  if (path.Length() <= prefix.Length() || !(path.Mid(0, prefix.Length()) == prefix))
    throw ZException(ZString(kInvalidName));
  return path;
}

// The reference points into the slot active at the time of the call. After a ToggleSlot it still
// means the former slot, so fetch it again.
ZString& ZAudioPlugin::GetCurrentPresetName(const ZString& id) {
  ZPluginDefinition& definition = PresetDefinition();
  int32_t i = definition.GetPresetIdIndex(id);
  ZStringArray& names = definition.names[definition.activeSlot & 1];
  if (i >= names.Count()) throw ZException(ZString("Internal preset system failure."));
  return names[i];
}

ZString& ZAudioPlugin::GetCurrentPresetFolder(const ZString& id) {
  ZPluginDefinition& definition = PresetDefinition();
  int32_t i = definition.GetPresetIdIndex(id);
  ZStringArray& folders = definition.folders[definition.activeSlot & 1];
  if (i >= folders.Count()) throw ZException(ZString("Internal preset system failure."));
  return folders[i];
}

// Serves saving and loading alike; the context's flags carry the direction. Entries not meant for
// presets are skipped only under a root flagged as a preset tree, so other trees still get them.
void ZAudioPlugin::StoreSubObjects(const ZXMLStoreContext& context,
                                   std::vector<ZPluginDefinition::StoreEntry>& list) {
  // The tree's root is looked for only when there is something to store.
  if (list.empty()) return;
  bool presetTree = context.InPresetTree();
  for (auto& entry : list) {
    if ((!entry.inPresets && presetTree) || entry.object == nullptr) continue;
    // A load also goes through GetOrAddSubItem, so an object the tree lacks is handed a new
    // sub-item instead of being skipped.
    entry.object->Store(context.ForChild(context.node->GetOrAddSubItem(entry.name)));
  }
}

void ZAudioPlugin::SavePresetToNode(ZXMLNode& node, const ZString& id) {
  ZPluginDefinition& definition = PresetDefinition();
  int32_t index = definition.GetPresetIdIndex(id);
  auto writeControl = [&](int32_t c) {
    ZPresetControl* control = definition.GetUserControl(c);
    if (control == nullptr || !control->InPresets()) return;
    ZString key, value;
    // Attributes are named by the 1-based control number: control 0 is stored as "1".
    // LoadPresetFromNode builds the same key, so changing the order of the controls changes what
    // existing presets mean.
    key.FromInt64(c + 1);
    value.FromDouble(control->GetPresetPosition(), 10);
    node.SetAttribute(key, ZVariant::FromString(value));
  };
  ZXMLStoreContext context{ZXMLStoreContext::kSave, &node};
  // Index 1 uses group 0. A grouped id writes just its own controls and modules and returns; index
  // 0 writes them all and goes on to the names below.
  bool grouped = index >= 1 && size_t(index - 1) < definition.controlGroups.size();
  if (grouped) {
    for (int32_t c : definition.controlGroups[size_t(index - 1)]) writeControl(c);
    StoreSubObjects(context, definition.moduleLists[size_t(index - 1)]);
    return;
  }
  for (int32_t c = 0; c < definition.GetUserControlCount(); ++c) writeControl(c);
  StoreSubObjects(context, definition.storeList);
  // The whole-plug-in preset also notes which preset each id had selected in the active slot: the
  // folder as the sub-item's value, the name as its attribute.
  ZXMLNode* presets = node.GetOrAddSubItem(ZString("Presets"));
  uint8_t slot = definition.activeSlot & 1;
  for (int32_t i = 1; i < definition.presetIds.Count(); ++i) {
    ZXMLNode* child = presets->GetOrAddSubItem(ChildNameOf(definition.presetIds[i]));
    child->SetValue(ZVariant::FromString(definition.folders[slot][i]));
    child->SetAttribute(ZString("name"), ZVariant::FromString(definition.names[slot][i]));
  }
}

void ZAudioPlugin::LoadPresetFromNode(ZXMLNode& node, const ZString& id) {
  ZPluginDefinition& definition = PresetDefinition();
  int32_t index = definition.GetPresetIdIndex(id);
  // Must come before the first control changes, so that undo leads back to the state before the
  // load.
  UndoStoreSettings(false);
  uint8_t slot = definition.activeSlot & 1;
  auto readControl = [&](int32_t c) {
    ZPresetControl* control = definition.GetUserControl(c);
    if (control == nullptr || control->IsLocked() || !control->InPresets()) return;
    ZString key;
    key.FromInt64(c + 1);
    // A control the preset does not mention goes to its default instead of keeping its position,
    // so the result does not depend on what was loaded earlier. Stored positions are limited to
    // 0..1: 1.7 becomes 1.0.
    if (node.HasAttribute(key))
      control->SetPresetPosition(std::clamp(node.GetCachedAttribute().GetDouble(), 0.0, 1.0));
    else
      control->SetToDefault();
    // Reads back the position the control really took, so the active slot agrees with the
    // controls. Locked controls returned earlier and keep their slot value.
    auto& values = definition.slotValues[slot];
    if (size_t(c) < values.size()) values[size_t(c)] = control->GetPresetPosition();
  };
  {
    // The processing lock is taken only for definitions that reset on a preset, and then held
    // until SetParametersChanged, so processing does not run on a half-loaded preset.
    ZScopedLock hold(definition.resetOnPreset ? &ProcessingLock() : nullptr);
    ZXMLStoreContext context{0, &node};
    bool grouped = index >= 1 && size_t(index - 1) < definition.controlGroups.size();
    if (grouped) {
      // Sub-objects load before the controls, the reverse of saving. Where both set the same
      // thing, the control's position stands.
      StoreSubObjects(context, definition.moduleLists[size_t(index - 1)]);
      for (int32_t c : definition.controlGroups[size_t(index - 1)]) readControl(c);
    } else {
      StoreSubObjects(context, definition.storeList);
      for (int32_t c = 0; c < definition.GetUserControlCount(); ++c) readControl(c);
    }
    if (definition.resetOnPreset) SetParametersChanged();
  }
  // Runs once the lock is released, so whatever automation and the host do in response does not
  // hold up processing. A plug-in inside a parent leaves the host notification out.
  SendAllAutomation();
  if (ZAudioPluginInterface* host = GetHostInterface(); host && !GetParent()) host->NotifyPresetChanged();
}

void ZAudioPlugin::SavePluginPreset(const ZString& folder, const ZString& name, const ZString& id) {
  ZPluginDefinition& definition = PresetDefinition();
  int32_t index = definition.GetPresetIdIndex(id);
  // Comes first so that a bad folder or name throws before the tree is built.
  ZString path = GetPresetFilePath(folder, name, id);
  ZXMLNode root(ZString("preset"));
  // The flag has to be set before SavePresetToNode, because StoreSubObjects looks for it to leave
  // out entries that do not belong in presets.
  root.SetFlags(uint8_t(root.GetFlags() | ZXMLNode::kPresetTree));
  SavePresetToNode(root, id);
  // A new folder named in the browser is made on its first save.
  if (!folder.IsEmpty()) ZFile::CreatePath(ZFile::CombinePath(GetPresetDirectory(id, false), folder));
  root.SaveToTextFile(path, false);
  uint8_t slot = definition.activeSlot & 1;
  // Noted only after the file is written: if saving throws, the slot keeps its former preset name.
  definition.folders[slot][index] = folder;
  definition.names[slot][index] = name;
}

// Loads whatever folder and name the active slot holds for the id, so a caller picks a preset by
// setting those first, as StepPluginPreset does.
void ZAudioPlugin::LoadPluginPreset(const ZString& id) {
  ZPluginDefinition& definition = PresetDefinition();
  int32_t index = definition.GetPresetIdIndex(id);
  ZString name = GetCurrentPresetName(id);
  uint8_t slot = definition.activeSlot & 1;
  ZString path = GetPresetFilePath(definition.folders[slot][index], name, id);
  // Read completely before anything changes: a bad file leaves state and undo alone.
  ZXMLNode root;
  root.LoadFromFile(path);
  root.SetFlags(uint8_t(root.GetFlags() | ZXMLNode::kPresetTree));
  LoadPresetFromNode(root, id);
  // Only the whole-plug-in preset carries the names of the other ids' presets. Just the names are
  // taken over here; those presets' own files are not opened.
  if (index != 0) return;
  ZXMLNode* presets = root.GetOrAddSubItem(ZString("Presets"));
  for (int32_t i = 1; i < definition.presetIds.Count() && i < definition.names[slot].Count(); ++i) {
    ZXMLNode* child = presets->GetOrAddSubItem(ChildNameOf(definition.presetIds[i]));
    ZString folder = StringOf(child->GetValue());
    ZString childName;
    if (child->HasAttribute(ZString("name"))) childName = StringOf(child->GetCachedAttribute());
    // A preset without a name for this id shows "INIT" in the top folder.
    if (childName.IsEmpty()) childName = ZString("INIT");
    // Names from a file address files only when they are plain names.
    if (!IsValidComponent(folder, true) || !IsValidComponent(childName, false)) continue;
    definition.folders[slot][i] = folder;
    definition.names[slot][i] = childName;
  }
}

// Moves by direction through the sorted presets, wrapping at both ends, and loads the one reached.
// If the current preset is not in the list, the first one is loaded whatever the direction.
void ZAudioPlugin::StepPluginPreset(int32_t direction, const ZString& id) {
  ZPluginDefinition& definition = PresetDefinition();
  int32_t index = definition.GetPresetIdIndex(id);
  ZString directory = GetPresetDirectory(id, false);
  ZFileTypeList filter;
  filter.Add(ZString("Presets"), ZString("preset"));
  ZStringArray found;
  ZFile::GetFileList(false, true, directory, directory, true, found, &filter);
  std::vector<ZString> list;
  for (const ZString& path : found) {
    // The "@" folders of the other ids lie below the main directory, so a step through the main
    // presets has to leave them out.
    if (index == 0 && ContainsChar(path, u'@')) continue;
    int32_t slash = LastSlash(path);
    // Only the root and its direct sub-folders hold addressable presets.
    if (slash >= 0 && !IsValidComponent(path.Mid(0, slash), false)) continue;
    list.push_back(path);
  }
  if (list.empty()) return;
  std::stable_sort(list.begin(), list.end(),
                   [](const ZString& a, const ZString& b) { return ComparePresetPaths(a, b) < 0; });
  uint8_t slot = definition.activeSlot & 1;
  // Rebuilds the current preset in the form of the list's entries, such as "Bass/Deep.preset", so
  // the two can be compared.
  ZString current = definition.folders[slot][index];
  if (!current.IsEmpty()) current.Append(ZString("/"));
  current.Append(definition.names[slot][index]);
  current.Append(ZString(".preset"));
  int32_t count = int32_t(list.size());
  int32_t position = 0;
  for (int32_t p = 0; p < count; ++p) {
    if (CompareTextNoCase(list[size_t(p)], current) == 0) {
      // The remainder of a negative number is negative in C++, hence the added count. With 5
      // presets, one step back from 0 gives -1, then 4, the last.
      position = ((p + direction) % count + count) % count;
      break;
    }
  }
  const ZString& chosen = list[size_t(position)];
  int32_t slash = LastSlash(chosen);
  ZString file = chosen.Mid(slash + 1, chosen.Length() - slash - 1);
  // Folder and name go into the slot before the load, which finds its file through them.
  definition.folders[slot][index] = slash >= 0 ? chosen.Mid(0, slash) : ZString();
  definition.names[slot][index] = file.Mid(0, file.Length() - 7);  // ".preset"
  LoadPluginPreset(id);
}

// Functions marked hot in this file are on the path of every compact state save and load:
// the linker keeps them together with it (see CustomPluginStore.cpp).
[[gnu::hot]] void ZAudioPlugin::StoreSlotValues() {
  ZPluginDefinition& definition = PresetDefinition();
  uint8_t slot = definition.activeSlot & 1;
  auto& values = definition.slotValues[slot];
  // The smaller of the two counts keeps the capture within both the controls and the slot's array.
  definition.CaptureValues(values.data(), std::min(definition.GetUserControlCount(), int32_t(values.size())));
  // The first store fills the other slot as well, so the first switch brings back the same sound
  // and not values nobody set.
  if (!definition.otherSlotFilled) {
    definition.slotValues[slot ^ 1] = values;
    definition.otherSlotFilled = true;
  }
}

// Sends the active slot's values to the controls, overwriting their positions. Call
// StoreSlotValues first if the current ones are still needed.
[[gnu::hot]] void ZAudioPlugin::RecallSlotValues(bool notify) {
  ZPluginDefinition& definition = PresetDefinition();
  auto& values = definition.slotValues[definition.activeSlot & 1];
  definition.RecallValues(values.data(), std::min(definition.GetUserControlCount(), int32_t(values.size())), notify);
  ZMultiParameter::CheckTimedWork(*this);
}

void ZAudioPlugin::UpdateSlotSwitches() {
  PresetDefinition().UpdateSlotSwitches();
}

// The order matters: the live values are stored while activeSlot still names the old slot, then
// the slot flips (0 to 1, 1 to 0), and only then are values recalled. Preset names and folders
// need no copying, as they are looked up by slot.
void ZAudioPlugin::ToggleSlot() {
  ZPluginDefinition& definition = PresetDefinition();
  StoreSlotValues();
  definition.activeSlot = uint8_t((definition.activeSlot & 1) ^ 1);
  UpdateSlotSwitches();
  RecallSlotValues(true);
}

void ZAudioPlugin::CopySlot() {
  ZPluginDefinition& definition = PresetDefinition();
  // The slot's array can lag behind the controls, so they are captured before copying. The active
  // slot and the controls stay as they are.
  StoreSlotValues();
  uint8_t slot = definition.activeSlot & 1;
  definition.slotValues[slot ^ 1] = definition.slotValues[slot];
  definition.names[slot ^ 1] = definition.names[slot];
  definition.folders[slot ^ 1] = definition.folders[slot];
}

// Stores an undo step, then changes the id's own controls, or all of them for index 0. Modules and
// preset names are left alone, and the slot's values follow at the next StoreSlotValues.
void ZAudioPlugin::RandomizePluginPreset(const ZString& id, bool subtle) {
  ZPluginDefinition& definition = PresetDefinition();
  int32_t index = definition.GetPresetIdIndex(id);
  UndoStoreSettings(false);
  auto randomize = [&](int32_t c) {
    if (ZPresetControl* control = definition.GetUserControl(c)) control->Randomize(subtle);
  };
  if (index >= 1 && size_t(index - 1) < definition.controlGroups.size()) {
    for (int32_t c : definition.controlGroups[size_t(index - 1)]) randomize(c);
  } else {
    for (int32_t c = 0; c < definition.GetUserControlCount(); ++c) randomize(c);
  }
}

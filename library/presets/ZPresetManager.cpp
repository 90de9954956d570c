/*
 * Keeps one preset type's XML tree in step with its file on disk and moves settings between that
 * tree, the owner object and the clipboard. Operations that list or change presets first call
 * ReloadPresets, then work on nodes inside root_, and changes go back through SavePresetsFile,
 * which renews the file stamp so the manager's own write does not cause a reload. Stepping and
 * random loading meet in FinishLoad, which hands the preset to ApplyPreset and then records it as
 * current. Since a reload clears root_, node pointers gathered before one must not be used after
 * it.
 */
#include "library/presets/ZPresetManager.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZKey.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZControl.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/module/ZModule.h"
#include "library/io/xml/ZPresetComponent.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/presets/ZPresetClipboard.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetNavigation.h"
#include "library/presets/ZPresetsWindow.h"

namespace {

// Bounds the redraws: a list whose only entry is the current preset would otherwise never yield a
// different one. After ten draws the last one is loaded anyway.
constexpr int32_t kRandomDraws = 10;
const char kExchangePath[] = "/zonlinepresetexchangev11.php";
// No exchange server is defined: the host is a placeholder that resolves nowhere.
const char kExchangeHost[] = "presets.invalid";

bool SameText(const ZString& a, const ZString& b) { return CompareTextNoCase(a, b) == 0; }

ZString NameOf(ZXMLNode& preset) {
  ZString name;
  preset.GetAttributeString(name, ZKey("name"), ZString());
  return name;
}

} // namespace

ZPresetManager::ZPresetManager() : bar_(this) { SetExchangeHost(ZString(kExchangeHost)); }

ZPresetManager::~ZPresetManager() {
  // The window was built with a pointer to this manager, so it goes first, while every member
  // still exists.
  DestroyPresetsWindow();
  // The bar's items belong to their parent control and may outlive the manager: they
  // must not call back into it.
  if (bar_.presetsButton) bar_.presetsButton->manager = nullptr;
  for (ZSubControl* item : bar_.buttons)
    if (item) item->actionEvent.RemoveSubscriber(this);
}

// The path constant starts with a slash and the scheme is added here, so the host is passed bare,
// without either.
void ZPresetManager::SetExchangeHost(const ZString& host) {
  exchangeAddress_ = ZString("https://");
  exchangeAddress_.Append(host);
  exchangeAddress_.Append(ZString(kExchangePath));
}

// Owner and refresh control are replaced even when the type and sub-name are unchanged and the
// early return is taken. The current preset's path and name are left alone in both cases.
void ZPresetManager::SetPresetType(ZPresetObject* owner, const ZString& type, ZControl* refresh, const ZString& subName) {
  owner_ = owner;
  refresh_ = refresh;
  if (SameText(type, type_) && SameText(subName, subName_)) return;
  DestroyPresetsWindow();
  // A root without children and attributes is what tells ReloadPresets to read the file without
  // looking at the stamp.
  root_.Clear();
  type_ = type;
  subName_ = subName;
  stamp_ = ZFileStamp();
  presetsFilePath_ = ZString();
}

// Redirects the record by pointer without copying any values. A bound component must therefore
// stay alive until another one, or null, is bound; null brings back the manager's own path and
// name as they were last left.
void ZPresetManager::BindCurrentPreset(ZPresetComponent* component) {
  currentPath_ = component ? &component->CurrentPresetID : &ownPath_;
  currentName_ = component ? &component->CurrentPresetName : &ownName_;
}

void ZPresetManager::SetCurrentPreset(const ZString& path, const ZString& name) {
  *currentPath_ = path;
  *currentName_ = name;
}

// The file.

ZString ZPresetManager::GetPresetsFileName() const {
  if (!subName_.IsEmpty()) return ZFile::GetFileName(subName_);
  ZString name = type_;
  name.Append(ZString(".presets"));
  return name;
}

ZString ZPresetManager::GetOldPresetsFileName() const {
  ZString name = type_;
  name.Append(ZString("presets.xml"));
  return name;
}

ZString ZPresetManager::GetPresetsFilePath(bool global) const {
  // A sub-name is already a full path, so the user and the global request give the same answer.
  // LoadInto skips the global fallback for that reason.
  if (!subName_.IsEmpty()) return subName_;
  const ZString name = GetPresetsFileName();
  if (global) return module_ ? module_->GetDataPath_File_Global(name) : ZModule::GetRootDataPath_File_Global(name);
  return module_ ? module_->GetDataPath_File_User(name, false) : ZModule::GetRootDataPath_File_User(name, false);
}

ZString ZPresetManager::GetOldPresetsFilePath() const {
  // Empty means there is no older file to look for; LoadInto turns that into its step to the
  // global file.
  if (!subName_.IsEmpty()) return ZString();
  const ZString name = GetOldPresetsFileName();
  return module_ ? module_->GetDataPath_File_User(name, false) : ZModule::GetRootDataPath_File_User(name, false);
}

void ZPresetManager::ReloadPresets() {
  if (!HasPresetFile()) return;
  presetsFilePath_ = GetPresetsFilePath(false);
  if (root_.GetChildCount() > 0 || root_.GetAttributeCount() > 0) {
    // An exception while reading the stamp counts as "changed", so doubt leads to a reload rather
    // than to a stale tree.
    const bool unchanged = ZGuard("LoadXML test cache", false, [&] {
      ZFileStamp now;
      return ZPlatformGetFileStamp(PathUnits(presetsFilePath_), now) && now == stamp_;
    });
    if (unchanged) return;
  }
  LoadInto(true);
}

void ZPresetManager::ReloadPresetsFile() {
  if (!HasPresetFile()) return;
  presetsFilePath_ = GetPresetsFilePath(false);
  LoadInto(false);
}

// Tries the user file, then, only if it does not exist and fallbacks are allowed, the older file
// and last the global one. Whatever happens, the tree ends up named and marked, so callers can
// append to it without checking.
void ZPresetManager::LoadInto(bool withFallbacks) {
  ZString rootName = type_;
  rootName.Append(ZString("presets"));
  // A read that fails leaves the tree it started from: an empty one.
  root_.Clear();
  // Named before the read, so a failed one still leaves a usable root: type "zenvelope" gives
  // "zenvelopepresets".
  root_.SetName(rootName);
  ZPresetFile::SetDocumentMark(root_, true);
  // Becomes true only for the user file, which keeps the write-back below from saving a fallback
  // tree.
  bool loaded = false;
  try {
    root_.LoadFromFile(presetsFilePath_);
    loaded = true;
  } catch (const ZException&) {
    // A file that exists but cannot be read gets no fallback; the tree stays empty.
    if (ZFile::Exists(presetsFilePath_)) {
      ProtectDamagedFile(presetsFilePath_);
    } else if (withFallbacks) {
      // Trees read from the older or the global file are written only by a later change.
      try {
        const ZString old = GetOldPresetsFilePath();
        // Thrown to reach the handler below, so a missing older name and an unreadable older file
        // both lead to the global file.
        if (old.IsEmpty()) throw ZException(ZString("No older presets file."));
        root_.LoadFromFile(old);
      } catch (const ZException&) {
        const ZString global = GetPresetsFilePath(true);
        if (subName_.IsEmpty() && ZFile::Exists(global)) ZGuardVoid("ZPresetManager::ReloadPresets", [&] { root_.LoadFromFile(global); });
      }
    }
  }
  // A nonzero result from the compression is written back at once. A failing write is swallowed
  // here, unlike in SavePresetsFile, because the tree in memory is usable without it.
  if (loaded && ZPresetFile::CompressPresets(root_) != 0)
    ZGuardVoid("ZPresetManager::ReloadPresets", [&] { root_.SaveToFile(presetsFilePath_, false); });
  if (root_.GetName().IsEmpty()) root_.SetName(rootName);
  ZPresetFile::SetDocumentMark(root_, true);
  // Taken after the possible write-back, so the stamp describes the file as this manager left it.
  RememberFileState();
}

void ZPresetManager::ProtectDamagedFile(const ZString& path) {
  // The next write-back replaces the file with what the tree then holds: the bytes that
  // could not be read are kept beside it for the user.
  ZString aside = path;
  aside.Append(ZString(".damaged"));
  // A failed copy does not stop the load.
  ZGuardVoid("ZPresetManager::ProtectDamagedFile", [&] { ZFile::CopyFile(path, aside); });
}

void ZPresetManager::RememberFileState() {
  if (!HasPresetFile()) return;
  // A save can come before any load, when the path has not been worked out yet.
  if (presetsFilePath_.IsEmpty()) presetsFilePath_ = GetPresetsFilePath(false);
  ZGuardVoid("LoadXML test cache", [&] { ZPlatformGetFileStamp(PathUnits(presetsFilePath_), stamp_); });
}

void ZPresetManager::SavePresetsFile() {
  if (!HasPresetFile()) return;
  if (presetsFilePath_.IsEmpty()) presetsFilePath_ = GetPresetsFilePath(false);
  ZPresetFile::SetDocumentMark(root_, true);
  // Compression precedes the write so that the file and the tree in memory hold the same form. If
  // the write throws, the stamp is not renewed.
  ZPresetFile::CompressPresets(root_);
  root_.SaveToFile(presetsFilePath_, false);
  RememberFileState();
}

// Loading and stepping.

bool ZPresetManager::ApplyPreset(ZXMLNode& preset, ZControl* parent) {
  if (!HasPresetFile()) return false;
  ZXMLNode content;
  ZXMLNode* used = &preset;
  // Decoding works on a local copy, so the tree keeps its compressed form. It stands outside the
  // try block below, which lets a damaged preset throw to the caller instead of looking like a
  // refusal by the owner.
  if (ZPresetFile::IsCompressed(preset)) {
    ZPresetFile::GetPresetContent(preset, content);
    ZPresetFile::ApplySharedAttributes(preset, content);
    used = &content;
  }
  ZXMLNode& top = ZPresetFile::Topmost(*used);
  // The topmost node may belong to the manager's own tree when the preset is not compressed, so
  // the mark is set only for the owner's load and the old flags are put back.
  const uint8_t flags = top.GetFlags();
  ZPresetFile::SetDocumentMark(top, true);
  bool loaded = false;
  try {
    loaded = owner_ && owner_->LoadPreset(*used, parent);
  } catch (const ZException&) {
    loaded = false;
  }
  top.SetFlags(flags);
  if (loaded) {
    // Fires before the refresh, so what subscribers change is included in the new size and the
    // redraw.
    PresetLoaded.ExecuteImmediately(ZPresetManagerEvent{nullptr, refresh_, 0});
    if (refresh_) {
      refresh_->ComputeMinimalSize();
      refresh_->Refresh();
    }
  }
  return loaded;
}

// Path and name are copied before the load starts, so recording them afterwards does not depend on
// the preset node.
void ZPresetManager::FinishLoad(ZXMLNode& preset, ZControl* parent, const std::vector<ZXMLNode*>& list) {
  // The preset tried becomes current even when it fails to load, so the next step moves on.
  struct Record {
    ZPresetManager* manager;
    ZString path, name;
    // Runs on a normal return and also when ApplyPreset throws, so a damaged preset is recorded
    // and stepped past too.
    ~Record() {
      manager->SetCurrentPreset(path, name);
      manager->UpdatePresetDisplay();
    }
  } record{this, ZPresetNavigation::MakePresetPath(preset, list), NameOf(preset)};
  ApplyPreset(preset, parent);
}

// True means that a preset was tried, not that the owner accepted it.
bool ZPresetManager::LoadNextPreset(ZControl* parent, int32_t step) {
  if (!HasPresetFile()) return false;
  ReloadPresets();
  std::vector<ZXMLNode*> list;
  ZPresetNavigation::CollectPresets(root_, list, true);
  if (list.empty()) return false;
  const int64_t size = int64_t(list.size());
  // Computed in 64 bits so that a large step cannot overflow.
  int64_t index = int64_t(ZPresetNavigation::FindPresetIndex(root_, list, *currentPath_)) + step;
  if (index < 0) {
    // Adding whole rounds keeps the remainder: with 5 presets, stepping -1 from index 0 gives -1 +
    // 500 = 499, and 499 % 5 = 4, the last preset. Steps more than a hundred rounds below zero end
    // at the first preset.
    index += size * 100;
    if (index < 1) index = 0;
  }
  index %= size;
  FinishLoad(*list[size_t(index)], parent, list);
  DestroyPresetsWindow();
  return true;
}

bool ZPresetManager::LoadRandomPreset(ZControl* parent) {
  if (!HasPresetFile()) return false;
  ReloadPresets();
  std::vector<ZXMLNode*> list;
  ZPresetNavigation::CollectPresets(root_, list, true);
  if (list.empty()) return false;
  size_t index = 0;
  for (int32_t draw = 0; draw < kRandomDraws; ++draw) {
    index = size_t(ZRandom::Next32() % uint32_t(list.size()));
    // Compares paths rather than positions, because the current preset is known only by its path.
    if (!SameText(ZPresetNavigation::MakePresetPath(*list[index], list), *currentPath_)) break;
  }
  FinishLoad(*list[index], parent, list);
  // Fires whether or not the owner accepted the preset.
  RandomPresetLoaded.ExecuteImmediately(ZPresetManagerEvent{nullptr, this, 0});
  DestroyPresetsWindow();
  return true;
}

bool ZPresetManager::SaveNewPreset(ZControl* parent, const ZString& name) {
  if (!HasPresetFile() || !owner_) return false;
  ReloadPresets();
  ZXMLNode* preset = ZXMLNode::NewPooled(ZString("preset"));
  root_.AppendChild(preset);
  // A cancelled name leaves the empty element; the write-back's normalisation drops it.
  if (!owner_->SavePreset(*preset, 0, parent, false, name)) return false;
  SavePresetsFile();
  return true;
}

bool ZPresetManager::SaveCurrentPreset(ZControl* control, bool) {
  if (!HasPresetFile() || !owner_) return false;
  ReloadPresets();
  std::vector<ZXMLNode*> list;
  ZPresetNavigation::CollectPresets(root_, list, true);
  const int32_t at = ZPresetNavigation::FindPresetIndex(root_, list, *currentPath_);
  if (at < 0) throw ZException(ZString("No preset is selected."));
  // This reference stays in use across the owner's SavePreset call, so the owner must not reload
  // the tree from inside it.
  ZXMLNode& preset = *list[size_t(at)];
  // The owner writes into a separate node, so declining leaves the listed preset untouched.
  ZXMLNode settings(ZString("preset"));
  if (!owner_->SavePreset(settings, at, control, true, ZString())) return false;
  // These are read before Assign overwrites the node with the owner's settings, and put back
  // afterwards.
  ZString name, info;
  preset.GetAttributeString(name, ZKey("name"), ZString());
  preset.GetAttributeString(info, ZKey("info"), ZString());
  const bool favourite = preset.HasAttribute(ZKey("Favourite"));
  preset.Assign(settings);
  // The menu lists and counts only elements with this name, so it is set again whatever the
  // owner's node was called.
  preset.SetName(ZString("preset"));
  preset.SetAttribute(ZKey("name"), ZVariant::FromString(name));
  if (!info.IsEmpty()) preset.SetAttribute(ZKey("info"), ZVariant::FromString(info));
  if (favourite) {
    ZVariant on;
    on.SetBool(true);
    preset.SetAttribute(ZKey("Favourite"), on);
  }
  SavePresetsFile();
  return true;
}

bool ZPresetManager::ClipboardCopy(ZControl* parent) {
  return ZGuard("ZPresetManager::ClipboardCopy", false, [&] {
    if (!HasPresetFile() || !owner_) return false;
    ZXMLNode settings(type_);
    owner_->SavePreset(settings, 0, parent, true, ZString());
    // Holding Alt asks for the readable form of the text; without a parent control there is no key
    // state to ask for.
    const bool readable = parent && (parent->GetMouseKeyState() & kAlt) != 0;
    ZPresetClipboard::SetText(ZPresetClipboard::MakeText(settings, readable));
    return true;
  });
}

// Hands the parsed settings straight to the owner. The tree, the file and the current preset
// record are not touched.
bool ZPresetManager::ClipboardPaste(ZControl* parent) {
  return ZGuard("ZPresetManager::ClipboardPaste", false, [&] {
    if (!HasPresetFile() || !owner_) return false;
    ZXMLNode settings;
    ZPresetClipboard::Parse(ZPresetClipboard::GetText(), settings);
    if (!owner_->LoadPreset(settings, parent)) return false;
    PresetLoaded.ExecuteImmediately(ZPresetManagerEvent{nullptr, refresh_, 0});
    if (refresh_) {
      refresh_->ComputeMinimalSize();
      refresh_->Refresh();
    }
    return true;
  });
}

void ZPresetManager::DestroyPresetsWindow() {
  ZPresetsWindow* window = window_;
  // Cleared before the delete, so code reached from the window's destructor finds no window and
  // cannot delete it twice.
  window_ = nullptr;
  delete window;
}

void ZPresetManager::ShowPresetsWindow(ZControl* control, bool ownShow) {
  if (!HasPresetFile()) return;
  // Only a window the user can really see is toggled off. One that is hidden or has no area is
  // replaced by a new one below, so the click still shows something.
  if (window_ && window_->size.x > 0 && window_->size.y > 0 && window_->IsReallyVisible()) {
    DestroyPresetsWindow();
    return;
  }
  DestroyPresetsWindow();
  window_ = new ZPresetsWindow(this, control);
  (void)ownShow; // shown the same way: the window never blocks a host thread
  window_->ShowWindow();
}

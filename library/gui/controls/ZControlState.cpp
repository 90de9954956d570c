/*
 * Stores a control tree's collapsed flag, window placement and child states in XML nodes and
 * applies them again, both for window state files and for presets. SaveState and LoadState recurse
 * through the children, with one sub-element per child id, and the control's flags decide which
 * parts take part. On loading, the collapsed state is applied before the placement, because
 * LoadWindowPlacement sizes a collapsed window differently. SavePreset and LoadPreset reuse the
 * same two methods by switching the save flags for the call and putting them back.
 */
#include "library/gui/controls/ZControl.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/file/ZFile.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

// Falls back to 1.0 without a style and for a zero, negative or non-finite factor, because
// SaveState divides by the result.
double ScaleFactor(const ZControl* c) {
  ZStyle* style = c->GetStyle();
  double scale = style ? style->GetWindowStyle(c->window)->GetScaleFactor(const_cast<ZControl*>(c)) : 1.0;
  return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

ZString Pair(int32_t a, int32_t b) { return Format("{0.6},{1.6}").Arg(a).Arg(b).GetResult(); }

// Two numbers joined by a comma or, failing that, a semicolon; false when not both found.
bool ReadPair(ZXMLNode& node, const ZHashedString& key, int32_t& a, int32_t& b) {
  if (!node.HasAttribute(key)) return false;
  ZString text;
  text.AssignFromVariant(node.GetCachedAttribute());
  // Both start at 0, so a part that is no number counts as 0: "abc,def" gives 0 and 0.
  a = 0;
  b = 0;
  ZFormatScanner comma("{0},{1}", text);
  // "10;20" does not fill two placeholders of the comma pattern, so it falls through to the
  // semicolon scan.
  if (comma.GetPlaceholderCount() >= 2) {
    comma.GetInt32(a);
    comma.GetInt32(b);
    return true;
  }
  ZFormatScanner semicolon("{0};{1}", text);
  semicolon.GetInt32(a);
  semicolon.GetInt32(b);
  return true;
}

// The id names the child's sub-element, so a child without one could not be found again on
// loading.
bool Stores(const ZControl* child) { return child->HasFlag(kFlagEnableSaveState) && !child->id.IsEmpty(); }

} // namespace

// An id becomes a file name only with letters, digits, "_" and "-": it can never leave
// the folder it is saved in.
ZString ZControl::SafeFileName(const ZString& id) {
  // Each unsuitable character is replaced by one "_", so the length stays the same: "../x" becomes
  // "___x".
  ZString out;
  for (int32_t i = 0; i < id.GetLength(); ++i) {
    char16_t c = id[i];
    bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                c == u'-';
    char16_t kept[2] = {keep ? c : u'_', 0};
    out.Append(ZString(kept));
  }
  return out;
}

// The result tells the caller whether the node is worth keeping; a parent deletes the element of a
// child that returns false.
bool ZControl::SaveState(ZXMLNode& node) {
  bool stored = false;
  // 1.
  if (HasFlag(kFlagCollapsable)) {
    ZVariant v;
    v.SetBool(IsCollapsed());
    node.SetAttribute("collapsed", v);
    stored = true;
  }
  // 2.
  if (IsWindow()) {
    if (HasFlag(kFlagSaveWindowPos)) {
      node.SetAttribute("WindowPos", ZVariant::FromString(Pair(pos.x, pos.y)));
      stored = true;
    }
    if (HasFlag(kFlagSaveWindowSize)) {
      // The size is stored without the scale and multiplied again on loading: a width of 300 at
      // scale 1.5 is stored as 200 and comes back as 400 at scale 2.
      double scale = ScaleFactor(this);
      node.SetAttribute("WindowSize", ZVariant::FromString(Pair(int32_t(std::lround(GetWidth() / scale)),
                                                                int32_t(std::lround(GetHeight() / scale)))));
      ZWindowSystem* service = Service();
      if (HasNativeWindow() && service && service->IsMaximized(this)) {
        ZVariant v;
        v.SetInt32(1);
        node.SetAttribute("maximized", v);
      } else {
        // Clears a mark that an earlier save may have left in the same node.
        node.RemoveAttribute("maximized");
      }
    }
  }
  // 3.
  if (HasFlag(kFlagSaveSubControlState)) {
    // Sub controls write into this control's own node, so their attribute names share it with
    // "collapsed" and "WindowPos".
    for (ZSubControl* item : subControls) item->SaveState(node);
    for (ZControl* child : children) {
      if (!Stores(child)) continue;
      // The element has to exist before the child can write to it; it is removed again when the
      // child had nothing to store.
      ZXMLNode* element = node.GetOrAddSubItem(child->id);
      if (child->SaveState(*element)) {
        stored = true;
      } else {
        element->Delete();
      }
    }
  }
  return stored;
}

void ZControl::LoadState(ZXMLNode& node) {
  // 1.
  if (HasFlag(kFlagCollapsable)) {
    // A missing attribute counts as 0, so such a state expands the control.
    int32_t value = node.HasAttribute("collapsed") ? node.GetCachedAttribute().GetInt32() : 0;
    SetCollapsed(uint8_t(value != 0), nullptr, true);
  }
  // 2.
  if (HasFlag(kFlagSaveSubControlState))
    for (ZSubControl* item : subControls) item->LoadState(node);
  // 3.
  if (IsWindow() && (HasFlag(kFlagSaveWindowPos) || HasFlag(kFlagSaveWindowSize))) LoadWindowPlacement(node);
  // 4.
  if (HasFlag(kFlagSaveSubControlState)) {
    for (ZControl* child : children) {
      if (!Stores(child)) continue;
      if (ZXMLNode* element = node.FindSubItem(child->id))
        child->LoadState(*element);
      else
        child->LoadDefaultState();
    }
  }
}

// A maximized state wins and returns before position and size are read. Without a stored position
// nothing is applied, not even a stored size. kFlagStoredPlacementApplied is set only on the two
// paths that restore something.
void ZControl::LoadWindowPlacement(ZXMLNode& node) {
  ZWindowSystem* service = Service();
  // 3.1
  bool maximized = node.HasAttribute("maximized") && node.GetCachedAttribute().GetInt32() != 0;
  // When one of these conditions fails, the maximized mark is ignored and the stored rectangle is
  // used instead.
  if ((captionButtons & 0x02) && !IsCollapsed() && IsResizable(true) && maximized) {
    if (HasNativeWindow() && service) {
      service->SetCapture(this, false);
      service->Maximize(this);
    }
    resizeEdges = 0;
    SetFlag(kFlagBeingMoved, false);
    SetFlag(kFlagStoredPlacementApplied, true);
    return;
  }
  // 3.2
  int32_t x = 0, y = 0;
  if (!HasFlag(kFlagSaveWindowPos) || !ReadPair(node, "WindowPos", x, y)) return;
  // 3.3
  if (!HasFlag(kFlagMinimalSizeValid)) {
    // The minimal size must be known before SetSizeAtLeastMinimum relies on it below.
    ComputeMinimalSize();
    SetFlag(kFlagMinimalSizeValid, true);
  }
  // 3.4
  int64_t w = GetWidth(), h = GetHeight();
  int32_t storedW = 0, storedH = 0;
  if (HasFlag(kFlagSaveWindowSize) && ReadPair(node, "WindowSize", storedW, storedH)) {
    double scale = ScaleFactor(this);
    w = std::llround(double(storedW) * scale);
    h = std::llround(double(storedH) * scale);
  }
  // The clamp runs on 64-bit values before they are narrowed to int32_t, so a huge stored size
  // cannot overflow: "-5,99999999" at scale 1 becomes 1 and 32767.
  w = std::clamp<int64_t>(w, 1, 32767);
  h = std::clamp<int64_t>(h, 1, 32767);
  // 3.5 A state written on a larger screen never leaves the window off this one: the
  // size is cut to the work area, and the position fitted to the size the window ends
  // with (its minimal size may raise the stored one).
  ZPoint at(x, y);
  ZRect area = service ? service->GetWorkAreaAt(&at) : ZRect();
  if (!area.IsEmpty()) {
    w = std::min<int64_t>(w, area.Width());
    h = std::min<int64_t>(h, area.Height());
  }
  // 3.6
  if (IsCollapsed()) {
    // A collapsed window takes its height from the collapsed size alone; the stored width counts
    // only where it is larger than the collapsed width.
    if (ZStyle* style = GetStyle()) collapsedSize = style->GetWindowStyle(window)->GetCollapsedSize(this);
    SetSizeAtLeastMinimum(std::max(int32_t(w), collapsedSize.x), collapsedSize.y);
  } else {
    SetSizeAtLeastMinimum(int32_t(w), int32_t(h));
  }
  int64_t left = x, top = y;
  if (!area.IsEmpty()) {
    // The right and bottom edges are inclusive, hence the + 1: with right 799 and width 200 the
    // largest left is 600. The outer max comes last, so a window larger than the area starts at
    // its left or top edge.
    left = std::max<int64_t>(std::min<int64_t>(left, int64_t(area.right) - GetWidth() + 1), area.left);
    top = std::max<int64_t>(std::min<int64_t>(top, int64_t(area.bottom) - GetHeight() + 1), area.top);
  }
  pos = ZPoint(int32_t(left), int32_t(top));
  if (HasNativeWindow() && HasFlag(kFlagLayoutReady)) SyncNativeWindowRect();
  // 3.7
  SetFlag(kFlagStoredPlacementApplied, true);
}

// The base version changes nothing of its own and only passes the call down; overrides reset their
// values.
void ZControl::LoadDefaultState() {
  for (ZControl* child : children)
    if (Stores(child)) child->LoadDefaultState();
}

bool ZControl::SavePreset(ZXMLNode& preset, int32_t index, ZControl* ownerControl, bool silent, const ZString& name) {
  if (!ZPresetObject::SavePreset(preset, index, ownerControl, silent, name)) return false;
  bool saved = HasFlag(kFlagSaveSubControlState);
  // Children go into a preset even when the control does not normally save them; the flag is put
  // back afterwards.
  SetFlag(kFlagSaveSubControlState, true);
  SaveState(*preset.GetOrAddSubItem("state"));
  SetFlag(kFlagSaveSubControlState, saved);
  return true;
}

bool ZControl::LoadPreset(ZXMLNode& preset, ZControl*) {
  // 1.
  bool ready = window && window->HasFlag(kFlagLayoutReady);
  if (window) window->SetFlag(kFlagLayoutReady, false);
  // LoadState applies the preset's "collapsed" to this control too, so the own value is kept and
  // written back. Children do take theirs from the preset.
  uint8_t ownCollapsedState = *collapsed;
  // The three save flags changed below are restored from their bits in this one byte.
  uint8_t byte11 = stateFlags[11];
  // 2. A preset never moves or resizes the window.
  SetFlag(kFlagSaveWindowPos, false);
  SetFlag(kFlagSaveWindowSize, false);
  SetFlag(kFlagSaveSubControlState, true);
  LoadState(*preset.GetOrAddSubItem("state"));
  SetFlag(kFlagSaveWindowPos, byte11 & kFlagSaveWindowPos.bit);
  SetFlag(kFlagSaveWindowSize, byte11 & kFlagSaveWindowSize.bit);
  SetFlag(kFlagSaveSubControlState, byte11 & kFlagSaveSubControlState.bit);
  // 3.
  *collapsed = ownCollapsedState;
  UpdateDisplay();
  // 4.
  if (window) window->SetFlag(kFlagLayoutReady, ready);
  RefreshAfterChange();
  return true;
}

ZString ZControl::GetWindowStateFile() const {
  ZString name("Window_");
  name.Append(SafeFileName(id));
  name.Append(".winstate");
  if (!module) return name;
  return module->GetDataPath_File_User(name, false);
}

void ZControl::SaveWindowState() {
  try {
    ZXMLNode root("ControlState");
    SaveState(root);
    root.SaveToFile(GetWindowStateFile(), true);
  } catch (const ZException&) {
    // The state is simply not written.
  }
}

// Returns true when no state was applied, because the file is missing or an exception was thrown,
// and false after a successful load.
bool ZControl::LoadWindowState() {
  try {
    ZString path = GetWindowStateFile();
    if (!ZFile::Exists(path)) return true;
    ZXMLNode root;
    // The file is read completely before LoadState runs, so an exception while reading leaves the
    // control unchanged.
    root.LoadFromFile(path);
    LoadState(root);
    return false;
  } catch (const ZException&) {
    return true;
  }
}

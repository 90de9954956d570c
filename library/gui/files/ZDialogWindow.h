// ZDialogWindow.h
//
// Where the toolkit's dialog windows live: built under the GUI module's root object and
// owned by the asking control's top-level window (none when that is the root itself), so
// they stay above it and close with it.
//
//   ZFileDialog::ZFileDialog(ZControl* owner, ...) : ZControl(ZDialogWindow::Parent(owner), id) {
//     CreateAsWindow(ZDialogWindow::OwnerWindow(owner), title, false, ZPoint(), ZPoint(1, 1), false);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/window/ZWindowsModule.h"

struct ZDialogWindow {
  static ZControl* Parent(ZControl* owner) {
    ZWindowsModule* module = owner ? owner->module : nullptr;
    return module ? module->GetRootControl() : owner;
  }
  static ZControl* OwnerWindow(ZControl* owner) {
    ZControl* window = owner && !owner->IsRootPlaceholder() ? owner->window : nullptr;
    return window && window->IsRootPlaceholder() ? nullptr : window;
  }
  // A window id: the prefix and the caller's settings name ("File_" + "LoadAudio").
  static ZString Id(const char* prefix, const ZString& settingsName) {
    ZString id(prefix);
    id.Append(settingsName);
    return id;
  }
};

// ZColorPresetManagerHost.h
//
// The colour editors' preset host: each attachment is a preset manager for the editor's
// "zcolor" presets, with the preset bar (list, previous and next, random preset, save) and
// the clipboard buttons on the editor, and runs the editor's callback after a load.
//
//   static ZColorPresetManagerHost host;
//   ZColorPresetHost::Install(&host);
//
// GUI thread.
#pragma once

#include "library/core/sync/ZEventReceiver.h"
#include "library/gui/files/ZColorPresetHost.h"
#include "library/presets/ZPresetManager.h"

// One editor's presets: the manager and its bar items.
class ZColorPresetManager : public ZColorPresetAttachment, public ZEventReceiver {
public:
  ZColorPresetManager(ZColorEditor& editor, std::function<void()> loaded);

  ZPresetManager manager;

private:
  void OnLoaded(const ZPresetManagerEvent&);
  std::function<void()> loaded_;
};

class ZColorPresetManagerHost : public ZColorPresetHost {
public:
  std::unique_ptr<ZColorPresetAttachment> Attach(ZColorEditor& editor, std::function<void()> loaded) override;
};

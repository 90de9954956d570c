// ZColorPresetHost.h
//
// Where the colour editor gets its "zcolor" presets: the preset manager lives in a library
// above the GUI, so the editor asks the installed host for an attachment that owns the
// manager with its preset bar and clipboard buttons for as long as the editor lives.
// Without a host the editor shows no presets.
//
//   ZColorPresetHost::Install(&presetManagerHost);     // once, by the product
//   presets_ = ZColorPresetHost::AttachTo(*this, [this] { PostOnChange(); });
//
// GUI thread.
#pragma once

#include <functional>
#include <memory>

class ZColorEditor;

class ZColorPresetAttachment {
public:
  virtual ~ZColorPresetAttachment() = default;
};

class ZColorPresetHost {
public:
  virtual ~ZColorPresetHost() = default;
  // The editor's presets; `loaded` runs after a preset was applied.
  virtual std::unique_ptr<ZColorPresetAttachment> Attach(ZColorEditor& editor, std::function<void()> loaded) = 0;

  // The installed host's attachment, or null without a host.
  static std::unique_ptr<ZColorPresetAttachment> AttachTo(ZColorEditor& editor, std::function<void()> loaded);
  // Installs `host` (null: none) and returns the previous one. The caller keeps it.
  static ZColorPresetHost* Install(ZColorPresetHost* host);
};

// ZEnvelopePresetHost.h
//
// Where the envelope windows get their "zenvelope" preset bar: the preset manager lives in
// a library above the GUI, so the windows ask the installed host for an attachment that
// owns the manager and its bar items for as long as the window lives. Without a host the
// windows show no presets.
//
//   ZEnvelopePresetHost::Install(&presetManagerHost);           // once, by the product
//   auto presets = ZEnvelopePresetHost::AttachTo(*window, graph, {1, false, true, true, true, true},
//                                                [&] { window->OnPresetLoaded(); });
//
// GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class ZControl;
class ZEnvelopeGraph;

// What the attachment builds: the bar's options, a random button with a text caption and
// the clipboard buttons.
struct ZEnvelopePresetBar {
  int32_t showName = 1;
  bool menu = false;
  bool random = true;
  bool navigation = true;
  bool randomButton = false;
  bool clipboard = true;
};

class ZEnvelopePresetAttachment {
public:
  virtual ~ZEnvelopePresetAttachment() = default;
};

class ZEnvelopePresetHost {
public:
  virtual ~ZEnvelopePresetHost() = default;
  // The preset bar of the window for the item's presets; `loaded` runs after a preset was
  // applied.
  virtual std::unique_ptr<ZEnvelopePresetAttachment> Attach(ZControl& window, ZEnvelopeGraph& graph,
                                                            const ZEnvelopePresetBar& bar,
                                                            std::function<void()> loaded) = 0;

  // The installed host's attachment, or null without a host.
  static std::unique_ptr<ZEnvelopePresetAttachment> AttachTo(ZControl& window, ZEnvelopeGraph& graph,
                                                             const ZEnvelopePresetBar& bar,
                                                             std::function<void()> loaded);
  // Installs `host` (null: none) and returns the previous one. The caller keeps it.
  static ZEnvelopePresetHost* Install(ZEnvelopePresetHost* host);
};

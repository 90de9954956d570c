// ZEnvelopePresetManagerHost.h
//
// The envelope windows' preset host: each attachment is a preset manager for the graph
// item's "zenvelope" presets with its bar on the window, and runs the window's callback
// after a preset was applied.
//
//   static ZEnvelopePresetManagerHost host;
//   ZEnvelopePresetHost::Install(&host);
//
// GUI thread.
#pragma once

#include "library/core/sync/ZEventReceiver.h"
#include "library/gui/editors/ZEnvelopePresetHost.h"
#include "library/presets/ZPresetManager.h"

// One window's presets: the manager and its bar items.
class ZEnvelopePresetManager : public ZEnvelopePresetAttachment, public ZEventReceiver {
public:
  ZEnvelopePresetManager(ZControl& window, ZEnvelopeGraph& graph, const ZEnvelopePresetBar& bar,
                         std::function<void()> loaded);

  ZPresetManager manager;

private:
  void OnLoaded(const ZPresetManagerEvent&);
  std::function<void()> loaded_;
};

class ZEnvelopePresetManagerHost : public ZEnvelopePresetHost {
public:
  std::unique_ptr<ZEnvelopePresetAttachment> Attach(ZControl& window, ZEnvelopeGraph& graph,
                                                    const ZEnvelopePresetBar& bar,
                                                    std::function<void()> loaded) override;
};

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

#include "library/gui/editors/ZEnvelopePresetHost.h"

class ZEnvelopePresetManagerHost : public ZEnvelopePresetHost {
public:
  std::unique_ptr<ZEnvelopePresetAttachment> Attach(ZControl& window, ZEnvelopeGraph& graph,
                                                    const ZEnvelopePresetBar& bar,
                                                    std::function<void()> loaded) override;
};

/*
 * Keeps one process-wide host pointer in an atomic and passes attachment requests on to it. The
 * pointer is not owned, so a host has to be uninstalled before it is destroyed.
 */
#include "library/gui/editors/ZEnvelopePresetHost.h"

#include <atomic>

namespace {
std::atomic<ZEnvelopePresetHost*> installed{nullptr};
} // namespace

std::unique_ptr<ZEnvelopePresetAttachment> ZEnvelopePresetHost::AttachTo(ZControl& window, ZEnvelopeGraph& graph,
                                                                          const ZEnvelopePresetBar& bar,
                                                                          std::function<void()> loaded) {
  // Loaded once, so the null test and the call use the same host even if Install swaps it in
  // between.
  ZEnvelopePresetHost* host = installed.load(std::memory_order_acquire);
  return host ? host->Attach(window, graph, bar, std::move(loaded)) : nullptr;
}

ZEnvelopePresetHost* ZEnvelopePresetHost::Install(ZEnvelopePresetHost* host) {
  return installed.exchange(host, std::memory_order_acq_rel);
}

/*
 * Holds the process-wide host pointer that Install swaps atomically and AttachTo reads, passing
 * the editor and its callback on or returning null when no host is set.
 */
#include "library/gui/files/ZColorPresetHost.h"

#include <atomic>
#include <utility>

namespace {
std::atomic<ZColorPresetHost*> installed{nullptr};
} // namespace

std::unique_ptr<ZColorPresetAttachment> ZColorPresetHost::AttachTo(ZColorEditor& editor, std::function<void()> loaded) {
  ZColorPresetHost* host = installed.load(std::memory_order_acquire);
  return host ? host->Attach(editor, std::move(loaded)) : nullptr;
}

ZColorPresetHost* ZColorPresetHost::Install(ZColorPresetHost* host) {
  return installed.exchange(host, std::memory_order_acq_rel);
}

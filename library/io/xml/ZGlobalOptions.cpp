#include "library/io/xml/ZGlobalOptions.h"

#include <atomic>

namespace {

std::atomic<bool> g_disableZBX{false};

} // namespace

bool ZGlobalOptions::IsZBXDisabled() { return g_disableZBX.load(std::memory_order_relaxed); }

void ZGlobalOptions::SetZBXDisabled(bool disabled) { g_disableZBX.store(disabled, std::memory_order_relaxed); }

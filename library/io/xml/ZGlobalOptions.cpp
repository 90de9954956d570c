/*
 * Each switch is an independent atomic flag; relaxed order is enough because no other data is
 * published through it, and a reader may merely see a change slightly later.
 */
#include "library/io/xml/ZGlobalOptions.h"

#include <atomic>

namespace {

std::atomic<bool> g_disableZBX{false};
std::atomic<bool> g_saturationAntialiasing{true};

} // namespace

bool ZGlobalOptions::IsZBXDisabled() { return g_disableZBX.load(std::memory_order_relaxed); }

void ZGlobalOptions::SetZBXDisabled(bool disabled) { g_disableZBX.store(disabled, std::memory_order_relaxed); }

bool ZGlobalOptions::IsSaturationAntialiasing() { return g_saturationAntialiasing.load(std::memory_order_relaxed); }

void ZGlobalOptions::SetSaturationAntialiasing(bool on) { g_saturationAntialiasing.store(on, std::memory_order_relaxed); }

/*
 * Hands out the installed start-up provider, or a stateless default whose calls succeed at once;
 * one atomic pointer holds the choice, so a swap needs no lock.
 */
#include "library/platform/ZSystemStartup.h"

#include <atomic>

namespace {

// Sockets and component objects need no start-up here.
class SystemStartup final : public ZSystemStartup {
public:
  int StartSockets() override { return 0; }
  void EndSockets() override {}
  bool StartComponents() override { return true; }
  void EndComponents() override {}
};

SystemStartup g_system;
std::atomic<ZSystemStartup*> g_installed{nullptr};

} // namespace

ZSystemStartup& ZSystemStartup::Current() {
  // Acquire pairs with the release in Install, making the provider's earlier set-up visible here.
  ZSystemStartup* startup = g_installed.load(std::memory_order_acquire);
  return startup ? *startup : g_system;
}

ZSystemStartup* ZSystemStartup::Install(ZSystemStartup* startup) {
  return g_installed.exchange(startup, std::memory_order_acq_rel);
}

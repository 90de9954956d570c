/*
 * Finds the per-user and global data folders by asking the installed provider, or the
 * environment-based one while none is installed. The environment is read again on each call, so
 * nothing here goes stale.
 */
#include "library/platform/ZDataRoots.h"

#include "library/platform/ZUserFolders.h"

#include "library/platform/ZPlatformText.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<ZDataRoots*> g_roots{nullptr};
std::atomic<uint32_t> g_generation{0};

class EnvironmentRoots final : public ZDataRoots {
public:
  std::string UserRoot() override {
    std::string over = ZPlatformGetEnv("SORVELIN_USER_DATA");
    // An override is the complete root: the vendor folder is not added to it.
    if (!over.empty()) return ZPlatformWithoutTrailingSlash(over);
    std::string base = ZPlatformGetEnv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, as the XDG base directory specification asks.
    if (base.empty() || base[0] != '/') base = ZPlatformHomeFolder() + "/.local/share";
    return ZPlatformWithoutTrailingSlash(base) + "/" + kVendorFolder;
  }
  std::string GlobalRoot() override {
    std::string over = ZPlatformGetEnv("SORVELIN_GLOBAL_DATA");
    if (!over.empty()) return ZPlatformWithoutTrailingSlash(over);
    return std::string("/usr/local/share/") + kVendorFolder;
  }
};

EnvironmentRoots g_environmentRoots;

ZDataRoots& Current() {
  ZDataRoots* roots = g_roots.load(std::memory_order_acquire);
  return roots ? *roots : g_environmentRoots;
}

} // namespace

std::string ZDataRoots::User() { return Current().UserRoot(); }
std::string ZDataRoots::Global() { return Current().GlobalRoot(); }

ZDataRoots* ZDataRoots::Install(ZDataRoots* roots) {
  ZDataRoots* previous = g_roots.exchange(roots, std::memory_order_acq_rel);
  // Counted after the exchange, so whoever sees the new number also finds the new provider.
  NoteChange();
  return previous;
}

uint32_t ZDataRoots::Generation() { return g_generation.load(std::memory_order_acquire); }

void ZDataRoots::NoteChange() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

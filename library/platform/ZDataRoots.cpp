#include "library/platform/ZDataRoots.h"

#include "library/platform/ZUserFolders.h"

#include "library/platform/ZPlatformText.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<ZDataRoots*> g_roots{nullptr};

class EnvironmentRoots final : public ZDataRoots {
public:
  std::string UserRoot() override {
    std::string over = ZPlatformGetEnv("SORVELIN_USER_DATA");
    if (!over.empty()) return ZPlatformWithoutTrailingSlash(over);
    std::string base = ZPlatformGetEnv("XDG_DATA_HOME");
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
  return g_roots.exchange(roots, std::memory_order_acq_rel);
}

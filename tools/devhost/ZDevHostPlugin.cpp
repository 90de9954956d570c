/*
 * Turns a path and a requested format into a loaded plug-in. A bundle folder is first mapped to
 * the shared object inside it, and that object is opened. For kAuto its location and exported
 * symbols then pick the format, whose loader takes over the library.
 */
#include "tools/devhost/ZDevHostPlugin.h"

#include "library/platform/vst2/VST2Types.h"
#include "library/platform/vst3/VST3Entry.h"
#include "tools/devhost/ZDevHostFormats.h"
#include "tools/devhost/ZDevHostLibrary.h"

#include <cmath>
#include <sys/stat.h>

// A bar is four quarter notes: at quarter 9.5 this gives 8.
double ZDevHostTransport::BarStart() const { return std::floor(QuarterNotes() / 4.0) * 4.0; }

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string ZDevHostModulePath(const std::string& path) {
  std::string bundle = path;
  while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
  // A plain file whose name ends in ".vst3" fails the folder test and comes back unchanged.
  if (!EndsWith(bundle, ".vst3") || !IsFolder(bundle)) return path;
  size_t slash = bundle.find_last_of('/');
  std::string name = bundle.substr(slash == std::string::npos ? 0 : slash + 1);
  // Drops the five characters of ".vst3", which the test above has ensured are there.
  name.resize(name.size() - 5);
  return bundle + "/Contents/x86_64-linux/" + name + ".so";
}

std::unique_ptr<ZDevHostPlugin> ZDevHostPlugin::Load(const std::string& path, ZDevHostFormat format) {
  std::string module = ZDevHostModulePath(path);
  auto library = std::make_unique<ZDevHostLibrary>(module);
  if (format == ZDevHostFormat::kAuto) {
    // A path changed by the mapping was a bundle folder. Either sign of a bundle settles on VST 3,
    // so the symbols are consulted only for libraries elsewhere.
    bool inBundle = module != path || module.find(".vst3/Contents/") != std::string::npos;
    if (inBundle || library->Symbol(vst3::kGetFactoryProcName))
      format = ZDevHostFormat::kVST3;
    else if (library->Symbol("VSTPluginMain"))
      format = ZDevHostFormat::kVST2;
    else
      throw ZDevHostError(module + " has no VST 3 or VST 2.4 entry point (GetPluginFactory, VSTPluginMain)");
  }
  if (format == ZDevHostFormat::kVST3) return ZDevHostLoadVST3(std::move(library));
  if (format == ZDevHostFormat::kAAX) return ZDevHostLoadAAX(std::move(library));
  return ZDevHostLoadVST2(std::move(library));
}

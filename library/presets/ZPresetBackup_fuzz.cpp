// Arbitrary bytes as a preset backup, restored into a fresh data folder inside a
// sandbox: damaged input may only end in a ZException or per-entry errors, and nothing
// may appear in the sandbox outside the data folder.
#include "library/core/string/ZException.h"
#include "library/platform/ZPlatformText.h"
#include "library/presets/ZPresetBackup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

ZString Text(const std::string& utf8) {
  const std::u16string units = ZPlatformUtf8ToUtf16(utf8);
  return ZString(units.data(), int32_t(units.size()));
}

const std::string& Sandbox() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/presetbackup_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp/presetbackup_fuzz");
  }();
  return folder;
}

// The names directly in a folder, "." and ".." left out.
int32_t CountEntries(const std::string& folder) {
  int32_t n = 0;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
    closedir(d);
  }
  return n;
}

void RemoveTree(const std::string& path) {
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string child = path + "/" + name;
      if (e->d_type == DT_DIR) RemoveTree(child);
      else unlink(child.c_str());
    }
    closedir(d);
    rmdir(path.c_str());
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string box = Sandbox(), folder = box + "/data/inner", backup = box + "/in.presetbackup";
  RemoveTree(box + "/data");
  if (FILE* f = std::fopen(backup.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  ZPresetBackup::Report report;
  try {
    ZPresetBackup::Restore(Text(folder), Text(backup), report);
  } catch (const ZException&) {
  }
  Check(report.written <= report.paths.Count());
  // Only the backup file and the data folder's own tree.
  Check(CountEntries(box) <= 2);
  Check(CountEntries(box + "/data") <= 1);
  RemoveTree(box + "/data");
  return 0;
}

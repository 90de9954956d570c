// Arbitrary bytes as a ".presets" file: the manager loads and normalises them, steps
// through the presets (decoding each one), writes the tree back and loads it again.
// Damaged input may end in a ZException or an empty tree only; what was written must
// read back as the same number of presets.
#include "library/core/string/ZException.h"
#include "library/core/string/ZKey.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/ZPlatformText.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetManager.h"
#include "library/presets/ZPresetMerge.h"
#include "library/presets/ZPresetNavigation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

class Owner : public ZPresetObject {
public:
  bool LoadPreset(ZXMLNode& preset, ZControl*) override { return preset.GetChildCount() >= 0; }
};

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/presetfile_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

ZString Text(const std::string& utf8) {
  const std::u16string units = ZPlatformUtf8ToUtf16(utf8);
  return ZString(units.data(), int32_t(units.size()));
}

int32_t CountPresets(ZXMLNode& root) { return root.CountSubItemsDeep(ZString("preset")); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/fuzz.presets";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  Owner owner;
  ZPresetManager presets;
  presets.SetPresetType(&owner, ZString("fuzz"), nullptr, Text(path));
  presets.ReloadPresets();
  ZXMLNode& root = presets.GetRoot();
  std::vector<ZXMLNode*> list;
  try {
    ZPresetNavigation::CollectPresets(root, list, true);
  } catch (const ZException&) {
  }
  for (ZXMLNode* preset : list) {
    try {
      presets.ApplyPreset(*preset, nullptr);
      ZPresetNavigation::MakePresetPath(*preset, list);
      ZPresetMerge::GetPresetKey(*preset);
    } catch (const ZException&) {
    }
  }
  bool saved = false;
  try {
    presets.SavePresetsFile();
    saved = true;
  } catch (const ZException&) {
  }
  if (saved) {
    const int32_t count = CountPresets(root);
    ZPresetManager again;
    again.SetPresetType(&owner, ZString("fuzz"), nullptr, Text(path));
    again.ReloadPresets();
    Check(CountPresets(again.GetRoot()) == count);
  }
  std::remove(path.c_str());
  std::remove((path + ".damaged").c_str());
  return 0;
}

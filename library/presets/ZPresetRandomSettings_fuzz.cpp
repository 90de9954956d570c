// Arbitrary bytes as a ".presets" file (the first byte seeds the shared random state):
// random settings are drawn from it three times. Directories, weights, "Iterations" and
// shared attributes come from the input; a damaged preset may end a draw in a
// ZException, and the owner then keeps the settings it had.
#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZKey.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/ZPlatformText.h"
#include "library/presets/ZPresetManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Its settings are the last tree it accepted; a tree without children is refused.
class Owner : public ZPresetObject {
public:
  bool LoadPreset(ZXMLNode& preset, ZControl*) override {
    if (preset.GetChildCount() == 0) throw ZException(ZString("Nothing to load."));
    settings.Assign(preset);
    ++loads;
    return true;
  }
  ZXMLNode settings;
  int32_t loads = 0;
};

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/presetrandom_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

ZString Text(const std::string& utf8) {
  const std::u16string units = ZPlatformUtf8ToUtf16(utf8);
  return ZString(units.data(), int32_t(units.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string path = Folder() + "/fuzz.presets";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  ZRandom::SetState(data[0]);
  Owner owner;
  ZPresetManager presets;
  presets.SetPresetType(&owner, ZString("fuzz"), nullptr, Text(path));
  for (int run = 0; run < 3; ++run) {
    const int32_t before = owner.loads;
    ZXMLNode kept;
    kept.Assign(owner.settings);
    try {
      const int32_t result = presets.GenerateRandomSettings();
      Check(result >= 0);
      Check(result == 0 || owner.loads <= before + 1);
    } catch (const ZException&) {
      Check(owner.loads == before);
      Check(owner.settings.Compare(kept) == 0);
    }
  }
  std::remove(path.c_str());
  std::remove((path + ".damaged").c_str());
  return 0;
}

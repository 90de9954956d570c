// Arbitrary bytes pasted as clipboard text (read as UTF-8). A paste either hands the
// owner a whole tree or fails without calling it; it never throws.
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/ZPlatformText.h"
#include "library/presets/ZPresetClipboard.h"
#include "library/presets/ZPresetManager.h"

#include <cstdint>
#include <string>

namespace {

// Traps instead of returning, so a broken rule ends the run as a crash that the fuzzer reports.
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

class Owner : public ZPresetObject {
public:
  bool LoadPreset(ZXMLNode& preset, ZControl*) override {
    ++loads;
    return preset.GetDepth() >= 1;
  }
  int32_t loads = 0;
};

class Store : public ZPresetClipboard::Store {
public:
  void SetText(const ZString& value) override { text = value; }
  ZString GetText() override { return text; }
  ZString text;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Store store;
  // Kept so that the end of the run can put it back.
  ZPresetClipboard::Store* previous = ZPresetClipboard::Install(&store);
  const std::u16string units = ZPlatformUtf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
  store.text = ZString(units.data(), int32_t(units.size()));
  Owner owner;
  ZPresetManager presets;
  presets.SetPresetType(&owner, ZString("fuzz"), nullptr, ZString("/nonexistent/fuzz.presets"));
  const bool pasted = presets.ClipboardPaste(nullptr);
  // Holds in both directions: a successful paste means exactly one load, and exactly one load
  // means a successful paste.
  Check(pasted == (owner.loads == 1));
  if (pasted) Check(presets.ClipboardCopy(nullptr) && !store.text.IsEmpty());
  // Has to run before `store` goes out of scope, or the clipboard would keep a pointer to a dead
  // object after this input.
  ZPresetClipboard::Install(previous);
  return 0;
}

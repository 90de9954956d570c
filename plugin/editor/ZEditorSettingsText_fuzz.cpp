// Arbitrary bytes as a pasted settings text and as a settings file: either the settings
// load, or a ZException leaves every control where it was.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/platform/ZReportSink.h"
#include "plugin/editor/ZEditorSettingsText.h"
#include "plugin/editor/testing/ZEditorMenuTesting.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Silent : ZReportSink {
  void Report(std::u16string_view) override {}
};

ZMenuTestPlugin& Plugin() {
  static Silent silent;
  static ZReportSink* installed = ZReportSink::Install(&silent);
  (void)installed;
  static ZMenuTestPlugin* plugin = new ZMenuTestPlugin(2);
  return *plugin;
}

void Check(bool ok, ZMenuTestPlugin& plugin, const std::vector<double>& before) {
  if (!ok && plugin.Positions() != before) std::abort();
  // What loaded is reset for the next input.
  for (size_t i = 0; i < plugin.controls.size(); ++i) plugin.controls[i]->position = before[i];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZMenuTestPlugin& plugin = Plugin();
  const std::vector<double> before = plugin.Positions();
  // As the clipboard's text: each byte one character.
  std::u16string units;
  for (size_t i = 0; i < size; ++i) units += char16_t(data[i]);
  bool ok = true;
  try {
    ZEditorSettingsText::LoadText(plugin, ZString(units.c_str(), int32_t(units.size())));
  } catch (const ZException&) {
    ok = false;
  }
  Check(ok, plugin, before);
  // As a file's bytes.
  ZMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(data), int32_t(size));
  ok = true;
  try {
    ZEditorSettingsText::LoadStream(plugin, stream);
  } catch (const ZException&) {
    ok = false;
  }
  Check(ok, plugin, before);
  return 0;
}

// Arbitrary bytes as the installed-font cache: the scan never opens a file the cache names
// unless it was listed, and always ends with the one font of the product folder found.
#include "library/core/string/ZException.h"
#include "library/core/string/ZString.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZSystemFontList.h"
#include "library/gui/fonts/testing/ZTinyFont.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string g_root, g_cache, g_font;

void Prepare() {
  char pattern[] = "/tmp/sorvelin-fontcache-XXXXXX";
  const std::string root = mkdtemp(pattern);
  g_root = root;
  std::atexit([] { std::filesystem::remove_all(g_root); });
  const std::string fonts = root + "/global/Fonts";
  std::filesystem::create_directories(fonts);
  std::filesystem::create_directories(root + "/user");
  setenv("SORVELIN_GLOBAL_DATA", (root + "/global").c_str(), 1);
  setenv("SORVELIN_USER_DATA", (root + "/user").c_str(), 1);
  g_font = fonts + "/Tiny.ttf";
  FILE* f = std::fopen(g_font.c_str(), "wb");
  std::fwrite(kTinyFont, 1, sizeof kTinyFont, f);
  std::fclose(f);
  g_cache = root + "/user/SystemFonts11all.cache";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = (Prepare(), true);
  (void)prepared;
  FILE* f = std::fopen(g_cache.c_str(), "wb");
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ZFont::InitializeLibrary();
  ZSystemFontList& list = ZFont::GetInstalledFonts();
  list.ScanOnce();
  // An entry may give the listed file another face name, but the one record is always
  // the listed file's.
  if (list.Count() != 1 || list[0].Path != ZString(g_font.c_str())) __builtin_trap();
  ZFontRecord record;
  try {
    ZFont::FindSystemFont(list[0].FaceName, false, false, true, record);
  } catch (const ZException&) {
    __builtin_trap();
  }
  ZFont::FinalizeLibrary();
  return 0;
}

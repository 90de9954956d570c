/*
 * Feeds arbitrary bytes to ZDropURIList::Parse and aborts, which the fuzzer reports as a crash,
 * when the result breaks the count limit or a path's promised form.
 */
#include "library/platform/x11/ZDropURIList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> paths = ZDropURIList::Parse(text);
  if (int32_t(paths.size()) > ZDropURIList::kMaxPaths) std::abort();
  for (const std::string& p : paths) {
    // Every taken path is absolute and carries no zero byte.
    if (p.empty() || p[0] != '/' || p.find('\0') != std::string::npos) std::abort();
  }
  return 0;
}

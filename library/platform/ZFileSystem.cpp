#include "library/platform/ZFileSystem.h"

#include "library/platform/ZPlatformText.h"

#include <memory>
#include <unistd.h>

std::u16string ZPlatformCurrentDirectory() {
  // getcwd with no buffer sizes the result itself, so long folders are not cut.
  std::unique_ptr<char, void (*)(void*)> cwd(getcwd(nullptr, 0), free);
  if (!cwd) return std::u16string();
  return ZPlatformUtf8ToUtf16(cwd.get());
}

/*
 * Resolves the user's standard folders to paths. Get asks the installed provider, or else the
 * built-in one, which reads the user-dirs file afresh on each such call and falls back to a fixed
 * name under the home folder. The provider pointer is the only state kept here, and it is atomic.
 */
#include "library/platform/ZUserFolders.h"

#include "library/platform/ZDataRoots.h"

#include "library/platform/ZPlatformText.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace {

std::atomic<ZUserFolders*> g_folders{nullptr};

// One line of the user-dirs file: KEY="$HOME/name" or KEY="/absolute", with "\" quoting
// the next character. Other forms are ignored, as the file's own readers do.
bool ParseUserDir(const std::string& line, const std::string& key, const std::string& home, std::string& out) {
  size_t i = line.find_first_not_of(" \t");
  // A longer key that merely begins with this one passes here but fails at the "=" check.
  if (i == std::string::npos || line.compare(i, key.size(), key) != 0) return false;
  i = line.find_first_not_of(" \t", i + key.size());
  if (i == std::string::npos || line[i] != '=') return false;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line[i] != '"') return false;
  ++i;
  std::string value;
  // The character after $HOME must end the word, so "$HOMEDIR/x" is rejected instead of being half
  // expanded.
  if (line.compare(i, 5, "$HOME") == 0 && (i + 5 == line.size() || line[i + 5] == '/' || line[i + 5] == '"')) {
    value = home;
    i += 5;
  } else if (i >= line.size() || line[i] != '/') {
    return false;
  }
  for (; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  // Without a closing quote the line is ignored.
  if (i >= line.size()) return false;
  out = ZPlatformWithoutTrailingSlash(value);
  return !out.empty();
}

std::string UserDir(const char* key, const char* fallback) {
  const std::string home = ZPlatformHomeFolder();
  std::string config = ZPlatformGetEnv("XDG_CONFIG_HOME");
  // A relative configuration path is ignored in favour of the default.
  if (config.empty() || config[0] != '/') config = home + "/.config";
  // A file that cannot be opened yields no lines, which leads to the fallback.
  std::ifstream file(ZPlatformWithoutTrailingSlash(config) + "/user-dirs.dirs");
  std::string line, found;
  // The last assignment of a key wins, as when the file is sourced by a shell.
  while (std::getline(file, line)) {
    std::string value;
    if (ParseUserDir(line, key, home, value)) found = value;
  }
  if (!found.empty()) return found;
  return ZPlatformWithoutTrailingSlash(home) + "/" + fallback;
}

class SystemFolders final : public ZUserFolders {
public:
  std::string Path(Folder folder) override {
    switch (folder) {
    case kHome:
      return ZPlatformWithoutTrailingSlash(ZPlatformHomeFolder());
    case kDesktop:
      return UserDir("XDG_DESKTOP_DIR", "Desktop");
    case kDocuments:
      return UserDir("XDG_DOCUMENTS_DIR", "Documents");
    case kDownloads:
      return UserDir("XDG_DOWNLOAD_DIR", "Downloads");
    case kMusic:
      return UserDir("XDG_MUSIC_DIR", "Music");
    case kVideos:
      return UserDir("XDG_VIDEOS_DIR", "Videos");
    case kPictures:
      return UserDir("XDG_PICTURES_DIR", "Pictures");
    }
    return std::string();
  }
};

SystemFolders g_systemFolders;

} // namespace

std::string ZPlatformHomeFolder() {
  std::string home = ZPlatformGetEnv("HOME");
  if (!home.empty() && home[0] == '/') return home;
  passwd entry;
  passwd* found = nullptr;
  char buffer[4096];
  // getpwuid_r also returns 0 when the user has no entry, so found is checked too. pw_dir points
  // into the local buffer; the returned string copies it.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return "/tmp";
}

std::string ZUserFolders::Get(Folder folder) {
  ZUserFolders* folders = g_folders.load(std::memory_order_acquire);
  return (folders ? folders : &g_systemFolders)->Path(folder);
}

ZUserFolders* ZUserFolders::Install(ZUserFolders* folders) {
  ZUserFolders* previous = g_folders.exchange(folders, std::memory_order_acq_rel);
  // Comes after the exchange, so whoever reacts to the change already gets the new provider.
  ZDataRoots::NoteChange();
  return previous;
}

/*
 * Serves standard folder paths from one table per process. A request checks its index, takes the
 * table's lock, fills the table again if it is unfilled or the data roots have changed generation,
 * and copies one entry out. The framework's own temporary folder is then created after the lock is
 * released, so file system work does not hold up other threads.
 */
#include "library/io/module/ZSystemFolderPath.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZPathUnits.h"
#include "library/platform/ZDataRoots.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/ZUserFolders.h"

namespace {

ZString PlatformPath(const std::string& utf8) {
  // Keeps a folder without a location empty in the table instead of turning it into some absolute
  // path.
  if (utf8.empty()) return ZString();
  return ZFile::GetAbsolutePath(PathFromUnits(ZPlatformUtf8ToUtf16(utf8)));
}

ZString TempFolder() {
  std::string folder = ZPlatformGetEnv("TMPDIR");
  // A relative TMPDIR would depend on the current directory, so it is replaced just like an empty
  // one. "/var/tmp/" is accepted and loses its slash below.
  if (folder.empty() || folder[0] != '/') folder = "/tmp";
  return PlatformPath(ZPlatformWithoutTrailingSlash(folder));
}

// The table, filled on first use and then only read. Its lock makes two threads asking
// at once see the same complete table.
struct FolderTable {
  ZCriticalSection lock;
  bool filled = false;         // under lock
  uint32_t generation = 0;     // under lock: ZDataRoots::Generation() at the fill
  ZString entries[kSystemFolderCount];
};

FolderTable& Table() {
  static FolderTable table;
  return table;
}

// Reads the environment, the user-dirs file and the providers: the only place that does.
void Fill(FolderTable& table) {
  ZString* e = table.entries;
  // Entries not assigned below, such as the start menu folders, stay empty, and values from an
  // earlier fill are dropped.
  for (int32_t i = 0; i < kSystemFolderCount; ++i) e[i] = ZString();
  e[kSystemFolderGlobalData] = PlatformPath(ZDataRoots::Global());
  e[kSystemFolderUserData] = PlatformPath(ZDataRoots::User());
  e[kSystemFolderHome] = PlatformPath(ZUserFolders::Get(ZUserFolders::kHome));
  e[kSystemFolderDocuments] = PlatformPath(ZUserFolders::Get(ZUserFolders::kDocuments));
  e[kSystemFolderSharedDocuments] = e[kSystemFolderDocuments];
  e[kSystemFolderPrograms] = ZString("/opt");
  e[kSystemFolderCommonPrograms] = ZString("/usr/local/lib");
  e[kSystemFolderDesktop] = PlatformPath(ZUserFolders::Get(ZUserFolders::kDesktop));
  // Built from entry 0, so the data roots have to be filled first. The own temporary folder
  // depends on entry 1 in the same way.
  e[kSystemFolderGlobalLibrary] = ZFile::CombinePath(e[kSystemFolderGlobalData], "LIB");
  e[kSystemFolderFonts] = ZString("/usr/share/fonts");
  e[kSystemFolderDownloads] = PlatformPath(ZUserFolders::Get(ZUserFolders::kDownloads));
  e[kSystemFolderMusic] = PlatformPath(ZUserFolders::Get(ZUserFolders::kMusic));
  e[kSystemFolderVideos] = PlatformPath(ZUserFolders::Get(ZUserFolders::kVideos));
  e[kSystemFolderPictures] = PlatformPath(ZUserFolders::Get(ZUserFolders::kPictures));
  e[kSystemFolderTemp] = TempFolder();
  e[kSystemFolderOwnTemp] = ZFile::CombinePath(e[kSystemFolderUserData], "!temp");
}

} // namespace

ZString GetSystemFolderPath(int32_t index) {
  if (index < 0 || index >= kSystemFolderCount) throw ZException("Index out of range.", ZException::kInvalidArgument);
  FolderTable& table = Table();
  ZString path;
  {
    ZScopedLock hold(table.lock);
    // Read before the fill: if the generation moves on meanwhile, the older number is stored and
    // the next request fills again.
    const uint32_t generation = ZDataRoots::Generation();
    if (!table.filled || table.generation != generation) {
      // If Fill throws, the table stays marked as unfilled and a half-written one is not served
      // later.
      table.filled = false;
      Fill(table);
      table.generation = generation;
      table.filled = true;
    }
    // Copied under the lock, because another thread may refill the entries as soon as it is
    // released.
    path = table.entries[index];
  }
  if (index == kSystemFolderOwnTemp) ZFile::CreatePath(path);
  return path;
}

void ResetSystemFolderTable() {
  FolderTable& table = Table();
  ZScopedLock hold(table.lock);
  // Clears only the flag; the old entries remain until the next request overwrites them.
  table.filled = false;
}

ZString MakeTempFolderPath(const ZString& fileName) {
  return ZFile::CombinePath(GetSystemFolderPath(kSystemFolderOwnTemp), fileName);
}

#include "library/io/file/ZUserFolderPath.h"

#include "library/io/file/ZFile.h"
#include "library/io/file/ZPathUnits.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/ZUserFolders.h"

namespace {

ZUserFolders::Folder PlatformFolder(ZUserFolder folder) {
  switch (folder) {
  case ZUserFolder::kDocuments:
    return ZUserFolders::kDocuments;
  case ZUserFolder::kDesktop:
    return ZUserFolders::kDesktop;
  case ZUserFolder::kDownloads:
    return ZUserFolders::kDownloads;
  case ZUserFolder::kMusic:
    return ZUserFolders::kMusic;
  case ZUserFolder::kVideos:
    return ZUserFolders::kVideos;
  case ZUserFolder::kPictures:
    return ZUserFolders::kPictures;
  case ZUserFolder::kHome:
    break;
  }
  return ZUserFolders::kHome;
}

} // namespace

ZString GetUserFolderPath(ZUserFolder folder) {
  const std::string path = ZUserFolders::Get(PlatformFolder(folder));
  if (path.empty()) return ZString();
  return ZFile::GetAbsolutePath(PathFromUnits(ZPlatformUtf8ToUtf16(path)));
}

#include "library/io/module/ZSystemFolderPath.h"

#include "library/core/string/ZException.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/file/ZUserFolderPath.h"
#include "library/platform/ZDataRoots.h"
#include "library/platform/ZPlatformText.h"

namespace {

ZString PlatformPath(const std::string& utf8) {
  if (utf8.empty()) return ZString();
  return ZFile::GetAbsolutePath(PathFromUnits(ZPlatformUtf8ToUtf16(utf8)));
}

ZString TempFolder() {
  std::string folder = ZPlatformGetEnv("TMPDIR");
  if (folder.empty() || folder[0] != '/') folder = "/tmp";
  return PlatformPath(ZPlatformWithoutTrailingSlash(folder));
}

} // namespace

ZString GetSystemFolderPath(int32_t index) {
  switch (index) {
  case kSystemFolderGlobalData:
    return PlatformPath(ZDataRoots::Global());
  case kSystemFolderUserData:
    return PlatformPath(ZDataRoots::User());
  case kSystemFolderHome:
  case kSystemFolderDocuments:
  case kSystemFolderDesktop:
  case kSystemFolderDownloads:
  case kSystemFolderMusic:
  case kSystemFolderVideos:
  case kSystemFolderPictures:
    return GetUserFolderPath(ZUserFolder(index));
  case kSystemFolderSharedDocuments:
    return GetUserFolderPath(ZUserFolder::kDocuments);
  case kSystemFolderPrograms:
    return ZString("/opt");
  case kSystemFolderCommonPrograms:
    return ZString("/usr/local/lib");
  case kSystemFolderFonts:
    return ZString("/usr/share/fonts");
  case kSystemFolderGlobalLibrary:
    return ZFile::CombinePath(GetSystemFolderPath(kSystemFolderGlobalData), "LIB");
  case kSystemFolderTemp:
    return TempFolder();
  case kSystemFolderOwnTemp: {
    ZString path = ZFile::CombinePath(GetSystemFolderPath(kSystemFolderUserData), "!temp");
    ZFile::CreatePath(path);
    return path;
  }
  case kSystemFolderCommonStartMenu:
  case kSystemFolderStartMenu:
  case kSystemFolderCommonProgramGroups:
  case kSystemFolderProgramGroups:
  case kSystemFolderCommonDesktop:
  case kSystemFolderSystem:
    return ZString();
  default:
    throw ZException("Index out of range.", ZException::kInvalidArgument);
  }
}

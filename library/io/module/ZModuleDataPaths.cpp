// The data paths of ZModule: folders and files in the user and global data roots.
#include "library/io/module/ZModule.h"

#include "library/core/string/ZException.h"
#include "library/io/file/ZFile.h"
#include "library/io/module/ZSystemFolderPath.h"

namespace {

ZString InRoot(int32_t root, const ZString& subPath) {
  return ZFile::GetAbsolutePath(ZFile::CombinePath(GetSystemFolderPath(root), subPath));
}

} // namespace

ZString ZModule::GetDataPath_User(const ZString& subPath, bool useGlobalWhenMissing) {
  const ZString path = InRoot(kSystemFolderUserData, subPath);
  if (ZFile::Exists(path)) return path;
  if (useGlobalWhenMissing) return GetDataPath_Global(subPath);
  ZGuardVoid("ZModule::GetDataPath_User", [&] { ZFile::CreatePath(path); });
  return path;
}

ZString ZModule::GetDataPath_Global(const ZString& subPath) {
  const ZString path = InRoot(kSystemFolderGlobalData, subPath);
  // The global root is often not writable for the user: a folder that cannot be made
  // shows when the caller opens a file there.
  ZGuardVoid("ZModule::GetDataPath_Global", [&] { ZFile::CreatePath(path); });
  return path;
}

ZString ZModule::FileUserPath(const ZString& folder, const ZString& fileName, bool copyDefault) {
  const ZString path = ZFile::CombinePath(GetDataPath_User(folder, false), fileName);
  if (!copyDefault || ZFile::Exists(path)) return path;
  ZGuardVoid("ZModule::GetDataPath_File_User", [&] {
    ZFile::CopyFileOrDirectory(ZFile::CombinePath(GetDataPath_Global(folder), fileName), path);
  });
  return path;
}

ZString ZModule::GetDataPath_File_User(const ZString& fileName, bool copyDefault) const {
  return FileUserPath(dataFolderName_, fileName, copyDefault);
}

ZString ZModule::GetDataPath_File_Global(const ZString& fileName) const {
  return ZFile::CombinePath(GetDataPath_Global(dataFolderName_), fileName);
}

ZString ZModule::GetRootDataPath_File_User(const ZString& fileName, bool copyDefault) {
  return FileUserPath(ZString(), fileName, copyDefault);
}

ZString ZModule::GetRootDataPath_File_Global(const ZString& fileName) {
  return ZFile::CombinePath(GetDataPath_Global(ZString()), fileName);
}

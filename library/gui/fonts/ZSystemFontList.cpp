#include "library/gui/fonts/ZSystemFontList.h"

#include "library/core/containers/ZMergeSort.h"
#include "library/core/containers/ZSortedBucket.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/fonts/ZFontFolderLister.h"
#include "library/gui/fonts/ZFontLibrary.h"
#include "library/gui/fonts/ZFreeType.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/module/ZModule.h"
#include "library/io/module/ZSystemFolderPath.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/ZFileSystem.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/ZUserFolders.h"

#include <memory>
#include <string>

namespace {

ZString FromPlatformPath(const std::string& utf8) {
  return ZFile::GetAbsolutePath(PathFromUnits(ZPlatformUtf8ToUtf16(utf8)));
}

// The index of `path` in the sorted list: found by bisection among the names equal
// without regard to case and accents, then exactly (paths on this system are
// case-sensitive). -1 when absent.
int32_t FindPath(const ZStringArray& files, const ZString& path) {
  const int32_t hit =
      ZSortedFind(files, path, [](const ZString& a, const ZString& b) { return CompareTextNoCase(a, b); });
  if (hit < 0) return -1;
  int32_t first = hit;
  while (first > 0 && CompareTextNoCase(files[first - 1], path) == 0) --first;
  for (int32_t i = first; i < files.Count() && CompareTextNoCase(files[i], path) == 0; ++i) {
    if (files[i] == path) return i;
  }
  return -1;
}

// A record for a font file FreeType can open, or null.
std::unique_ptr<ZFontRecord> RecordForFile(const ZString& path) {
  std::string systemPath;
  if (!ZPlatformToSystemText(PathUnits(path), systemPath)) return nullptr;
  ZScopedLock hold(ZFontLibrary::Lock());
  FT_FaceRec_* face = nullptr;
  if (ZFreeType::Get().NewFace(ZFontLibrary::FreeType(), systemPath.c_str(), &face) != 0 || !face) return nullptr;
  auto record = std::make_unique<ZFontRecord>();
  record->Path = path;
  try {
    record->SetFromFace(face);
  } catch (...) {
    ZFreeType::Get().DoneFace(face);
    throw;
  }
  ZFreeType::Get().DoneFace(face);
  return record;
}

} // namespace

void ZSystemFontList::GetSystemFontFolders(ZStringArray& out) {
  out.Add(GetSystemFolderPath(kSystemFolderFonts));
  out.Add(ZString("/usr/local/share/fonts"));
  // The user's own fonts; the system keeps them in two places.
  std::string data = ZPlatformGetEnv("XDG_DATA_HOME");
  if (data.empty() || data[0] != '/') data = ZPlatformHomeFolder() + "/.local/share";
  out.Add(FromPlatformPath(ZPlatformWithoutTrailingSlash(data) + "/fonts"));
  out.Add(FromPlatformPath(ZPlatformWithoutTrailingSlash(ZPlatformHomeFolder()) + "/.fonts"));
}

ZString ZSystemFontList::GetCacheFilePath() { return ZModule::GetRootDataPath_File_User(kCacheFileName, false); }

void ZSystemFontList::ScanOnce() {
  if (scanned_) return;
  scanned_ = true;
  ReScan();
}

void ZSystemFontList::ReScan() {
  ZGuardVoid("ZFont::ReScanSystemFonts", [&] {
    Scan();
    Sort();
  });
}

void ZSystemFontList::Scan() {
  // A rescan replaces the list: records of faces since removed must not be found first.
  records_.Clear();
  ZFontFolderLister& lister = ZFontFolderLister::Get();
  ZStringArray files;
  lister.ListFontFiles(ZModule::GetDataPath_Global("Fonts"), files);
  if (files.Count() == 0) {
    ZStringArray folders;
    GetSystemFontFolders(folders);
    // The first two are the system's folders, listed whether or not they exist; the
    // user's only when they exist.
    for (int32_t i = 0; i < folders.Count(); ++i) {
      if (i < 2 || lister.DirectoryExists(folders[i])) lister.ListFontFiles(folders[i], files);
    }
  }
  files.Sort();

  ZXMLNode root("ZSystemFontCacheAll");
  const ZString cachePath = GetCacheFilePath();
  ZGuardVoid("Load font cache", [&] { ReadCache(root, files); });

  bool changed = false;
  for (const ZString& path : files) {
    try {
      std::unique_ptr<ZFontRecord> record = RecordForFile(path);
      if (!record) continue;
      ZXMLNode* element = ZXMLNode::NewPooled("Font");
      root.AppendChild(element);
      try {
        ZXMLStoreContext save{ZXMLStoreContext::kSave, element};
        record->Store(save);
      } catch (...) {
        element->Delete();
        throw;
      }
      records_.Add(record.release());
      changed = true;
    } catch (const ZException&) {
      // A face without a family name: no record, the scan goes on.
    }
  }
  if (changed) ZGuardVoid("Save font cache", [&] { root.SaveToFile(cachePath, false); });
}

void ZSystemFontList::ReadCache(ZXMLNode& root, ZStringArray& files) {
  const ZString path = GetCacheFilePath();
  // The cache is read only when it is a plain file: anything else (a pipe) could block.
  if (ZPlatformGetFileKind(PathUnits(path), true) != ZPlatformFileKind::kFile) return;
  root.LoadFromFile(path);
  // A tree of another kind is no cache: it is replaced at the next save.
  if (!ZXMLNode::SameName(root.GetName(), ZString("ZSystemFontCacheAll"))) {
    root.Clear();
    root.SetName("ZSystemFontCacheAll");
    return;
  }
  ZXMLNode* element = root.GetFirstChild();
  while (element) {
    ZXMLNode* next = element->GetNext();
    if (ZXMLNode::SameName(element->GetName(), ZString("Font"))) {
      ZString file;
      element->GetAttributeString(file, "Path", ZString());
      const int32_t at = FindPath(files, file);
      if (at >= 0) {
        auto record = std::make_unique<ZFontRecord>();
        ZXMLStoreContext load{0, element};
        record->Store(load);
        // The listed file, whatever the element said.
        record->Path = files[at];
        records_.Add(record.release());
        files.Delete(at);
      } else {
        // Deleted since, listed twice, or never a font file here: not opened.
        element->Delete();
      }
    }
    element = next;
  }
}

void ZSystemFontList::Sort() {
  ZFontRecord** items = records_.Items();
  ZMergeSort(items, records_.Count(), [](const ZFontRecord* left, const ZFontRecord* right) {
    const int32_t c = CompareTextNoCase(left->FaceName, right->FaceName);
    if (c != 0) return c > 0;
    if (left->Italic != right->Italic) return left->Italic;
    return left->Bold && !right->Bold;
  });
}

void ZSystemFontList::Find(const ZString& faceName, bool bold, bool italic, bool acceptOtherStyle,
                           ZFontRecord& result) {
  ScanOnce();
  const int32_t hit = ZSortedFind(records_, faceName, [](const ZFontRecord* record, const ZString& name) {
    return CompareTextNoCase(record->FaceName, name);
  });
  if (hit < 0) throw ZException(ZFormatter("Font {0} was not found in the system.").Arg(faceName));
  int32_t first = hit;
  while (first > 0 && CompareTextNoCase(records_[first - 1]->FaceName, faceName) == 0) --first;
  const ZFontRecord* answer = nullptr;
  for (int32_t i = first; i < Count() && CompareTextNoCase(records_[i]->FaceName, faceName) == 0; ++i) {
    if (records_[i]->Bold == bold && records_[i]->Italic == italic) {
      answer = records_[i];
      break;
    }
  }
  if (!answer) {
    if (!acceptOtherStyle) {
      throw ZException(ZFormatter("Font {0} was not found in the system with correct styles.").Arg(faceName));
    }
    answer = records_[first];
  }
  result.Path = answer->Path;
  result.FaceName = answer->FaceName;
  result.Italic = answer->Italic;
  result.Bold = answer->Bold;
}

void ZSystemFontList::Clear() {
  records_.Clear();
  scanned_ = false;
}

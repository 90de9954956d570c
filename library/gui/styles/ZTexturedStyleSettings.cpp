// Style selection: the style file the settings name (else "Neon", else the first style file
// of the folder), and the "Style" setting stored and compared beside the abstract style's.
#include "library/core/string/ZException.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileFind.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/variant/ZVariant.h"

namespace {

// The style files of a folder with the extension, links left out, in natural order.
ZStringArray StyleFiles(const ZString& folder, const char* extension) {
  ZFileTypeList types;
  types.Add(ZString(), extension);
  ZStringArray files;
  try {
    ZFileFind find(folder, false, true, &types);
    ZFileFindEntry entry;
    while (find.Next(entry))
      if (!entry.isFolder && !entry.isLink) files.Add(entry.name);
  } catch (const ZException&) {
  }
  files.SortWith(CompareFileNamesNatural);
  return files;
}

// A name that stays inside the styles folder: not absolute, no separators, no "..".
bool IsPlainName(const ZString& name) {
  if (name.IsEmpty() || name.At(0) == u'/' || name.At(0) == u'\\') return false;
  for (int32_t i = 0; i < name.Length(); ++i)
    if (name.At(i) == u'/' || name.At(i) == u'\\' || name.At(i) == u':') return false;
  return name.FindExact(ZString("..")) < 0;
}

ZString StyleFile(const ZString& folder, const ZString& name, const char* extension) {
  ZString file(name);
  file.Append(ZString("."));
  file.Append(ZString(extension));
  return ZFile::CombinePath(folder, file);
}

} // namespace

void ZTexturedStyle::ApplySettings(ZXMLNode& node) {
  // 1. A fixed style keeps its definition and its settings.
  if (ResourcesGiven) return;
  // 2 to 5.
  delete Resources;
  Resources = nullptr;
  settingsCopy.Assign(node);
  const ZString folder = GetDataPath();
  styleName = ZString();
  node.GetAttributeString(styleName, "Style", ZString());
  // 6.
  if (IsPlainName(styleName)) {
    const ZString path = StyleFile(folder, styleName, "zstyle");
    if (ZFile::Exists(path)) {
      try {
        ZFileStream stream(path, ZFileStream::kRead);
        LoadResources(stream);
        ZStyle::ApplySettings(node);
        return;
      } catch (const ZException&) {
      } catch (...) {
        try {
          ZReportSystemException("Load style");
        } catch (...) {
        }
      }
    }
  }
  // 7.
  styleName = ZString("Neon");
  try {
    ZFileStream stream(StyleFile(folder, styleName, "zstyle"), ZFileStream::kRead);
    LoadResources(stream);
  } catch (const ZException&) {
    // 8.
    ZStringArray files = StyleFiles(folder, "zstyle");
    if (files.Count() == 0) files = StyleFiles(folder, "zrf");
    if (files.Count() == 0) throw ZException("No styles are available. Please reinstall the software.");
    styleName = ZFile::GetFileNameWithoutExtension(files[0]);
    ZFileStream stream(ZFile::CombinePath(folder, files[0]), ZFileStream::kRead);
    LoadResources(stream);
  }
  // 9.
  ZStyle::ApplySettings(node);
}

void ZTexturedStyle::StoreSettings(ZXMLNode& node) {
  ZStyle::StoreSettings(node);
  node.SetAttribute("Style", ZVariant::FromString(styleName));
}

bool ZTexturedStyle::HasSameSettings(ZXMLNode& node) {
  ZString name;
  node.GetAttributeString(name, "Style", ZString());
  if (CompareTextNoCase(name, styleName) != 0) return false;
  return ZStyle::HasSameSettings(node);
}

#include "library/gui/files/ZDirectorySettings.h"

#include "library/core/string/ZException.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/ZFileSystem.h"

#include <vector>

void ZDirectorySettings::ReadAttributes(ZXMLNode& root) {
  font = ZStyle::ReadFontIndex(root, "font", font);
  if (root.HasAttribute("priority")) priority = root.GetCachedAttribute().GetBool() ? 1 : 0;
}

void ZDirectorySettings::ReadBytes(const void* data, int32_t size) {
  ZMemoryStream stream;
  stream.Attach(data, size);
  ZXMLNode root;
  root.Load(stream);
  ReadAttributes(root);
}

void ZDirectorySettings::ReadFolder(const ZString& folder) {
  ZGuardVoid("Load directory settings", [&] {
    const ZString path = ZFile::CombinePath(folder, ZString(".dirsettings"));
    // A link, FIFO or device is never opened: reading one could block or never end.
    if (ZPlatformGetFileKind(PathUnits(path), false) != ZPlatformFileKind::kFile) return;
    const int64_t size = ZFile::GetFileSize(path);
    if (size <= 0 || size > kMaxFileBytes) return;
    std::vector<uint8_t> bytes(size_t(size) + 1);
    ZFileStream file(path, ZFileStream::kRead);
    // One byte more than the size seen: a file that grew since is refused too.
    const int32_t got = file.Read(bytes.data(), int32_t(bytes.size()));
    if (got <= 0 || got > kMaxFileBytes) return;
    ReadBytes(bytes.data(), got);
  });
}

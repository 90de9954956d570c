#include "library/io/file/ZFileTypeList.h"

#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZFile.h"

#include <memory>

namespace {

// Halving search in a list sorted without regard to case and accents.
bool HoldsExtension(const ZStringArray& sorted, const ZString& extension) {
  int32_t low = 0, high = sorted.Count() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t c = CompareTextNoCase(sorted[middle], extension);
    if (c == 0) return true;
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return false;
}

// A list with one type, built on first use.
const ZFileTypeList& SingleTypeList(ZFileTypeList& list, const char* description, const char* extensions) {
  list.Add(description, extensions);
  return list;
}

} // namespace

ZFileType::ZFileType(const ZString& description_, const ZString& extensionText) : description(description_) {
  extensionText.Split(u';', extensions, ZString());
  extensions.Sort();
}

bool ZFileTypeList::Matches(const ZString& name) const {
  if (types_.Count() == 0) return false;
  const ZString extension = ZFile::GetFileExtension(name);
  for (const ZFileType* type : types_) {
    if (type->extensions.Count() == 0 || HoldsExtension(type->extensions, extension)) return true;
  }
  return false;
}

ZFileType* ZFileTypeList::Add(const ZString& description, const ZString& extensions) {
  std::unique_ptr<ZFileType> type(new ZFileType(description, extensions));
  types_.Add(type.get());
  return type.release();
}

void ZFileTypeList::ClearEntries(bool keepStorage) { types_.Clear(false, !keepStorage); }

const ZFileTypeList& ZFileTypeList::AudioFiles() {
  static ZFileTypeList list;
  static const ZFileTypeList& built = SingleTypeList(list, "Audio files", "wav;rf64;zaf;aif;aiff;mp3;flac");
  return built;
}

const ZFileTypeList& ZFileTypeList::ImageFiles() {
  static ZFileTypeList list;
  static const ZFileTypeList& built = SingleTypeList(list, "Image files", "png;jpg;jpeg;tga;zimg");
  return built;
}

const ZFileTypeList& ZFileTypeList::TextFiles() {
  static ZFileTypeList list;
  static const ZFileTypeList& built = SingleTypeList(list, "Text files", "txt;rtf;doc;pdf");
  return built;
}

// Path text operations of ZFile.
#include "library/io/file/ZFile.h"

#include "library/core/string/ZTextCompare.h"
#include "library/platform/ZFileSystem.h"

#include <vector>

namespace {

int32_t FindLast(const ZString& s, char16_t c) {
  for (int32_t i = s.Length() - 1; i >= 0; --i) {
    if (s.At(i) == c) return i;
  }
  return -1;
}

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Splits at every "/"; empty pieces stay, nothing follows a trailing "/".
std::vector<ZString> SplitParts(const ZString& s) {
  std::vector<ZString> parts;
  int32_t start = 0;
  for (int32_t i = 0; i < s.Length(); ++i) {
    if (s.At(i) == u'/') {
      parts.push_back(s.Mid(start, i - start));
      start = i + 1;
    }
  }
  if (start < s.Length()) parts.push_back(s.Mid(start, s.Length() - start));
  return parts;
}

bool StartsWithParent(const ZString& s) {
  return s.At(0) == u'.' && s.At(1) == u'.' && (s.Length() == 2 || s.At(2) == u'/');
}

} // namespace

ZString ZFile::GetAbsolutePath(const ZString& path) {
  if (path.IsEmpty()) return path;
  const bool network = path.Length() >= 2 && path.At(0) == u'\\' && path.At(1) == u'\\';
  const bool drive = path.Length() >= 2 && path.At(1) == u':';
  const bool rooted = path.At(0) == u'/';
  ZString result;
  if (network || drive || rooted) {
    result = path;
  } else {
    result = GetCurrentDirectory();
    if (result.IsEmpty() || result.At(result.Length() - 1) != u'/') result.Append("/");
    result.Append(path);
  }
  result.SubstituteChar(u'\\', u'/');
  if (result.Length() > 1 && result.At(result.Length() - 1) == u'/') result.Delete(result.Length() - 1, 1);
  return result;
}

ZString ZFile::GetCurrentDirectory() {
  std::u16string cwd = ZPlatformCurrentDirectory();
  if (cwd.empty()) return ZString();
  return GetAbsolutePath(ZString(cwd.c_str()));
}

ZString ZFile::CombinePath(const ZString& first, const ZString& second) {
  if (first.IsEmpty() || (first.Length() == 1 && first.At(0) == u'\\')) return second;
  // The root joins like any folder, so "/" + "x" is "/x".
  if (second.IsEmpty() || (second.Length() == 1 && IsSeparator(second.At(0)))) return first;
  ZString a(first), b(second);
  if (a.At(a.Length() - 1) != u'/') a.Append("/");
  if (b.At(0) == u'/') b.Delete(0, 1);
  while (a.Length() >= 2 && StartsWithParent(b)) {
    const int32_t n = a.Length();
    if (n >= 3 && a.At(n - 3) == u'.' && a.At(n - 2) == u'.' && (n == 3 || a.At(n - 4) == u'/')) break;
    b.Delete(0, 3);
    int32_t cut = -1;
    for (int32_t i = n - 2; i >= 0; --i) {
      if (a.At(i) == u'/') {
        cut = i;
        break;
      }
    }
    if (cut < 0) a = ZString();
    else a.Delete(cut + 1, n);
  }
  a.Append(b);
  return a;
}

ZString ZFile::ExtractFilePath(const ZString& path) {
  int32_t at = FindLast(path, u'\\');
  if (at >= 0) return path.Mid(0, at);
  at = FindLast(path, u'/');
  if (at == 0) return ZString("/");
  if (at > 0) return path.Mid(0, at);
  return ZString();
}

ZString ZFile::CombineWithFolderOf(const ZString& filePath, const ZString& second) {
  return CombinePath(ExtractFilePath(filePath), second);
}

ZString ZFile::GetFileName(const ZString& path) {
  int32_t at = FindLast(path, u'\\');
  if (at < 0) at = FindLast(path, u'/');
  return at < 0 ? path : path.Mid(at + 1, path.Length());
}

ZString ZFile::GetFileExtension(const ZString& path) {
  ZString name = GetFileName(path);
  int32_t dot = FindLast(name, u'.');
  return dot < 0 ? ZString() : name.Mid(dot + 1, name.Length());
}

ZString ZFile::GetFileNameWithoutExtension(const ZString& path) {
  ZString name = GetFileName(path);
  int32_t dot = FindLast(name, u'.');
  return dot < 0 ? name : name.Mid(0, dot);
}

ZString ZFile::ChangeExtension(const ZString& path, const ZString& extension) {
  // The name starts after the last backslash or, without one, after the last "/".
  int32_t nameStart = FindLast(path, u'\\');
  if (nameStart < 0) nameStart = FindLast(path, u'/');
  ++nameStart;
  const int32_t dot = FindLast(path, u'.');
  ZString result = dot >= nameStart ? path.Mid(0, dot + 1) : path;
  if (dot < nameStart) result.Append(".");
  result.Append(extension);
  return result;
}

ZString ZFile::GetRelativePath(const ZString& path, const ZString& base) {
  if (CompareTextNoCase(path, base) == 0) return ZString();
  if (base.IsEmpty()) return path;
  std::vector<ZString> p = SplitParts(path), b = SplitParts(base);
  size_t common = 0;
  while (common < p.size() && common < b.size() && CompareTextNoCase(p[common], b[common]) == 0) ++common;
  if (common == 0) return path;
  ZString result;
  for (size_t i = common; i < b.size(); ++i) result = CombinePath(result, "..");
  for (size_t i = common; i < p.size(); ++i) result = CombinePath(result, p[i]);
  return result;
}

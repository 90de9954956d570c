// Starting programs and opening documents, folders, web pages and mail through the
// platform's process service. Nothing goes through a shell: a program gets its arguments
// as a vector, and anything else is handed, as one argument, to "xdg-open", which only
// ever sees web and mail addresses and paths of things that exist.
#include "library/io/file/ZFile.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZFileError.h"
#include "library/io/file/ZPathUnits.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/ZProcess.h"

#include <cerrno>

namespace {

constexpr const char16_t* kOpener = u"xdg-open";

bool StartsWithNoCase(const ZString& text, const char* prefix) {
  const ZString start(prefix);
  return CompareTextNoCase(text, 0, start, 0, start.Length()) == 0;
}

// The addresses that go to the preferred application as they are.
bool IsAddress(const ZString& file) {
  return StartsWithNoCase(file, "http:") || StartsWithNoCase(file, "https:") || StartsWithNoCase(file, "mailto:");
}

// `path` put behind `folder` unless it starts at the root.
ZString Anchored(const ZString& path, const ZString& folder) {
  if (!path.IsEmpty() && path.At(0) == u'/') return path;
  return ZFile::CombinePath(folder, path);
}

} // namespace

ZString ZFile::PercentEncode(const ZString& text, bool keepAt) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string utf8 = ZPlatformUtf16ToUtf8(PathUnits(text));
  std::u16string out;
  for (const char c : utf8) {
    const unsigned char b = static_cast<unsigned char>(c);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                            b == '-' || b == '.' || b == '_' || b == '~';
    if (unreserved || (keepAt && b == '@')) {
      out += char16_t(b);
    } else {
      out += u'%';
      out += char16_t(kHex[b >> 4]);
      out += char16_t(kHex[b & 15]);
    }
  }
  return PathFromUnits(out);
}

int32_t ZFile::ExecuteFile(const ZExecuteFileInfo& info) {
  const bool address = IsAddress(info.file);
  const std::u16string folder = PathUnits(info.workingFolder);
  if (info.file.IsEmpty()) {
    errno = ENOENT;
    ThrowFileError("Could not execute file \"{0}\".", info.file);
  }

  // Addresses are never started as programs: "http:" could be a folder name.
  if (!info.shellOnly && !address) {
    ZProcessStart start;
    start.program = PathUnits(info.file);
    if (info.arguments) {
      for (const ZString& argument : *info.arguments) start.arguments.push_back(PathUnits(argument));
    }
    start.workingFolder = folder;
    start.wait = info.wait;
    const int result = ZProcess::Run(start);
    if (result >= 0) return result;
  }

  // The preferred application gets one argument: the address unchanged, or the full path
  // of something that exists (so it can never read as an option).
  ZString target = info.file;
  if (!address) {
    target = Anchored(info.file, Anchored(info.workingFolder, GetCurrentDirectory()));
    if (!Exists(target)) {
      errno = ENOENT;
      ThrowFileError("Could not execute file \"{0}\".", info.file);
    }
  }
  ZProcessStart open;
  open.program = kOpener;
  open.arguments.push_back(PathUnits(target));
  open.workingFolder = folder;
  open.wait = info.wait;
  const int result = ZProcess::Run(open);
  if (result < 0) ThrowFileError("Could not execute file \"{0}\".", info.file);
  return result;
}

void ZFile::ExecuteWWW(const ZString& address) {
  if (address.IsEmpty()) return;
  ZGuardVoid("ZFile::ExecuteWWW", [&] {
    ZExecuteFileInfo info;
    info.file = address;
    // Only the opener: an address that names a program on the path is never started.
    info.shellOnly = true;
    ExecuteFile(info);
  });
}

void ZFile::ExecuteMail(const ZString& address, const ZString& subject) {
  ZGuardVoid("ZFile::ExecuteMail", [&] {
    ZExecuteFileInfo info;
    info.file = MailAddress(address, subject);
    ExecuteFile(info);
  });
}

ZString ZFile::MailAddress(const ZString& address, const ZString& subject) {
  ZString url("mailto:");
  url.Append(PercentEncode(address, true));
  if (!subject.IsEmpty()) {
    url.Append("?subject=");
    url.Append(PercentEncode(subject, false));
  }
  return url;
}

/*
 * Packs the preset files below a folder into one resource library and puts them back entry by
 * entry. Backup lists the files, turns the list into definition nodes and streams the files into
 * the output. Restore walks those nodes, resolves each path below the folder, then creates, merges
 * or replaces the file. The caller's list and Report are filled as the work proceeds, so they keep
 * what was reached even when an exception ends it; the two report functions turn them into text.
 */
#include "library/presets/ZPresetBackup.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileFind.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/module/ZSystemFolderPath.h"
#include "library/io/resource/ZLargeResourceLibrary.h"
#include "library/io/resource/ZResourceLibraryStream.h"
#include "library/io/resource/ZResourceLibraryWriter.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/ZFileSystem.h"
#include "library/presets/ZPresetMerge.h"

#include <memory>

namespace {

// Shared by the listing, which skips this folder, and by Restore, which copies existing files into
// it; with two different names the old copies would enter the next backup.
const char kSafetyFolder[] = "PRESETBACKUP";

// Keeps the safety copies out of a backup: they are never packed again.
class WithoutSafetyFolder : public ZFileFolderFilter {
public:
  explicit WithoutSafetyFolder(const ZString& folder) : safety_(ZFile::CombinePath(folder, ZString(kSafetyFolder))) {}
  bool Accept(const ZString& folder) const override { return !(folder == safety_); }

private:
  ZString safety_;
};

// True when no part of the path from `folder` down is a symbolic link.
bool FreeOfLinks(const ZString& folder, const ZString& relative) {
  ZStringArray parts;
  relative.Split(u'/', parts, ZString());
  ZString at = folder;
  // Tests each prefix in turn: for "P1/a.presets" first P1, then P1/a.presets. A part that does
  // not exist yet is no link and passes.
  for (int32_t i = 0; i < parts.Count(); ++i) {
    if (parts[i].IsEmpty()) continue;
    at = ZFile::CombinePath(at, parts[i]);
    if (ZPlatformGetFileKind(PathUnits(at), false) == ZPlatformFileKind::kLink) return false;
  }
  return true;
}

[[noreturn]] void Refuse(const ZString& path) {
  throw ZException(Format(ZString("The backup entry \"{0}\" lies outside the data folder.")).Arg(path).GetResult());
}

// The target below the folder: checked before the folders are made and again after.
ZString SafeTarget(const ZString& folder, const ZString& relative) {
  // The text check must come first, because FreeOfLinks joins the parts without looking for "..".
  if (!ZPresetBackup::IsSafeRelativePath(relative) || !FreeOfLinks(folder, relative)) Refuse(relative);
  const ZString target = ZFile::CombinePath(folder, relative);
  ZFile::CreatePath(ZFile::ExtractFilePath(target));
  // Folders that were missing during the first walk exist now, so this walk is the first to see
  // them.
  if (!FreeOfLinks(folder, relative)) Refuse(relative);
  return target;
}

// An entry's bytes, at most what one read of outside data may decode.
void ReadEntry(ZStream& source, ZMemoryStream& bytes) {
  // Asking for one byte more than the limit tells an entry of exactly the limit, which passes,
  // from a longer one, which throws.
  if (CopyStreamFully(source, bytes, kDecodedDataLimit + 1) > kDecodedDataLimit) ThrowDecodedDataLimit();
  bytes.Seek(0, ZStream::kBegin);
}

void WriteFile(ZMemoryStream& bytes, const ZString& path) {
  bytes.Seek(0, ZStream::kBegin);
  ZFileStream out(path, ZFileStream::kReadWrite | ZFileStream::kCreate);
  // An empty entry still produces an empty file.
  if (bytes.GetLength() > 0) out.Write(bytes.GetData(), bytes.GetLength());
  out.Close();
}

} // namespace

ZString ZPresetBackup::DataFolder() { return GetSystemFolderPath(kSystemFolderUserData); }

bool ZPresetBackup::IsSafeRelativePath(const ZString& path) {
  if (path.IsEmpty() || path[0] == u'/' || path.FindExact(ZString("\\")) >= 0) return false;
  if (path.Length() >= 2 && path[1] == u':') return false;
  // A zero unit would end the name early in a system call, so the path opened could differ from
  // the path checked.
  for (int32_t i = 0; i < path.Length(); ++i)
    if (path[i] == 0) return false;
  ZStringArray parts;
  path.Split(u'/', parts, ZString());
  // Compares whole parts: "a..b/x" passes, while "a/../x" is refused although it would stay
  // inside.
  for (int32_t i = 0; i < parts.Count(); ++i)
    if (parts[i] == ZString("..")) return false;
  return true;
}

ZString ZPresetBackup::ConvertOldName(const ZString& path) {
  // In "New/zenvelopepresets.xml" the match is at 13, so "New/zenvelope" is kept and gets
  // ".presets"; text after the match is dropped. A bare "presets.xml" stays as it is, because the
  // search starts at 1.
  const int32_t at = path.FindExact(ZString("presets.xml"), 1);
  if (at < 1) return path;
  ZString converted = path.Mid(0, at);
  converted.Append(ZString(".presets"));
  return converted;
}

void ZPresetBackup::ListPresetFiles(const ZString& folder, ZStringArray& out) {
  ZFileTypeList types;
  types.Add(ZString("Preset files"), ZString("presets"));
  WithoutSafetyFolder skip(folder);
  ZFile::GetFileList(false, true, folder, folder, true, out, &types, &skip);
}

void ZPresetBackup::Backup(const ZString& folder, const ZString& output, ZStringArray& listed) {
  ListPresetFiles(folder, listed);
  ZXMLNode definition(ZString("PresetBackup"));
  AddResourceFileNodes(listed, definition);
  ZResourceFileOpener opener;
  // A created file stream writes beside the target and takes its place only at Close.
  ZFileStream out(output, ZFileStream::kReadWrite | ZFileStream::kCreate);
  WriteResourceLibrary(folder, definition, out, opener,
                       ZLargeResourceLibrary::kCompressedEntries | ZLargeResourceLibrary::kCompressedDefinition);
  out.Close();
}

void ZPresetBackup::Restore(const ZString& folder, const ZString& backup, Report& report) {
  const ZString safety = ZFile::CombinePath(folder, ZString(kSafetyFolder));
  ZLargeResourceLibrary library;
  library.Open(backup);
  for (ZXMLNode* entry = library.GetFirstChild(); entry; entry = entry->GetNext()) {
    if (!ZXMLNode::SameName(entry->GetName(), ZString("file"))) continue;
    // Read outside the try, so a missing path leaves Restore instead of becoming an entry error.
    const ZString relative = ConvertOldName(entry->GetRequiredAttribute(ZHashedString("path")).ToString());
    report.paths.Add(relative);
    try {
      std::unique_ptr<ZResourceLibraryStream> data(library.CreateEntryStream(*entry, false));
      const ZString target = SafeTarget(folder, relative);
      ZMemoryStream bytes;
      ReadEntry(*data, bytes);
      if (!ZFile::Exists(target)) {
        WriteFile(bytes, target);
        ++report.written;
        continue;
      }
      ZXMLNode restored, existing;
      restored.Load(bytes);
      // Both trees load before the safety copy and any write, so a file that does not parse is
      // left alone.
      existing.LoadFromFile(target);
      const ZString copy = SafeTarget(safety, relative);
      ZFile::CopyFileOrDirectory(target, copy);
      try {
        // A merge that takes over nothing returns 0: the file is not rewritten or counted, though
        // its safety copy has been made.
        if (ZPresetMerge::MergePresets(existing, restored, 0, ZPresetMerge::kReplace) > 0) {
          existing.SaveToTextFile(target, false);
          ++report.written;
        }
      } catch (const ZException& e) {
        // The message text is what selects this case, so it must stay in step with the one
        // MergePresets throws; other errors go on to the entry's handler.
        if (CompareTextNoCase(e.GetMessage(), ZString("Cannot merge presets without names.")) != 0) throw;
        WriteFile(bytes, target);
        ++report.written;
      }
    } catch (const ZException& e) {
      report.errors.Append(e.GetMessage());
      report.errors.Append(ZString("\n"));
    }
  }
}

ZString ZPresetBackup::BackupReport(const ZStringArray& listed) {
  return Format(ZString("Backup has been successful, processed {0} preset files:\n\n{1}"))
      .Arg(ZString::Int(listed.Count()))
      .Arg(listed.Join(ZString(", ")))
      .GetResult();
}

ZString ZPresetBackup::RestoreReport(const Report& report) {
  const ZString paths = report.paths.Join(ZString(", "));
  // The count and the list can differ, since paths also holds entries that failed or changed
  // nothing.
  if (!report.errors.IsEmpty())
    return Format(ZString("There have been errors:\n\n{0}\nProcessed {1} preset files:\n\n{2}"))
        .Arg(report.errors)
        .Arg(ZString::Int(report.written))
        .Arg(paths)
        .GetResult();
  return Format(ZString("Restore has been successful, processed {0} preset files:\n\n{1}"))
      .Arg(ZString::Int(report.written))
      .Arg(paths)
      .GetResult();
}

// ZPresetBackup.h
//
// Backup and restore of every ".presets" file below the per-user data root (the presets
// of all this vendor's products) as one resource library ("presetbackup"): one "file"
// entry per preset file, its "path" relative to the root. Restore creates missing files,
// merges into existing ones preset by preset (a copy of each existing file goes to the
// "PRESETBACKUP" folder first) and never writes outside the data root: an entry path that
// is absolute, has a drive letter, a backslash or a ".." part, or leads through a
// symbolic link is refused (named in the errors) and the restore goes on.
//
//   ZStringArray listed;
//   ZPresetBackup::Backup(ZPresetBackup::DataFolder(), path, listed);
//   ZPresetBackup::Report report;
//   ZPresetBackup::Restore(ZPresetBackup::DataFolder(), path, report);
//
// GUI thread (the backup compresses its entries on the task pool). Every file written is
// a safe save: a failure leaves the old file. Damaged backups throw ZException.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/string/ZStringArray.h"

#include <cstdint>

class ZPresetBackup {
public:
  struct Report {
    int32_t written = 0;
    // Every entry's path (after the older-name conversion), written or not.
    ZStringArray paths;
    // One message and a line feed per entry that failed.
    ZString errors;
  };

  // The per-user data root.
  static ZString DataFolder();
  // The ".presets" files below the folder, relative, in natural order; the safety folder
  // is left out and links are never followed.
  static void ListPresetFiles(const ZString& folder, ZStringArray& out);
  // Writes the library to a temporary file beside `output`, renamed over it at the end.
  static void Backup(const ZString& folder, const ZString& output, ZStringArray& listed);
  // Restores every "file" entry. A failure of one entry is added to the report's errors
  // and the restore goes on with the next, so one damaged or unwritable file does not keep
  // the other products' files back: a refused path, an entry that cannot be opened or
  // read, a backup or existing file that does not load, a safety copy or a write that
  // fails, and a merge error (other than unnamed presets, which replace the file). It
  // stops with a ZException when the library cannot be opened or an entry has no "path";
  // what was restored stays.
  static void Restore(const ZString& folder, const ZString& backup, Report& report);

  // The report texts of the window.
  static ZString BackupReport(const ZStringArray& listed);
  static ZString RestoreReport(const Report& report);

  // Whether a relative path from a backup may be joined to the data folder.
  static bool IsSafeRelativePath(const ZString& path);
  // "zenvelopepresets.xml" (after the first character) becomes "zenvelope.presets".
  static ZString ConvertOldName(const ZString& path);
};

// ZFile.h
//
// Static file-system operations. Paths are ZStrings in the framework's normal form: "/"
// as separator, absolute (a leading "/"; drive-letter "C:" and network "\\server" forms
// are still recognised as text), no trailing "/" except the root "/" itself.
//
// The path-text operations never touch the disk, apart from GetCurrentDirectory. The
// file and folder operations throw ZException with the operation's text, the path, and
// the system's description of the error; recursive ones never follow symbolic links.
//
//   ZFile::CombinePath("/home/u/a", "../x")          // "/home/u/x"
//   ZFile::GetRelativePath("/a/b/c", "/a/x/y")         // "../../b/c"
//   ZFile::CreatePath("/home/u/.local/share/x/y");     // every missing folder
//   ZFile::DeleteFileOrDirectory("/home/u/tmp/old");   // a link inside goes, not its target
//
// Any thread; they allocate; none is for the audio thread.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZFileFolderFilter;
class ZFileTypeList;
class ZStringArray;
struct ZDateTime;
struct ZFileIcon;

// Called for each entry of a walk: the path, the walk's user word, and 1 for a folder
// (reported after everything inside it) or 0 for anything else.
using ZFileEntryCallback = void (*)(const ZString& path, intptr_t user, uint8_t isFolder);

struct ZFileWalk {
  ZString path;
  ZFileEntryCallback callback = nullptr;
  intptr_t user = 0;
  // The folder the walk starts at is not reported itself.
  bool skipTopFolder = false;
};

// How ZFile::ExecuteFile starts something.
struct ZExecuteFileInfo {
  // A program (a name without "/" is looked up on PATH), a document or folder, or an
  // "http:", "https:" or "mailto:" address.
  ZString file;
  // The program's arguments, or null for none. Documents and addresses take none.
  const ZStringArray* arguments = nullptr;
  // The started program's current directory (only the child's changes); empty for the
  // caller's. A relative document path is found in it.
  ZString workingFolder;
  // Wait until the started program ends and return its exit code.
  bool wait = false;
  // Skip starting the file as a program: open it with the preferred application at once.
  bool shellOnly = false;
};

class ZFile {
public:
  // Absolute path in normal form: relative paths go behind the current directory, "\"
  // becomes "/", one trailing "/" is dropped (the root "/" stays).
  static ZString GetAbsolutePath(const ZString& path);
  static ZString GetCurrentDirectory();
  // Joins two parts, resolving leading ".." parts of the second against the first.
  static ZString CombinePath(const ZString& first, const ZString& second);
  // The folder part, without the separator ("/" for a file directly in the root).
  static ZString ExtractFilePath(const ZString& path);
  static ZString CombineWithFolderOf(const ZString& filePath, const ZString& second);
  static ZString GetFileName(const ZString& path);
  // Without the ".": "gz" for "archive.tar.gz"; empty when the name has no ".".
  static ZString GetFileExtension(const ZString& path);
  static ZString GetFileNameWithoutExtension(const ZString& path);
  // The path with its file name's extension replaced by `extension` (given without the
  // "."), or the extension appended with a "." when the name has none:
  // "/a/Mod.so" + "zrf" is "/a/Mod.zrf", "/a.b/Mod" + "zrf" is "/a.b/Mod.zrf".
  static ZString ChangeExtension(const ZString& path, const ZString& extension);
  // `path` relative to the folder `base` (letter case and accents ignored).
  static ZString GetRelativePath(const ZString& path, const ZString& base);

  // Queries; an empty path exists and is a folder, a bare drive ("C:") is a folder.
  // A symbolic link counts as existing even when it points nowhere; the folder and file
  // tests look at what it points at.
  static bool Exists(const ZString& path);
  static bool DirectoryExists(const ZString& path);
  static bool IsFile(const ZString& path);
  // True for an empty path and for an existing folder.
  static bool IsDirectoryAvailable(const ZString& path);
  // Size in bytes; -1 when the file cannot be opened.
  static int64_t GetFileSize(const ZString& path);
  // Fills each time not null (UTC, whole seconds). Throws when the entry cannot be read.
  static void GetFileTimes(const ZString& path, ZDateTime* creation, ZDateTime* lastWrite, ZDateTime* lastAccess);

  // Creates one folder unless it exists.
  static void CreateDirectory(const ZString& path);
  // Creates every missing folder along the path.
  static void CreatePath(const ZString& path);
  // Deletes a file (read-only ones too) or a link.
  static void DeleteFile(const ZString& path);
  // Removes an empty folder.
  static void RemoveDirectory(const ZString& path);
  // Renames a file or folder; never replaces an existing entry. Identical texts do nothing.
  static void RenameFile(const ZString& oldPath, const ZString& newPath);
  // Deletes a file, or a folder with everything below it.
  static void DeleteFileOrDirectory(const ZString& path);
  // Copies one file's bytes, replacing the target only once the copy is complete.
  static void CopyFile(const ZString& source, const ZString& target);
  // Copies a file or a folder tree (links are copied as links).
  static void CopyFileOrDirectory(const ZString& source, const ZString& target);
  // Reports every entry of a tree to the walk's callback, depth first, each folder after
  // its contents. A path that is no folder is reported once with 0.
  static void ForEachEntry(const ZFileWalk& walk);
  // The callback of DeleteFileOrDirectory: RemoveDirectory for a folder, else DeleteFile.
  static void DeleteEntry(const ZString& path, intptr_t user, uint8_t isFolder);

  // Appends the names below `folder`, each `prefix` joined with the entry's name: folders
  // when includeFolders, files (through the filter) when includeFiles, and with recurse
  // everything below the sub-folders too, each folder's contents right after it. Links
  // are listed, never walked into. The folder filter, when given, may skip a folder and
  // everything in it. Never throws: a folder that cannot be listed just adds nothing.
  static void GetFileListRecursed(bool includeFolders, bool includeFiles, const ZString& folder,
                                  const ZString& prefix, bool recurse, ZStringArray& out,
                                  const ZFileTypeList* filter = nullptr,
                                  const ZFileFolderFilter* folderFilter = nullptr);
  // Lists `path` (made absolute) into `out` and sorts all of `out` in natural order
  // ("file2" before "file10"), folders and files together. The names are relative to
  // `base`, or full paths when `base` is empty. A path naming a file appends that one
  // name when files are asked for and it passes the filter, and sorts nothing. An empty
  // path lists the drives and the user's standard folders.
  static void GetFileList(bool includeFolders, bool includeFiles, const ZString& base, const ZString& path,
                          bool recurse, ZStringArray& out, const ZFileTypeList* filter = nullptr,
                          const ZFileFolderFilter* folderFilter = nullptr);
  // True when the file browser hides the entry `name` of `folder`: names starting with
  // "." (and the empty name); nothing in the drive list (an empty folder).
  static bool IsHiddenEntry(const ZString& folder, const ZString& name);

  // Starts a program, or opens a document, folder or address with the user's preferred
  // application (see ZExecuteFileInfo). Returns the exit code when waiting, otherwise 0
  // or more once started. Throws "Could not execute file \"{0}\"." with the reason.
  static int32_t ExecuteFile(const ZExecuteFileInfo& info);
  // Opens an "http:", "https:" or "mailto:" address, or an existing file or folder, with
  // the user's preferred application. An empty address does nothing. Never throws.
  static void ExecuteWWW(const ZString& address);
  // Opens a new mail to `address` in the user's mail program, with a subject line unless
  // the subject is empty. Both are percent-encoded into the "mailto:" address. Never throws.
  static void ExecuteMail(const ZString& address, const ZString& subject);
  // The "mailto:" address ExecuteMail opens.
  static ZString MailAddress(const ZString& address, const ZString& subject);
  // UTF-8 bytes outside the unreserved set (letters, digits, "-._~", and "@" with
  // keepAt) as %XX.
  static ZString PercentEncode(const ZString& text, bool keepAt);

  // The icon the file browser shows for a folder or file: a ".directoryicon" picture in
  // the folder or a folder above it, a user folder's own icon, or a folder, audio, image,
  // text or plain file icon. The record lives until the program ends. GUI thread only;
  // throws when a ".directoryicon" is no PNG picture.
  static const ZFileIcon* GetIcon(const ZString& path);
};

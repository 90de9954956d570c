/*
 * Checks the file stream against real files in a temporary folder, and the console stream through
 * captured output. The tests cover error codes and texts, positions, and above all what a save
 * leaves on disk: contents, mode, owner, links and stray temporary files. Folder entries are
 * counted after saves because a forgotten temporary file would show up there. Cases that depend on
 * permissions run without super-user rights, since those rights would let the refused operations
 * succeed. A randomized test at the end compares the buffering with a plain byte vector.
 */
#include "library/io/stream/ZFileStream.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/io/stream/ZConsoleStream.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/platform/testing/ZWithoutPrivileges.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Counts direct children only; folders and links count as one entry each, whatever they contain or
// lead to.
size_t EntryCount(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder and entry
// counts are not disturbed by other tests.
class ZFileStreamTest : public ::testing::Test {
protected:
  std::string P(const std::string& name) const { return folder_.Path() + "/" + name; }
  ZTempFolder folder_;
};

TEST_F(ZFileStreamTest, MissingFileNamesPathAndSystemText) {
  const std::string path = P("missing.bin");
  ZFileStream stream;
  ZException e = CatchZException([&] { stream.Open(ZStringOfUtf8(path), ZFileStream::kRead); });
  EXPECT_EQ(e.GetCode(), 257);
  EXPECT_EQ(e.GetMessage(),
            ZStringOfUtf8("File \"" + path +
                          "\" could not be opened. Make sure that it exists.\nError: \"No such file or directory\"."));
  EXPECT_FALSE(stream.IsOpen());
  // Open stores the name before it tries the file, so the name survives the failure and a later
  // Open with an empty path can try again.
  EXPECT_EQ(stream.GetName(), ZStringOfUtf8(path));
}

TEST_F(ZFileStreamTest, OpenFailures) {
  std::filesystem::create_directory(P("sub"));
  struct Case {
    std::string path;
    uint8_t flags;
    const char* text;
    const char* error;
  } cases[] = {
      {P("nofolder/new.bin"), 6, "could not be created. Make sure there is no write-protected file already existing.",
       "No such file or directory"},
      {P("sub"), 1, "could not be opened. Make sure that it exists.", "Is a directory"},
      {P("sub"), 6, "could not be created. Make sure there is no write-protected file already existing.",
       "Is a directory"},
      {P("sub"), 0, "could not be opened. Make sure that it exists.", "Invalid argument"},
      // A zero inside a path is refused, never taken as the end of the path.
      {P("a") + std::string(1, '\0') + "b", 6,
       "could not be created. Make sure there is no write-protected file already existing.", "Invalid argument"},
  };
  // The message is put together from the flags: those containing kCreate give the "created"
  // wording, the others the "opened" one, while the system text comes from errno.
  for (const Case& c : cases) {
    ZException e = CatchZException([&] { ZFileStream(ZStringOfUtf8(c.path), c.flags); });
    EXPECT_EQ(e.GetCode(), 257) << c.path;
    EXPECT_EQ(e.GetMessage(), ZStringOfUtf8("File \"" + c.path + "\" " + c.text + "\nError: \"" + c.error + "\"."))
        << c.path;
  }
  EXPECT_EQ(EntryCount(folder_.Path()), 1u) << "nothing but the folder sub";
}

// A pipe has no size: the open fails with the seek error and leaves the stream closed.
TEST_F(ZFileStreamTest, UnmeasurableFileIsNotKeptOpen) {
  ASSERT_EQ(mkfifo(P("pipe").c_str(), 0600), 0);
  ZFileStream stream;
  // On Linux a pipe opened for reading and writing does not wait for another process; opened only
  // for reading it would block here.
  ZException e = CatchZException([&] { stream.Open(ZStringOfUtf8(P("pipe")), ZFileStream::kReadWrite); });
  EXPECT_EQ(e.GetCode(), 256);
  EXPECT_EQ(e.GetMessage(), ZStringOfUtf8("Error performing seek \"" + P("pipe") + "\", error \"Illegal seek\"."));
  EXPECT_FALSE(stream.IsOpen());
}

TEST_F(ZFileStreamTest, ClosedStreamServicesThrow) {
  ZFileStream stream;
  ZException empty = CatchZException([&] { stream.Open("", ZFileStream::kRead); });
  // The empty name is refused before any file is touched, and that exception carries no explicit
  // code.
  EXPECT_EQ(empty.GetCode(), 0);
  EXPECT_EQ(empty.GetMessage(), "Empty filename cannot be created. This is an internal error.");
  char byte = 0;
  const std::function<void()> services[] = {
      [&] { stream.Read(&byte, 1); }, [&] { stream.Write(&byte, 1); }, [&] { stream.Seek(0, 0); },
      [&] { stream.GetPosition(); },  [&] { stream.Flush(); },         [&] { stream.IsEnd(); },
      [&] { stream.Truncate(); },     [&] { stream.GetSize(); },
  };
  for (const auto& service : services) {
    ZException e = CatchZException(service);
    EXPECT_EQ(e.GetCode(), 258);
    EXPECT_EQ(e.GetMessage(), "File stream is not initialized.");
  }
  EXPECT_FALSE(stream.IsOpen());
  // Closing a stream that never opened must return quietly, unlike the services above.
  stream.Close();
}

TEST_F(ZFileStreamTest, EmptyPathReopensStoredPath) {
  WriteFileBytes(P("a.txt"), "abc");
  ZFileStream stream(ZStringOfUtf8(P("a.txt")), ZFileStream::kRead);
  stream.Close();
  EXPECT_FALSE(stream.IsOpen());
  stream.Open("", ZFileStream::kRead);
  char text[4] = {};
  // Asking for 4 bytes of a 3-byte file gives a short count. The fourth byte keeps its initial
  // zero and ends the string for the comparison below.
  EXPECT_EQ(stream.Read(text, 4), 3);
  EXPECT_STREQ(text, "abc");
}

TEST_F(ZFileStreamTest, SizePositionEndAndTruncate) {
  ZFileStream stream(ZStringOfUtf8(P("t.bin")), ZFileStream::kReadWrite | ZFileStream::kCreate);
  // A created file had size 0 at open, so every position counts as its end, including position 4
  // further down.
  EXPECT_TRUE(stream.IsEnd());
  stream.Write("0123456789", 10);
  EXPECT_TRUE(stream.IsEnd()) << "measured against the size at open";
  stream.Seek(4, ZStream::kBegin);
  EXPECT_EQ(stream.GetSize(), 10);
  EXPECT_EQ(stream.GetPosition(), 4) << "GetSize keeps the position";
  EXPECT_TRUE(stream.IsEnd());
  // The position is 4, so the ten bytes are cut to "0123".
  stream.Truncate();
  EXPECT_EQ(stream.GetSize(), 4);
  stream.Seek(0, ZStream::kBegin);
  char text[8] = {};
  EXPECT_EQ(stream.Read(text, 8), 4);
  EXPECT_STREQ(text, "0123");
  // Seeking past the end is allowed and does not change the file. Truncating at 6 then extends the
  // four bytes with two zeros.
  stream.Seek(6, ZStream::kBegin);
  stream.Truncate(); // grows
  stream.Close();
  EXPECT_EQ(ReadFileBytes(P("t.bin")), std::string("0123\0\0", 6));

  ZFileStream reader(ZStringOfUtf8(P("t.bin")), ZFileStream::kRead);
  EXPECT_FALSE(reader.IsEnd());
  // Two bytes before the end of the 6-byte file is position 4; two forward from there reaches the
  // size at open, which makes IsEnd true.
  reader.Seek(-2, ZStream::kEnd);
  EXPECT_EQ(reader.GetPosition(), 4);
  reader.Seek(2, ZStream::kCurrent);
  EXPECT_TRUE(reader.IsEnd());
}

TEST_F(ZFileStreamTest, IoErrorsCarryPathAndSystemText) {
  WriteFileBytes(P("r.bin"), "data");
  const std::string path = P("r.bin");
  ZFileStream reader(ZStringOfUtf8(path), ZFileStream::kRead);
  // The stream itself refuses the first three calls: a write without write access, a negative
  // target and an unknown origin. The fourth is refused by the platform seek, as 5 bytes before
  // the end of a 4-byte file would be position -1.
  struct Case {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[&] { reader.Write("x", 1); }, "Error writing to file \"" + path + "\", error \"Bad file descriptor\"."},
      {[&] { reader.Seek(-1, ZStream::kBegin); },
       "Error performing seek \"" + path + "\", error \"Invalid argument\"."},
      {[&] { reader.Seek(0, 3); }, "Error performing seek \"" + path + "\", error \"Invalid argument\"."},
      {[&] { reader.Seek(-5, ZStream::kEnd); }, "Error performing seek \"" + path + "\", error \"Invalid argument\"."},
  };
  // All cases share one reader, which also shows that a failed call leaves the stream open: a
  // closed one would answer with code 258.
  for (const Case& c : cases) {
    ZException e = CatchZException(c.call);
    EXPECT_EQ(e.GetCode(), 256);
    EXPECT_EQ(e.GetMessage(), ZStringOfUtf8(c.message));
  }
}

TEST_F(ZFileStreamTest, WriteErrorSurfacesAtFlush) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ZFileStream full("/dev/full", ZFileStream::kReadWrite);
  // Ten bytes fit into the buffer, so nothing reaches the device yet and Write cannot notice the
  // error.
  full.Write("0123456789", 10);
  ZException e = CatchZException([&] { full.Flush(); });
  EXPECT_EQ(e.GetCode(), 256);
  EXPECT_EQ(e.GetMessage(), "Error writing to file \"/dev/full\", error \"No space left on device\".");
  // The failed flush dropped its bytes and marked the stream as failed, so Close has nothing left
  // to write and does not throw the same error again.
  full.Close();
}

TEST_F(ZFileStreamTest, CreatedFileReplacesOldOnlyWhenClosed) {
  const std::string path = P("preset.xml");
  WriteFileBytes(path, "old");
  ZFileStream stream(ZStringOfUtf8(path), ZFileStream::kReadWrite | ZFileStream::kCreate);
  stream.Write("new!", 4);
  // Flush reaches the temporary file only; the path still shows the old bytes until Close renames.
  stream.Flush();
  EXPECT_EQ(ReadFileBytes(path), "old");
  stream.Close();
  EXPECT_EQ(ReadFileBytes(path), "new!");
  EXPECT_EQ(EntryCount(folder_.Path()), 1u);

  // A save abandoned by an exception keeps the old file and leaves nothing behind.
  try {
    // The throw destroys this stream while one exception is in flight, against none at open, so
    // Close deletes the temporary file instead of renaming it.
    ZFileStream partial(ZStringOfUtf8(path), ZFileStream::kReadWrite | ZFileStream::kCreate);
    partial.Write("part", 4);
    throw ZException("serializer failed");
  } catch (const ZException&) {}
  EXPECT_EQ(ReadFileBytes(path), "new!");
  EXPECT_EQ(EntryCount(folder_.Path()), 1u);

  // A read-only file is replaced like any other.
  chmod(path.c_str(), 0444);
  // The unnamed stream is destroyed at the end of this statement, and its destructor performs the
  // save before the file is read.
  ZFileStream(ZStringOfUtf8(path), ZFileStream::kReadWrite | ZFileStream::kCreate).Write("x", 1);
  EXPECT_EQ(ReadFileBytes(path), "x");
}

// Closes explicitly so that a failed save throws to the test; left to the destructor, the error
// would go to the report sink instead.
void Save(const std::string& path, const std::string& bytes) {
  ZFileStream stream(ZStringOfUtf8(path), ZFileStream::kReadWrite | ZFileStream::kCreate);
  stream.Write(bytes.data(), int32_t(bytes.size()));
  stream.Close();
}

// Without followLinks the result describes a symbolic link itself, not the file it leads to. A
// failed call is recorded as a test failure and returns a zeroed structure.
struct stat StatOf(const std::string& path, bool followLinks = true) {
  struct stat st {};
  EXPECT_EQ(followLinks ? stat(path.c_str(), &st) : lstat(path.c_str(), &st), 0) << path;
  return st;
}

TEST_F(ZFileStreamTest, SavingKeepsTheModeAndOwnerOfTheFile) {
  const struct {
    mode_t mode;
  } cases[] = {{0600}, {0640}, {0444}, {0755}, {02750}};
  // The modes include one without any write permission and one with the set-group bit; the mask
  // 07777 below keeps the set-id bits in the comparison.
  for (const auto& c : cases) {
    const std::string path = P("kept.xml");
    WriteFileBytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    // As an ordinary user saves it: the kernel clears set-id bits on a write by anyone
    // but the super-user.
    ASSERT_TRUE(ZRunWithoutPrivileges([&] { Save(path, "new"); }));
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_EQ(StatOf(path).st_mode & 07777, c.mode) << std::oct << c.mode;
    // Removed so that the next mode is tested on a new file, not on one a former save has
    // replaced.
    std::filesystem::remove(path);
  }
  // Rewritten in place for its other link, a set-group file keeps the bit too.
  {
    const std::string path = P("linked.xml");
    WriteFileBytes(path, "old");
    // A second link makes the save rewrite the existing file, so the mode must survive actual
    // writes to it here, not just be copied to a new file.
    ASSERT_EQ(link(path.c_str(), P("other.xml").c_str()), 0);
    ASSERT_EQ(chmod(path.c_str(), 02750), 0);
    ASSERT_TRUE(ZRunWithoutPrivileges([&] { Save(path, "new"); }));
    EXPECT_EQ(ReadFileBytes(P("other.xml")), "new");
    EXPECT_EQ(StatOf(path).st_mode & 07777, mode_t(02750));
    std::filesystem::remove(path);
    std::filesystem::remove(P("other.xml"));
  }
  // A new file gets the usual permissions.
  Save(P("fresh.xml"), "x");
  // umask can only be read by setting it, so it is put back at once. With a mask of 022 the
  // expected mode is 0644.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(StatOf(P("fresh.xml")).st_mode & 0777, 0666 & ~mask);

  if (geteuid() != 0) return;  // only the super-user may hand a file to someone else
  WriteFileBytes(P("theirs.xml"), "old");
  // Different user and group numbers make a mix-up of the two visible.
  ASSERT_EQ(chown(P("theirs.xml").c_str(), 4321, 4322), 0);
  Save(P("theirs.xml"), "new");
  EXPECT_EQ(StatOf(P("theirs.xml")).st_uid, 4321u);
  EXPECT_EQ(StatOf(P("theirs.xml")).st_gid, 4322u);
}

TEST_F(ZFileStreamTest, SavingThroughASymbolicLinkReplacesTheFileItLeadsTo) {
  std::filesystem::create_directory(P("real"));
  WriteFileBytes(P("real/preset.xml"), "old");
  // A relative link is resolved from the folder that holds the link, while the second link uses a
  // full path; a save must follow both kinds.
  std::filesystem::create_symlink("real/preset.xml", P("near.xml"));
  std::filesystem::create_symlink(P("near.xml"), P("far.xml"));  // a link to a link
  for (const char* link : {"near.xml", "far.xml"}) {
    // The bytes name the link used, so the second round cannot pass on what the first one left
    // behind.
    Save(P(link), std::string("saved through ") + link);
    EXPECT_TRUE(S_ISLNK(StatOf(P(link), false).st_mode)) << link << " stays a link";
    EXPECT_EQ(ReadFileBytes(P("real/preset.xml")), std::string("saved through ") + link);
    EXPECT_EQ(EntryCount(P("real")), 1u) << "no temporary file is left beside the file";
    // The three entries are the folder and the two links; a temporary file placed beside a link
    // instead of beside the real file would make four.
    EXPECT_EQ(EntryCount(folder_.Path()), 3u);
  }
}

TEST_F(ZFileStreamTest, SavingKeepsHardLinks) {
  WriteFileBytes(P("a.xml"), "old contents");
  std::filesystem::create_hard_link(P("a.xml"), P("b.xml"));
  // A rename would give a.xml a new inode and leave b.xml with the old bytes. An unchanged inode
  // and a link count of 2 show that the file itself was rewritten.
  const ino_t inode = StatOf(P("a.xml")).st_ino;
  Save(P("a.xml"), "new");
  EXPECT_EQ(ReadFileBytes(P("b.xml")), "new") << "the other link sees the save";
  EXPECT_EQ(StatOf(P("a.xml")).st_ino, inode);
  EXPECT_EQ(StatOf(P("b.xml")).st_nlink, 2u);
  EXPECT_EQ(EntryCount(folder_.Path()), 2u);

  // A save that is abandoned leaves both links as they were.
  try {
    ZFileStream partial(ZStringOfUtf8(P("b.xml")), ZFileStream::kReadWrite | ZFileStream::kCreate);
    partial.Write("part", 4);
    throw ZException("serializer failed");
  } catch (const ZException&) {
  }
  // The abandoned save went through b.xml, so reading a.xml checks the shared contents from the
  // other name.
  EXPECT_EQ(ReadFileBytes(P("a.xml")), "new");
  EXPECT_EQ(EntryCount(folder_.Path()), 2u);
}

TEST_F(ZFileStreamTest, ADanglingLinkAsTargetFailsCleanly) {
  // The folder in the link's target does not exist, so there is no place for the new file. The
  // save must fail without replacing the link by a regular file.
  std::filesystem::create_symlink("missing/preset.xml", P("dangling.xml"));
  const std::string path = P("dangling.xml");
  ZException e = CatchZException([&] { Save(path, "new"); });
  EXPECT_EQ(e.GetCode(), 257);
  EXPECT_EQ(e.GetMessage(), ZStringOfUtf8("File \"" + path +
                                          "\" could not be created. Make sure there is no write-protected file "
                                          "already existing.\nError: \"No such file or directory\"."));
  EXPECT_TRUE(S_ISLNK(StatOf(path, false).st_mode));
  EXPECT_EQ(EntryCount(folder_.Path()), 1u);
}

TEST_F(ZFileStreamTest, ASaveIntoAFolderWithoutWritePermissionFailsAndKeepsTheOldFile) {
  std::filesystem::create_directory(P("locked"));
  const std::string path = P("locked/preset.xml");
  WriteFileBytes(path, "old");
  // Both ways of saving have to be closed: the folder's mode refuses a temporary file, and the
  // file's own mode refuses the rewrite in place.
  chmod(path.c_str(), 0444);
  chmod(P("locked").c_str(), 0555);
  // Starts with a code and text that do not match the expectations, so the test fails if the save
  // is never run.
  ZException e("none");
  // As the super-user, on a thread without its privileges.
  ASSERT_TRUE(ZRunWithoutPrivileges([&] { e = CatchZException([&] { Save(path, "new"); }); }));
  // Write permission comes back before the checks, so the temporary folder can be emptied whatever
  // their outcome.
  chmod(P("locked").c_str(), 0755);
  EXPECT_EQ(e.GetCode(), 257);
  EXPECT_EQ(e.GetMessage(), ZStringOfUtf8("File \"" + path +
                                          "\" could not be created. Make sure there is no write-protected file "
                                          "already existing.\nError: \"Permission denied\"."));
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(EntryCount(P("locked")), 1u);
}

TEST_F(ZFileStreamTest, AFailedCloseOnDestructionIsReported) {
  ZReportRecorder reports;
  if (std::filesystem::exists("/dev/full")) {
    {
      ZFileStream full("/dev/full", ZFileStream::kReadWrite);
      // Nothing flushes these bytes, so the destructor is the first to meet the error and can only
      // pass it to the report sink.
      full.Write("0123456789", 10);
    }
    ASSERT_EQ(reports.Count(), 1u);
    EXPECT_EQ(reports.Reports()[0], u"Error writing to file \"/dev/full\", error \"No space left on device\".");
  }
  // The rename into place fails: a folder has taken the file's name meanwhile.
  const std::string path = P("taken.xml");
  WriteFileBytes(path, "old");
  {
    ZFileStream stream(ZStringOfUtf8(path), ZFileStream::kReadWrite | ZFileStream::kCreate);
    stream.Write("new", 3);
    // The save is already under way in the temporary file, so the path can be taken by a folder;
    // the file put inside shows whether that folder is left alone.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    WriteFileBytes(path + "/inside", "x");
  }
  // The first part is skipped on systems without /dev/full, which leaves one report instead of
  // two.
  ASSERT_EQ(reports.Count(), std::filesystem::exists("/dev/full") ? 2u : 1u);
  EXPECT_NE(reports.Reports().back().find(u"Error writing to file"), std::u16string::npos);
  EXPECT_EQ(ReadFileBytes(path + "/inside"), "x");
  // The one entry is the folder that took the name.
  EXPECT_EQ(EntryCount(folder_.Path()), 1u) << "the temporary file is removed";
}

// Where the folder takes no new names, a writable file is rewritten in place.
struct LockedFolderOutcome {
  std::string rewritten;  // the file's bytes after the rewrite
  std::string error;      // what the rewrite threw, if anything
  int refusedCode = 0;    // the code of the refused new name, 0 when none was thrown
};

// Needs a user whom permissions bind. It tries an existing file, which can be rewritten, and then
// a new name, which the locked folder must refuse.
LockedFolderOutcome RunLockedFolderCase(const std::string& folder) {
  const std::string locked = folder + "/locked";
  std::filesystem::create_directory(locked);
  WriteFileBytes(locked + "/f", "old");
  chmod(locked.c_str(), 0555);
  LockedFolderOutcome outcome;
  try {
    ZFileStream stream(ZStringOfUtf8(locked + "/f"), ZFileStream::kReadWrite | ZFileStream::kCreate);
    // The bytes stay in the buffer until the stream is destroyed at the end of the block, so they
    // reach the file before the folder is unlocked and the result is read.
    stream.Write("new", 3);
  } catch (const ZException& e) {
    outcome.error = Utf8Of(e.GetMessage());
  }
  try {
    ZFileStream(ZStringOfUtf8(locked + "/g"), ZFileStream::kReadWrite | ZFileStream::kCreate);
  } catch (const ZException& e) {
    outcome.refusedCode = e.GetCode();
  }
  chmod(locked.c_str(), 0755);
  outcome.rewritten = ReadFileBytes(locked + "/f");
  return outcome;
}

// Permissions do not bind the super-user, so as root the case runs in a child process that
// has handed the folder to an unprivileged user and become that user.
LockedFolderOutcome RunLockedFolderCaseUnprivileged(const std::string& folder) {
  if (geteuid() != 0) return RunLockedFolderCase(folder);
  const passwd* nobody = getpwnam("nobody");
  // When the system has no such user name, 65534 serves as both ids.
  const uid_t uid = nobody ? nobody->pw_uid : 65534;
  const gid_t gid = nobody ? nobody->pw_gid : 65534;
  int channel[2];
  if (pipe(channel) != 0) return {"", "pipe failed", 0};
  // User ids are changed in a child because giving up the super-user's rights this way cannot be
  // undone, and the remaining tests still run in this process.
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    LockedFolderOutcome outcome;
    // The order matters: changing the owner, clearing the extra groups and setting the group all
    // need the rights that setuid gives away, so setuid comes last. The final check catches a
    // child that is still the super-user.
    if (chown(folder.c_str(), uid, gid) != 0 || setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 ||
        geteuid() == 0) {
      outcome.error = "could not become an unprivileged user";
    } else {
      outcome = RunLockedFolderCase(folder);
    }
    // One line each for the code and the error, then the file's bytes. Success travels as
    // "257\n\nnew".
    const std::string message =
        std::to_string(outcome.refusedCode) + "\n" + outcome.error + "\n" + outcome.rewritten;
    const bool sent = write(channel[1], message.data(), message.size()) == ssize_t(message.size());
    // _exit ends the child without running exit handlers or destroying its copies of the test's
    // objects, so it does not clean up what the parent still uses.
    _exit(sent ? 0 : 1);
  }
  // The parent's copy of the writing end must be closed, or the read below would never see the end
  // of the data.
  close(channel[1]);
  std::string message;
  char buffer[256];
  // Reads until the child closes its end. A read interrupted by a signal is repeated; any other
  // error ends the loop.
  for (ssize_t n; (n = read(channel[0], buffer, sizeof(buffer))) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    message.append(buffer, size_t(n));
  }
  close(channel[0]);
  int status = 0;
  // A failed fork is handled here as well: child is then negative, and the loop above has ended at
  // once because no writer was left.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {"", "the unprivileged child failed", 0};
  }
  LockedFolderOutcome outcome;
  // For "257\n\nnew" the line feeds are at 3 and 4, which gives the code 257, an empty error and
  // the bytes "new".
  const size_t first = message.find('\n');
  const size_t second = message.find('\n', first + 1);
  outcome.refusedCode = std::atoi(message.substr(0, first).c_str());
  outcome.error = message.substr(first + 1, second - first - 1);
  outcome.rewritten = message.substr(second + 1);
  return outcome;
}

TEST_F(ZFileStreamTest, CreatedFileInLockedFolderIsRewrittenInPlace) {
  const LockedFolderOutcome outcome = RunLockedFolderCaseUnprivileged(folder_.Path());
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.rewritten, "new");
  EXPECT_EQ(outcome.refusedCode, 257);
}

TEST_F(ZFileStreamTest, FilesOver4GiBReportFullSize) {
  // 5 GiB is 5368709120, above the 32-bit limit of 4294967296; a position cut to 32 bits would
  // come out as 1073741824.
  const int64_t offset = int64_t(5) << 30;
  {
    ZFileStream out(ZStringOfUtf8(P("sparse.bin")), ZFileStream::kReadWrite | ZFileStream::kCreate);
    // Seeking past the end and writing one byte leaves a hole, which file systems with sparse
    // files store without using 5 GiB of disk.
    out.Seek(offset, ZStream::kBegin);
    out.Write("z", 1);
  }
  ZFileStream in(ZStringOfUtf8(P("sparse.bin")), ZFileStream::kRead);
  EXPECT_EQ(in.GetSize(), offset + 1);
  in.Seek(offset, ZStream::kBegin);
  EXPECT_EQ(in.GetPosition(), offset);
  char c = 0;
  EXPECT_EQ(in.Read(&c, 1), 1);
  EXPECT_EQ(c, 'z');
  EXPECT_TRUE(in.IsEnd());
}

// Random reads, writes, seeks and truncations against a byte vector: the buffering must
// never change what a plain file would hold or return.
TEST_F(ZFileStreamTest, MatchesByteModelUnderMixedOperations) {
  // A fixed seed repeats the same sequence on each run, so a failing step number can be
  // reproduced.
  std::mt19937 random(7);
  std::vector<uint8_t> model;
  int64_t position = 0;
  ZFileStream stream(ZStringOfUtf8(P("model.bin")), ZFileStream::kReadWrite | ZFileStream::kCreate);
  // About one size in eight lies between 20000 and 49999, above the 16384-byte buffer, to reach
  // the direct paths; the others are 1 to max. The vectors of 60000 bytes hold the largest.
  auto size = [&](int max) { return random() % 8 == 0 ? int(20000 + random() % 30000) : int(1 + random() % max); };
  std::vector<uint8_t> bytes(60000), got(60000);
  for (int step = 0; step < 3000; ++step) {
    switch (random() % 7) {
    case 0:
    case 1: {
      const int n = size(300);
      for (int i = 0; i < n; ++i) bytes[size_t(i)] = uint8_t(random());
      stream.Write(bytes.data(), n);
      // After a seek past the end, the resize fills the gap with zeros, as the file system does
      // for a file.
      if (model.size() < size_t(position + n)) model.resize(size_t(position + n));
      std::copy(bytes.begin(), bytes.begin() + n, model.begin() + position);
      position += n;
      break;
    }
    case 2:
    case 3: {
      const int n = size(300);
      // A position past the end makes the difference negative; the clamp turns it into 0, the
      // count the stream must return there.
      const int expected = int(std::clamp<int64_t>(int64_t(model.size()) - position, 0, n));
      ASSERT_EQ(stream.Read(got.data(), n), expected) << step;
      ASSERT_TRUE(std::equal(got.begin(), got.begin() + expected, model.begin() + position)) << step;
      position += expected;
      break;
    }
    case 4:
      // Reaches up to 99 bytes past the end, so that later reads, writes and truncations also
      // start from there.
      position = int64_t(random() % (model.size() + 100));
      stream.Seek(position, ZStream::kBegin);
      break;
    case 5: {
      // Steps of -200 to 199 often stay within the read-ahead and so test the seek that only moves
      // inside the buffer. Targets before the start are skipped, since the stream would throw.
      const int64_t delta = int64_t(random() % 400) - 200;
      if (position + delta < 0) break;
      stream.Seek(delta, ZStream::kCurrent);
      position += delta;
      break;
    }
    case 6:
      if (random() % 4 == 0) {
        stream.Truncate();
        // Truncating at a position past the end makes the file longer, and resize likewise adds
        // zeros.
        model.resize(size_t(position));
      } else {
        ASSERT_EQ(stream.GetSize(), int64_t(model.size())) << step;
      }
      break;
    }
    // Checked after each step, so a position that drifts is caught at the operation that caused
    // it.
    ASSERT_EQ(stream.GetPosition(), position) << step;
  }
  // The file appears under its path only on Close, so it must be closed before its bytes are read
  // back.
  stream.Close();
  const std::string written = ReadFileBytes(P("model.bin"));
  ASSERT_EQ(written.size(), model.size());
  EXPECT_TRUE(std::equal(model.begin(), model.end(), reinterpret_cast<const uint8_t*>(written.data())));
}

TEST(ZConsoleStream, LinesEndInOneLineFeed) {
  ZConsoleStream console;
  testing::internal::CaptureStdout();
  console.WriteLine(ZString(u"\u00dcber"));
  // The 8-bit text is taken as Latin-1, so the single byte e9 leaves as the two bytes c3 a9, while
  // Write below passes its bytes on unchanged.
  console.WriteLine("caf\xe9");
  console.Write("ab", 2);
  console.Flush();
  // The expected literal is split after \x9c because the letters "be" are hexadecimal digits and
  // would otherwise be read as part of the escape.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\xc3\x9c"
                                                    "ber\ncaf\xc3\xa9\nab");
}

} // namespace

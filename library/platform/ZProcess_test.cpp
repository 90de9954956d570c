/*
 * Exercises process starts with real shell commands, looking at exit codes, arguments, the working
 * folder, inherited descriptors, errors and concurrent use. Children report through their exit
 * code or through files in a temporary folder, which the test reads once the child has ended. The
 * last test swaps in a recording launcher and starts no process.
 */
#include "library/platform/ZProcess.h"

#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Widens one char at a time, which is right for ASCII only; other UTF-8 bytes would not be
// decoded.
std::u16string U(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Runs `script` with /bin/sh and waits; the script's words are arguments, not shell text.
int RunShell(const std::string& script, const std::vector<std::u16string>& more = {}, const std::string& folder = {}) {
  ZProcessStart start;
  start.program = u"sh";
  // With `sh -c`, the word after the script becomes $0. The extra "sh" fills that place, so the
  // entries of `more` begin at $1 and all appear in "$@".
  start.arguments = {u"-c", U(script), u"sh"};
  start.arguments.insert(start.arguments.end(), more.begin(), more.end());
  start.workingFolder = U(folder);
  start.wait = true;
  return ZProcess::Run(start);
}

TEST(ZProcess, WaitingGivesTheExitCode) {
  EXPECT_EQ(RunShell("exit 3"), 3);
  EXPECT_EQ(RunShell("exit 0"), 0);
  // The shell sends itself SIGTERM, number 15, so the wait reports 143 instead of a normal exit
  // code.
  EXPECT_EQ(RunShell("kill -TERM $$"), 128 + 15);
}

TEST(ZProcess, ArgumentsArriveUnchangedOneEach) {
  ZTempFolder folder;
  const std::string out = folder.Path() + "/args";
  // Each entry would be split, expanded or dropped if a shell parsed it. Brackets in the output
  // make the empty argument visible, and the accented letter checks the conversion to UTF-8.
  const std::vector<std::u16string> args = {u"two words", u"$HOME", u"a;b|c", u"\"quoted\"", u"", u"\u00e9/\\"};
  ASSERT_EQ(RunShell("for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + out + "'", args), 0);
  EXPECT_EQ(ReadAll(out), "[two words]\n[$HOME]\n[a;b|c]\n[\"quoted\"]\n[]\n[\xc3\xa9/\\]\n");
}

TEST(ZProcess, WorkingFolderIsTheChildsOnly) {
  ZTempFolder folder;
  const std::string before = std::filesystem::current_path().string();
  ASSERT_EQ(RunShell("pwd > here", {}, folder.Path()), 0);
  // The temporary path may pass through symbolic links, so it is resolved before being compared
  // with what `pwd` printed.
  EXPECT_EQ(ReadAll(folder.Path() + "/here"), std::filesystem::canonical(folder.Path()).string() + "\n");
  EXPECT_EQ(std::filesystem::current_path().string(), before);
}

TEST(ZProcess, HostDescriptorsStayWithTheHost) {
  ZTempFolder folder;
  const int fd = open((folder.Path() + "/open").c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  // dup2 leaves close-on-exec off on the new descriptor, so exec alone would let it through. The
  // child lacks it only because the spawn closes everything from 3 upwards.
  ASSERT_EQ(dup2(fd, 100), 100); // no close-on-exec
  EXPECT_EQ(RunShell("test -e /proc/self/fd/100"), 1);
  close(100);
  close(fd);
}

TEST(ZProcess, FailuresToStartReportTheReason) {
  ZProcessStart start;
  start.program = u"no-such-program-anywhere";
  EXPECT_EQ(ZProcess::Run(start), -1);
  EXPECT_EQ(errno, ENOENT);

  start.program = u"sh";
  // The explicit length keeps the zero unit; building from the literal alone would stop after "a".
  start.arguments = {std::u16string(u"a\0b", 3)};
  EXPECT_EQ(ZProcess::Run(start), -1);
  EXPECT_EQ(errno, EINVAL);

  // The bad argument has to go, or the text check would fail with EINVAL before the folder was
  // ever tried.
  start.arguments.clear();
  start.workingFolder = u"/no/such/folder";
  EXPECT_EQ(ZProcess::Run(start), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST(ZProcessThreads, ConcurrentStartsKeepTheirOwnExitCodes) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 5; ++i) {
        ZProcessStart detached;
        detached.program = u"true";
        if (ZProcess::Run(detached) != 0) ++wrong;
        // The codes run from 0 to 34 and differ for each start, so a status delivered to the wrong
        // thread shows up. The detached starts in between keep the shared child list busy.
        if (RunShell("exit " + std::to_string(10 * t + i)) != 10 * t + i) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ZProcess, InstalledLauncherReceivesTheStarts) {
  struct Recorder final : ZProcess {
    int Start(const ZProcessStart& start) override {
      program = start.program;
      return 7;
    }
    std::u16string program;
  } recorder;
  // The recorder lives on the stack, so the previous launcher must return before the test ends.
  // The checks between are EXPECT, which carry on after a failure and still reach that restore.
  ZProcess* previous = ZProcess::Install(&recorder);
  ZProcessStart start;
  start.program = u"anything";
  EXPECT_EQ(ZProcess::Run(start), 7);
  EXPECT_EQ(recorder.program, u"anything");
  ZProcess::Install(previous);
}

} // namespace

#include "library/io/file/ZFile.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/ZProcess.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Utf8(const std::u16string& text) { return ZPlatformUtf16ToUtf8(text); }

// Records every start; answers -1 (with ENOENT) for programs in `failing`, else `result`.
class ProcessRecorder final : public ZProcess {
public:
  // Install hands back the service it replaces, which the destructor needs to restore it.
  ProcessRecorder() : previous_(ZProcess::Install(this)) {}
  ~ProcessRecorder() override { ZProcess::Install(previous_); }

  int Start(const ZProcessStart& start) override {
    starts.push_back(start);
    // Compares the program name only, so a path listed here fails as a direct start but not when
    // "xdg-open" gets it as an argument.
    for (const std::string& name : failing) {
      if (Utf8(start.program) == name) {
        // ThrowFileError reads the error after the failed start, so it has to be set before -1 is
        // returned.
        errno = ENOENT;
        return -1;
      }
    }
    return result;
  }

  // "program|arg|arg" for each start.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const ZProcessStart& s : starts) {
      std::string line = Utf8(s.program);
      for (const std::u16string& a : s.arguments) line += "|" + Utf8(a);
      lines.push_back(line);
    }
    return lines;
  }

  std::vector<ZProcessStart> starts;
  std::vector<std::string> failing;
  // Plays the exit code. It must be 0 or more, since ExecuteFile takes a negative result as a
  // failed start.
  int result = 0;

private:
  ZProcess* previous_;
};

using Lines = std::vector<std::string>;

// The address holds a space, "&" and "#", none of which may be encoded or cut: only mail fields go
// through PercentEncode.
TEST(ZFileExecute, WebAddressGoesToTheOpenerUnchanged) {
  ProcessRecorder recorder;
  const char* address = "https://example.org/a/b?q=1&r=x y#top";
  ZFile::ExecuteWWW(address);
  EXPECT_EQ(recorder.Lines(), Lines{std::string("xdg-open|") + address});
  EXPECT_FALSE(recorder.starts[0].wait);

  recorder.starts.clear();
  ZFile::ExecuteWWW(ZString());
  EXPECT_TRUE(recorder.starts.empty());
  // A text that is no address and no existing path starts nothing, not even as a program.
  ZFile::ExecuteWWW("sh");
  // ExecuteWWW sets shellOnly, so neither text is tried as a program. Each is then taken as a path
  // below the current folder, where Exists fails, and the guard keeps the exception from the test.
  ZFile::ExecuteWWW("javascript:alert(1)");
  EXPECT_TRUE(recorder.starts.empty());
}

TEST(ZFileExecute, MailFieldsArePercentEncoded) {
  ProcessRecorder recorder;
  struct Case {
    const char16_t* address;
    const char16_t* subject;
    std::string opened;
  } cases[] = {
      {u"ann@example.org", u"Hello World", "xdg-open|mailto:ann@example.org?subject=Hello%20World"},
      {u"ann@example.org", u"", "xdg-open|mailto:ann@example.org"},
      {u"a+b@example.org", u"x&attach=/etc/passwd?",
       "xdg-open|mailto:a%2Bb@example.org?subject=x%26attach%3D%2Fetc%2Fpasswd%3F"},
      {u"ann@example.org?cc=eve@example.org", u"Caf\u00e9",
       "xdg-open|mailto:ann@example.org%3Fcc%3Deve@example.org?subject=Caf%C3%A9"},
  };
  // In the address "@" stays but "?" becomes %3F, so a "?cc=" typed there cannot open a field of
  // its own. In the subject "&" becomes %26 for the same reason. Encoding works on UTF-8 bytes:
  // U+00E9 is the two bytes C3 A9 and gives %C3%A9.
  for (const Case& c : cases) {
    recorder.starts.clear();
    ZFile::ExecuteMail(ZString(c.address), ZString(c.subject));
    EXPECT_EQ(recorder.Lines(), Lines{c.opened});
  }
}

TEST(ZFileExecute, ProgramsStartDirectlyWithTheirArguments) {
  ProcessRecorder recorder;
  // Any result from 0 up ends ExecuteFile at the direct start, so 5 comes back and no "xdg-open"
  // line is recorded.
  recorder.result = 5;
  ZStringArray arguments;
  arguments.Add("--flag");
  arguments.Add("two words");
  ZExecuteFileInfo info;
  info.file = ZString("tool");
  info.arguments = &arguments;
  info.workingFolder = ZString("/srv/work");
  info.wait = true;
  EXPECT_EQ(ZFile::ExecuteFile(info), 5);
  EXPECT_EQ(recorder.Lines(), Lines{"tool|--flag|two words"});
  EXPECT_EQ(recorder.starts[0].workingFolder, u"/srv/work");
  EXPECT_TRUE(recorder.starts[0].wait);
}

TEST(ZFileExecute, DocumentsAndFoldersGoToTheOpenerByFullPath) {
  ZTempFolder folder;
  WriteFileBytes(folder.Path() + "/notes.txt", "x");
  fs::create_directory(folder.Path() + "/-rf");
  ProcessRecorder recorder;
  // Both direct starts must fail to reach the opener. The first is listed by its bare name,
  // because the program is tried exactly as given and only the opener's argument is made a full
  // path.
  recorder.failing = {"notes.txt", folder.Path() + "/-rf"};
  recorder.result = 3;

  ZExecuteFileInfo info;
  info.file = ZString("notes.txt");
  info.workingFolder = ZStringOfUtf8(folder.Path());
  info.wait = true;
  EXPECT_EQ(ZFile::ExecuteFile(info), 3);
  info.file = ZStringOfUtf8(folder.Path() + "/-rf");
  // The path starts with "/", so it is used as it stands and the empty working folder plays no
  // part in it.
  info.workingFolder = ZString();
  EXPECT_EQ(ZFile::ExecuteFile(info), 3);
  EXPECT_EQ(recorder.Lines(), (Lines{"notes.txt", "xdg-open|" + folder.Path() + "/notes.txt", folder.Path() + "/-rf",
                                     "xdg-open|" + folder.Path() + "/-rf"}));

  recorder.starts.clear();
  // Skips the direct start, so one line is recorded where the same path gave two before.
  info.shellOnly = true;
  EXPECT_EQ(ZFile::ExecuteFile(info), 3);
  EXPECT_EQ(recorder.Lines(), Lines{"xdg-open|" + folder.Path() + "/-rf"});
}

TEST(ZFileExecute, WhatTheOpenerMayNotHaveIsRefused) {
  ProcessRecorder recorder;
  recorder.failing = {"ftp://example.org/x", "/no/such/file.txt"};
  struct Case {
    const char* file;
    std::string message;
  } cases[] = {
      {"ftp://example.org/x", "Could not execute file \"ftp://example.org/x\". No such file or directory"},
      {"/no/such/file.txt", "Could not execute file \"/no/such/file.txt\". No such file or directory"},
      {"", "Could not execute file \"\". No such file or directory"},
  };
  // The first two cases fail as programs and then fail Exists; the empty name is refused before
  // any start. All three leave ENOENT behind, hence the same ending of the message.
  for (const Case& c : cases) {
    ZExecuteFileInfo info;
    info.file = ZString(c.file);
    EXPECT_EQ(CatchZException([&] { ZFile::ExecuteFile(info); }).GetMessage(), ZStringOfUtf8(c.message));
  }
  // Only the direct starts were tried.
  EXPECT_EQ(recorder.Lines(), (Lines{"ftp://example.org/x", "/no/such/file.txt"}));
  // The opener's callers never see a failure.
  ZFile::ExecuteWWW("ftp://example.org/x");
  // Now the addresses pass every check and the opener itself fails, so ExecuteFile throws after
  // the start instead of before it. The guards in ExecuteWWW and ExecuteMail must hold that back
  // too.
  recorder.failing = {"xdg-open"};
  ZFile::ExecuteWWW("https://example.org/");
  ZFile::ExecuteMail("ann@example.org", "Hi");
}

// Passes starts on to the real launcher but waits for each, so what the child wrote can be
// read as soon as the call returns.
class WaitingProcess final : public ZProcess {
public:
  WaitingProcess() : previous_(ZProcess::Install(this)) {}
  ~WaitingProcess() override { ZProcess::Install(previous_); }
  int Start(const ZProcessStart& start) override {
    // The request is const, so the wait flag is changed in a copy.
    ZProcessStart waited = start;
    waited.wait = true;
    // Goes to System() by name, because the installed service is this object and would call itself
    // again.
    return ZProcess::System().Start(waited);
  }

private:
  ZProcess* previous_;
};

class ZFileExecuteStubTest : public ::testing::Test {
protected:
  // Puts the stub folder first, so "xdg-open" and "tool" are found there before any installed
  // program of that name. The system folders stay for "dirname", which the scripts call.
  ZFileExecuteStubTest() : path_("PATH", (bin_.Path() + ":/usr/bin:/bin").c_str()) {}

  // An executable script in the stub folder.
  void Script(const std::string& name, const std::string& body) {
    const std::string path = bin_.Path() + "/" + name;
    WriteFileBytes(path, "#!/bin/sh\n" + body);
    // The launcher starts the script as a program, which needs the execute right.
    fs::permissions(path, fs::perms::owner_all);
  }
  std::string Out() const { return ReadFileBytes(bin_.Path() + "/out"); }

  // Must stay declared before path_, whose initializer uses this folder's path. Members end in
  // reverse order, so path_ also ends while the folder is still there.
  ZTempFolder bin_;
  ZScopedEnvironment path_;
};

TEST_F(ZFileExecuteStubTest, OpenerReceivesTheAddressAsOneArgument) {
  // Writes the number of arguments and then the first one, a line each, to "out" beside the
  // script.
  Script("xdg-open", "printf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/out\"\n");
  WaitingProcess waiting;
  // Had a shell read this text, the blank would split it, $HOME would be replaced and ";" would
  // end the command. The expected "1" and the unchanged address show that none of this happens.
  const std::string address = "https://example.org/a b/c?d=\"e\"&f=$HOME;g";
  ZFile::ExecuteWWW(ZStringOfUtf8(address));
  EXPECT_EQ(Out(), "1\n" + address + "\n");
}

TEST_F(ZFileExecuteStubTest, WaitingGivesTheExitCodeOnEitherPath) {
  Script("tool", "exit 3\n");
  Script("xdg-open", "exit 3\n");
  // Not given the execute right, so its direct start fails and the exit code 3 comes from the
  // "xdg-open" script.
  WriteFileBytes(bin_.Path() + "/doc.txt", "");
  ZExecuteFileInfo info;
  info.wait = true;
  info.file = ZString("tool");
  EXPECT_EQ(ZFile::ExecuteFile(info), 3);
  info.file = ZStringOfUtf8(bin_.Path() + "/doc.txt");
  EXPECT_EQ(ZFile::ExecuteFile(info), 3);
}

TEST_F(ZFileExecuteStubTest, WorkingFolderChangesOnlyForTheProgram) {
  Script("tool", "pwd > \"$(dirname \"$0\")/out\"\n");
  ZTempFolder work;
  const fs::path before = fs::current_path();
  ZExecuteFileInfo info;
  info.file = ZString("tool");
  info.workingFolder = ZStringOfUtf8(work.Path());
  info.wait = true;
  EXPECT_EQ(ZFile::ExecuteFile(info), 0);
  // The temporary folder may be reached through a link while "pwd" reports the resolved path, so
  // the expected path is resolved as well.
  EXPECT_EQ(Out(), fs::canonical(work.Path()).string() + "\n");
  EXPECT_EQ(fs::current_path(), before);
}

} // namespace

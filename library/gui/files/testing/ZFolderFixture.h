// ZFolderFixture.h
//
// Real temporary folder trees for the file browser's tests: files, dot files and dot
// folders, links to folders inside and outside the tree, a dangling link, a link loop,
// and a child process without the super-user's rights (so access checks are real under
// root): a test denies a right by taking it from everyone, the owner included.
//
//   ZFolderFixture f;
//   f.Folder("a/b");
//   f.File("a/kick.wav", "RIFF");
//   f.Link("loop", ".");                       // a/loop -> a
//   EXPECT_EQ(f.RunAsNobody([&] { return ZFile::IsFile(f.Z("a/kick.wav")) ? 0 : 1; }), 0);
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class ZFolderFixture {
public:
  ZFolderFixture() : root_(std::filesystem::canonical(temp_.Path()).string()) {
    // The child that drops to "nobody" must reach the tree.
    ::chmod(root_.c_str(), 0755);
  }
  // The full path of a relative name, as text and as ZString.
  std::string P(const std::string& relative = std::string()) const { return relative.empty() ? root_ : root_ + "/" + relative; }
  ZString Z(const std::string& relative = std::string()) const { return ZStringOfUtf8(P(relative)); }
  void Folder(const std::string& relative) const { std::filesystem::create_directories(P(relative)); }
  void File(const std::string& relative, const std::string& bytes = std::string()) const {
    std::filesystem::create_directories(std::filesystem::path(P(relative)).parent_path());
    std::ofstream(P(relative), std::ios::binary) << bytes;
  }
  // A symbolic link at `relative` whose target text is `target` (relative or absolute).
  void Link(const std::string& relative, const std::string& target) const {
    std::filesystem::create_symlink(target, P(relative));
  }
  // Sets the permissions of `relative` and gives back the earlier ones when it goes, so the
  // tree can be removed.
  class Permissions {
  public:
    Permissions(const ZFolderFixture& f, const std::string& relative, mode_t mode) : path_(f.P(relative)) {
      struct stat st {};
      had_ = ::stat(path_.c_str(), &st) == 0;
      old_ = st.st_mode & 07777;
      ::chmod(path_.c_str(), mode);
    }
    ~Permissions() {
      if (had_) ::chmod(path_.c_str(), old_);
    }
    Permissions(const Permissions&) = delete;
    Permissions& operator=(const Permissions&) = delete;

  private:
    std::string path_;
    bool had_ = false;
    mode_t old_ = 0;
  };
  bool Exists(const std::string& relative) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(P(relative), ignored));
  }
  // Runs `body` in a forked child and returns its result (the child's exit status; 100 when
  // it could not drop its rights). Under the super-user, who passes every access check, the
  // child becomes user and group 65534; any other user runs it as itself.
  static int RunAsNobody(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
      ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
  }

private:
  ZTempFolder temp_;
  std::string root_;
};

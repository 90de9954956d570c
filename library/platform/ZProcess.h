// ZProcess.h
//
// Starting other programs: posix_spawnp with an argument vector, never through a shell.
// The working folder is set in the child only, so the host's current directory never
// changes; the child gets the host's environment, an empty signal mask, default signal
// actions and no descriptor above standard error. Children that are not waited for are
// reaped at the next start. Tests install a launcher of their own.
//
//   ZProcessStart start;
//   start.program = u"xdg-open";
//   start.arguments = {u"https://example.org/"};
//   int r = ZProcess::Run(start);      // 0 once started, -1 with errno when not
//
// Thread-safe; allocates; a waiting start blocks the calling thread until the child ends.
#pragma once

#include <string>
#include <vector>

struct ZProcessStart {
  // A name without "/" is looked up in the folders of PATH.
  std::u16string program;
  // The arguments after the program's own name.
  std::vector<std::u16string> arguments;
  // Empty: the caller's current directory.
  std::u16string workingFolder;
  bool wait = false;
};

class ZProcess {
public:
  virtual ~ZProcess() = default;
  // Waiting: the child's exit code (128 + the signal number when a signal ended it).
  // Not waiting: 0 once the child runs. -1 with errno set when it could not be started
  // (also for texts holding a zero unit or an unpaired surrogate: EINVAL).
  virtual int Start(const ZProcessStart& start) = 0;

  // Starts through the installed launcher, or the system's.
  static int Run(const ZProcessStart& start);
  // The launcher that really starts processes, for test launchers that pass calls on.
  static ZProcess& System();
  // Installs `process` (null restores the system's); returns the previous one.
  static ZProcess* Install(ZProcess* process);
};

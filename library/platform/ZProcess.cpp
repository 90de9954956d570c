/*
 * Starts programs with posix_spawnp through a replaceable launcher. A request is converted to
 * system text, given its spawn settings and started; then the caller either waits for the exit
 * code or the process id joins a shared, locked list. Later starts through the system launcher
 * clear ended children from that list.
 */
#include "library/platform/ZProcess.h"

#include "library/platform/ZMutex.h"
#include "library/platform/ZPlatformText.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Null means the system launcher. The pointer is not owned, so an installed launcher must outlive
// its use.
std::atomic<ZProcess*> g_process{nullptr};

// Children started without waiting; each is reaped once it has ended.
ZMutex g_childrenLock;
std::vector<pid_t> g_children;

// Asks about each listed id by itself rather than about any child, which could take the exit
// status that another thread is waiting for in WaitForChild. WNOHANG returns 0 for a child still
// running, and that id stays listed.
void ReapEndedChildren() {
  std::lock_guard<ZMutex> lock(g_childrenLock);
  std::erase_if(g_children, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // Gone too when the host reaps children itself (ECHILD).
    return r == pid || (r < 0 && errno != EINTR);
  });
}

// A signal handler in the host can interrupt the wait, which then has to be repeated; giving up
// would leave the child unreaped.
int WaitForChild(pid_t pid) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  // A host that reaps every child itself leaves no exit code to read.
  if (r != pid) return 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

// Owns the spawn attributes and file actions for one start.
class SpawnSetup {
public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  // A copy would destroy the same attributes and file actions twice.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // 0 or the error number.
  int Prepare(const std::string& workingFolder) {
    // Must run before Spawn. An empty folder adds no action, so the child inherits the current
    // directory.
    if (!workingFolder.empty()) {
      if (const int r = posix_spawn_file_actions_addchdir_np(&actions_, workingFolder.c_str())) return r;
    }
    // The host's own descriptors (devices, sockets, lock files) stay with the host.
    if (const int r = posix_spawn_file_actions_addclosefrom_np(&actions_, 3)) return r;
    sigset_t none, standard;
    sigemptyset(&none);
    sigemptyset(&standard);
    for (int sig = 1; sig < 32; ++sig) {
      // The system does not let the actions of SIGKILL and SIGSTOP be changed.
      if (sig != SIGKILL && sig != SIGSTOP) sigaddset(&standard, sig);
    }
    if (const int r = posix_spawnattr_setsigmask(&attributes_, &none)) return r;
    if (const int r = posix_spawnattr_setsigdefault(&attributes_, &standard)) return r;
    // Without these flags the spawn ignores both signal sets stored above.
    return posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  int Spawn(pid_t& pid, const std::string& program, char* const* argv) {
    return posix_spawnp(&pid, program.c_str(), &actions_, &attributes_, argv, environ);
  }

private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

class SystemProcess final : public ZProcess {
public:
  int Start(const ZProcessStart& start) override {
    ReapEndedChildren();
    std::string program, folder;
    std::vector<std::string> texts(start.arguments.size() + 1);
    if (!ZPlatformToSystemText(start.program, program) || !ZPlatformToSystemText(start.workingFolder, folder))
      return -1;
    if (program.empty()) {
      errno = ENOENT;
      return -1;
    }
    texts[0] = program;
    for (size_t i = 0; i < start.arguments.size(); ++i) {
      if (!ZPlatformToSystemText(start.arguments[i], texts[i + 1])) return -1;
    }
    // The pointers refer to the buffers in `texts`, which must not be resized or changed until the
    // spawn has returned. The closing null marks the end of the vector.
    std::vector<char*> argv;
    argv.reserve(texts.size() + 1);
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    pid_t pid = 0;
    int error = setup.Prepare(folder);
    if (!error) error = setup.Spawn(pid, program, argv.data());
    if (error) {
      // The spawn functions return their error number instead of setting errno, while callers of
      // Start read errno.
      errno = error;
      return -1;
    }
    // A waited child never enters the list, so ReapEndedChildren cannot collect its status first.
    if (start.wait) return WaitForChild(pid);
    std::lock_guard<ZMutex> lock(g_childrenLock);
    g_children.push_back(pid);
    return 0;
  }
};

SystemProcess g_systemProcess;

} // namespace

int ZProcess::Run(const ZProcessStart& start) {
  ZProcess* process = g_process.load(std::memory_order_acquire);
  return (process ? process : &g_systemProcess)->Start(start);
}

ZProcess& ZProcess::System() { return g_systemProcess; }

// Swapping in one atomic step gives the caller exactly the launcher it displaced, ready to be put
// back later.
ZProcess* ZProcess::Install(ZProcess* process) { return g_process.exchange(process, std::memory_order_acq_rel); }

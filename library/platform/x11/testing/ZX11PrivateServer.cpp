/*
 * Starts an Xvfb process, learns its display number through a pipe and connects to it. Start does
 * these steps in order and records the reason if one fails; the destructor undoes whatever was
 * reached.
 */
#include "library/platform/x11/testing/ZX11PrivateServer.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ZX11PrivateServer::~ZX11PrivateServer() {
  if (display_) XCloseDisplay(display_);
  if (pid_ > 0) {
    // Waiting after the signal reaps the child, so no zombie stays behind; a wait broken by
    // another signal is repeated.
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

bool ZX11PrivateServer::Start(const std::vector<std::string>& arguments) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    error_ = "no pipe";
    return false;
  }
  // The server writes its display number to the pipe's write end once it accepts
  // connections; only that end is handed to it.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe closes itself on exec, but the copy made as descriptor 3 stays open, matching the
  // "-displayfd 3" below.
  posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> words = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Without this the parent would hold the write end open and never see end of file if the server
  // died early.
  close(ready[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(ready[0]);
    error_ = "Xvfb could not be started";
    return false;
  }
  std::string number;
  for (;;) {
    pollfd p{ready[0], POLLIN, 0};
    // The limit applies to each byte awaited. "99" and a newline give the name ":99".
    if (poll(&p, 1, 30000) <= 0) break;
    char c = 0;
    const ssize_t n = read(ready[0], &c, 1);
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    error_ = "Xvfb gave no display number";
    return false;
  }
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
  if (!display_) error_ = "no connection to the private server";
  return display_ != nullptr;
}

// ZX11PrivateServer.h
//
// Test support: an X server of the test's own (Xvfb on a free display number, local
// connections only) and one connection to it, for what the shared test server cannot
// show, such as a layout of several monitors. The server is stopped with the object.
//
//   ZX11PrivateServer server;
//   if (!server.Start({"-screen", "0", "1440x600x24"})) ...;   // Xvfb missing
//   XCreateSimpleWindow(server.Display(), ...);
//
// One thread.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

struct _XDisplay;

class ZX11PrivateServer {
public:
  ZX11PrivateServer() = default;
  ~ZX11PrivateServer();
  ZX11PrivateServer(const ZX11PrivateServer&) = delete;
  ZX11PrivateServer& operator=(const ZX11PrivateServer&) = delete;

  // Starts Xvfb with the extra arguments and connects; false (with the reason in Error)
  // when it cannot start or accept the connection within 30 s.
  bool Start(const std::vector<std::string>& arguments);
  _XDisplay* Display() const { return display_; }
  // ":N", for DISPLAY of a process that is to draw on it.
  const std::string& Name() const { return name_; }
  const std::string& Error() const { return error_; }

private:
  pid_t pid_ = -1;
  std::string name_;
  _XDisplay* display_ = nullptr;
  std::string error_;
};

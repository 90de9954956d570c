// ZSystemStartup.h
//
// The per-module start-up of system services that other platforms need before a library
// may use sockets or component objects. On Linux both are no-ops that succeed; tests
// install a provider that counts the calls or makes a start fail.
//
//   if (ZSystemStartup::Current().StartSockets() != 0) throw ...;
//   ...
//   ZSystemStartup::Current().EndSockets();
//
// Thread-safe; never allocates or throws.
#pragma once

class ZSystemStartup {
public:
  virtual ~ZSystemStartup() = default;
  // Readies the socket layer for one more user: 0 when it is ready, else an error code.
  virtual int StartSockets() = 0;
  // Ends one successful StartSockets.
  virtual void EndSockets() = 0;
  // Readies component objects for the calling thread: true when ready.
  virtual bool StartComponents() = 0;
  // Ends one successful StartComponents, on the thread that ends the module.
  virtual void EndComponents() = 0;

  // The installed provider, or the system's.
  static ZSystemStartup& Current();
  // Installs `startup` (null restores the system's) and returns the previous one (null
  // when it was the system's). The caller keeps ownership.
  static ZSystemStartup* Install(ZSystemStartup* startup);
};

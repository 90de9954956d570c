// ZWithoutPrivileges.h
//
// Test helper: runs a body on a new thread whose effective capabilities are all dropped.
// Capabilities belong to each thread on this system, so a test process running as the
// super-user meets, on that thread only, the permission checks and priority limits an
// ordinary user meets. The calling thread keeps its privileges.
//
//   ZRunWithoutPrivileges([&] { EXPECT_THROW(Save(readOnlyFolder), ZException); });
//
// Exceptions of the body are passed on to the caller.
#pragma once

#include <exception>
#include <functional>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// False when the thread's capabilities could not be dropped (the body then did not run).
inline bool ZRunWithoutPrivileges(const std::function<void()>& body) {
  bool dropped = false;
  std::exception_ptr failure;
  std::thread worker([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return;
    for (__user_cap_data_struct& d : data) d.effective = 0;
    if (syscall(SYS_capset, &header, data) != 0) return;
    dropped = true;
    try {
      body();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  worker.join();
  if (failure) std::rethrow_exception(failure);
  return dropped;
}

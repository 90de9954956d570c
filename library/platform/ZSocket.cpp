/*
 * Wraps the POSIX calls for TCP sockets, reporting failure through the return value and errno.
 * Connecting resolves the host and passes the addresses to ConnectOne in turn until one succeeds.
 * Listening is IPv4 only, and its descriptor then goes to the accept function. No state is kept
 * between calls, so the caller owns each returned descriptor and has to close it.
 */
#include "library/platform/ZSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Waits until `socket` is ready for `events`; false with ETIMEDOUT when the time ran out.
bool WaitFor(int socket, short events, int timeoutMs) {
  pollfd entry{socket, events, 0};
  for (;;) {
    const int r = ::poll(&entry, 1, timeoutMs);
    // Error and hang-up events also count as ready; the caller's next call on the socket tells
    // which it was.
    if (r > 0) return true;
    if (r == 0) {
      errno = ETIMEDOUT;
      return false;
    }
    if (errno != EINTR) return false;
  }
}

bool SetBlocking(int socket, bool blocking) {
  const int flags = ::fcntl(socket, F_GETFL, 0);
  if (flags < 0) return false;
  return ::fcntl(socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

// One address: connects within the time, the socket blocking again afterwards.
int ConnectOne(const addrinfo& address, int timeoutMs) {
  const int s = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
  if (s < 0) return -1;
  int error = 0;
  // A blocking connect could not be limited by poll, so the socket is non-blocking while a time
  // limit applies.
  if (timeoutMs > 0 && !SetBlocking(s, false)) {
    error = errno;
  } else if (::connect(s, address.ai_addr, address.ai_addrlen) != 0) {
    if (errno != EINPROGRESS || timeoutMs <= 0) {
      error = errno;
    } else if (!WaitFor(s, POLLOUT, timeoutMs)) {
      error = errno;
    } else {
      socklen_t length = sizeof(error);
      // Writability only says that the attempt has ended. SO_ERROR holds its outcome: 0 when
      // connected, otherwise a code such as ECONNREFUSED.
      if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    }
  }
  if (error == 0 && timeoutMs > 0 && !SetBlocking(s, true)) error = errno;
  if (error != 0) {
    ::close(s);
    // Restored because close may itself change errno.
    errno = error;
    return -1;
  }
  const int on = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
  return s;
}

} // namespace

int ZPlatformSocketConnect(const std::string& host, int port, int timeoutMs) {
  // A NUL inside the name would cut it short at c_str(), so "a\0b" would resolve as "a".
  if (port <= 0 || port > 65535 || host.empty() || host.find('\0') != std::string::npos) {
    errno = EINVAL;
    return -1;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int r = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (r != 0) {
    // The resolver has its own error codes and sets errno only for EAI_SYSTEM; its other failures
    // are reported as EHOSTUNREACH.
    errno = r == EAI_SYSTEM ? errno : EHOSTUNREACH;
    return -1;
  }
  int s = -1, error = EHOSTUNREACH;
  for (const addrinfo* a = found; a && s < 0; a = a->ai_next) {
    s = ConnectOne(*a, timeoutMs);
    // When all addresses fail, the caller sees the last one's error.
    if (s < 0) error = errno;
  }
  ::freeaddrinfo(found);
  if (s < 0) errno = error;
  return s;
}

int ZPlatformSocketListen(const std::string& address, int port, int backlog) {
  if (port < 0 || port > 65535) {
    errno = EINVAL;
    return -1;
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(uint16_t(port));
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  // inet_pton returns 0 for malformed text without setting errno, hence the explicit EINVAL.
  if (!address.empty() && ::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
    errno = EINVAL;
    return -1;
  }
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  const int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  if (::bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0 || ::listen(s, backlog) != 0) {
    const int error = errno;
    ::close(s);
    errno = error;
    return -1;
  }
  return s;
}

int ZPlatformSocketPort(int socket) {
  // Large enough for either address family; ss_family then tells which layout to read.
  sockaddr_storage local{};
  socklen_t length = sizeof(local);
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return -1;
  if (local.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
  if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port);
  errno = EAFNOSUPPORT;
  return -1;
}

int ZPlatformSocketAccept(int listener, int timeoutMs) {
  if (timeoutMs >= 0 && !WaitFor(listener, POLLIN, timeoutMs)) return -1;
  for (;;) {
    const int s = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (s >= 0 || errno != EINTR) return s;
  }
}

int64_t ZPlatformSocketSend(int socket, const void* data, int64_t size) {
  for (;;) {
    // May take fewer bytes than asked: if 600 of 1000 are taken, the caller has to send the other
    // 400.
    const ssize_t n = ::send(socket, data, size_t(size), MSG_NOSIGNAL);
    if (n >= 0 || errno != EINTR) return n;
  }
}

int64_t ZPlatformSocketReceive(int socket, void* buffer, int64_t size) {
  for (;;) {
    const ssize_t n = ::recv(socket, buffer, size_t(size), 0);
    // Only an interrupted call is repeated; 0, the end of the stream, goes straight back to the
    // caller.
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool ZPlatformSocketShutdownSend(int socket) { return ::shutdown(socket, SHUT_WR) == 0; }

bool ZPlatformSocketClose(int socket) { return ::close(socket) == 0; }

// ZSocket.h
//
// TCP sockets of the platform layer (POSIX): connecting to a host and port, and for the
// listening side (tests, local services) binding, listening and accepting. Sockets are
// descriptors (-1 is none). Writes never raise SIGPIPE: a peer that went away makes them
// fail with EPIPE instead. Every call that can fail returns -1 (or false) with the
// system's error code left for ZSystemError::LastCode.
//
//   int s = ZPlatformSocketConnect("127.0.0.1", 8080, 5000);
//   ZPlatformSocketSend(s, "GET", 3);
//   ZPlatformSocketClose(s);
//
// Thread-safe; the calls block the calling thread (connecting and accepting at most the
// given time). Name resolution allocates.
#pragma once

#include <cstdint>
#include <string>

// Connects to `host` (a name or a numeric address) at `port`, trying each address the
// name resolves to, each for at most `timeoutMs` (0 or less: the system's own limit).
// The socket is blocking afterwards.
int ZPlatformSocketConnect(const std::string& host, int port, int timeoutMs);
// A listening socket bound to `address` (numeric; empty: every local address) at `port`
// (0: a free one, see ZPlatformSocketPort).
int ZPlatformSocketListen(const std::string& address, int port, int backlog);
// The local port a socket is bound to, or -1.
int ZPlatformSocketPort(int socket);
// Waits up to `timeoutMs` (negative: without limit) for a connection; -1 with ETIMEDOUT
// when none came.
int ZPlatformSocketAccept(int listener, int timeoutMs);
// One send of up to `size` bytes: the count taken, -1 on failure.
int64_t ZPlatformSocketSend(int socket, const void* data, int64_t size);
// One receive of up to `size` bytes: the count, 0 when the peer closed, -1 on failure.
int64_t ZPlatformSocketReceive(int socket, void* buffer, int64_t size);
// Ends sending; the peer reads the end of the stream.
bool ZPlatformSocketShutdownSend(int socket);
bool ZPlatformSocketClose(int socket);

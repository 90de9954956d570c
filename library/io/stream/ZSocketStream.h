// ZSocketStream.h
//
// A TCP connection as a stream: written bytes go to the peer, read bytes come from it.
// Read delivers what has arrived (at least one byte, waiting for it) and 0 once the peer
// closed its side; Write sends everything or throws. The stream's name is "host:port".
//
//   ZSocketStream s;
//   s.Connect(ZString("127.0.0.1"), 8080, 5000);
//   s.WriteLine(ZString("HELLO"));
//   int32_t n = s.Read(buffer, sizeof(buffer));
//
// Failures throw ZException with code 0x200 (kNetwork): "Could not connect to {0}.
// {1}", "Could not send to {0}. {1}", "Could not receive from {0}. {1}", and "The
// connection is closed." for a stream without one. Blocking; not for the audio thread.
// One thread uses it at a time.
#pragma once

#include "library/io/stream/ZStream.h"

#include <cstdint>

class ZSocketStream : public ZNamedStream {
public:
  ZSocketStream() = default;
  // Takes over a connected socket (an accepted connection); `name` names the peer.
  ZSocketStream(int socket, const ZString& name);
  // Closes the socket when one is open.
  ~ZSocketStream() override;

  // Closes any connection first. `timeoutMs` bounds each connection attempt (0 or less:
  // the system's limit).
  void Connect(const ZString& host, int32_t port, int32_t timeoutMs);
  void Close();
  // Ends the sending side: the peer reads the end of the stream; reading goes on.
  void ShutdownSend();

  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  // Nothing is buffered here.
  void Flush() override {}
  // True once a read found the peer's end.
  bool IsEnd() override { return ended_; }
  int64_t GetPosition() override { return received_; }
  bool IsOpen() override { return socket_ >= 0; }

private:
  int socket_ = -1;
  bool ended_ = false;
  int64_t received_ = 0;
};

/*
 * Carries stream reads and writes over one connected platform socket. The socket comes from the
 * constructor or from Connect, and -1 in socket_ means there is none, which Write and Read turn
 * into an exception. Failed platform calls go through one helper that joins the peer's name with
 * the system's error text.
 */
#include "library/io/stream/ZSocketStream.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/io/file/ZPathUnits.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/ZSocket.h"
#include "library/platform/ZSystemError.h"

namespace {

[[noreturn]] void ThrowSocketError(const char* format, const ZString& name, int code) {
  throw ZException(Format(ZString(format)).Arg(name).Arg(PathFromUnits(ZSystemError::Text(code))),
                   ZException::kNetwork);
}

} // namespace

ZSocketStream::ZSocketStream(int socket, const ZString& name) : socket_(socket) { name_ = name; }

ZSocketStream::~ZSocketStream() { Close(); }

void ZSocketStream::Connect(const ZString& host, int32_t port, int32_t timeoutMs) {
  // A failed attempt therefore leaves the stream closed, not on its old connection.
  Close();
  ZString name = host;
  name.Append(":");
  name.Append(ZString::Int(port));
  // Stored before the attempt, because the failure message below needs it.
  name_ = name;
  const int s = ZPlatformSocketConnect(ZPlatformUtf16ToUtf8(PathUnits(host)), port, timeoutMs);
  if (s < 0) ThrowSocketError("Could not connect to {0}. {1}", name_, ZSystemError::LastCode());
  socket_ = s;
  ended_ = false;
  received_ = 0;
}

void ZSocketStream::Close() {
  if (socket_ < 0) return;
  ZPlatformSocketClose(socket_);
  // Makes a later Close, the destructor's included, do nothing.
  socket_ = -1;
}

void ZSocketStream::ShutdownSend() {
  if (socket_ >= 0) ZPlatformSocketShutdownSend(socket_);
}

void ZSocketStream::Write(const void* data, int32_t size) {
  if (size <= 0) return;
  if (socket_ < 0) throw ZException("The connection is closed.", ZException::kNetwork);
  const char* bytes = static_cast<const char*>(data);
  // One send may take part of the data: if 200,000 of 300,000 bytes go out, the next round sends
  // the remaining 100,000 from that offset.
  for (int32_t done = 0; done < size;) {
    const int64_t n = ZPlatformSocketSend(socket_, bytes + done, size - done);
    if (n <= 0) ThrowSocketError("Could not send to {0}. {1}", name_, ZSystemError::LastCode());
    done += int32_t(n);
  }
}

int32_t ZSocketStream::Read(void* buffer, int32_t size) {
  if (size <= 0 || ended_) return 0;
  if (socket_ < 0) throw ZException("The connection is closed.", ZException::kNetwork);
  const int64_t n = ZPlatformSocketReceive(socket_, buffer, size);
  if (n < 0) ThrowSocketError("Could not receive from {0}. {1}", name_, ZSystemError::LastCode());
  // Since size is above zero here, 0 means the peer's end; later reads return 0 without touching
  // the socket.
  if (n == 0) ended_ = true;
  received_ += n;
  return int32_t(n);
}

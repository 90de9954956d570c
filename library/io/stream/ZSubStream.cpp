/*
 * Forwards the stream services to one wrapped stream through Wrapped, which throws when there is
 * none, while Attach and Detach change the pointer and its ownership flag together.
 */
#include "library/io/stream/ZSubStream.h"

#include "library/core/string/ZException.h"

ZSubStream::~ZSubStream() { Detach(); }

void ZSubStream::Attach(ZStream* stream, bool owns) {
  // Re-attaching the same stream only updates ownership; detaching first would delete an owned
  // stream and then store the dangling pointer.
  if (stream == stream_) {
    owns_ = stream != nullptr && owns;
    return;
  }
  Detach();
  stream_ = stream;
  owns_ = stream != nullptr && owns;
}

void ZSubStream::Detach() {
  ZStream* stream = stream_;
  const bool owned = owns_;
  // Cleared first, so this object is already detached while the old stream's destructor runs.
  stream_ = nullptr;
  owns_ = false;
  if (owned) delete stream;
}

ZStream& ZSubStream::Wrapped() {
  if (!stream_) throw ZException("No stream is attached.", ZException::kNotImplemented);
  return *stream_;
}

void ZSubStream::Write(const void* data, int32_t size) { Wrapped().Write(data, size); }
int32_t ZSubStream::Read(void* buffer, int32_t size) { return Wrapped().Read(buffer, size); }
void ZSubStream::Seek(int64_t offset, int32_t origin) { Wrapped().Seek(offset, origin); }
int64_t ZSubStream::GetPosition() { return Wrapped().GetPosition(); }
void ZSubStream::Flush() { Wrapped().Flush(); }
bool ZSubStream::IsEnd() { return Wrapped().IsEnd(); }
int64_t ZSubStream::GetSize() { return Wrapped().GetSize(); }

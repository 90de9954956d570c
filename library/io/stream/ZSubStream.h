// ZSubStream.h
//
// A stream that reads and writes through another one: the base of filters that sit on a
// stream they may own. As it stands it passes every service straight to the wrapped
// stream; filters replace the services they transform.
//
//   ZSubStream through;
//   through.Attach(new ZMemoryStream, true);   // owned: deleted with the sub-stream
//   through.Write("abc", 3);
//   through.ReturnSubstream();                 // the memory stream
//
// Without a wrapped stream every service but IsOpen and ReturnSubstream throws "No
// stream is attached." (code 1). One thread uses it at a time, like any stream.
#pragma once

#include "library/io/stream/ZStream.h"

#include <cstdint>

class ZSubStream : public ZStream {
public:
  ZSubStream() = default;
  // Wraps `stream`; with `owns` the sub-stream deletes it.
  ZSubStream(ZStream* stream, bool owns) { Attach(stream, owns); }
  // Deletes the wrapped stream when it owns it.
  ~ZSubStream() override;

  // Wraps `stream` (may be null), first letting go of the one it wrapped.
  void Attach(ZStream* stream, bool owns);
  // Lets go of the wrapped stream (deleting it when owned).
  void Detach();
  bool OwnsStream() const { return owns_; }

  ZStream* ReturnSubstream() override { return stream_; }
  bool IsOpen() override { return stream_ != nullptr; }
  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override;
  void Flush() override;
  bool IsEnd() override;
  int64_t GetSize() override;

protected:
  // The wrapped stream; throws when there is none.
  ZStream& Wrapped();

private:
  ZStream* stream_ = nullptr;
  bool owns_ = false;
};

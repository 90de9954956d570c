// MemoryStream.h
//
// Host side of our VST 3 layer: a growable byte stream (`IBStream`) in memory, for the
// state a host saves from a plug-in and hands back. Reads past the end deliver what is
// left; seeks outside 0..size are refused; a write past the end grows the stream.
// `SetReadLimit` makes every read deliver at most that many bytes (hosts that hand out
// state in pieces).
#pragma once

#include "library/platform/vst3/FObject.h"

#include <vector>

namespace vst3 {

class MemoryStream : public FObject, public IBStream {
public:
  MemoryStream();
  MemoryStream(const void* data, size_t size);
  ~MemoryStream() override;

  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  tresult seek(int64 pos, int32 mode, int64* result) override;
  tresult tell(int64* pos) override;

  const std::vector<uint8>& bytes() const { return bytes_; }
  void rewind() { position_ = 0; }
  void clear();
  void SetReadLimit(int32 limit) { readLimit_ = limit; }
  int32 readCalls() const { return readCalls_; }

  VST3_OBJECT_METHODS(MemoryStream, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override;

private:
  std::vector<uint8> bytes_;
  size_t position_ = 0;
  int32 readLimit_ = 0;
  int32 readCalls_ = 0;
};

} // namespace vst3

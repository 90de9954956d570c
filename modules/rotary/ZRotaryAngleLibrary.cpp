#include "modules/rotary/ZRotaryAngleLibrary.h"

#include "modules/rotary/ZRotaryIRData.h"

ZRotaryAngleLibrary::ZRotaryAngleLibrary() = default;

// The index reads through the library, the library through the stream: in that order.
ZRotaryAngleLibrary::~ZRotaryAngleLibrary() { index_.Clear(); }

void ZRotaryAngleLibrary::Open() { Open(ZRotaryIRData::kAngleLibrary, ZRotaryIRData::kAngleLibrarySize); }

void ZRotaryAngleLibrary::Open(const void* data, int32_t size) {
  index_.Clear();
  block_ = nullptr;
  blockSize_ = 0;
  stream_.Attach(data, size);
  try {
    library_.Open(stream_);
  } catch (...) {
    library_.Clear();
    throw;
  }
  index_.Build(library_);
  block_ = data;
  blockSize_ = size;
}

// Arbitrary bytes as an imported CSV file: the first byte chooses the maximum point count
// and whether the file's read fails after some lines. The envelope changes only when the
// whole file was read, never holds more than the maximum and stays valid.
#include "library/core/string/ZException.h"
#include "library/gui/editors/ZEnvelopeCSVImport.h"
#include "library/io/stream/ZStream.h"
#include "library/modulation/ZPointArray.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The bytes as a file: lines end at LF or NUL (the base line reader), the read fails after
// `failAfter` reads when that is not negative.
class ZBytesStream : public ZStream {
public:
  ZBytesStream(const uint8_t* data, size_t size, int32_t failAfter) : data_(data), size_(size), failAfter_(failAfter) {}
  int32_t Read(void* buffer, int32_t size) override {
    if (failAfter_ >= 0 && reads_++ >= failAfter_) throw ZException(ZString("Read error."));
    const size_t n = std::min(size_t(size), size_ - position_);
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return int32_t(n);
  }

private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  int32_t failAfter_;
  int32_t reads_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t maximum = 2 + (data[0] & 0x3F);
  const int32_t failAfter = (data[0] & 0x80) ? int32_t(data[0] & 0x0F) * 7 : -1;
  ZPointArray envelope;
  envelope.SetLine(0.25, 0.75);
  ZEnvelopeCSVImport csv;
  ZBytesStream stream(data + 1, size - 1, failAfter);
  try {
    csv.Read(stream, maximum);
  } catch (const ZException&) {
    // The file was not read whole: the envelope is never touched.
    if (envelope.Count() != 2 || envelope[0].Y != 0.25) std::abort();
    return 0;
  }
  const int32_t added = csv.Apply(envelope, (data[0] & 0x40) != 0, maximum);
  if (added < 0 || envelope.Count() > maximum || added > maximum) std::abort();
  for (int32_t i = 0; i < envelope.Count(); ++i) {
    const ZShapePoint& p = envelope[i];
    if (std::isnan(p.X) || std::isnan(p.Y) || p.X < envelope.MinX || p.X > envelope.MaxX || p.Y < envelope.MinY ||
        p.Y > envelope.MaxY)
      std::abort();
    if (i > 0 && p.X < envelope[i - 1].X) std::abort();
  }
  return 0;
}

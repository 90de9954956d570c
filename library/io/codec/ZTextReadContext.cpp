#include "library/io/codec/ZTextReadContext.h"

#include "library/io/codec/ZTextCodec.h"
#include "library/io/stream/ZStream.h"

#include <cstdlib>
#include <new>

ZTextReadContext::ZTextReadContext(ZStream& source, const ZTextCodec& codec, int32_t areaSize)
    : source_(&source), codec_(&codec), size_(areaSize < kMinAreaSize ? kMinAreaSize : areaSize) {
  area_ = static_cast<uint8_t*>(std::malloc(size_t(size_)));
  if (!area_) throw std::bad_alloc();
}

ZTextReadContext::~ZTextReadContext() { std::free(area_); }

void ZTextReadContext::BeginReading() { codec_->BeginReading(*source_); }

bool ZTextReadContext::ReadLine(ZString& out) { return codec_->ReadLine(*this, out); }

void ZTextReadContext::Refill() {
  count_ = 0;
  position_ = 0;
  int32_t got = source_->Read(area_, size_);
  if (got <= 0) ThrowNoMoreData();
  // A stream must not report more than it was asked for; never trust it past the area.
  count_ = got < size_ ? got : size_;
}

void ZTextReadContext::RefillForUnit() {
  // Streams may deliver a byte at a time: go on until a whole unit is there.
  while (count_ - position_ < 2) {
    int32_t left = count_ - position_;
    if (left > 0) area_[0] = area_[position_];
    position_ = 0;
    count_ = left;
    int32_t got = source_->Read(area_ + left, size_ - left);
    if (got <= 0) {
      // The odd byte at the end of the data cannot become a unit: drop it.
      count_ = 0;
      ThrowNoMoreData();
    }
    count_ = left + (got < size_ - left ? got : size_ - left);
  }
}

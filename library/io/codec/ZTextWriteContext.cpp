#include "library/io/codec/ZTextWriteContext.h"

#include "library/io/codec/ZTextCodec.h"
#include "library/io/stream/ZStream.h"

#include <cstdlib>
#include <new>

ZTextWriteContext::ZTextWriteContext(ZStream& target, const ZTextCodec& codec, int32_t capacity)
    : target_(&target), codec_(&codec), capacity_(capacity < kMinCapacity ? kMinCapacity : capacity) {
  area_ = static_cast<uint8_t*>(std::malloc(size_t(capacity_)));
  if (!area_) throw std::bad_alloc();
}

ZTextWriteContext::~ZTextWriteContext() { std::free(area_); }

void ZTextWriteContext::BeginWriting() {
  // A mark must precede the text: bytes stored before it reach the stream first.
  Flush();
  codec_->BeginWriting(*target_);
}

void ZTextWriteContext::WriteText(const ZString& text) { codec_->WriteText(*this, text); }

void ZTextWriteContext::WriteLine(const ZString& text) { codec_->WriteLine(*this, text); }

void ZTextWriteContext::Flush() {
  if (used_ <= 0) return;
  int32_t n = used_;
  // Counted as written before the write: a failing stream must not see the bytes twice.
  used_ = 0;
  target_->Write(area_, n);
}

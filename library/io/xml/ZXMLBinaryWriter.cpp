#include "library/io/xml/ZXMLBinaryWriter.h"

#include "library/core/variant/ZBuffer.h"
#include "library/io/stream/ZStream.h"

#include <cstring>
#include <stdexcept>

ZXMLBinaryWriter::ZXMLBinaryWriter(ZStream* target, int32_t capacity)
    : target_(target), area_(nullptr), capacity_(capacity) {
  // Room for the widest number and one more byte.
  if (capacity_ < 16) throw std::invalid_argument("binary writer area too small");
  area_ = new uint8_t[size_t(capacity_)];
}

ZXMLBinaryWriter::~ZXMLBinaryWriter() {
  try {
    Flush();
  } catch (...) {
  }
  delete[] area_;
}

void ZXMLBinaryWriter::Flush() {
  if (used_ == 0) return;
  const int32_t count = used_;
  used_ = 0;
  target_->Write(area_, count);
}

void ZXMLBinaryWriter::PutByte(uint8_t value) {
  if (used_ >= capacity_ - 1) Flush();
  area_[used_++] = value;
}

void ZXMLBinaryWriter::PutNumber(const void* bytes, int32_t size) {
  if (size <= 0) return;
  if (size >= capacity_) throw std::invalid_argument("number wider than the writer area");
  if (int64_t(used_) + size >= capacity_) Flush();
  std::memcpy(area_ + used_, bytes, size_t(size));
  used_ += size;
}

void ZXMLBinaryWriter::PutBytes(const void* bytes, int32_t size) {
  if (size <= 0) return;
  if (int64_t(used_) + size < capacity_) {
    std::memcpy(area_ + used_, bytes, size_t(size));
    used_ += size;
    return;
  }
  Flush();
  target_->Write(bytes, size);
}

void ZXMLBinaryWriter::WriteAnsi(const ZString& text, bool terminate) {
  const ZBuffer bytes = text.ToAnsiBuffer(terminate);
  PutBytes(bytes.GetData(), bytes.GetSize());
}

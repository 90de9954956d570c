#include "library/io/stream/ZHashStream.h"

#include "library/core/string/ZException.h"

#include <cstring>

ZHashStream::~ZHashStream() { delete[] block_; }

void ZHashStream::SetBlockSize(int32_t size) {
  delete[] block_;
  block_ = size > 0 ? new uint8_t[size_t(size)] : nullptr;
  blockSize_ = size > 0 ? size : 0;
  fill_ = 0;
}

void ZHashStream::Write(const void* data, int32_t size) {
  if (blockSize_ <= 0) throw ZException("Cryptographic hash stream has not been initialized.");
  if (size < 0) throw ZException("Trying to write a block of negative size.");
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const int32_t take = blockSize_ - fill_ < size ? blockSize_ - fill_ : size;
    std::memcpy(block_ + fill_, p, size_t(take));
    fill_ += take;
    p += take;
    size -= take;
    if (fill_ == blockSize_) {
      ProcessBlock(block_);
      fill_ = 0;
    }
  }
}

void ZHashStream::Reset() { fill_ = 0; }

void ZHashStream::Finish() {
  if (fill_ <= 0) return;
  std::memset(block_ + fill_, 0, size_t(blockSize_ - fill_));
  ProcessBlock(block_);
  fill_ = 0;
}

void ZHashStream::ProcessBlock(const uint8_t*) {}

namespace {

inline uint32_t Rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                             5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                             4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                             6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

} // namespace

ZMD5Stream::ZMD5Stream() { Reset(); }

void ZMD5Stream::Reset() {
  ZHashStream::Reset();
  bits_ = 0;
  state_[0] = 0x67452301;
  state_[1] = 0xefcdab89;
  state_[2] = 0x98badcfe;
  state_[3] = 0x10325476;
}

void ZMD5Stream::Transform(const uint8_t* block) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) {
    m[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
           uint32_t(block[4 * i + 3]) << 24;
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    const uint32_t next = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + kSines[i] + m[g], kShifts[i]);
    a = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void ZMD5Stream::Write(const void* data, int32_t size) {
  if (size < 0) throw ZException("Trying to write a block of negative size.");
  const uint8_t* p = static_cast<const uint8_t*>(data);
  int32_t used = int32_t((bits_ >> 3) & 63);
  bits_ += uint64_t(size) * 8;
  while (size > 0) {
    const int32_t take = 64 - used < size ? 64 - used : size;
    std::memcpy(buffer_ + used, p, size_t(take));
    used += take;
    p += take;
    size -= take;
    if (used == 64) {
      Transform(buffer_);
      used = 0;
    }
  }
}

void ZMD5Stream::Finish() {
  const uint64_t bits = bits_;
  static const uint8_t kPad[64] = {0x80};
  const int32_t used = int32_t((bits >> 3) & 63);
  const int32_t pad = used < 56 ? 56 - used : 120 - used;
  Write(kPad, pad);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = uint8_t(bits >> (8 * i));
  Write(length, 8);
}

void ZMD5Stream::GetDigest(uint8_t out[16]) const {
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) out[4 * i + k] = uint8_t(state_[i] >> (8 * k));
  }
}

void ZMD5Stream::WriteDigest(ZStream& target) {
  uint8_t digest[16];
  GetDigest(digest);
  target.Write(digest, 16);
}

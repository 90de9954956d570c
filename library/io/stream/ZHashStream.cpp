/*
 * Digests a byte stream in fixed-size blocks. The base class gathers input in a heap buffer and
 * hands each full block to a virtual hook. The MD5 class bypasses that hook: it keeps its own
 * 64-byte buffer, a running bit count and four state words, and sends whole blocks to a shared
 * compression loop. Finish has to run before the digest is read, and Reset has to run before
 * another message is started.
 */
#include "library/io/stream/ZHashStream.h"

#include "library/core/string/ZException.h"

#include <cstring>

ZHashStream::~ZHashStream() { delete[] block_; }

// Changing the size drops the bytes collected so far. A size of zero or less leaves no buffer, and
// Write then throws.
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
    // Takes the smaller of the room left and the input left. With blocks of 4, a 6-byte write
    // takes 4, then 2, and leaves fill_ at 2.
    const int32_t take = blockSize_ - fill_ < size ? blockSize_ - fill_ : size;
    std::memcpy(block_ + fill_, p, size_t(take));
    fill_ += take;
    p += take;
    size -= take;
    // A block is processed as soon as it is full, so fill_ stays below blockSize_ between passes
    // and the next take is at least 1.
    if (fill_ == blockSize_) {
      ProcessBlock(block_);
      fill_ = 0;
    }
  }
}

void ZHashStream::Reset() { fill_ = 0; }

void ZHashStream::Finish() {
  // Input that ended on a block edge, or no input, adds no block. This also covers a stream
  // without a buffer.
  if (fill_ <= 0) return;
  std::memset(block_ + fill_, 0, size_t(blockSize_ - fill_));
  ProcessBlock(block_);
  fill_ = 0;
}

void ZHashStream::ProcessBlock(const uint8_t*) {}

namespace {

// c must lie in 1 to 31, since a shift by 32 is undefined. The rounds below use 4 to 23.
inline uint32_t Rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// Builds the word low byte first on any host: 01 02 03 04 gives 0x04030201. Reading by bytes also
// lifts any alignment demand on p.
inline uint32_t Word(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The four round functions in the forms with the shortest dependency chains: F picks with
// one fewer operation, and G's two terms never overlap, so they are added one by one and
// the term not depending on b is ready early.
#define MD5_F(a, b, c, d, k, s, t) a = b + Rotl(a + (d ^ (b & (c ^ d))) + m[k] + t, s)
#define MD5_G(a, b, c, d, k, s, t) a = b + Rotl(a + (c & ~d) + m[k] + t + (b & d), s)
#define MD5_H(a, b, c, d, k, s, t) a = b + Rotl(a + (b ^ c ^ d) + m[k] + t, s)
#define MD5_I(a, b, c, d, k, s, t) a = b + Rotl(a + (c ^ (b | ~d)) + m[k] + t, s)

// Runs the compression over `count` whole blocks.
void Md5Blocks(uint32_t state[4], const uint8_t* p, size_t count) {
  // A count of 0 leaves the state as it was, which Write relies on when fewer than 64 bytes
  // remain.
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; count > 0; --count, p += 64) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) m[i] = Word(p + 4 * i);
    const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;
    // The variables rotate through the arguments instead of being moved: the one just written is b
    // of the next step. This round takes the message words in order.
    MD5_F(a, b, c, d, 0, 7, 0xd76aa478);
    MD5_F(d, a, b, c, 1, 12, 0xe8c7b756);
    MD5_F(c, d, a, b, 2, 17, 0x242070db);
    MD5_F(b, c, d, a, 3, 22, 0xc1bdceee);
    MD5_F(a, b, c, d, 4, 7, 0xf57c0faf);
    MD5_F(d, a, b, c, 5, 12, 0x4787c62a);
    MD5_F(c, d, a, b, 6, 17, 0xa8304613);
    MD5_F(b, c, d, a, 7, 22, 0xfd469501);
    MD5_F(a, b, c, d, 8, 7, 0x698098d8);
    MD5_F(d, a, b, c, 9, 12, 0x8b44f7af);
    MD5_F(c, d, a, b, 10, 17, 0xffff5bb1);
    MD5_F(b, c, d, a, 11, 22, 0x895cd7be);
    MD5_F(a, b, c, d, 12, 7, 0x6b901122);
    MD5_F(d, a, b, c, 13, 12, 0xfd987193);
    MD5_F(c, d, a, b, 14, 17, 0xa679438e);
    MD5_F(b, c, d, a, 15, 22, 0x49b40821);
    // The word index now advances by 5 modulo 16: 1, 6, 11, 0.
    MD5_G(a, b, c, d, 1, 5, 0xf61e2562);
    MD5_G(d, a, b, c, 6, 9, 0xc040b340);
    MD5_G(c, d, a, b, 11, 14, 0x265e5a51);
    MD5_G(b, c, d, a, 0, 20, 0xe9b6c7aa);
    MD5_G(a, b, c, d, 5, 5, 0xd62f105d);
    MD5_G(d, a, b, c, 10, 9, 0x02441453);
    MD5_G(c, d, a, b, 15, 14, 0xd8a1e681);
    MD5_G(b, c, d, a, 4, 20, 0xe7d3fbc8);
    MD5_G(a, b, c, d, 9, 5, 0x21e1cde6);
    MD5_G(d, a, b, c, 14, 9, 0xc33707d6);
    MD5_G(c, d, a, b, 3, 14, 0xf4d50d87);
    MD5_G(b, c, d, a, 8, 20, 0x455a14ed);
    MD5_G(a, b, c, d, 13, 5, 0xa9e3e905);
    MD5_G(d, a, b, c, 2, 9, 0xfcefa3f8);
    MD5_G(c, d, a, b, 7, 14, 0x676f02d9);
    MD5_G(b, c, d, a, 12, 20, 0x8d2a4c8a);
    // Here the index advances by 3 modulo 16: 5, 8, 11, 14.
    MD5_H(a, b, c, d, 5, 4, 0xfffa3942);
    MD5_H(d, a, b, c, 8, 11, 0x8771f681);
    MD5_H(c, d, a, b, 11, 16, 0x6d9d6122);
    MD5_H(b, c, d, a, 14, 23, 0xfde5380c);
    MD5_H(a, b, c, d, 1, 4, 0xa4beea44);
    MD5_H(d, a, b, c, 4, 11, 0x4bdecfa9);
    MD5_H(c, d, a, b, 7, 16, 0xf6bb4b60);
    MD5_H(b, c, d, a, 10, 23, 0xbebfbc70);
    MD5_H(a, b, c, d, 13, 4, 0x289b7ec6);
    MD5_H(d, a, b, c, 0, 11, 0xeaa127fa);
    MD5_H(c, d, a, b, 3, 16, 0xd4ef3085);
    MD5_H(b, c, d, a, 6, 23, 0x04881d05);
    MD5_H(a, b, c, d, 9, 4, 0xd9d4d039);
    MD5_H(d, a, b, c, 12, 11, 0xe6db99e5);
    MD5_H(c, d, a, b, 15, 16, 0x1fa27cf8);
    MD5_H(b, c, d, a, 2, 23, 0xc4ac5665);
    // The last round advances by 7 modulo 16: 0, 7, 14, 5.
    MD5_I(a, b, c, d, 0, 6, 0xf4292244);
    MD5_I(d, a, b, c, 7, 10, 0x432aff97);
    MD5_I(c, d, a, b, 14, 15, 0xab9423a7);
    MD5_I(b, c, d, a, 5, 21, 0xfc93a039);
    MD5_I(a, b, c, d, 12, 6, 0x655b59c3);
    MD5_I(d, a, b, c, 3, 10, 0x8f0ccc92);
    MD5_I(c, d, a, b, 10, 15, 0xffeff47d);
    MD5_I(b, c, d, a, 1, 21, 0x85845dd1);
    MD5_I(a, b, c, d, 8, 6, 0x6fa87e4f);
    MD5_I(d, a, b, c, 15, 10, 0xfe2ce6e0);
    MD5_I(c, d, a, b, 6, 15, 0xa3014314);
    MD5_I(b, c, d, a, 13, 21, 0x4e0811a1);
    MD5_I(a, b, c, d, 4, 6, 0xf7537e82);
    MD5_I(d, a, b, c, 11, 10, 0xbd3af235);
    MD5_I(c, d, a, b, 2, 15, 0x2ad7d2bb);
    MD5_I(b, c, d, a, 9, 21, 0xeb86d391);
    a += a0;
    b += b0;
    c += c0;
    d += d0;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

} // namespace

ZMD5Stream::ZMD5Stream() { Reset(); }

// buffer_ needs no clearing, because a zero bit count marks it as empty.
void ZMD5Stream::Reset() {
  ZHashStream::Reset();
  bits_ = 0;
  state_[0] = 0x67452301;
  state_[1] = 0xefcdab89;
  state_[2] = 0x98badcfe;
  state_[3] = 0x10325476;
}

void ZMD5Stream::Transform(const uint8_t* block) { Md5Blocks(state_, block, 1); }

void ZMD5Stream::Write(const void* data, int32_t size) {
  if (size < 0) throw ZException("Trying to write a block of negative size.");
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // The number of pending bytes is derived from the bit count. After 70 bytes, bits_ is 560, and
  // 560 >> 3 is 70, which leaves 6.
  int32_t used = int32_t((bits_ >> 3) & 63);
  bits_ += uint64_t(size) * 8;
  if (used > 0) {
    const int32_t take = 64 - used < size ? 64 - used : size;
    std::memcpy(buffer_ + used, p, size_t(take));
    used += take;
    p += take;
    size -= take;
    if (used < 64) return;
    Transform(buffer_);
  }
  // Whole blocks straight from the caller's data.
  Md5Blocks(state_, p, size_t(size) / 64);
  // Skips the blocks just hashed: of 200 bytes, 192 are done and 8 go to the buffer.
  p += size & ~63;
  size &= 63;
  if (size > 0) std::memcpy(buffer_, p, size_t(size));
}

void ZMD5Stream::Finish() {
  // The length must be taken before padding, since Write counts the padding bytes too.
  const uint64_t bits = bits_;
  static const uint8_t kPad[64] = {0x80};
  const int32_t used = int32_t((bits >> 3) & 63);
  // Pads to 56 bytes modulo 64, leaving 8 for the length. With 55 pending bytes the pad is 1; with
  // 56 it is 64, the whole of kPad, and a further block is used.
  const int32_t pad = used < 56 ? 56 - used : 120 - used;
  Write(kPad, pad);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = uint8_t(bits >> (8 * i));
  Write(length, 8);
}

// Writes each word low byte first, so 0x98500190 comes out as 90 01 50 98.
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

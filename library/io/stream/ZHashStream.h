// ZHashStream.h
//
// Write-only streams that digest what is written to them. ZHashStream collects blocks
// for a derived block hash; ZMD5Stream computes MD5 (RFC 1321) with its own collection.
//
//   ZMD5Stream md5;
//   md5.Write("abc", 3);
//   md5.Finish();
//   md5.WriteDigest(target);          // 16 bytes
#pragma once

#include "library/io/stream/ZStream.h"

#include <cstdint>

class ZHashStream : public ZStream {
public:
  ZHashStream() = default;
  ~ZHashStream() override;

  // Throws "Cryptographic hash stream has not been initialized." while no block size is set.
  void Write(const void* data, int32_t size) override;

  virtual void Reset();
  // Pads the last partial block with zeros and processes it.
  virtual void Finish();
  virtual void WriteDigest(ZStream& target) = 0;
  virtual int32_t GetDigestSize() = 0;

protected:
  virtual void ProcessBlock(const uint8_t* block);
  // Sets the block size and allocates the block buffer.
  void SetBlockSize(int32_t size);

  int32_t blockSize_ = 0;
  int32_t fill_ = 0;
  uint8_t* block_ = nullptr;
};

class ZMD5Stream : public ZHashStream {
public:
  ZMD5Stream();

  void Write(const void* data, int32_t size) override;
  void Reset() override;
  void Finish() override;
  void WriteDigest(ZStream& target) override;
  int32_t GetDigestSize() override { return 16; }
  // The 16 digest bytes (valid after Finish).
  void GetDigest(uint8_t out[16]) const;

private:
  void Transform(const uint8_t* block);

  uint64_t bits_ = 0;
  uint8_t buffer_[64];
  uint32_t state_[4];
};

// ZFFT.h
//
// One real FFT of a power-of-two size with the packed spectrum (R(0) and R(N/2) first,
// then Re(k), Im(k) pairs), owned by the spectral tools. SetSize builds every table and the
// work buffer; the transforms then run in place without allocating.
//
//   ZFFT fft;
//   fft.SetSize(2048);                       // set-up thread
//   fft.Forward(frame);                      // processing: frame now holds the spectrum
//   fft.Inverse(frame);                      // back, divided by N while NormalizeInverse
//
// The plan (the tables of one size) is read-only: every ZFFT of a size and copy shares one
// for as long as any of them uses it, so many owners of one size build the tables once.
//
// Threads: one owner and one thread; a set-up runs between processing calls. SetSize may
// run on several threads at once.
#pragma once

#include <cstdint>
#include <memory>

class ZRealFFTPlan;

class ZFFT {
public:
  static constexpr int32_t kMaxSize = 1 << 24;

  ZFFT() = default;
  ~ZFFT();
  ZFFT(const ZFFT&) = delete;
  ZFFT& operator=(const ZFFT&) = delete;

  // Tables and work buffer for `size` points; nothing happens when the size is unchanged.
  // A size that is not a power of two from 2 to kMaxSize, or a failed allocation, throws
  // ZException and keeps the previous set-up. Allocates: set-up thread only.
  void SetSize(int32_t size);
  // In place, unscaled. Nothing happens before the first SetSize.
  void Forward(float* data) const;
  // In place; divided by N when NormalizeInverse is set, unscaled otherwise. `Scale` is
  // for the owners to apply.
  void Inverse(float* data) const;

  int32_t Size = 0;             // N; 0 until set
  int32_t Order = 0;            // log2 N
  uint8_t NormalizeInverse = 1; // read by every inverse transform
  float Scale = 1.0f;           // owners multiply inverse results by it
  float* WorkBuffer = nullptr;
  int32_t WorkBufferSize = 0;   // bytes
  ZRealFFTPlan* Plan = nullptr; // shared: never delete it

  // How many owners share the plan (0 before the first SetSize); for tests.
  long PlanUseCount() const { return plan_.use_count(); }

private:
  std::shared_ptr<ZRealFFTPlan> plan_;
};

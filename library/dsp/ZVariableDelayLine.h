// ZVariableDelayLine.h
//
// The delay line under every tap of the delay: a power-of-two ring of float samples with
// one write slot and one read slot, `Length` samples apart. Two ways of changing the
// length while audio runs:
//   Tape    the read head glides to the new distance at a changed speed (the pitch bends);
//   Modern  the output crossfades from the old read slot to the new one over
//           `TransitionLength` samples (no pitch change); a length asked for during a
//           crossfade waits until it ends.
//
//   ZVariableDelayLine line;
//   line.Reserve(1 << 20);                  // set-up: storage for rings up to 2^20
//   line.SetLengthTape(4800);               // once per block, before the kernel runs
//   for (...) { y = line.ReadTape(); line.Write(x + feedback * y); }
//
// Threads: a line belongs to one processing call at a time; nothing is locked or atomic.
// Reserve allocates (set-up thread only). After Reserve the setters never allocate or free:
// a length whose ring would exceed the reserve is limited to the longest that fits. A line
// without a reserve takes memory in the setters whenever a longer length needs a larger ring,
// so it may only be set off the audio thread; a failed allocation throws std::bad_alloc and
// leaves the line as it was. Records are movable, not copyable.
#pragma once

#include <cstdint>

class ZVariableDelayLine {
public:
  enum : int32_t { kTape = 0, kModern = 1 };
  static constexpr int32_t kDefaultTransitionLength = 1024;

  ZVariableDelayLine() = default;
  ~ZVariableDelayLine();
  ZVariableDelayLine(ZVariableDelayLine&& other) noexcept;
  ZVariableDelayLine& operator=(ZVariableDelayLine&& other) noexcept;
  ZVariableDelayLine(const ZVariableDelayLine&) = delete;
  ZVariableDelayLine& operator=(const ZVariableDelayLine&) = delete;

  // Storage for at least `floats` floats (a power of two, kept content), and from now on no
  // setter allocates: rings are limited to the capacity, that is lengths to Capacity - 1.
  // Never shrinks. Set-up thread; throws std::bad_alloc when the heap fails.
  void Reserve(int32_t floats);
  // Empties the line and gives its storage (and any reserve) back; Mode and
  // TransitionLength stay. What owners do to records they drop.
  void Free() noexcept;
  // A larger reserve prepared away from the line's processing: storage for at least
  // `floats` floats (its size into `capacity`), made off the audio thread, which the line
  // takes in place of its own (AdoptStorage); what it gave up is freed off the audio
  // thread too (FreeStorage). Throws std::bad_alloc when the heap fails.
  static float* AllocateStorage(int32_t floats, int32_t& capacity);
  static void FreeStorage(float* storage) noexcept;
  // Puts `storage` of `capacity` floats in place of a smaller storage, keeping the content,
  // and marks the line reserved; returns the storage it replaced (null for none). Storage
  // no larger than the line's own is not taken: it comes back. Never allocates or frees.
  float* AdoptStorage(float* storage, int32_t capacity) noexcept;

  // Sets the length for the Tape algorithm (a glide, a jump or a new ring). Below 1 clears
  // the line (storage kept). False only when the length equals `Length`.
  bool SetLengthTape(int32_t length);
  // Sets the length for the Modern algorithm (a crossfade, or a pending `TargetLength`
  // while one runs). Below 1 clears the line. False only when the length equals `Length`.
  bool SetLengthModern(int32_t length);
  // Rotates the ring so that `slot` becomes slot 0, before the ring grows.
  void Unroll(int32_t slot);

  // The largest length the storage admits: Capacity - 1 with a reserve, else unlimited.
  int32_t MaxLength() const;

  // Per-sample steps of the tap kernels. Every index wraps with Size - 1.
  void Write(float v) {
    Buffer[WriteIndex] = v;
    WriteIndex = (WriteIndex + 1) & (Size - 1);
  }
  // One output sample of a Tape line: straight from ReadIndex, or interpolated at the
  // gliding Position (which lands ReadIndex at the new distance when the glide ends).
  float ReadTape() {
    const int32_t mask = Size - 1;
    if (Counter <= 0) {
      const float v = Buffer[ReadIndex];
      ReadIndex = (ReadIndex + 1) & mask;
      return v;
    }
    return ReadGlide();
  }
  // One output sample of a Modern line: during a crossfade the old slot weighted
  // Counter / TransitionLength plus the new slot for the rest.
  float ReadModern() {
    const int32_t mask = Size - 1;
    if (Counter <= 0) {
      const float v = Buffer[ReadIndex];
      ReadIndex = (ReadIndex + 1) & mask;
      return v;
    }
    const float older = Buffer[ReadIndex];
    const float newer = Buffer[FadeIndex];
    const float w = float(double(Counter) * Position);
    ReadIndex = (ReadIndex + 1) & mask;
    FadeIndex = (FadeIndex + 1) & mask;
    return (older - newer) * w + newer;
  }
  // After the sample has been written: counts the crossfade down; at its end the new slot
  // becomes the read slot and a pending length starts the next crossfade at once (which
  // may change Buffer and Size: kernels reload them).
  void EndModernSample() {
    if (Counter <= 0) return;
    if (--Counter > 0) return;
    ReadIndex = FadeIndex;
    if (TargetLength != Length) SetLengthModern(TargetLength);
  }

  // Storage: 32-byte aligned, null until the first length (or Reserve).
  float* Buffer = nullptr;
  int32_t Capacity = 0;       // floats allocated
  int32_t Used = 0;           // floats in use; at least Size while Length >= 1
  int32_t Length = 0;         // delay in samples; 0 = empty line
  int32_t TargetLength = 0;   // Modern: length pending while a crossfade runs
  int32_t Size = 0;           // ring size, a power of two greater than Length
  int32_t WriteIndex = 0;
  int32_t ReadIndex = 0;      // Modern: the old slot during a crossfade
  int32_t FadeIndex = 0;      // Modern: the new slot during a crossfade
  double Position = 0.0;      // Tape: gliding read position; Modern: 1 / TransitionLength
  double Speed = 0.0;         // Tape: read slots advanced per sample while gliding
  int32_t Counter = 0;        // samples left in the glide or crossfade; <= 0: none
  int32_t Mode = kTape;
  int32_t TransitionLength = kDefaultTransitionLength;  // below 2 taken as 1
  bool Reserved = false;      // set by Reserve: the setters stay inside Capacity

private:
  float ReadGlide();
  // The length the storage admits for a request.
  int32_t LimitLength(int32_t length) const;
  // Clears counts and indexes (step 1 of both setters); storage, Mode and TransitionLength stay.
  void Clear() noexcept;
  // A change of algorithm during a glide or crossfade: content and fields go; the storage
  // is freed, or kept when reserved.
  void Discard() noexcept;
  // Makes the storage hold n floats (the sizing rule); no allocation while n <= Capacity.
  void EnsureUsed(int32_t n);
  // First length of an empty line: a zeroed ring.
  void CreateRing(int32_t length);
  // Modern growth of a steady line to a larger ring (storage already there).
  void GrowInTimeOrder(int32_t size);
};

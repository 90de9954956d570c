#include "library/dsp/ZVariableDelayLine.h"

#include "library/core/containers/ZArrayStorage.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr int32_t kMaxRing = 1 << 30;

// Smallest power of two not below n (n itself for 1 and 2).
int32_t CapacityFor(int32_t n) {
  int32_t c = 1;
  while (c < n) c <<= 1;
  return c;
}

// The ring size for a length: the smallest power of two strictly greater, at least 2.
int32_t RingSizeFor(int32_t length) {
  int32_t s = 2;
  while (s <= length && s < kMaxRing) s <<= 1;
  return s;
}

} // namespace

ZVariableDelayLine::~ZVariableDelayLine() { ZArrayStorage::Free(ZArrayHeap::kAligned, Buffer); }

ZVariableDelayLine::ZVariableDelayLine(ZVariableDelayLine&& other) noexcept { *this = std::move(other); }

ZVariableDelayLine& ZVariableDelayLine::operator=(ZVariableDelayLine&& other) noexcept {
  if (this == &other) return *this;
  ZArrayStorage::Free(ZArrayHeap::kAligned, Buffer);
  Buffer = std::exchange(other.Buffer, nullptr);
  Capacity = std::exchange(other.Capacity, 0);
  Reserved = std::exchange(other.Reserved, false);
  Used = other.Used;
  Length = other.Length;
  TargetLength = other.TargetLength;
  Size = other.Size;
  WriteIndex = other.WriteIndex;
  ReadIndex = other.ReadIndex;
  FadeIndex = other.FadeIndex;
  Position = other.Position;
  Speed = other.Speed;
  Counter = other.Counter;
  Mode = other.Mode;
  TransitionLength = other.TransitionLength;
  other.Clear();
  return *this;
}

void ZVariableDelayLine::Reserve(int32_t floats) {
  if (floats <= 0) return;
  if (floats > kMaxRing) floats = kMaxRing;
  const int32_t capacity = CapacityFor(floats < 2 ? 2 : floats);
  if (capacity > Capacity) {
    Buffer = static_cast<float*>(ZArrayStorage::Reallocate(ZArrayHeap::kAligned, Buffer, size_t(Used) * sizeof(float),
                                                           size_t(capacity) * sizeof(float)));
    Capacity = capacity;
  }
  Reserved = true;
}

void ZVariableDelayLine::Free() noexcept {
  ZArrayStorage::Free(ZArrayHeap::kAligned, Buffer);
  Buffer = nullptr;
  Capacity = 0;
  Reserved = false;
  Clear();
}

float* ZVariableDelayLine::AllocateStorage(int32_t floats, int32_t& capacity) {
  if (floats > kMaxRing) floats = kMaxRing;
  capacity = CapacityFor(floats < 2 ? 2 : floats);
  return static_cast<float*>(ZArrayStorage::Reallocate(ZArrayHeap::kAligned, nullptr, 0, size_t(capacity) * sizeof(float)));
}

void ZVariableDelayLine::FreeStorage(float* storage) noexcept { ZArrayStorage::Free(ZArrayHeap::kAligned, storage); }

float* ZVariableDelayLine::AdoptStorage(float* storage, int32_t capacity) noexcept {
  if (!storage || capacity <= Capacity) return storage;
  if (Buffer && Used > 0) std::memcpy(storage, Buffer, size_t(Used) * sizeof(float));
  float* replaced = Buffer;
  Buffer = storage;
  Capacity = capacity;
  Reserved = true;
  return replaced;
}

int32_t ZVariableDelayLine::MaxLength() const { return Reserved ? Capacity - 1 : kMaxRing - 1; }

int32_t ZVariableDelayLine::LimitLength(int32_t length) const {
  const int32_t most = MaxLength();
  return length > most ? most : length;
}

void ZVariableDelayLine::Clear() noexcept {
  Used = Length = TargetLength = Size = 0;
  WriteIndex = ReadIndex = FadeIndex = 0;
  Position = Speed = 0.0;
  Counter = 0;
}

void ZVariableDelayLine::Discard() noexcept {
  if (!Reserved) {
    ZArrayStorage::Free(ZArrayHeap::kAligned, Buffer);
    Buffer = nullptr;
    Capacity = 0;
  }
  Clear();
}

void ZVariableDelayLine::EnsureUsed(int32_t n) {
  if (Used >= n) return;
  if (n > Capacity) {
    const int32_t capacity = CapacityFor(n);
    Buffer = static_cast<float*>(ZArrayStorage::Reallocate(ZArrayHeap::kAligned, Buffer, size_t(Used) * sizeof(float),
                                                           size_t(capacity) * sizeof(float)));
    Capacity = capacity;
  }
  Used = n;
}

void ZVariableDelayLine::CreateRing(int32_t length) {
  const int32_t size = RingSizeFor(length);
  if (Used >= size) {
    std::memset(Buffer, 0, size_t(Used) * sizeof(float));
  } else {
    EnsureUsed(size);
    std::memset(Buffer, 0, size_t(size) * sizeof(float));
  }
  Size = size;
  Counter = 0;
  TargetLength = Length = length;
  ReadIndex = 0;
  WriteIndex = length;
}

void ZVariableDelayLine::Unroll(int32_t slot) {
  if (Length < 2 || WriteIndex >= slot) return;
  EnsureUsed(Size + slot);
  std::memcpy(Buffer + Size, Buffer, size_t(slot) * sizeof(float));
  std::memmove(Buffer, Buffer + slot, size_t(Size) * sizeof(float));
  ReadIndex = (ReadIndex - slot + Size) & (Size - 1);
  WriteIndex = (WriteIndex - slot + Size) & (Size - 1);
  Position = std::fmod(double(Size) - double(slot) + Position, double(Size));
}

bool ZVariableDelayLine::SetLengthTape(int32_t length) {
  if (length < 1) {
    Clear();
    return true;
  }
  length = LimitLength(length);
  if (Mode != kTape) {
    Mode = kTape;
    if (Counter > 0) Discard();
  }
  if (length == Length) return false;
  if (Length == 0) {
    CreateRing(length);
    return true;
  }
  if (length > Length) {
    const int32_t size = RingSizeFor(length);
    if (size > Size) {
      const int32_t slot = Counter > 0 ? int32_t(Position) : ReadIndex;
      // One allocation up front: a failure leaves the line untouched.
      EnsureUsed(size);
      Unroll(slot);
      // The added slots lie behind the oldest sample. A glide's read head never gets there
      // before the write head, but a Modern crossfade after a change of algorithm fades in
      // from them: silence, not what the storage held.
      std::memset(Buffer + Size, 0, size_t(size - Size) * sizeof(float));
      Size = size;
    }
  }
  double distance;
  if (Counter > 0) {
    distance = std::fmod(double(Size) - Position + double(WriteIndex), double(Size));
  } else {
    distance = double(Length);
  }
  if (distance > 2.0) {
    if (Counter <= 0) Position = double(ReadIndex);
    Speed = distance / double(length);
    Counter = length;
    Length = length;
    return true;
  }
  // Too close to glide: jump, and fill the ring with the newest sample so that the jump
  // makes no click. (With the write slot at 0 the newest sample is the ring's last.)
  const int32_t mask = Size - 1;
  ReadIndex = (WriteIndex - length + Size) & mask;
  Counter = 0;
  const float newest = Buffer[(WriteIndex - 1) & mask];
  for (int32_t i = 0; i < Size; ++i) Buffer[i] = newest;
  Length = length;
  return true;
}

bool ZVariableDelayLine::SetLengthModern(int32_t length) {
  if (length < 1) {
    Clear();
    return true;
  }
  length = LimitLength(length);
  if (Mode != kModern) {
    Mode = kModern;
    if (Counter > 0) Discard();
  }
  if (length == Length) return false;
  if (Length == 0) {
    CreateRing(length);
    return true;
  }
  if (Counter > 0) {
    TargetLength = length;
    return true;
  }
  if (length > Length) {
    const int32_t size = RingSizeFor(length);
    if (size > Size) {
      EnsureUsed(size);
      GrowInTimeOrder(size);
    }
  }
  FadeIndex = (WriteIndex - length + Size) & (Size - 1);
  if (TransitionLength < 2) TransitionLength = 1;
  Counter = TransitionLength;
  Position = 1.0 / double(TransitionLength);
  TargetLength = Length = length;
  return true;
}

void ZVariableDelayLine::GrowInTimeOrder(int32_t size) {
  // The whole old ring is history: lay it out oldest first, so that every stored sample
  // keeps its age in the larger ring. (Unrolling at the read slot instead would leave the
  // samples older than Length a ring's growth too young, and the new read slot would fade
  // in audio from the wrong time.)
  const int32_t w = WriteIndex;
  if (w > 0) {
    std::memcpy(Buffer + Size, Buffer, size_t(w) * sizeof(float));
    std::memmove(Buffer, Buffer + w, size_t(Size) * sizeof(float));
  }
  ReadIndex = (ReadIndex - w) & (Size - 1);
  WriteIndex = Size;
  // The added slots lie behind the oldest sample: silence until the write head gets there.
  std::memset(Buffer + Size, 0, size_t(size - Size) * sizeof(float));
  Size = size;
}

float ZVariableDelayLine::ReadGlide() {
  const int32_t mask = Size - 1;
  const int32_t i = int32_t(Position);
  const float a = Buffer[i];
  const float b = Buffer[(i + 1) & mask];
  const float v = (b - a) * float(Position - double(i)) + a;
  // Position + Speed stays below twice the size (Speed < Size), so one subtraction is the
  // exact floating remainder.
  double p = Position + Speed;
  while (p >= double(Size)) p -= double(Size);
  Position = p;
  if (--Counter == 0) ReadIndex = int32_t(std::nearbyint(Position)) & mask;
  return v;
}

/*
 * Keeps two stores for a voice: one output buffer per modulation source and a growing array of
 * drift records. BeginPass rewinds the record cursor and marks the sources as not run;
 * SetSourceRan then enables rendering for a source, and GetSourceBlock renders, reuses or zeroes
 * its buffer. Buffers and records outlive the pass, so a steady load allocates nothing.
 */
#include "library/modulation/ZModulationVoice.h"

#include "library/modulation/ZModulationSourceList.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::align_val_t kAlignment{32};

float* AllocateFloats(int32_t count) {
  return static_cast<float*>(::operator new[](size_t(count) * sizeof(float), kAlignment));
}

void FreeFloats(float* p) {
  if (p) ::operator delete[](p, kAlignment);
}

int32_t NextPowerOfTwo(int32_t n) {
  int32_t p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

} // namespace

ZModulationVoice::ZModulationVoice() = default;

ZModulationVoice::~ZModulationVoice() {
  FreeOutputs();
  FreeFloats(spare_.buffer);
}

void ZModulationVoice::FreeOutputs() {
  for (int32_t i = 0; i < outputCount_; ++i) FreeFloats(outputs_[i].buffer);
  delete[] outputs_;
  outputs_ = nullptr;
  outputCount_ = 0;
}

void ZModulationVoice::Prepare(int32_t sourceCount, int32_t blockLength, int32_t driftRecords) {
  sourceCount = std::max(sourceCount, 0);
  blockLength = std::max(blockLength, 0);
  // A changed count drops every output with its state pointer; an equal count keeps the buffers,
  // which Reserve only ever enlarges.
  if (sourceCount != outputCount_) {
    FreeOutputs();
    if (sourceCount > 0) {
      outputs_ = new Output[size_t(sourceCount)];
      outputCount_ = sourceCount;
    }
  }
  for (int32_t i = 0; i < outputCount_; ++i) Reserve(outputs_[i], blockLength);
  Reserve(spare_, blockLength);
  if (driftRecords > driftCapacity_) SetDriftCapacity(driftRecords);
}

// Moving the records makes pointers from NextDriftRecord stale. Shrinking 20 records to capacity 8
// copies the first 8 inline before the heap array is released.
void ZModulationVoice::SetDriftCapacity(int32_t capacity) {
  capacity = std::max(capacity, 0);
  const int32_t keep = std::min(driftCount_, capacity);
  if (capacity <= kInlineDriftRecords) {
    if (drift_ != inline_) std::copy_n(drift_, keep, inline_);
    heap_.reset();
    drift_ = inline_;
    // The inline room always stays; 0 only drops the records and the heap storage.
    driftCapacity_ = kInlineDriftRecords;
  } else {
    std::unique_ptr<ZDriftRecord[]> grown(new ZDriftRecord[size_t(capacity)]);
    std::copy_n(drift_, keep, grown.get());
    heap_ = std::move(grown);
    drift_ = heap_.get();
    driftCapacity_ = capacity;
  }
  driftCount_ = keep;
  driftHanded_ = std::min(driftHanded_, keep);
}

// The records and the state pointers survive; only the cursor, the run marks and the cache lengths
// are cleared.
void ZModulationVoice::BeginPass() {
  driftHanded_ = 0;
  for (int32_t i = 0; i < outputCount_; ++i) {
    outputs_[i].ran = false;
    outputs_[i].cachedLength = 0;
  }
  position_ = 0;
}

double ZModulationVoice::NextRandom() {
  // Unsigned wrap-around keeps the low 48 bits exact, and the mask leaves 32 bits after the shift.
  random_ = (random_ * 0x5DEECE66DULL + 11) & kRandomMask;
  const uint32_t u = uint32_t(random_ >> 16);
  return u == 0xFFFFFFFFu ? 0.0 : double(u) * 2.3283064365386963e-10;
}

ZDriftRecord* ZModulationVoice::AppendDriftRecord(const void* owner) {
  if (driftCount_ >= driftCapacity_) SetDriftCapacity(NextPowerOfTwo(driftCount_ + 1));
  ZDriftRecord& record = drift_[driftCount_];
  for (float& p : record.p) p = float(NextRandom());
  record.phase = 0.0;
  record.owner = owner;
  // The cursor moves only if it stood at the end. With four ownerless records and the cursor at 0,
  // a new owner gets record 4 and the cursor stays at 0.
  if (driftHanded_ == driftCount_) ++driftHanded_;
  ++driftCount_;
  return &record;
}

ZDriftRecord* ZModulationVoice::NextDriftRecord(const void* owner) {
  // Owners asking in the same order every pass hit the cursor and need no search. A repeated
  // request is found by the scan, which leaves the cursor in place for the next owner.
  if (driftHanded_ < driftCount_ && (!owner || drift_[driftHanded_].owner == owner)) return &drift_[driftHanded_++];
  if (owner) {
    for (int32_t i = 0; i < driftCount_; ++i) {
      if (drift_[i].owner == owner) return &drift_[i];
    }
  }
  return AppendDriftRecord(owner);
}

void ZModulationVoice::SetSourceRan(int32_t index, void* state) {
  if (index < 0 || index >= outputCount_) return;
  outputs_[index].ran = true;
  outputs_[index].state = state;
  outputs_[index].cachedLength = 0;
}

bool ZModulationVoice::HasSourceRun(int32_t index) const {
  return index >= 0 && index < outputCount_ && outputs_[index].ran;
}

void* ZModulationVoice::GetSourceState(int32_t index) const {
  return index >= 0 && index < outputCount_ ? outputs_[index].state : nullptr;
}

// Old contents are not copied, since callers overwrite the block. Length 100 reserves 128 floats;
// length 0 on an unused output returns null.
float* ZModulationVoice::Reserve(Output& output, int32_t length) {
  if (output.capacity < length) {
    const int32_t capacity = length < 3 ? length : NextPowerOfTwo(length);
    float* grown = AllocateFloats(capacity);
    FreeFloats(output.buffer);
    output.buffer = grown;
    output.capacity = capacity;
  }
  return output.buffer;
}

float* ZModulationVoice::GetSourceBlock(const ZModulationSourceList& sources, const ZParameterBase* target,
                                        int32_t index, int32_t length) {
  length = std::max(length, 0);
  const bool known = index >= 0 && index < outputCount_;
  Output& output = known ? outputs_[index] : spare_;
  if (known && output.ran) {
    if (output.cachedLength == length && output.cachedPosition == position_ && length > 0 &&
        sources.IsOutputCurrent(index, *this)) {
      return output.buffer;
    }
    float* buffer = Reserve(output, length);
    output.cachedLength = length;
    output.cachedPosition = position_;
    sources.RenderBlock(index, *this, output.state, target, position_, buffer, length);
    return buffer;
  }
  float* buffer = Reserve(output, length);
  // These zeros are never reused as rendered output: reuse needs `ran`, and SetSourceRan clears
  // the cached length.
  output.cachedLength = length;
  output.cachedPosition = position_;
  if (length > 0) std::memset(buffer, 0, size_t(length) * sizeof(float));
  return buffer;
}

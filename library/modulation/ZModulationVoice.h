// ZModulationVoice.h
//
// The processing context in which modulation blocks are evaluated: one per processing
// path of the plug-in. It carries what is per voice rather than per parameter: the
// modulators' state and block outputs for this voice, the smooth analog-drift records of
// the modulated parameters, and the voice's own random generator.
//
//   ZModulationVoice voice;
//   voice.Prepare(sources.GetSourceCount(), 1024, 64);     // set-up: allocates
//   ...
//   voice.BeginPass();                                     // every processing block
//   voice.SetSourceRan(lfoIndex, lfoState);                // after the modulator ran
//   parameter.FillBlock(&voice, n, values);                // reads the outputs
//
// Set-up (Prepare, Reserve...) may allocate and runs off the audio thread. Everything
// else runs on the audio thread and allocates only when a block or a record count goes
// beyond what Prepare reserved.
#pragma once

#include <cstdint>
#include <memory>

class ZModulationSourceList;
class ZParameterBase;

// The smooth drift of one modulated parameter in one voice: the last four random points,
// oldest first, and the position between p1 and p2.
struct alignas(32) ZDriftRecord {
  float p[4] = {};
  double phase = 0.0;
  // The block that owns the record, or null for records handed out by order only.
  const void* owner = nullptr;
};

class ZModulationVoice {
public:
  static constexpr int32_t kInlineDriftRecords = 16;
  // The seed of a fresh generator.
  static constexpr uint64_t kDefaultSeed = 0x1234ABCD330EULL;

  ZModulationVoice();
  ~ZModulationVoice();
  ZModulationVoice(const ZModulationVoice&) = delete;
  ZModulationVoice& operator=(const ZModulationVoice&) = delete;

  // Reserves block outputs of `blockLength` samples for `sourceCount` sources and room for
  // `driftRecords` drift records. Allocates; not for the audio thread.
  void Prepare(int32_t sourceCount, int32_t blockLength, int32_t driftRecords);
  // Capacity for drift records: up to 16 inline, more on the heap; 0 frees the storage
  // and the records. Existing records are kept as far as they fit.
  void SetDriftCapacity(int32_t capacity);
  int32_t GetDriftCapacity() const { return driftCapacity_; }
  int32_t GetDriftRecordCount() const { return driftCount_; }
  const ZDriftRecord& GetDriftRecord(int32_t i) const { return drift_[i]; }

  // Starts a processing pass: drift records are handed out from the first again, every
  // source counts as not run and cached block outputs are dropped.
  void BeginPass();

  // The next drift record of this pass. Without an owner: the records in call order, a
  // new one (four random points, phase 0) once every existing one was handed out. With an
  // owner: that owner's record, found even when the owner asks again within the pass
  // (pieces of one block), or a new one. A new record past the capacity grows the storage
  // to the next power of two (allocates).
  ZDriftRecord* NextDriftRecord(const void* owner = nullptr);

  // A uniform random number in [0, 1): the 48-bit linear congruential generator
  // (state * 0x5DEECE66D + 11 mod 2^48), bits 16 to 47 of the new state times 2^-32; the
  // all-ones output gives 0.
  double NextRandom();
  void SetSeed(uint64_t state) { random_ = state & kRandomMask; }
  uint64_t GetSeed() const { return random_; }

  // Marks source `index` as run for this voice in this pass, with its per-voice state (or
  // null for none). Ignored for an index outside the prepared sources.
  void SetSourceRan(int32_t index, void* state = nullptr);
  bool HasSourceRun(int32_t index) const;
  // The per-voice state of source `index`, or null.
  void* GetSourceState(int32_t index) const;

  // The output of source `index` for `target` over `length` samples starting at the
  // voice's position: rendered by the source when it ran for this voice (or reused when
  // it says its output is still current), zeros otherwise. The buffer stays valid until
  // the next call for the same source. Grows the buffer beyond the prepared length
  // (allocates); an index outside the prepared sources gives zeros from a shared buffer.
  float* GetSourceBlock(const ZModulationSourceList& sources, const ZParameterBase* target, int32_t index,
                        int32_t length);

  // The sample position within the processing block of the values evaluated next (a
  // piece of a block starts past 0). Callers that evaluate a piece set it and put it back
  // to 0.
  int32_t GetPosition() const { return position_; }
  void SetPosition(int32_t position) { position_ = position; }

private:
  static constexpr uint64_t kRandomMask = (uint64_t(1) << 48) - 1;

  struct Output {
    float* buffer = nullptr; // 32-byte aligned
    int32_t capacity = 0;
    int32_t cachedLength = 0;
    int32_t cachedPosition = 0;
    bool ran = false;
    void* state = nullptr;
  };

  ZDriftRecord* AppendDriftRecord(const void* owner);
  float* Reserve(Output& output, int32_t length);
  void FreeOutputs();

  ZDriftRecord inline_[kInlineDriftRecords];
  std::unique_ptr<ZDriftRecord[]> heap_;
  ZDriftRecord* drift_ = inline_;
  int32_t driftCapacity_ = kInlineDriftRecords;
  int32_t driftCount_ = 0;
  int32_t driftHanded_ = 0;

  Output* outputs_ = nullptr;
  int32_t outputCount_ = 0;
  Output spare_;

  uint64_t random_ = kDefaultSeed;
  int32_t position_ = 0;
};

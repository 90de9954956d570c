// ZWAVChunkList.h
//
// The extra chunks of a WAV file (everything but "fmt " and "data"), kept as they were
// stored so they can travel with the samples, with the sampler ("smpl") and instrument
// ("inst") chunks also parsed into their records.
//
//   ZWAVChunkList list;
//   list.Read(stream);                    // stream at offset 0
//   if (list.HasLoop()) Use(list.GetFirstLoop().start);
//
// One thread at a time; Read allocates one block per kept chunk (at most 1 MiB each).
#pragma once

#include "library/core/containers/ZOwnedArray.h"
#include "library/core/variant/ZBuffer.h"

#include <cstdint>

class ZStream;

// The first 7 bytes of an "inst" payload.
struct ZWAVInstrumentInfo {
  uint8_t unshiftedNote;
  int8_t fineTune;
  int8_t gain;
  uint8_t lowNote;
  uint8_t highNote;
  uint8_t lowVelocity;
  uint8_t highVelocity;
};

// The fixed 36-byte header of a "smpl" payload.
struct ZWAVSamplerInfo {
  uint32_t manufacturer;
  uint32_t product;
  uint32_t samplePeriod;
  uint32_t midiUnityNote;
  uint32_t midiPitchFraction;
  uint32_t smpteFormat;
  uint32_t smpteOffset;
  uint32_t sampleLoops;
  uint32_t samplerData;
};

// One 24-byte loop record of a "smpl" payload.
struct ZWAVSampleLoop {
  uint32_t cuePointId;
  uint32_t type;
  uint32_t start;
  uint32_t end;
  uint32_t fraction;
  uint32_t playCount;
};
static_assert(sizeof(ZWAVInstrumentInfo) == 7 && sizeof(ZWAVSamplerInfo) == 36 && sizeof(ZWAVSampleLoop) == 24);

class ZWAVChunkList {
public:
  ZWAVChunkList();
  ~ZWAVChunkList();
  ZWAVChunkList(const ZWAVChunkList&) = delete;
  ZWAVChunkList& operator=(const ZWAVChunkList&) = delete;

  // Replaces the kept chunks with the stream's (the records and flags are only ever
  // overwritten). Expects the stream at offset 0 and leaves it just after the data
  // chunk's identifier when there is one. Throws ZException (256) on a broken RIFF layout.
  void Read(ZStream& stream);

  int32_t GetCount() const { return chunks_.Count(); }
  // Kept chunk i as stored: 4-byte identifier, int32 payload length rounded up to even
  // (little-endian), the payload with its pad byte.
  const ZBuffer& GetChunk(int32_t i) const { return *chunks_[i]; }

  bool HasInstrument() const { return instrumentPresent_; }
  bool HasSampler() const { return samplerPresent_; }
  bool HasLoop() const { return loopPresent_; }
  const ZWAVInstrumentInfo& GetInstrumentInfo() const { return instrument_; }
  const ZWAVSamplerInfo& GetSamplerInfo() const { return sampler_; }
  const ZWAVSampleLoop& GetFirstLoop() const { return firstLoop_; }

  // Chunks above this padded length end the list.
  static constexpr int32_t kMaximumChunk = 0x100001;

private:
  ZOwnedArray<ZBuffer> chunks_;
  bool instrumentPresent_ = false;
  bool samplerPresent_ = false;
  bool loopPresent_ = false;
  ZWAVInstrumentInfo instrument_{};
  ZWAVSamplerInfo sampler_{};
  ZWAVSampleLoop firstLoop_{};
};

#include "library/modulation/ZModulationVoice.h"

#include "library/modulation/ZModulationSourceList.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Source i renders position + i at each sample and counts its renderings.
struct Sources : ZModulationSourceList {
  mutable int32_t renders = 0;
  bool current = false;
  void* lastState = nullptr;
  int32_t GetSourceCount() const override { return 3; }
  ZString GetSourceName(int32_t) const override { return ZString(); }
  bool IsSourceActive(int32_t) const override { return true; }
  bool IsDriftAllowed() const override { return false; }
  bool IsDriftSuppressed() const override { return false; }
  void RenderBlock(int32_t index, ZModulationVoice&, void* state, const ZParameterBase*, int32_t position,
                   float* out, int32_t length) const override {
    ++renders;
    const_cast<Sources*>(this)->lastState = state;
    for (int32_t j = 0; j < length; ++j) out[j] = float(position + j + index);
  }
  bool IsOutputCurrent(int32_t, ZModulationVoice&) const override { return current; }
};

TEST(ZModulationVoice, RandomNumbersAreTheFortyEightBitGenerator) {
  ZModulationVoice voice;
  unsigned short state[3] = {0x330E, 0xABCD, 0x1234};  // the generator's default seed
  for (int32_t i = 0; i < 1000; ++i) {
    const double expected = erand48(state);  // 48 bits; ours keeps the top 32
    const double r = voice.NextRandom();
    ASSERT_NEAR(r, expected, 2.4e-10) << i;
    ASSERT_LT(r, 1.0);
  }
  voice.SetSeed(0);
  EXPECT_EQ(voice.NextRandom(), 0.0);  // 11 >> 16 is 0
}

TEST(ZModulationVoice, DriftRecordsAreHandedOutByPassAndByOwner) {
  ZModulationVoice voice;
  ZDriftRecord* first[3];
  for (auto& r : first) r = voice.NextDriftRecord();
  EXPECT_EQ(voice.GetDriftRecordCount(), 3);
  voice.BeginPass();
  for (auto* r : first) EXPECT_EQ(voice.NextDriftRecord(), r);  // the same order again
  ZModulationVoice copy;  // a fourth record takes four fresh numbers
  for (int32_t i = 0; i < 12; ++i) copy.NextRandom();
  ZDriftRecord* fourth = voice.NextDriftRecord();
  EXPECT_EQ(voice.GetDriftRecordCount(), 4);
  for (float p : fourth->p) EXPECT_EQ(p, float(copy.NextRandom()));
  EXPECT_EQ(fourth->phase, 0.0);

  // An owner finds its record again within a pass, wherever it was handed out.
  int a = 0, b = 0;
  voice.BeginPass();
  ZDriftRecord* ra = voice.NextDriftRecord(&a);
  ZDriftRecord* rb = voice.NextDriftRecord(&b);
  EXPECT_NE(ra, rb);
  EXPECT_EQ(voice.NextDriftRecord(&a), ra);
  EXPECT_EQ(voice.NextDriftRecord(&b), rb);
  voice.BeginPass();
  EXPECT_EQ(voice.NextDriftRecord(&a), ra);
  EXPECT_EQ(voice.GetDriftRecordCount(), 6);
}

TEST(ZModulationVoice, DriftStorageGrowsOnlyPastItsCapacity) {
  ZModulationVoice voice;
  {
    ZAllocationCounter counter;
    for (int32_t i = 0; i < 16; ++i) voice.NextDriftRecord();  // inline
    EXPECT_EQ(counter.Count(), 0);
  }
  const float kept = voice.GetDriftRecord(15).p[3];
  voice.NextDriftRecord();  // the 17th moves them to the heap: 32 records
  EXPECT_EQ(voice.GetDriftCapacity(), 32);
  EXPECT_EQ(voice.GetDriftRecord(15).p[3], kept);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&voice.GetDriftRecord(0)) % 32, 0u);
  voice.SetDriftCapacity(8);  // back inline, the first 8 kept
  EXPECT_EQ(voice.GetDriftRecordCount(), 8);
  voice.SetDriftCapacity(0);
  EXPECT_EQ(voice.GetDriftRecordCount(), 0);

  ZModulationVoice prepared;
  prepared.Prepare(0, 0, 100);
  static const char owners[100] = {};
  ZAllocationCounter counter;
  for (int32_t i = 0; i < 100; ++i) prepared.NextDriftRecord(owners + i);
  EXPECT_EQ(counter.Count(), 0);
}

TEST(ZModulationVoice, SourceBlocks) {
  Sources sources;
  ZModulationVoice voice;
  voice.Prepare(3, 64, 0);
  int state = 0;

  // A source that did not run gives zeros, whatever it left in the buffer before.
  voice.SetSourceRan(1, &state);
  float* out = voice.GetSourceBlock(sources, nullptr, 1, 8);
  EXPECT_EQ(out[7], 8.0f);
  EXPECT_EQ(sources.lastState, &state);
  voice.BeginPass();
  out = voice.GetSourceBlock(sources, nullptr, 1, 8);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(out[i], 0.0f);
  EXPECT_EQ(sources.renders, 1);

  // Rendered at the voice's position; kept while the source says it is current.
  voice.SetSourceRan(2);
  voice.SetPosition(100);
  out = voice.GetSourceBlock(sources, nullptr, 2, 4);
  EXPECT_EQ(out[0], 102.0f);
  sources.current = true;
  voice.GetSourceBlock(sources, nullptr, 2, 4);
  EXPECT_EQ(sources.renders, 2);
  voice.SetPosition(104);  // another piece is rendered again
  out = voice.GetSourceBlock(sources, nullptr, 2, 4);
  EXPECT_EQ(out[0], 106.0f);
  EXPECT_EQ(sources.renders, 3);

  // Within the prepared length nothing is allocated; past it the buffer grows.
  ZAllocationCounter counter;
  voice.GetSourceBlock(sources, nullptr, 0, 64);
  EXPECT_EQ(counter.Count(), 0);
  voice.SetSourceRan(0);
  out = voice.GetSourceBlock(sources, nullptr, 0, 100);
  EXPECT_EQ(out[99], 104.0f + 99.0f);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(out) % 32, 0u);
  // An index outside the prepared sources gives zeros.
  out = voice.GetSourceBlock(sources, nullptr, 7, 16);
  EXPECT_EQ(out[15], 0.0f);
  EXPECT_FALSE(voice.HasSourceRun(-1));
}

} // namespace

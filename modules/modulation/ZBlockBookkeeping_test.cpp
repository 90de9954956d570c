/*
 * Checks the per-block parameter bookkeeping and the building of voice states in borrowed memory.
 * The tests write straight into a parameter's processing storage, and each Update then stands for
 * one audio block, whose start, end and flags are read from the Status entries. Entries follow the
 * order of Add, so 0 is the modulated parameter and 1 the plain one.
 */
#include "modules/modulation/ZBlockBookkeeping.h"

#include "library/modulation/ZModulationVoice.h"
#include "library/modulation/ZParameterModulation.h"
#include "modules/modulation/ZModuleVoiceState.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterPercent.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
  Fixture() {
    modulated.Init(&group, ZString("Modulated"), ZString(), ZString());
    plain.Init(&group, ZString("Plain"), ZString(), ZString());
    modulated.EnableModulation(nullptr);
    book.Add(modulated);
    book.Add(plain);
  }
  ZParameterGroup group;
  ZParameterPercent modulated{0.0, 1.0};
  ZParameterPercent plain{0.0, 1.0};
  ZBlockBookkeeping book;
};

TEST(ZBlockBookkeeping, AMoveIsOneBlockAndThenSteady) {
  Fixture f;
  ZParameterModulation& block = *f.modulated.GetModulation();
  block.SetEnabled(true);
  f.modulated.GetProcessingStorage().Write(0.75);
  f.book.Update();
  // The reference is taken once and read again after the second Update, so an entry must be
  // rewritten in place. The first block runs from 0.0 to 0.75; the second starts at 0.75 and
  // reports no change.
  const ZBlockBookkeeping::Status& s = f.book.Get(0);
  EXPECT_DOUBLE_EQ(s.start, 0.0);
  EXPECT_DOUBLE_EQ(s.end, 0.75);
  EXPECT_TRUE(s.changed);
  EXPECT_FALSE(s.steady);
  // The previous value already equals the block's end here, which is why the next Update sees no
  // move.
  EXPECT_DOUBLE_EQ(f.modulated.GetPrevious(), 0.75);
  EXPECT_DOUBLE_EQ(f.modulated.GetBlockStart(), 0.0);
  EXPECT_DOUBLE_EQ(f.modulated.GetBlockEnd(), 0.75);
  EXPECT_TRUE(f.modulated.IsChanging());
  f.book.Update();
  EXPECT_FALSE(s.changed);
  EXPECT_DOUBLE_EQ(s.start, 0.75);
  // Enabled without sources and without drift: not active, idle, so steady.
  EXPECT_EQ(s.active, block.IsDriftActive());
  EXPECT_TRUE(s.idle);
  EXPECT_TRUE(s.steady);
  EXPECT_EQ(f.book.Find(f.plain)->changed, false);
  EXPECT_EQ(f.book.Find(f.plain), &f.book.Get(1));
}

TEST(ZBlockBookkeeping, SlotsMakeTheModulationActiveASwitchedOffBlockIdle) {
  Fixture f;
  ZParameterModulation& block = *f.modulated.GetModulation();
  block.SetEnabled(true);
  // One slot is enough for active, even though no source is assigned to it here.
  block.SetSlotCount(1);
  f.book.Update();
  EXPECT_TRUE(f.book.Get(0).active);
  EXPECT_EQ(f.book.Get(0).idle, block.IsIdle());
  EXPECT_TRUE(f.modulated.IsModulated());
  block.SetEnabled(false);
  f.book.Update();
  EXPECT_FALSE(f.book.Get(0).active);
  EXPECT_TRUE(f.book.Get(0).idle);
  EXPECT_TRUE(f.book.Get(0).steady);
  // A parameter without a block is left alone.
  f.plain.GetProcessingStorage().Write(0.5);
  f.book.Update();
  EXPECT_FALSE(f.book.Get(1).changed);
  EXPECT_DOUBLE_EQ(f.plain.GetPrevious(), 0.0);
}

struct State : ZModuleVoiceState {
  int32_t samples = 7;
};

TEST(ZModuleVoiceState, StatesAreBuiltInTheEnginesMemoryAndLendAVoice) {
  alignas(std::max_align_t) unsigned char memory[sizeof(State)];
  // Build returns the needed size in all three calls: as a size query on null, one byte short, and
  // with room enough. The result alone therefore doesn't tell whether a state was built; the
  // caller must compare it with its capacity.
  EXPECT_EQ(ZModuleVoiceState::Build<State>(nullptr, 0), int32_t(sizeof(State)));
  EXPECT_EQ(ZModuleVoiceState::Build<State>(memory, int32_t(sizeof(State)) - 1), int32_t(sizeof(State)));
  ASSERT_EQ(ZModuleVoiceState::Build<State>(memory, int32_t(sizeof(State))), int32_t(sizeof(State)));
  auto* state = reinterpret_cast<State*>(memory);
  EXPECT_EQ(state->samples, 7);
  ZAudioPlugin plugin(ZString("Plain"));
  EXPECT_EQ(ZModuleVoiceState::VoiceOf(plugin, state), plugin.GetModulationVoice());
  ZModulationVoice own;
  state->Voice = &own;
  EXPECT_EQ(ZModuleVoiceState::VoiceOf(plugin, state), &own);
  // A context part that is no voice state has no voice to lend, so the lookup falls back to the
  // plug-in's own.
  ZModulationContextPart plainPart;
  EXPECT_EQ(ZModuleVoiceState::VoiceOf(plugin, &plainPart), plugin.GetModulationVoice());
  // The state lives in a stack buffer, so its destructor is called by hand and nothing is deleted.
  state->~State();
}

} // namespace

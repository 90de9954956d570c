/*
 * Runs ZMixer in a test rig that feeds its input buses with constants or sines, and compares
 * single output samples with values worked out by hand. Settings are made on the parameters first
 * and a block is run afterwards, because the results show only in the output of a block. The merge
 * mode needs more: it passes from the parameter through the set-up queue to the merger, and a test
 * that sets a mode up front calls Layout before its first block. Both the block path and the
 * modulated path are covered, and allocation counters guard the blocks that must not touch the
 * heap.
 */
#include "modules/utility/ZMixer.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/modulation/testing/ZModuleTestRig.h"
#include "plugin/core/testing/ZLockHolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using Rig = ZModuleTestRig<ZMixer>;

// Declared first in each test and so destroyed last: the GUI events still queued run after the
// rigs are gone, and none are left over for the next test.
struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

// Bus b gets a sine of (b + 1) times the base frequency and channel c a phase offset of c radians,
// so a mixed-up bus or channel changes the expected samples.
void Signals(Rig& rig, int32_t inputs) {
  for (int32_t b = 0; b < inputs; ++b)
    for (int32_t c = 0; c < 2; ++c)
      rig.Generate(b, c, [b, c](int32_t k) { return std::sin(0.03 * (k + 1) * (b + 1) + c) * 0.5; });
}

// Store names carry a leading "#", so "Mute3" is looked up as "#Mute3".
bool HasParameter(ZMixer& mixer, const char* id) {
  ZString key("#");
  key.Append(id);
  const ZParameterGroup& own = mixer;  // the registered parameters, not the host table
  for (int32_t i = 0; i < own.GetParameterCount(); ++i)
    if (own.GetParameter(i)->GetStoreName(true, false) == key) return true;
  return false;
}

TEST(ZMixer, TheDryWetRowOfTheProductMixesItsTwoInputs) {
  PendingEvents pending;
  Rig rig(2, 1);
  ZXMLNode settings(ZString("PluginSettings"));
  ZVariant scheme;
  scheme.SetBool(true);
  settings.SetAttribute(ZHashedString("#"), scheme);
  ZVariant volume;
  volume.SetDouble(0.64);
  settings.SetAttribute(ZHashedString("#Volume1"), volume);
  rig->Store(ZXMLStoreContext{0, &settings});
  EXPECT_DOUBLE_EQ(rig->Input(0).Volume.Value().Get(), 0.64);
  Signals(rig, 2);
  rig.Run(512);
  for (int32_t k = 0; k < 512; ++k) {
    // The gain is the square of the volume, 0.64 x 0.64 = 0.4096, rounded to float once before the
    // multiplication. The comparison is exact, so the order of rounding matters here. The second
    // input passes at gain 1.
    ASSERT_EQ(rig.Out(0, 0)[k], rig.In(0, 0)[k] * float(0.64 * 0.64) + rig.In(1, 0)[k]) << k;
    ASSERT_EQ(rig.Out(0, 1)[k], rig.In(0, 1)[k] * float(0.64 * 0.64) + rig.In(1, 1)[k]) << k;
  }
}

TEST(ZMixer, ParameterSetsFollowTheOfferedModulation) {
  PendingEvents pending;
  Rig plain(2, 1);
  EXPECT_TRUE(HasParameter(*plain, "Input3"));
  EXPECT_TRUE(HasParameter(*plain, "Mute3"));
  EXPECT_TRUE(HasParameter(*plain, "Volume6"));
  // The first input has nothing before it to merge with, so the Dry/Wet numbering starts at 2. The
  // sets reach up to input 6 although this rig uses two inputs.
  EXPECT_FALSE(HasParameter(*plain, "DryWet1"));
  EXPECT_TRUE(HasParameter(*plain, "DryWet2"));
  EXPECT_TRUE(HasParameter(*plain, "Depth6"));
  EXPECT_TRUE(HasParameter(*plain, "Mode2"));
  EXPECT_FALSE(plain->Input(2).Volume.HasFlag(ZParameterBase::kNotifyOwner));
  // A null owner marks the Volume member that was left unregistered; under the modulation flag
  // below it is the other one.
  EXPECT_EQ(plain->Input(0).VolumeModulated.GetOwner(), nullptr);

  Rig offered(2, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  EXPECT_TRUE(HasParameter(*offered, "Volume3"));
  EXPECT_FALSE(HasParameter(*offered, "DryWet2"));
  EXPECT_FALSE(HasParameter(*offered, "Mode2"));
  EXPECT_NE(offered->Input(1).VolumeModulated.GetModulation(), nullptr);
  EXPECT_EQ(offered->Input(1).Volume.GetOwner(), nullptr);
}

TEST(ZMixer, VolumeTwoIsFourTimesTheInput) {
  PendingEvents pending;
  Rig rig(1, 1);
  Rig::Set(rig->Input(0).Volume, 2.0);
  rig.Fill(0, 0, 0.1f);
  rig.Fill(0, 1, -0.2f);
  rig.Run(64);
  EXPECT_FLOAT_EQ(rig.Out(0, 0)[9], 0.4f);
  EXPECT_FLOAT_EQ(rig.Out(0, 1)[9], -0.8f);
}

TEST(ZMixer, RingModulationFollowsTheDryWetLaw) {
  PendingEvents pending;
  const double y = 0.5, x = 0.4;
  // With x * y = 0.2 the expected outputs are 0.7, 0.2, 0.5, 0.3 and -0.2. At +-1 the first input
  // stays whole; at +-2 only the product is left, with its sign.
  const struct {
    double dryWet, expected;
  } cases[] = {{1.0, y + x * y}, {2.0, x * y}, {0.0, y}, {-1.0, y - x * y}, {-2.0, -x * y}};
  for (const auto& c : cases) {
    Rig rig(2, 1);
    rig->Input(1).Mode.Value().Set(3);
    Rig::Set(rig->Input(1).DryWet, c.dryWet);
    rig.Layout(2, 1, 2);  // the merger set up in its mode
    rig.Fill(0, 0, float(y));
    rig.Fill(1, 0, float(x));
    rig.Run(256);
    EXPECT_NEAR(rig.Out(0, 0)[100], c.expected, 1e-6) << c.dryWet;
  }
}

TEST(ZMixer, SoloAndMuteChooseTheSoundingInputs) {
  PendingEvents pending;
  Rig rig(3, 1);
  for (int32_t b = 0; b < 3; ++b) rig.Fill(b, 0, float(b + 1));
  // The inputs are constants 1, 2 and 3, so the sum tells which of them sound. A lone solo on the
  // second leaves 2.
  rig->Input(1).Solo.SetOn(true);
  rig.Run(32);
  EXPECT_FLOAT_EQ(rig.Out(0, 0)[3], 2.0f);
  rig->Input(2).Solo.SetOn(true);
  // Mute wins over Solo: the third input is soloed too but adds nothing, and the output stays 2.
  rig->Input(2).Mute.SetOn(true);
  rig.Run(32);
  EXPECT_FLOAT_EQ(rig.Out(0, 0)[3], 2.0f);
  rig->Input(1).Solo.SetOn(false);
  rig->Input(2).Mute.SetOn(false);
  rig->Input(2).Solo.SetOn(false);
  // With no solo left, muting the first input leaves 2 + 3 = 5.
  rig->Input(0).Mute.SetOn(true);
  rig.Run(32);
  EXPECT_FLOAT_EQ(rig.Out(0, 0)[3], 5.0f);
}

TEST(ZMixer, NoUsedInputIsSilence) {
  PendingEvents pending;
  Rig rig(0, 1);
  // Stale buffer contents must not pass for silence: without inputs the mixer itself has to write
  // the zeros, on both paths.
  rig.Garbage();
  rig.Run(128);
  EXPECT_EQ(rig.Out(0, 0)[0], 0.0f);
  EXPECT_EQ(rig.Out(0, 1)[127], 0.0f);
  rig.Garbage();
  EXPECT_EQ(rig.RunModulated(128), 0);
  EXPECT_EQ(rig.Out(0, 0)[64], 0.0f);
}

TEST(ZMixer, AModeChangedWhileBlocksRunIsSetUpOffTheAudioThread) {
  PendingEvents pending;
  Rig rig(2, 1);
  rig.Fill(0, 0, 0.5f);
  rig.Fill(1, 0, 0.4f);
  rig.Run(64);
  EXPECT_EQ(rig->Merger(1).GetMode(), 0);
  rig->Input(1).Mode.Value().Set(5);  // "Maximization"
  ZAllocationCounter counter;
  rig.Run(64);
  EXPECT_EQ(counter.Count(), 0);
  // Until the set-up queue's work sets the merger up, it keeps its mode: still a sum.
  EXPECT_FLOAT_EQ(rig.Out(0, 0)[10], 0.9f);
  {
    // Set up without the locks a block on another thread holds meanwhile.
    ZLockHolder block(rig->ProcessingLock());
    ZLockHolder parameters(rig->ParameterLock());
    rig->SetupQueue().ExecutePendingEvents();
  }
  // The queue's work only prepares the new mode. The merger in use still reports the old one until
  // a block adopts it.
  EXPECT_EQ(rig->Merger(1).GetMode(), 0);
  // The next block takes it at its start, without allocating or freeing.
  counter.Reset();
  // The reset above keeps the set-up's own allocations out of this count, which covers the
  // adopting block alone.
  rig.Run(64);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(rig->Merger(1).GetMode(), 5);
  EXPECT_FLOAT_EQ(rig.Out(0, 0)[10], 1.0f);  // y + max(x, y)
  // A second change before a block took the first: only the newest reaches the block.
  rig->Input(1).Mode.Value().Set(3);
  rig->UpdateMergerModes();
  rig->Input(1).Mode.Value().Set(0);
  rig->UpdateMergerModes();
  rig.Run(64);
  EXPECT_EQ(rig->Merger(1).GetMode(), 0);
  EXPECT_FLOAT_EQ(rig.Out(0, 0)[10], 0.9f);
}

TEST(ZMixer, TheModulatedPathAddsEverySoundingInput) {
  PendingEvents pending;
  Rig rig(3, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  Rig::Set(rig->Input(0).VolumeModulated, 0.5);
  Rig::Set(rig->Input(2).Gain, 6.0);
  for (int32_t b = 0; b < 3; ++b) rig.Fill(b, 0, 1.0f);
  EXPECT_EQ(rig.RunModulated(100), 0);
  // Volume 0.5 gives 0.25, the untouched input 1, and 6 dB gives 10^(6/20) = 10^0.3, about 1.995:
  // together about 3.245.
  EXPECT_NEAR(rig.Out(0, 0)[50], 0.25 + 1.0 + std::pow(10.0, 0.3), 1e-5);
  // The block path reads the same (registered) Volume member.
  rig.Run(100);
  EXPECT_NEAR(rig.Out(0, 0)[50], 0.25 + 1.0 + std::pow(10.0, 0.3), 1e-5);
}

TEST(ZMixer, LongBlocksRunInPiecesWithoutAllocating) {
  PendingEvents pending;
  Rig rig(2, 1);
  rig->Input(1).Mode.Value().Set(3);
  rig.Layout(2, 1, 2);
  Signals(rig, 2);
  rig.Run(256);
  // If the scratch held the whole long block, it would not be split and the test would prove
  // nothing.
  ASSERT_LT(rig->GetScratchCapacity(), Rig::kFrames);
  ZAllocationCounter counter;
  rig.Run(Rig::kFrames);
  EXPECT_EQ(counter.Count(), 0);
  // Steps of 97 samples spread the checks over the whole block, so they reach the later pieces
  // too.
  for (int32_t k = 0; k < Rig::kFrames; k += 97) {
    const float y = rig.In(0, 0)[k], x = rig.In(1, 0)[k];
    EXPECT_NEAR(rig.Out(0, 0)[k], y + x * y, 1e-6) << k;
  }
}

} // namespace

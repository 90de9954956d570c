// The generator panels' actions: the custom sample, the seed, copying the harmonics
// record, the knob events and the sample a harmonics preset names.
#include "library/gui/editors/ZGeneratorPanelActions.h"

#include "library/core/math/ZRandom.h"
#include "library/gui/editors/testing/ZEnvelopeMenuTestSupport.h"
#include "library/modulation/ZSignalGenerator.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace {

class ZGeneratorPanelActionsTest : public ZEnvelopeMenuTest {
protected:
  // Made anew for each test, so a seed, flag or owner set in one does not reach the next.
  std::unique_ptr<ZSignalGenerator> generator = std::make_unique<ZSignalGenerator>();
};

TEST_F(ZGeneratorPanelActionsTest, AnEmptySampleIsRefusedAndTheCustomSampleKept) {
  ZGeneratorPanelActions actions(*generator, window.get());
  dialogs.audio = [](ZSampleBuffer& sample) {
    sample.SetFormat(1, 48000.0, 4096, true);
    // One square period: 2048 frames at 0.5, then 2048 at -0.5.
    for (int32_t i = 0; i < 4096; ++i) sample.GetChannel(0)[i] = i < 2048 ? 0.5f : -0.5f;
    return true;
  };
  ASSERT_TRUE(actions.LoadCustomSample());
  ASSERT_TRUE(generator->CustomSamplePresent);
  // One value is remembered, so that the test notices replaced data and not just a cleared flag.
  const float kept = generator->CustomSample[100];
  dialogs.audio = [](ZSampleBuffer& sample) {
    // No frames, yet the callback returns true as for a chosen file, so the false result below
    // comes from the exception path and not from a cancelled dialog.
    sample.SetFormat(1, 48000.0, 0, true);
    return true;
  };
  EXPECT_FALSE(actions.LoadCustomSample());
  EXPECT_EQ(handler.errors, (std::vector<std::string>{"The specified sample is empty."}));
  EXPECT_TRUE(generator->CustomSamplePresent);
  EXPECT_EQ(generator->CustomSample[100], kept);
  EXPECT_EQ(dialogs.calls.back(), "Load a custom sample");
}

TEST_F(ZGeneratorPanelActionsTest, TheAllOnesDrawGivesSeedZero) {
  ZGeneratorPanelActions actions(*generator, window.get());
  // The draw is the state without its low 16 bits, so this state yields 0xFFFFFFFF whatever those
  // bits hold; 0x77 is arbitrary filler.
  const uint64_t wanted = (uint64_t(0xFFFFFFFFu) << 16) | 0x77;
  // Works one step backwards, so that the next draw lands on the wanted state: the increment is
  // subtracted before the multiplication, the reverse of a step that multiplies and then adds.
  ZRandom::SetState(((wanted - ZRandom::kIncrement) * 0xDFE05BCB1365ull) & ZRandom::kMask);
  actions.RandomSeed();
  EXPECT_EQ(generator->Seed, 0u);
  ZRandom::SetState(5);
  // The expected draw is worked out separately from the same state 5: one step, then the low 16
  // bits dropped.
  const uint32_t next = uint32_t(ZRandom::Advance(5) >> 16);
  actions.RandomSeed();
  EXPECT_EQ(generator->Seed, next);
}

TEST_F(ZGeneratorPanelActionsTest, AKnobChangeCopiesTheRecordUnlessAnOwnerRegeneratesIt) {
  ZGeneratorPanelActions actions(*generator, window.get());
  // Compares the edited record's magnitudes with the active ones, which agree only after a copy.
  auto same = [&] {
    return std::equal(std::begin(generator->Harmonics.Magnitudes), std::end(generator->Harmonics.Magnitudes),
                      std::begin(generator->ActiveHarmonics.Magnitudes));
  };
  actions.Update(true);
  ASSERT_TRUE(same());
  int owner = 0;
  // OnGeneratorKnob tests the owner only for null, so the address of an int is enough.
  generator->Owner = &owner;
  generator->Assignable = true;
  // Moves the slope by at least 0.4 whatever the default is: 0.7 becomes 0.1 and 0.3 becomes 0.9,
  // so the recomputed magnitudes have a reason to differ.
  generator->Harmonics.Slope = generator->Harmonics.Slope > 0.5 ? 0.1 : 0.9;
  generator->Harmonics.Fullness = 1.0;
  actions.OnGeneratorKnob();
  EXPECT_FALSE(same());  // recomputed, not copied
  EXPECT_EQ(generator->RegenerateRequest, 1);
  EXPECT_EQ(generator->SpectrumDirty, 1);
  // Assignable stays true, so this shows that a missing owner alone brings the copy back.
  generator->Owner = nullptr;
  actions.OnGeneratorKnob();
  EXPECT_TRUE(same());
}

TEST_F(ZGeneratorPanelActionsTest, HarmonicKnobsFireTheirEventWithTheHarmonic) {
  ZGeneratorPanelActions actions(*generator, window.get());
  struct Record : ZEventReceiver {
    void Level(const ZHarmonicKnobEvent& e) { levels.push_back(e.harmonic); }
    void Phase(const ZHarmonicKnobEvent& e) {
      phases.push_back(e.harmonic);
      panel = e.panel;
    }
    std::vector<int32_t> levels, phases;
    void* panel = nullptr;
  } record;
  generator->HarmonicLevelEvent.Subscribe(&record, &Record::Level);
  generator->HarmonicPhaseEvent.Subscribe(&record, &Record::Phase);
  actions.OnHarmonicKnob(ZGeneratorPanelActions::HarmonicKnobTag(3, true));  // 7
  actions.OnHarmonicKnob(ZGeneratorPanelActions::HarmonicKnobTag(2, false));  // 4
  // Exactly one entry in each list: a knob that fired both events would fail here.
  EXPECT_EQ(record.phases, (std::vector<int32_t>{3}));
  EXPECT_EQ(record.levels, (std::vector<int32_t>{2}));
  EXPECT_EQ(record.panel, window.get());
}

TEST_F(ZGeneratorPanelActionsTest, APresetsSamplePathOpensOnlyARegularFile) {
  ZTempFolder folder;
  const std::string fifo = folder.Path() + "/sample.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ZGeneratorPanelActions actions(*generator, window.get());
  int controls = 0;
  actions.onControls = [&] { ++controls; };
  // The 100 frames serve as a marker: a path that is refused must leave this buffer in place.
  generator->LoadedSample.SetFormat(1, 48000.0, 100, true);
  // A FIFO, a directory and a missing file: three paths that do not lead to a regular file.
  for (const std::string& path : {fifo, folder.Path(), folder.Path() + "/missing.wav"}) {
    generator->SampleFilePath = ZStringOfUtf8(path);
    actions.LoadPresetSample();  // a FIFO would block here if it were opened
    EXPECT_EQ(generator->LoadedSample.GetLength(), 100) << path;
  }
  generator->SampleFilePath = ZString();
  actions.LoadPresetSample();
  EXPECT_FALSE(actions.HasLoadedSample());
  // Three refused paths and the empty one: onControls ran after each of the four calls.
  EXPECT_EQ(controls, 4);
  EXPECT_TRUE(handler.errors.empty());
}

} // namespace

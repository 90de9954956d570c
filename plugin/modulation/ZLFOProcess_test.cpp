// The modulator's block: range modes and limits of the target writes, the 0-frame block,
// the kinds that need audio input on a plug-in without any, single shot, the target
// list's busy lock, allocations, and the editor update.
#include "plugin/modulation/ZLFO.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/modulation/ZMeters.h"
#include "library/core/sync/ZScopedLock.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kTargets = 4;

template <class P>
void Set(P& p, double x) {
  p.GetProcessingStorage().Set(x);
}

class Plugin : public ZAudioPlugin {
public:
  explicit Plugin(int32_t inputs) : ZAudioPlugin(ZString("LFOProcessTest")), targets(kTargets) {
    SetInputCount(inputs);
    SetSampleRate(kRate);
    SetChannelCount(2);
    for (int32_t i = 0; i < kTargets; ++i) {
      ZString name("Target ");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
    PrepareParameters();
  }
  double At(int32_t i) const { return targets[size_t(i)].GetAutomationValue(); }
  std::vector<ZParameterNumber> targets;
};

// A modulator whose block value is chosen freely: the randomizer that changes on notes,
// without projection or oscillator share, gives 2 r - 1 for its note value r.
struct Rig {
  explicit Rig(int32_t inputs = 0) : plugin(inputs), lfo(&plugin) {
    lfo.Mode = ZLFO::kRandomizer;
    lfo.Randomizer.Mode = ZLFORandomizer::kChangeOnNote;
    lfo.Randomizer.Project = false;
    Set(lfo.Randomizer.LFOModulation, 0.0);
  }
  ZTargetParameter& Link(int32_t target) {
    ZString name("Target ");
    name.Append(ZString::Int(target));
    return lfo.AddLink(name);
  }
  static void Range(ZTargetParameter& link, int32_t mode, double value, double range, double maxValue = 1.0) {
    link.RangeMode = mode;
    link.Value.Value().Set(value);
    link.Range.Value().Set(range);
    link.MaxValue.Value().Set(maxValue);
  }
  void Run(double x, int32_t frames = 64) {
    lfo.Randomizer.RandomValue = (x + 1.0) * 0.5;
    lfo.Process(nullptr, frames, 2);
  }
  Plugin plugin;
  ZLFO lfo;
};

TEST(ZLFOProcess, RangeModesSpreadTheValueOverTheTargetsRange) {
  struct Case {
    int32_t mode;
    double value, range, maxValue, x, expected;
  } cases[] = {
      // Around 0.9, the swing narrowed to 0.1 so it stays inside 0..1.
      {0, 0.9, 1.0, 1.0, 1.0, 1.0},
      {0, 0.9, 1.0, 1.0, -1.0, 0.8},
      {0, 0.9, 1.0, 1.0, 0.5, 0.95},
      // The centre moves to 0.5 so the whole swing fits.
      {1, 0.9, 1.0, 1.0, -1.0, 0.0},
      {1, 0.9, 1.0, 1.0, 0.0, 0.5},
      {1, 0.9, 1.0, 1.0, 1.0, 1.0},
      {1, 0.5, 0.4, 1.0, 0.5, 0.6},
      // Upwards and downwards from Value, up to Range.
      {2, 0.3, 0.5, 1.0, -1.0, 0.3},
      {2, 0.7, 0.5, 1.0, 1.0, 1.0},
      {3, 0.3, 0.5, 1.0, 1.0, 0.0},
      {3, 0.8, 0.5, 1.0, 0.0, 0.55},
      // From Value to MaxValue; an unknown mode stays at Value.
      {4, 0.2, 1.0, 0.6, 0.0, 0.4},
      {4, 0.6, 1.0, 0.2, 1.0, 0.2},
      {9, 0.35, 1.0, 1.0, 1.0, 0.35},
  };
  for (const Case& c : cases) {
    Rig rig;
    Rig::Range(rig.Link(0), c.mode, c.value, c.range, c.maxValue);
    rig.Run(c.x);
    EXPECT_NEAR(rig.plugin.At(0), c.expected, 1e-9) << c.mode << " " << c.value << " " << c.x;
  }
}

TEST(ZLFOProcess, ResultsOutsideTheUnitAreWrittenAtItsEnds) {
  // Without projection the randomizer is limited only at +1: a note value of -1 gives -3.
  Rig rig;
  Rig::Range(rig.Link(0), 1, 0.5, 1.0);
  ZTargetParameter& inverted = rig.Link(1);
  Rig::Range(inverted, 1, 0.5, 1.0);
  inverted.Invert = true;
  rig.Run(-3.0);
  EXPECT_EQ(rig.plugin.At(0), 0.0);
  EXPECT_EQ(rig.plugin.At(1), 1.0);
}

TEST(ZLFOProcess, UseFirstRangeTakesTheFirstEntrysRangeButItsOwnInvert) {
  Rig rig;
  Rig::Range(rig.Link(0), 0, 0.9, 1.0);
  ZTargetParameter& second = rig.Link(1);
  Rig::Range(second, 4, 0.0, 1.0, 1.0);
  second.UseFirstRange = true;
  second.Invert = true;
  ZTargetParameter& third = rig.Link(2);
  Rig::Range(third, 4, 0.0, 1.0, 1.0);
  rig.Run(1.0);
  EXPECT_NEAR(rig.plugin.At(0), 1.0, 1e-9);
  EXPECT_NEAR(rig.plugin.At(1), 0.8, 1e-9);  // 0.9 - 0.1: the first range, inverted
  EXPECT_NEAR(rig.plugin.At(2), 1.0, 1e-9);  // its own range
}

TEST(ZLFOProcess, DisabledEntriesAndIndexesOutsideTheTableAreSkipped) {
  Rig rig;
  ZTargetParameter& off = rig.Link(0);
  off.ParameterEnabled = false;
  ZTargetParameter& lost = rig.Link(1);
  rig.Link(2);
  lost.TargetIndex = rig.plugin.GetParameterCount() + 5;
  rig.plugin.targets[0].SetValueNormalized(0.25);
  rig.Run(0.5);
  EXPECT_EQ(rig.plugin.At(0), 0.25);
  EXPECT_NEAR(rig.plugin.At(2), 0.75, 1e-9);
  lost.TargetIndex = -1;
  rig.Run(0.0);
  EXPECT_NEAR(rig.plugin.At(2), 0.5, 1e-9);
}

// Blocks keep each entry's target from the last block: a new index or a rebuilt table
// must still reach the parameter the position names now, and an emptied table none.
TEST(ZLFOProcess, TargetsFollowTheIndexAndTheTable) {
  Rig rig;
  ZPluginParameterTable& table = rig.plugin.ParameterTable();
  ZTargetParameter& link = rig.Link(1);
  rig.Run(1.0);
  EXPECT_EQ(rig.plugin.At(1), 1.0);

  link.TargetIndex = table.IndexOf(&rig.plugin.targets[3]);
  rig.Run(0.0);
  EXPECT_NEAR(rig.plugin.At(3), 0.5, 1e-9);
  EXPECT_EQ(rig.plugin.At(1), 1.0) << "the old target is left alone";

  const int32_t position = link.TargetIndex;
  table.Clear();
  rig.Run(-1.0);
  EXPECT_NEAR(rig.plugin.At(3), 0.5, 1e-9) << "an empty table reaches nothing";
  for (int32_t i = 0; i <= position; ++i) {
    table.Append(&rig.plugin.targets[size_t(i == position ? 0 : 2)], ZString("T"), false);
  }
  rig.Run(-0.5);
  EXPECT_NEAR(rig.plugin.At(0), 0.25, 1e-9) << "the rebuilt table's parameter at the position";
  EXPECT_NEAR(rig.plugin.At(3), 0.5, 1e-9);
}

TEST(ZLFOProcess, EachTargetDifferentRepeatsAfterSixtyFourTargets) {
  Rig rig;
  rig.lfo.Randomizer.EachTargetDifferent = true;
  rig.lfo.Randomizer.RandomValue = 0.3;
  for (int32_t i = 0; i < 70; ++i) rig.Link(i % kTargets);
  double values[ZLFORandomizer::kMaxCurves];
  rig.lfo.ProcessRandomizer(0.0, 64, 70, true, values);
  // Entry i writes target i % 4, so the last writers are entries 68, 69, 66 and 67, which
  // read the values of entries 4, 5, 2 and 3.
  rig.lfo.Process(nullptr, 64, 2);
  const int32_t reads[kTargets] = {4, 5, 2, 3};
  for (int32_t t = 0; t < kTargets; ++t) EXPECT_NEAR(rig.plugin.At(t), (values[reads[t]] + 1.0) * 0.5, 1e-9) << t;
}

TEST(ZLFOProcess, AZeroFrameBlockWritesTheValueAndAdvancesNothing) {
  Rig rig;
  rig.lfo.Mode = ZLFO::kShape;
  rig.Link(0);
  rig.lfo.LFOPhase = 3.25;
  rig.lfo.Process(nullptr, 0, 2);
  EXPECT_EQ(rig.lfo.LFOPhase, 3.25);
  EXPECT_EQ(rig.lfo.Generator.Position, 0.25);
  EXPECT_NEAR(rig.plugin.At(0), (rig.lfo.ShapeAt(0.25) + 1.0) * 0.5, 1e-9);
  EXPECT_NEAR(rig.lfo.OutputValue, rig.plugin.At(0), 1e-9);

  rig.lfo.Process(nullptr, 480, 2);
  EXPECT_NEAR(rig.lfo.LFOPhase, 3.26, 1e-12);  // 1 Hz at 48 kHz
  EXPECT_NEAR(rig.lfo.PhaseIncrement, 1.0 / kRate, 1e-15);
}

TEST(ZLFOProcess, WithoutAudioInputFollowerAndPitchBecomeShapeForGood) {
  for (const int32_t mode : {int32_t(ZLFO::kFollower), int32_t(ZLFO::kPitch)}) {
    Rig rig;
    rig.lfo.Mode = mode;
    rig.Link(0);
    rig.lfo.LFOPhase = 0.125;
    rig.lfo.Process(nullptr, 64, 2);
    EXPECT_EQ(rig.lfo.Mode, ZLFO::kShape) << mode;
    EXPECT_NEAR(rig.plugin.At(0), (rig.lfo.ShapeAt(0.125) + 1.0) * 0.5, 1e-9);
  }
  // With an input the kinds stay.
  Rig analysing(1);
  analysing.lfo.Mode = ZLFO::kFollower;
  analysing.lfo.Setup();
  analysing.lfo.Process(nullptr, 0, 2);
  EXPECT_EQ(analysing.lfo.Mode, ZLFO::kFollower);
}

TEST(ZLFOProcess, SingleShotStopsAtThePhaseEnd) {
  struct Case {
    bool reset;
    double position;
  } cases[] = {{false, 0.9998779296875}, {true, 1.0}};
  for (const Case& c : cases) {
    Rig rig;
    rig.lfo.Mode = ZLFO::kShape;
    rig.lfo.Enabled.SetOn(true);
    rig.lfo.enabled = true;
    rig.lfo.singleShot = true;
    rig.lfo.singleShotReset = c.reset;
    rig.lfo.LFOPhase = 0.99;
    for (int i = 0; i < 20; ++i) rig.lfo.Process(nullptr, 512, 2);
    EXPECT_GT(rig.lfo.LFOPhase, 1.1);
    EXPECT_EQ(rig.lfo.Generator.Position, c.position) << c.reset;
  }
}

TEST(ZLFOProcess, AfterSetupASingleShotWaitsForANoteOrTheResetParameter) {
  Rig rig;
  rig.lfo.Mode = ZLFO::kShape;
  rig.lfo.Enabled.SetOn(true);
  rig.lfo.enabled = true;
  rig.lfo.singleShot = true;
  rig.lfo.singleShotReset = false;
  rig.lfo.phase = 0.25;
  rig.lfo.Setup();
  for (int i = 0; i < 3; ++i) rig.lfo.Process(nullptr, 512, 2);
  EXPECT_EQ(rig.lfo.Generator.Position, 0.9998779296875);

  ZMIDINoteEvent on;
  on.kind = ZMIDINoteEvent::kNoteOn;
  on.note = 60;
  on.value = 0.8;
  rig.lfo.ProcessNotePerform(on, true);
  EXPECT_EQ(rig.lfo.LFOPhase, 0.25);
  rig.lfo.Process(nullptr, 0, 2);
  EXPECT_EQ(rig.lfo.Generator.Position, 0.25);

  // The reset parameter acts on its rising edge only.
  rig.lfo.LFOPhase = 4.0;
  rig.lfo.MIDIResetParameter.SetOn(true);
  rig.lfo.Process(nullptr, 480, 2);
  EXPECT_NEAR(rig.lfo.LFOPhase, 0.26, 1e-12);
  rig.lfo.Process(nullptr, 480, 2);
  EXPECT_NEAR(rig.lfo.LFOPhase, 0.27, 1e-12);
}

TEST(ZLFOProcess, FollowerMapsTheLevelByItsModeAndOutputsItOneBlockLater) {
  // A flat input through an instant detector: the raw level is the input's amplitude.
  const double lo = 0.01;  // -40 dB
  struct Case {
    int32_t mode;
    float input;
    double expected;
  } cases[] = {
      {0, 0.5f, (0.5 - lo) / (1.0 - lo)},
      {0, 0.001f, 0.0},
      {1, 0.5f, std::sqrt((0.5 - lo) / (1.0 - lo))},
      {2, 0.1f, 0.5},  // -20 dB within -40 .. 0 dB
      {2, 2.0f, 1.0},
      {3, 0.5f, (0.5 + lo) / (1.0 + lo)},
  };
  for (const Case& c : cases) {
    Rig rig(1);
    rig.lfo.Mode = ZLFO::kFollower;
    ZLFOFollower& f = rig.lfo.Follower;
    for (ZParameterTime* time : {&f.Attack, &f.Release, &f.RMSLength, &f.Hold, &f.Delay}) Set(*time, 0.0);
    Set(f.LevelMin, -40.0);
    Set(f.LevelMax, 0.0);
    f.FollowerMode = c.mode;
    f.Project = false;
    rig.lfo.Setup();
    rig.Link(0);
    const std::vector<float> x(64, c.input);
    const float* ins[2] = {x.data(), x.data()};
    rig.lfo.Process(ins, 64, 2);
    EXPECT_NEAR(rig.lfo.FollowerLevel, c.expected, 1e-6) << c.mode << " " << c.input;
    EXPECT_NEAR(rig.plugin.At(0), 0.0, 1e-9);  // this block still shows the level of the one before
    // A block without frames analyses nothing and keeps the mapped level.
    rig.lfo.Process(nullptr, 0, 2);
    EXPECT_NEAR(rig.lfo.FollowerLevel, c.expected, 1e-6);
    EXPECT_NEAR(rig.plugin.At(0), c.expected, 1e-6);
  }
}

TEST(ZLFOProcessThreads, ABusyTargetListSkipsTheWritesOfThisBlockOnly) {
  Rig rig;
  rig.Link(0);
  const double before = rig.plugin.At(0);
  ASSERT_NE(before, 1.0);
  {
    ZLockHolder editor(rig.lfo.GetListLock());
    rig.Run(1.0, 480);
    EXPECT_EQ(rig.plugin.At(0), before);
    EXPECT_NEAR(rig.lfo.OutputValue, 1.0, 1e-12);  // the value was computed all the same
  }
  rig.Run(1.0, 480);
  EXPECT_EQ(rig.plugin.At(0), 1.0);
}

TEST(ZLFOProcessThreads, AnEditorChangingTheTargetsNeverMakesABlockWait) {
  Rig rig;
  ZTargetParameter& link = rig.Link(0);
  std::atomic<bool> stop{false};
  std::atomic<int> edits{0};
  std::thread editor([&] {
    for (int i = 0; !stop.load(); ++i) {
      ZScopedLock hold(rig.lfo.GetListLock());
      link.Value.Value().Set(0.001 * (i % 100));
      link.Invert = (i & 1) != 0;
      edits.fetch_add(1);
    }
  });
  while (edits.load() == 0) std::this_thread::yield();
  for (int block = 0; block < 1000; ++block) rig.Run(block % 2 ? 0.5 : -0.5, 64);
  stop = true;
  editor.join();
  rig.Run(1.0, 64);
  const double expected = ZTargetParameter::MapRange(1.0, link.Invert, link);
  EXPECT_NEAR(rig.plugin.At(0), expected, 1e-9);
}

TEST(ZLFOProcess, EveryKindRunsWithoutAllocatingAfterSetup) {
  for (const int32_t mode : {0, 1, 2, 3, 4}) {
    Rig rig(1);
    rig.lfo.Mode = mode;
    rig.lfo.Randomizer.Mode = ZLFORandomizer::kSmooth;
    rig.lfo.Randomizer.EachTargetDifferent = mode == ZLFO::kRandomizer;
    for (int32_t i = 0; i < kTargets; ++i) rig.Link(i);
    rig.lfo.Setup();
    std::vector<float> x(512);
    for (size_t i = 0; i < x.size(); ++i) x[i] = float(0.5 * std::sin(0.05 * double(i)));
    const float* ins[2] = {x.data(), x.data()};
    rig.lfo.Process(ins, 512, 2);  // warm-up
    ZAllocationCounter counter;
    for (int32_t block = 0; block < 1000; ++block) rig.lfo.Process(ins, 1 + (block * 97) % 512, 2);
    EXPECT_EQ(counter.Count(), 0) << mode;
  }
}

// Host automation of the shape block's generator set and point curves between blocks: the
// generator renders the moved settings on the audio thread, and nothing allocates.
TEST(ZLFOProcess, HostAutomationOfTheShapeBlockAllocatesNothing) {
  Rig rig(1);
  rig.Link(0);
  rig.lfo.Setup();
  ASSERT_NE(rig.lfo.Shape.Automation, nullptr);
  ZGeneratorAutomation& set = *rig.lfo.Shape.Automation;
  ASSERT_GT(set.Automations[0].GetItemCount(), 5);
  ZParameterBase* const automated[] = {&set.Transformations[1], &set.Invert, &set.Levels[0], &set.PostValues[0],
                                       &set.GeneratorValues[1], &set.HarmonicLevels[3], set.Automations[0].GetItem(5)};
  std::vector<float> x(512, 0.25f);
  const float* ins[2] = {x.data(), x.data()};
  // As the plug-in's host path does: the stored value (its deferred change posted, which
  // the group relays follow), then the working value.
  const auto automate = [](ZParameterBase* p, double v) {
    p->SetValueNormalized(v);
    p->SetNormalized(v);
  };
  for (ZParameterBase* p : automated) automate(p, 0.5);  // warm-up: the change events are posted
  rig.lfo.Process(ins, 512, 2);
  ZAllocationCounter counter;
  for (int32_t block = 0; block < 200; ++block) {
    automate(automated[block % 7], (block % 11) / 10.0);
    rig.lfo.Process(ins, 64 + (block * 37) % 448, 2);
  }
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(rig.lfo.Generator.RegenerateRequest, 0) << "the last change was rendered";
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

class ThrowingWindow : public ZMeterWindow {
public:
  bool IsShown() const override { throw std::runtime_error("gone"); }
};

TEST(ZLFOProcess, UpdatePostsThePositionWhileTheOptionIsOnAndReportsExceptions) {
  ZReportRecorder recorder;
  Rig rig;
  int posted = 0;
  struct Counter : ZEventReceiver {
    void On(const ZSignalGeneratorEvent&) { ++*count; }
    int* count = nullptr;
  } counter;
  counter.count = &posted;
  rig.lfo.Generator.PositionEvent.Subscribe(&counter, &Counter::On);

  rig.lfo.ProcessUpdate();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(posted, 0);
  ZLFO::ShowHighlightPosition = true;
  rig.lfo.ProcessUpdate();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ZLFO::ShowHighlightPosition = false;
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(recorder.Count(), 0u);

  ThrowingWindow window;
  rig.lfo.Envelope.Meters2.SetSampleRate(kRate);
  rig.lfo.Envelope.Meters2.SetWindow(&window);
  rig.lfo.ProcessUpdate();
  rig.lfo.Envelope.Meters2.SetWindow(nullptr);
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Reports()[0], u"SYSTEM EXCEPTION! ZAudioPlugin::ZLFO::ProcessUpdate");
}


// The Shape kind reads the generator's table at the block's phase.
TEST(ZLFOProcess, TheShapeKindFollowsTheChosenShape) {
  struct Case {
    double shape, phase;
  };
  for (const Case& c : {Case{13.0, 0.25}, Case{1.0, 0.125}}) {
    Rig rig;
    rig.lfo.Mode = ZLFO::kShape;
    rig.lfo.Generator.Settings.Shape = c.shape;
    rig.lfo.Generator.CopySettingsBlock();
    rig.lfo.Generator.Regenerate();
    rig.lfo.LFOPhase = c.phase;
    rig.lfo.Process(nullptr, 64, 2);
    EXPECT_EQ(2.0 * rig.lfo.OutputValue - 1.0, 0.5) << c.shape;
  }
  // Half-way between "Sine" and "Harmonics": their float mix, normalised.
  Rig rig;
  rig.lfo.Mode = ZLFO::kShape;
  rig.lfo.Generator.Settings.Shape = 5.5;
  rig.lfo.Generator.CopySettingsBlock();
  rig.lfo.Generator.Regenerate();
  const float* a = ZSignalGenerator::BuiltInTable(5);
  const float* b = ZSignalGenerator::BuiltInTable(6);
  float peak = 0.0f;
  for (int32_t i = 0; i < 8192; ++i) peak = std::max(peak, std::fabs(a[i] * 0.5f + b[i] * 0.5f));
  rig.lfo.LFOPhase = 0.125;
  rig.lfo.Process(nullptr, 64, 2);
  EXPECT_NEAR(2.0 * rig.lfo.OutputValue - 1.0, double((a[1024] * 0.5f + b[1024] * 0.5f) * (1.0f / peak)), 1e-12);
}

// A shape edit through the parameters only asks; the modulator's next block renders it,
// without allocating.
TEST(ZLFOProcess, ShapeEditsRegenerateInTheNextBlock) {
  Rig rig;
  rig.lfo.Setup();
  rig.lfo.Mode = ZLFO::kShape;
  ASSERT_TRUE(rig.lfo.Generator.Assignable);
  ASSERT_EQ(rig.lfo.Generator.Owner, &rig.lfo);
  rig.lfo.Shape.ShapeParameter.SetNormalized(13.0 / 15.0);
  EXPECT_EQ(rig.lfo.Generator.RegenerateRequest, 1);
  EXPECT_EQ(rig.lfo.Generator.Table()[2048], 1.0f) << "nothing rendered yet";
  rig.lfo.LFOPhase = 0.25;
  ZAllocationCounter allocations;
  rig.lfo.Process(nullptr, 64, 2);
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_EQ(rig.lfo.Generator.RegenerateRequest, 0);
  EXPECT_EQ(rig.lfo.Generator.Table()[2048], 0.5f);
  EXPECT_EQ(2.0 * rig.lfo.OutputValue - 1.0, 0.5);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

} // namespace

/*
 * These tests check how a delay's process state sizes, splits, empties and reserves its lines, by
 * reading line lengths, modes, indices and capacities. A reset sizes the per-channel arrays and
 * reserves memory from the tap settings, SetTapLength then sets a tap's main and shuffle lengths,
 * and UpdateTaps sets the stereo offset lines and empties the lines of a tap that is off. The
 * settings live in the delay, so the state's methods take it as an argument and a test changes a
 * parameter before the call that reads it. Settings that reach further after a reset need Grow
 * before their lines are reserved.
 */
#include "modules/delay/ZDelayProcessState.h"

#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/delay/ZDelay.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using State = ZDelay::ZProcessState;

// The two lengths add up to twice the requested one, so a pair of echoes keeps its period while
// the echo between them moves. The sign of Shuffle decides which line is the longer.
TEST(ZDelayTapLength, ShuffleSplitsTwiceTheLengthBetweenMainAndShuffleLines) {
  struct Case {
    double shuffle;
    int32_t length;
    int32_t main, second;  // second -1: the shuffle lines keep what they had
    bool active;
  };
  // With 0.5 and 1000 the lines get 1177 and 823, together 2000. A magnitude of 0.00001 already
  // counts as shuffled while 0.0000099 does not, and at that threshold both signs give 996 and
  // 1004. Requests of 0 and -5 are raised to one sample.
  const Case cases[] = {
      {0.5, 1000, 1177, 823, true},   {-1.0, 1000, 658, 1342, true}, {1.0, 1000, 1336, 664, true},
      {2.0, 1000, 1499, 501, true},   {-2.0, 1000, 499, 1501, true}, {0.0, 1000, 1000, -1, false},
      {0.0, 0, 1, -1, false},         {0.0, -5, 1, -1, false},       {0.5, 1, 1, 1, true},
      {0.00001, 1000, 996, 1004, true}, {0.0000099, 1000, 1000, -1, false}, {-0.00001, 1000, 996, 1004, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shuffle);
    SCOPED_TRACE(c.length);
    ZDelayTestRig rig;
    State& s = rig->ProcessState;
    // The length 77 marks the shuffle lines beforehand, so a row without shuffle can show that
    // SetTapLength left them alone instead of emptying them.
    s.ShuffleLines[0][0].SetLengthTape(77);
    s.ShuffleLines[0][1].SetLengthTape(77);
    ZDelayTestRig::Set(rig->Taps[0].Shuffle, c.shuffle);
    s.SetTapLength(*rig, ZDelay::kTape, 0, c.length);
    EXPECT_EQ(s.ShuffleActive[0], c.active ? 1 : 0);
    for (int32_t ch = 0; ch < 2; ++ch) {
      EXPECT_EQ(s.Lines[0][ch].Length, c.main);
      EXPECT_EQ(s.ShuffleLines[0][ch].Length, c.second < 0 ? 77 : c.second);
    }
    EXPECT_EQ(s.Lines[1][0].Length, 0);  // the other tap untouched
  }
}

// The same length is set twice with different algorithms, so the second call has to switch the
// line's mode although the requested length did not change.
TEST(ZDelayTapLength, AlgorithmPicksTheSetter) {
  ZDelayTestRig rig;
  State& s = rig->ProcessState;
  s.SetTapLength(*rig, ZDelay::kModern, 1, 500);
  EXPECT_EQ(s.Lines[1][0].Mode, ZVariableDelayLine::kModern);
  s.SetTapLength(*rig, ZDelay::kTape, 1, 500);
  EXPECT_EQ(s.Lines[1][0].Mode, ZVariableDelayLine::kTape);
}

// With no channels the line arrays are empty. SetTapLength must still update ShuffleActive without
// indexing a line.
TEST(ZDelayTapLength, WithoutChannelsOnlyTheFlagChanges) {
  ZDelay delay;  // never reset: no lines
  delay.PrepareParameters();
  ZDelayTestRig::Set(delay.Taps[0].Shuffle, 1.0);
  delay.ProcessState.SetTapLength(delay, ZDelay::kTape, 0, 1000);
  EXPECT_EQ(delay.ProcessState.ShuffleActive[0], 1);
  EXPECT_EQ(delay.ProcessState.Lines[0].Count(), 0);
}

// The bookkeeping runs every block and skips lines already in place: every change of its
// inputs, and a line changed behind its back, still comes through.
TEST(ZDelayTapLength, RepeatedCallsFollowEveryChange) {
  ZDelayTestRig rig;
  ZDelay& d = *rig;
  State& s = d.ProcessState;
  struct Step {
    double shuffle;
    int32_t algorithm, length, main, second;
  };
  // The rows include an exact repeat, a return to an earlier shuffle, a doubled length (2354 and
  // 1646 are twice 1177 and 823) and a change of algorithm alone. In the last two rows shuffle is
  // off: the main line takes the full 2000 and the shuffle lines stay at 1646.
  const Step steps[] = {
      {0.5, ZDelay::kTape, 1000, 1177, 823},   {0.5, ZDelay::kTape, 1000, 1177, 823},
      {-1.0, ZDelay::kTape, 1000, 658, 1342},  {0.5, ZDelay::kTape, 1000, 1177, 823},
      {0.5, ZDelay::kTape, 2000, 2354, 1646},  {0.5, ZDelay::kModern, 2000, 2354, 1646},
      {0.0, ZDelay::kModern, 2000, 2000, 1646}, {0.0, ZDelay::kTape, 2000, 2000, 1646},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.shuffle << " " << step.algorithm << " " << step.length);
    ZDelayTestRig::Set(d.Taps[0].Shuffle, step.shuffle);
    s.SetTapLength(d, step.algorithm, 0, step.length);
    for (int32_t c = 0; c < 2; ++c) {
      EXPECT_EQ(s.Lines[0][c].Length, step.main);
      // This compares a line mode with a delay algorithm directly, so the two sets of constants
      // must keep the same numeric values.
      EXPECT_EQ(s.Lines[0][c].Mode, step.algorithm);
      EXPECT_EQ(s.ShuffleLines[0][c].Length, step.second);
    }
  }
  ZDelayTestRig::Set(d.Taps[0].Shuffle, 0.5);
  s.SetTapLength(d, ZDelay::kTape, 0, 1000);
  // One shuffle line gets a wrong length, and one main line keeps its right length of 1177 but
  // gets the wrong mode. A check for unchanged inputs, of one channel or of the length alone would
  // miss one of them.
  s.ShuffleLines[0][1].SetLengthTape(5);
  s.Lines[0][0].SetLengthModern(1177);
  s.SetTapLength(d, ZDelay::kTape, 0, 1000);
  EXPECT_EQ(s.ShuffleLines[0][1].Length, 823);
  EXPECT_EQ(s.Lines[0][0].Mode, ZVariableDelayLine::kTape);
}

TEST(ZDelayUpdateTaps, StereoOffsetsDelayTheirOwnSideOrTheOther) {
  struct Case {
    double left, right;
    int32_t leftLine, rightLine;
  };
  // A negative offset delays the opposite side, since a line cannot run ahead. At 44100 Hz, 0.002
  // s on the left and -0.001 s on the right make the left 0.003 s late relative to the right: 132
  // samples against 0. Offsets of 0.1 and -0.1 add up to 8820, and a NaN offset counts as 0.
  const Case cases[] = {{0.002, -0.001, 132, 0}, {0.001, 0.0, 44, 0},   {-0.001, 0.0, 0, 44},
                        {-0.001, 0.002, 0, 132}, {0.0, 0.0, 0, 0},      {0.1, -0.1, 8820, 0},
                        {std::nan(""), 0.001, 0, 44}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    ZDelayTestRig rig(44100.0);
    ZDelayTestRig::Set(rig->Taps[1].LeftOffset, c.left);
    // The value is also written straight to the processing storage, so the NaN row does not depend
    // on how the parameter's setter treats NaN.
    rig->Taps[1].LeftOffset.GetProcessingStorage().Write(c.left);
    ZDelayTestRig::Set(rig->Taps[1].RightOffset, c.right);
    rig->ProcessState.UpdateTaps(*rig);
    EXPECT_EQ(rig->ProcessState.OffsetsSet[1], 1);
    EXPECT_EQ(rig->ProcessState.OffsetLines[1][0].Length, c.leftLine);
    EXPECT_EQ(rig->ProcessState.OffsetLines[1][1].Length, c.rightLine);
  }
}

// One state is carried through all the steps, so UpdateTaps has to notice changed offsets, a new
// sample rate, a reset, and lines altered directly.
TEST(ZDelayUpdateTaps, RepeatedCallsFollowEveryChange) {
  ZDelayTestRig rig(44100.0);
  ZDelay& d = *rig;
  State& s = d.ProcessState;
  const ZVariableDelayLine& left = s.OffsetLines[1][0];
  const ZVariableDelayLine& right = s.OffsetLines[1][1];
  d.Taps[1].Panel.SetOn(true);
  ZDelayTestRig::Set(d.Taps[1].LeftOffset, 0.002);
  ZDelayTestRig::Set(d.Taps[1].RightOffset, -0.001);
  auto expect = [&](int32_t leftLength, int32_t rightLength) {
    s.UpdateTaps(d);
    EXPECT_EQ(left.Length, leftLength);
    EXPECT_EQ(right.Length, rightLength);
    EXPECT_EQ(s.OffsetsSet[1], 1);
  };
  expect(132, 0);
  expect(132, 0);
  s.OffsetLines[1][0].SetLengthTape(7);
  s.OffsetLines[1][1].WriteIndex = 3;  // an empty line with a stray index is emptied again
  expect(132, 0);
  EXPECT_EQ(right.WriteIndex, 0);
  // With both offsets positive each side gets its own delay: 0.002 s is 88 samples and 0.003 s is
  // 132 at 44100 Hz. At 48000 Hz the same settings give 96 and 144.
  ZDelayTestRig::Set(d.Taps[1].RightOffset, 0.003);
  expect(88, 132);
  d.SetSampleRate(48000.0);
  expect(96, 144);
  d.ResetProcessing();  // empties every line
  EXPECT_EQ(left.Length, 0);
  expect(96, 144);

  // UpdateTaps empties the lines of a tap that is off and clears its TapOn flag. Switching it on
  // again restores the flag, while its length has to come from another SetTapLength.
  s.SetTapLength(d, ZDelay::kTape, 0, 300);
  d.Taps[0].Panel.SetOn(false);
  s.UpdateTaps(d);
  EXPECT_EQ(s.TapOn[0], 0);
  EXPECT_EQ(s.Lines[0][1].Length, 0);
  d.Taps[0].Panel.SetOn(true);
  s.UpdateTaps(d);
  EXPECT_EQ(s.TapOn[0], 1);
  EXPECT_EQ(s.TapOn[1], 1);
}

TEST(ZDelayUpdateTaps, OffsetsActOnStereoOnly) {
  for (int32_t channels : {1, 6}) {
    ZDelayTestRig rig(44100.0, channels);
    ZDelayTestRig::Set(rig->Taps[0].LeftOffset, 0.002);
    // A stray length of 5 shows that UpdateTaps does not touch the offset lines at all for 1 or 6
    // channels, rather than setting them to 0.
    rig->ProcessState.OffsetLines[0][1].SetLengthTape(5);
    rig->ProcessState.UpdateTaps(*rig);
    EXPECT_EQ(rig->ProcessState.OffsetsSet[0], 0) << channels;
    EXPECT_EQ(rig->ProcessState.OffsetLines[0][0].Length, 0) << channels;
    EXPECT_EQ(rig->ProcessState.OffsetLines[0][1].Length, 5) << channels;
  }
}

TEST(ZDelayUpdateTaps, ATapSwitchedOffIsEmptiedButKeepsItsStorage) {
  // Two channels fit in the arrays' inline storage and three do not, so both layouts are covered.
  for (int32_t channels : {2, 3}) {
    ZDelayTestRig rig(44100.0, channels);
    State& s = rig->ProcessState;
    ZDelayTestRig::Set(rig->Taps[0].Shuffle, 0.5);
    s.SetTapLength(*rig, ZDelay::kTape, 0, 3000);
    const float* storage = s.Lines[0][channels - 1].Buffer;
    ASSERT_NE(storage, nullptr);
    rig->Taps[0].Panel.SetOn(false);
    s.UpdateTaps(*rig);
    EXPECT_EQ(s.TapOn[0], 0);
    for (int32_t c = 0; c < channels; ++c) {
      EXPECT_EQ(s.Lines[0][c].Length, 0);
      EXPECT_EQ(s.ShuffleLines[0][c].Length, 0);
    }
    // Emptying must keep the buffer: a tap that is switched back on can then be filled again
    // without an allocation on the audio path.
    EXPECT_EQ(s.Lines[0][channels - 1].Buffer, storage);
    rig->Taps[1].Panel.SetOn(true);
    s.UpdateTaps(*rig);
    EXPECT_EQ(s.TapOn[1], 1);
  }
}

TEST(ZDelayReset, SizesEmptiesAndKeepsFreezeAndSilence) {
  ZDelayTestRig rig(96000.0);
  State& s = rig->ProcessState;
  s.SetTapLength(*rig, ZDelay::kModern, 0, 4000);
  s.FeedbackLowPassStates[1][1].y1 = 3.0;
  s.SaturatorStates[0][0].LastRatio = 2.0;
  // The freeze and silence fields get distinctive values because a reset must carry them over,
  // unlike the filter and saturator states set above, which go back to 0.
  s.FreezeActive[1] = 1;
  s.FreezeFade[1] = 0.5f;
  s.FreezeFadeStep[1] = -0.25f;
  s.SilenceWasOn[0] = 1;
  rig->ProcessState.OffsetLines[0][0].SetLengthTape(10);
  rig->ResetProcessing();
  for (int32_t t = 0; t < 2; ++t) {
    EXPECT_EQ(s.TapOn[t], 0);
    EXPECT_EQ(s.OffsetsSet[t], 0);
    for (auto* lines : {&s.Lines[t], &s.ShuffleLines[t]}) {
      ASSERT_EQ(lines->Count(), 2);
      for (const ZVariableDelayLine& line : *lines) {
        EXPECT_EQ(line.Length, 0);
        // The transition of the main and shuffle lines follows the rate at 0.05 s: 96000 * 0.05 =
        // 4800. The offset lines have 1024 here instead.
        EXPECT_EQ(line.TransitionLength, 4800);
      }
    }
    for (auto* a : {&s.FeedbackHighPassStates[t], &s.FeedbackLowPassStates[t], &s.ShuffleHighPassStates[t],
                    &s.ShuffleLowPassStates[t]}) {
      ASSERT_EQ(a->Count(), 2);
      for (const ZDelayFilterState& f : *a) EXPECT_EQ(f.y1, 0.0);
    }
    EXPECT_EQ(s.SaturatorStates[t].Count(), 2);
    EXPECT_EQ(s.ShuffleSaturatorStates[t].Count(), 2);
    EXPECT_EQ(s.OffsetLines[t][0].Length, 0);
    EXPECT_EQ(s.OffsetLines[t][0].TransitionLength, 1024);
  }
  EXPECT_EQ(s.SaturatorStates[0][0].LastRatio, 0.0);
  EXPECT_EQ(s.HighPassStates.Count(), 2);
  EXPECT_EQ(s.LowPassStates.Count(), 2);
  EXPECT_EQ(s.FreezeActive[1], 1);
  EXPECT_EQ(s.FreezeFade[1], 0.5f);
  EXPECT_EQ(s.FreezeFadeStep[1], -0.25f);
  EXPECT_EQ(s.SilenceWasOn[0], 1);
  EXPECT_EQ(s.Saturator.Type, 4);
  EXPECT_EQ(s.Saturator.EvenHarmonics, 0.7f);

  ZDelayTestRig low(22050.0);
  EXPECT_EQ(low->ProcessState.Lines[1][1].TransitionLength, 1102);  // 1102.5, half to even
}

TEST(ZDelayReset, FewerChannelsMoveTheStorageBackInside) {
  ZDelayTestRig rig(48000.0, 6);
  State& s = rig->ProcessState;
  EXPECT_EQ(s.Lines[0].Count(), 6);
  // Six channels take a capacity of 8. Going down to two has to move the elements back into the
  // inline storage, which holds 2.
  EXPECT_EQ(s.Lines[0].Capacity(), 8);
  EXPECT_FALSE(s.Lines[0].IsInline());
  rig.SetChannels(2);
  for (int32_t t = 0; t < 2; ++t) {
    for (auto* lines : {&s.Lines[t], &s.ShuffleLines[t]}) {
      EXPECT_EQ(lines->Count(), 2);
      EXPECT_EQ(lines->Capacity(), 2);
      EXPECT_TRUE(lines->IsInline());
    }
    EXPECT_TRUE(s.FeedbackHighPassStates[t].IsInline());
  }
  EXPECT_TRUE(s.HighPassStates.IsInline());
}

// Channel counts whose shrink keeps the capacity (6 to 5, 4 to 3, 8 to 5..7) must still
// drop the destroyed lines: left counted, they are freed twice and reused after a grow.
TEST(ZDelayReset, ChannelSequencesKeepExactlyTheLiveLines) {
  const std::vector<std::vector<int32_t>> sequences = {
      {6, 5}, {4, 3}, {8, 5}, {8, 6}, {8, 7}, {6, 5, 6}, {4, 3, 4}, {8, 5, 8, 7, 8},
      {3, 4, 3, 1, 2, 1}, {16, 9, 12, 9, 16}, {2, 8, 5, 1, 6},
  };
  for (const std::vector<int32_t>& sequence : sequences) {
    ZDelayTestRig rig(48000.0, sequence.front());
    ZDelay& d = *rig;
    State& s = d.ProcessState;
    for (int32_t n : sequence) {
      SCOPED_TRACE(::testing::PrintToString(sequence) + " at " + std::to_string(n));
      rig.SetChannels(n);
      d.Taps[1].Panel.SetOn(true);
      s.SetTapLength(d, ZDelay::kTape, 0, 100);
      s.SetTapLength(d, ZDelay::kModern, 1, 200);
      for (int32_t t = 0; t < 2; ++t) {
        for (const State::LineArray* lines : {&s.Lines[t], &s.ShuffleLines[t]}) {
          ASSERT_EQ(lines->Count(), n);
          // 720000 samples are 15 s at 48000 Hz, three quarters of twice the 10 s maximum. Lines
          // that survive a channel change and lines newly made by it must both have this room.
          for (const ZVariableDelayLine& line : *lines) EXPECT_GE(line.MaxLength(), 720000);
        }
      }
      // One block is run in place after every change of the channel count, so the lines are really
      // read and written and a stale one would be used.
      std::vector<std::vector<float>> buffers(size_t(n), std::vector<float>(64, 0.25f));
      std::vector<float*> io;
      for (std::vector<float>& b : buffers) io.push_back(b.data());
      d.ProcessBasicPlugin(io.data(), io.data(), 64);
    }
  }  // the rig's destruction frees each line once (AddressSanitizer checks it)
}

// Each tap's lines hold what its settings reach at the rate, and no more: 10 s for a tap
// that is on, the 3 : 1 split of 10 s on both lines of a shuffled one, nothing for a tap
// that is off (a reset gives back what a tap no longer reaches).
TEST(ZDelayReset, ReservesWhatEachTapsSettingsReach) {
  struct Case {
    double rate;
    bool on;
    double shuffle;
    int32_t mainCapacity, shuffleCapacity;
  };
  // Capacities are powers of two: 10 s at 48000 Hz is 480000 samples, which needs 1 << 19. A
  // shuffled tap reserves both lines for the widest split, whatever its present shuffle. At 192000
  // Hz with 0.5 the shorter line would use about 1.58 million samples, yet it gets 1 << 22 like
  // the longer one, because the widest split needs about 2.88 million. A line with nothing to hold
  // has capacity 2.
  const Case cases[] = {
      {48000.0, true, 0.0, 1 << 19, 2},        {48000.0, false, 0.0, 2, 2},
      {48000.0, true, -2.0, 1 << 20, 1 << 20}, {48000.0, false, 2.0, 2, 2},
      {44100.0, true, 0.0, 1 << 19, 2},        {96000.0, true, 0.0, 1 << 20, 2},
      {192000.0, true, 0.5, 1 << 22, 1 << 22}, {8000.0, true, 0.0, 1 << 17, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " on " << c.on << " shuffle " << c.shuffle);
    ZDelayTestRig rig(c.rate);
    ZDelay& d = *rig;
    // First every tap at its largest, so that the reset below must give memory back too.
    for (ZDelay::ZTap& tap : d.Taps) {
      tap.Panel.SetOn(true);
      ZDelayTestRig::Set(tap.Shuffle, 1.0);
    }
    d.ResetProcessing();
    d.Taps[1].Panel.SetOn(c.on);
    ZDelayTestRig::Set(d.Taps[1].Shuffle, c.shuffle);
    d.ResetProcessing();
    const State& s = d.ProcessState;
    for (int32_t ch = 0; ch < 2; ++ch) {
      EXPECT_EQ(s.Lines[1][ch].Capacity, c.mainCapacity);
      EXPECT_EQ(s.ShuffleLines[1][ch].Capacity, c.shuffleCapacity);
      EXPECT_TRUE(s.Lines[1][ch].Reserved && s.ShuffleLines[1][ch].Reserved);
      EXPECT_GE(s.Lines[0][ch].MaxLength(), int32_t(0.7504 * 20.0 * c.rate));  // tap 1 still shuffled
    }
    EXPECT_EQ(s.TapReserved(1, false), c.on);
    EXPECT_EQ(s.TapReserved(1, true), c.on && c.shuffle != 0.0);
    // Opposite offsets of 0.1 s add up on one side, so an offset line needs room for 0.2 s.
    EXPECT_GE(s.OffsetLines[1][0].MaxLength(), int32_t(0.2 * c.rate));
  }
}

// A tap switched on or shuffled after the reset grows its lines at the next Grow, and the
// echo already under way in a growing line comes out as it would have.
TEST(ZDelayReset, GrowReservesLateSettingsAndKeepsTheLinesContent) {
  ZDelayTestRig rig(48000.0);
  ZDelay& d = *rig;
  State& s = d.ProcessState;
  d.ResetProcessing();  // the rig's lines reserved for what the settings reach, no more
  s.SetTapLength(d, ZDelay::kTape, 0, 1000);
  // Rising values make each written sample distinct, so a sample lost or moved by the later copy
  // shows up.
  for (int32_t i = 0; i < 600; ++i) s.Lines[0][0].Write(float(i + 1));
  const std::vector<float> before(s.Lines[0][0].Buffer, s.Lines[0][0].Buffer + s.Lines[0][0].Size);
  const int32_t read = s.Lines[0][0].ReadIndex, write = s.Lines[0][0].WriteIndex;
  EXPECT_FALSE(s.Grow(d));  // nothing reaches further yet

  ZDelayTestRig::Set(d.Taps[0].Shuffle, 0.5);
  d.Taps[1].Panel.SetOn(true);
  EXPECT_FALSE(s.TapReserved(0, true));
  EXPECT_FALSE(s.TapReserved(1, false));
  // Changes has to move when Grow replaces buffers, so that whoever compares it can tell that the
  // lines are no longer as they were.
  const uint32_t changes = s.Changes;
  EXPECT_TRUE(s.Grow(d));
  EXPECT_NE(s.Changes, changes);
  EXPECT_TRUE(s.TapReserved(0, true));
  EXPECT_TRUE(s.TapReserved(1, false));
  EXPECT_GE(s.ShuffleLines[0][1].MaxLength(), 720000);
  EXPECT_GE(s.Lines[1][1].MaxLength(), 480000);
  const ZVariableDelayLine& line = s.Lines[0][0];
  EXPECT_EQ(line.Length, 1000);
  EXPECT_EQ(line.ReadIndex, read);
  EXPECT_EQ(line.WriteIndex, write);
  // Content, Size and both indices stay as they were although the capacity grew. Otherwise the
  // read position would point at other samples and the echo would jump.
  EXPECT_EQ(std::vector<float>(line.Buffer, line.Buffer + line.Size), before);
  EXPECT_FALSE(s.Grow(d));
}

TEST(ZDelayReset, LineChangesAfterTheResetNeverAllocate) {
  ZDelayTestRig rig(48000.0);
  ZDelay& d = *rig;
  State& s = d.ProcessState;
  ZDelayTestRig::Set(d.Taps[0].Shuffle, -2.0);
  ZDelayTestRig::Set(d.Taps[0].LeftOffset, 0.1);
  ZDelayTestRig::Set(d.Taps[0].RightOffset, -0.1);
  // Counting starts after the settings are made, so it covers the line changes alone.
  ZAllocationCounter counter;
  // The lengths jump between the 10 s maximum and a few samples while tap 0 is switched off and
  // on, so its lines are emptied and refilled at full size within the memory they already have.
  for (int32_t length : {480000, 10, 480000, 3}) {
    s.SetTapLength(d, ZDelay::kTape, 0, length);
    s.SetTapLength(d, ZDelay::kModern, 1, length);
    s.UpdateTaps(d);
    d.Taps[0].Panel.SetOn(!d.Taps[0].Panel.IsOn());
  }
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(s.OffsetLines[0][0].Length, 9600);
}

// The tail is twice the summed lengths plus 8: 2 * (750 + 250) + 8 = 2008. Shuffle lines count
// too. A length of 600 at shuffle 0.5 splits into two lines totalling 1200, and with the second
// tap's first line emptied that gives 2 * 1200 + 8 = 2408.
TEST(ZDelaySilenceTail, TwiceTheLinesPlusEight) {
  ZDelayTestRig rig;
  ZDelay& d = *rig;
  EXPECT_EQ(d.GetSleepTail(), 8);
  d.ProcessState.SetTapLength(d, ZDelay::kTape, 0, 750);
  d.ProcessState.SetTapLength(d, ZDelay::kTape, 1, 250);
  EXPECT_EQ(d.GetSleepTail(), 2008);
  ZDelayTestRig::Set(d.Taps[0].Shuffle, 0.5);
  d.ProcessState.SetTapLength(d, ZDelay::kTape, 0, 600);
  // Emptying channel 0 is enough to take this tap out of the sum, although its other channel keeps
  // 250.
  d.ProcessState.Lines[1][0].SetLengthTape(0);
  EXPECT_EQ(d.GetSleepTail(), 2408);
}

TEST(ZDelayProcessStateCopies, MadeInCallerMemoryAndResetLikeTheOwn) {
  ZDelayTestRig rig(44100.0);
  // A null pointer asks for the size alone, so a caller can allocate before the second call
  // constructs the state there.
  EXPECT_EQ(rig->CreateProcessState(nullptr), int32_t(sizeof(State)));
  alignas(State) unsigned char memory[sizeof(State)];
  ASSERT_EQ(rig->CreateProcessState(memory), int32_t(sizeof(State)));
  State& copy = *reinterpret_cast<State*>(memory);
  // A newly constructed state has no lines. It needs ResetProcessState before it can be used for
  // processing.
  EXPECT_EQ(copy.Lines[0].Count(), 0);
  EXPECT_TRUE(rig->ResetProcessState(copy));
  EXPECT_EQ(copy.Lines[1].Count(), 2);
  EXPECT_EQ(copy.Lines[1][0].TransitionLength, 2205);
  // The state was constructed in a plain byte array, so its destructor has to be called by hand to
  // free the lines. This must happen before the rig and the array go out of scope.
  copy.~State();
}

} // namespace

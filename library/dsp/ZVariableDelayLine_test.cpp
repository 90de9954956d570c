/*
 * Drives delay lines sample by sample and checks both what they output and the fields they keep.
 * Most tests feed the ramp 1, 2, 3, ..., so a sample's value is also its place in the input and
 * each output shows directly how far back it was read. Tests then change the length while steady
 * or in mid-transition and compare slots, indexes and counters with hand-worked numbers. The last
 * two tests use random signals and lengths against models that keep the entire input instead of a
 * ring. A line needs a length of at least 1 before it is stepped, since an empty one has no ring.
 */
#include "library/dsp/ZVariableDelayLine.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// One sample through a line as the tap kernels run it: read, write, end of sample.
float Step(ZVariableDelayLine& line, float x) {
  // Taken from the line itself, so a test can switch algorithm between samples and the matching
  // read follows.
  const bool modern = line.Mode == ZVariableDelayLine::kModern;
  const float y = modern ? line.ReadModern() : line.ReadTape();
  line.Write(x);
  // Must come after the write: when a crossfade ends here with a length pending, the setter may
  // replace or rearrange the ring, and the current sample has to be in it by then.
  if (modern) line.EndModernSample();
  return y;
}

// Runs n samples of the ramp 1, 2, 3, ... continuing from `next`; returns the outputs.
std::vector<float> RunRamp(ZVariableDelayLine& line, int n, float& next) {
  std::vector<float> out;
  // Since `next` is advanced in the caller, consecutive runs form one unbroken ramp. After 700
  // samples it holds 701, and the newest stored sample is 700.
  for (int i = 0; i < n; ++i) out.push_back(Step(line, next++));
  return out;
}

TEST(ZVariableDelayLineTest, NewLineHasZeroedRingAboveItsLength) {
  struct Case {
    int32_t length, size;
  };
  // The ring must be strictly larger than the length: 1024 needs 2048 slots, because in a ring of
  // 1024 the read and write slots would coincide.
  for (Case c : {Case{1, 2}, Case{2, 4}, Case{1000, 1024}, Case{1024, 2048}}) {
    for (bool modern : {false, true}) {
      ZVariableDelayLine line;
      EXPECT_TRUE(modern ? line.SetLengthModern(c.length) : line.SetLengthTape(c.length));
      EXPECT_EQ(line.Size, c.size) << c.length;
      EXPECT_EQ(line.Length, c.length);
      EXPECT_EQ(line.TargetLength, c.length);
      EXPECT_EQ(line.WriteIndex, c.length);
      EXPECT_EQ(line.ReadIndex, 0);
      EXPECT_EQ(line.Counter, 0);
      EXPECT_GE(line.Used, c.size);
      for (int i = 0; i < line.Size; ++i) ASSERT_EQ(line.Buffer[i], 0.0f);
    }
  }
}

TEST(ZVariableDelayLineTest, SameLengthIsFalseButOtherAlgorithmSwitchesModeFirst) {
  ZVariableDelayLine line;
  ASSERT_TRUE(line.SetLengthTape(100));
  EXPECT_FALSE(line.SetLengthTape(100));
  // False does not mean that nothing happened. The length is unchanged, but the line is now in
  // Modern mode, which decides the read that Step uses.
  EXPECT_FALSE(line.SetLengthModern(100));
  EXPECT_EQ(line.Mode, ZVariableDelayLine::kModern);
  EXPECT_EQ(line.Length, 100);
  EXPECT_FALSE(line.SetLengthTape(100));
  EXPECT_EQ(line.Mode, ZVariableDelayLine::kTape);
}

TEST(ZVariableDelayLineTest, SteadyLineDelaysByItsLength) {
  ZVariableDelayLine line;
  line.SetLengthTape(37);
  float next = 1.0f;
  std::vector<float> out = RunRamp(line, 300, next);
  // The first 37 outputs come from the zeroed ring. Output 37 is the first input, 37 - 37 + 1 = 1.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(out[i], i < 37 ? 0.0f : float(i - 37 + 1)) << i;
}

// A reserve grown elsewhere: the line takes the larger storage with its echo under way,
// gives back what it had, and a longer length then fits without allocating.
TEST(ZVariableDelayLineTest, AdoptedStorageKeepsTheEchoAndTheReplacedOneComesBack) {
  ZVariableDelayLine line;
  line.Reserve(64);
  line.SetLengthTape(37);
  float next = 1.0f;
  RunRamp(line, 100, next);
  int32_t capacity = 0;
  float* grown = ZVariableDelayLine::AllocateStorage(4096, capacity);
  ASSERT_GE(capacity, 4096);
  const float* own = line.Buffer;
  // Created after AllocateStorage, whose own allocation is expected and must not be counted.
  ZAllocationCounter counter;
  float* replaced = line.AdoptStorage(grown, capacity);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(replaced, own);
  EXPECT_EQ(line.Buffer, grown);
  EXPECT_EQ(line.MaxLength(), capacity - 1);
  std::vector<float> out = RunRamp(line, 50, next);
  // 100 samples went in before the swap, so the first output after it is 100 - 37 + 1 = 64, just
  // as if the storage had not changed.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(out[size_t(i)], float(100 + i - 37 + 1)) << i;
  // RunRamp collects its outputs in a vector, which allocates, so the count starts afresh before
  // the setter is measured.
  counter.Reset();
  line.SetLengthTape(3000);
  EXPECT_EQ(counter.Count(), 0);
  // AdoptStorage hands the replaced block back to its caller, who has to free it. The line now
  // holds `grown`, which the test must not free.
  ZVariableDelayLine::FreeStorage(replaced);
  // Storage no larger than the line's own is not taken.
  int32_t small = 0;
  float* smaller = ZVariableDelayLine::AllocateStorage(16, small);
  EXPECT_EQ(line.AdoptStorage(smaller, small), smaller);
  ZVariableDelayLine::FreeStorage(smaller);
}

TEST(ZVariableDelayLineTest, TapeGlideLandsExactlyOnTheNewDistance) {
  ZVariableDelayLine line;
  line.SetLengthTape(300);
  float next = 1.0f;
  RunRamp(line, 700, next);
  ASSERT_TRUE(line.SetLengthTape(200));
  // The glide lasts as many samples as the new length. In 200 samples the head has to cover the
  // old distance of 300, hence 300 / 200 = 1.5 slots per sample; 200 more are written meanwhile,
  // which leaves it 300 + 200 - 300 = 200 behind.
  EXPECT_DOUBLE_EQ(line.Speed, 1.5);
  EXPECT_EQ(line.Counter, 200);
  EXPECT_EQ(line.Length, 200);
  std::vector<float> glide = RunRamp(line, 200, next);
  // The head covers 300 slots in 200 samples, interpolating between them.
  EXPECT_FLOAT_EQ(glide[1], 700.0f - 300.0f + 1.0f + 1.5f);
  EXPECT_EQ(line.Counter, 0);
  EXPECT_EQ(line.ReadIndex, (line.WriteIndex - 200) & (line.Size - 1));
  // From here the head reads whole samples exactly 200 behind.
  std::vector<float> after = RunRamp(line, 50, next);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(after[i], float(900 + i + 1 - 200)) << i;
}

TEST(ZVariableDelayLineTest, TapeShortLineJumpsAndHoldsTheNewestSample) {
  ZVariableDelayLine line;
  line.SetLengthTape(2);
  float next = 1.0f;
  RunRamp(line, 9, next);  // the newest sample is 9
  // From a length of 2 the line does not glide. It fills the new ring with the newest sample and
  // places the read slot at the full distance, so the output holds 9 until the first sample
  // written after the jump, 10, arrives 500 samples later.
  ASSERT_TRUE(line.SetLengthTape(500));
  EXPECT_EQ(line.Counter, 0);
  EXPECT_EQ(line.Size, 512);
  EXPECT_EQ(line.ReadIndex, (line.WriteIndex - 500) & 511);
  for (int i = 0; i < line.Size; ++i) ASSERT_EQ(line.Buffer[i], 9.0f) << i;
  std::vector<float> out = RunRamp(line, 500, next);
  for (float v : out) ASSERT_EQ(v, 9.0f);
  EXPECT_EQ(Step(line, 0.0f), 10.0f);
}

TEST(ZVariableDelayLineTest, TapeJumpWithWriteSlotAtZeroHoldsTheRingsLastSlot) {
  ZVariableDelayLine line;
  line.SetLengthTape(2);  // ring of 4, write slot 2
  float next = 1.0f;
  RunRamp(line, 2, next);  // wrote 1, 2 into slots 2 and 3
  ASSERT_EQ(line.WriteIndex, 0);
  line.SetLengthTape(3);
  // With the write slot at 0 the newest sample lies in slot 3, so finding it means wrapping
  // backwards: 0 - 1 masked with 3 is 3.
  for (int i = 0; i < line.Size; ++i) EXPECT_EQ(line.Buffer[i], 2.0f) << i;
}

TEST(ZVariableDelayLineTest, TapeRequestInMidGlideRestartsFromTheFractionalPosition) {
  ZVariableDelayLine line;
  line.SetLengthTape(300);
  float next = 1.0f;
  RunRamp(line, 400, next);
  line.SetLengthTape(200);
  RunRamp(line, 50, next);
  const double position = line.Position;
  // Adding Size before the remainder keeps the distance positive when the read position lies above
  // the write slot.
  const double distance = std::fmod(line.Size - position + line.WriteIndex, double(line.Size));
  // The 50 samples written widened the gap of 300, and the head moved 50 * 1.5 = 75 slots, which
  // leaves 275. The next glide therefore runs at 275 / 100 = 2.75.
  EXPECT_NEAR(distance, 300 + 50 - 75, 1e-9);
  ASSERT_TRUE(line.SetLengthTape(100));
  EXPECT_EQ(line.Position, position);
  EXPECT_DOUBLE_EQ(line.Speed, distance / 100.0);
  EXPECT_EQ(line.Counter, 100);
  RunRamp(line, 100, next);
  EXPECT_EQ(line.ReadIndex, (line.WriteIndex - 100) & (line.Size - 1));
}

TEST(ZVariableDelayLineTest, TapeGrowingAWrappedRingKeepsTheContentInOrder) {
  ZVariableDelayLine line;
  line.SetLengthTape(100);  // ring of 128
  float next = 1.0f;
  RunRamp(line, 1000, next);
  // After 1000 samples in a ring of 128 the write slot is (100 + 1000) mod 128 = 76 and the read
  // slot 1000 mod 128 = 104. Growth without reordering would leave a gap in the middle of the
  // echo.
  ASSERT_LT(line.WriteIndex, line.ReadIndex);  // the content wraps
  ASSERT_TRUE(line.SetLengthTape(200));
  ASSERT_EQ(line.Size, 256);
  const int32_t mask = line.Size - 1;
  for (int k = 1; k <= 100; ++k) ASSERT_EQ(line.Buffer[(line.WriteIndex - k) & mask], 1000.0f - float(k) + 1.0f) << k;
  // The glide starts from the sample that was due next.
  EXPECT_EQ(Step(line, next++), 901.0f);
}

// A Tape line that grew and finished its glide, then switched to Modern with a longer
// length: the crossfade fades in from slots behind the first sample the line took, which
// the Tape growth added and no write reached yet. They are silence, whatever the reserve
// held before.
TEST(ZVariableDelayLineTest, ModernAfterATapeGrowthFadesInSilenceFromTheAddedSlots) {
  ZVariableDelayLine line;
  line.Reserve(4096);
  // NaN survives the crossfade arithmetic at any weight, so one added slot that was not cleared
  // would show up in the finite check below.
  std::fill(line.Buffer, line.Buffer + line.Capacity, std::numeric_limits<float>::quiet_NaN());
  line.SetLengthTape(100);  // ring of 128
  float next = 1.0f;
  RunRamp(line, 50, next);
  ASSERT_TRUE(line.SetLengthTape(600));  // ring of 1024, read slot above the write slot: unrolled
  ASSERT_EQ(line.Size, 1024);
  RunRamp(line, 600, next);  // the glide, to its end: 650 samples written, slots 700 on never
  ASSERT_EQ(line.Counter, 0);
  ASSERT_TRUE(line.SetLengthModern(900));
  const int32_t mask = line.Size - 1;
  // 900 behind the write slot: 250 slots older than the line's first sample, then the ramp.
  for (int32_t k = 0; k < 250; ++k) ASSERT_EQ(line.Buffer[(line.FadeIndex + k) & mask], 0.0f) << k;
  EXPECT_EQ(line.Buffer[(line.FadeIndex + 250) & mask], 1.0f);
  for (int32_t j = 0; j < 1024 + 300; ++j) {
    const float y = Step(line, next++);
    ASSERT_TRUE(std::isfinite(y)) << j;
    if (j >= 1024) {
      // 650 samples preceded this loop, so step j feeds in the value 651 + j. Read 900 back that
      // gives j - 249, for example 775 at j = 1024, the first step after the crossfade.
      ASSERT_EQ(y, float(j - 249)) << j;
    }
  }
}

TEST(ZVariableDelayLineTest, ModernCrossfadesOverTheTransitionLength) {
  ZVariableDelayLine line;
  line.SetLengthModern(100);
  float next = 1.0f;
  RunRamp(line, 5000, next);
  ASSERT_TRUE(line.SetLengthModern(300));
  EXPECT_EQ(line.Counter, 1024);
  EXPECT_DOUBLE_EQ(line.Position, 1.0 / 1024);
  EXPECT_EQ(line.Length, 300);
  // The ring grew from 128 to 512 slots: what lay more than 128 samples back is silence.
  for (int i = 0; i < 1024; ++i) {
    const float x = next++;
    // At step i the new slot reads a sample stored 300 - i places before the growth. The old ring
    // kept 128, so real samples begin at i = 172.
    const float older = x - 100, newer = i < 300 - 128 ? 0.0f : x - 300;
    // The weight runs from 1 at the first step to 1/1024 at the last, and the step after that
    // reads the new slot alone. Since 1/1024 is exact in binary, the results can be compared for
    // equality.
    const float w = float(double(1024 - i) / 1024);
    ASSERT_EQ(Step(line, x), (older - newer) * w + newer) << i;
  }
  EXPECT_EQ(line.Counter, 0);
  for (int i = 0; i < 10; ++i) {
    const float x = next++;
    ASSERT_EQ(Step(line, x), x - 300);
  }
}

TEST(ZVariableDelayLineTest, ModernRequestDuringACrossfadeWaitsForItsEnd) {
  ZVariableDelayLine line;
  line.SetLengthModern(100);
  float next = 1.0f;
  RunRamp(line, 2000, next);
  line.SetLengthModern(300);
  RunRamp(line, 10, next);
  ASSERT_TRUE(line.SetLengthModern(400));
  EXPECT_EQ(line.Length, 300);
  EXPECT_EQ(line.TargetLength, 400);
  EXPECT_EQ(line.Counter, 1014);
  // Asking for the running length keeps the pending one.
  EXPECT_FALSE(line.SetLengthModern(300));
  EXPECT_EQ(line.TargetLength, 400);
  // 1014 samples were left, so 1013 steps stop one short of the end, with the first crossfade
  // still running.
  RunRamp(line, 1013, next);
  EXPECT_EQ(line.Length, 300);
  // The sample in which the first crossfade ends starts the second.
  Step(line, next++);
  EXPECT_EQ(line.Length, 400);
  EXPECT_EQ(line.Counter, 1024);
  // It fades from the 300 slot to the 400 slot.
  const float x = next++;
  EXPECT_EQ(Step(line, x), ((x - 300) - (x - 400)) * 1.0f + (x - 400));
}

TEST(ZVariableDelayLineTest, ModernShortTransitionLengthsTakeOneSample) {
  for (int32_t tl : {0, 1}) {
    ZVariableDelayLine line;
    line.TransitionLength = tl;
    line.SetLengthModern(10);
    float next = 1.0f;
    RunRamp(line, 100, next);
    line.SetLengthModern(12);
    // The setter stores the raised value, so the division 1 / TransitionLength has no zero
    // divisor.
    EXPECT_EQ(line.TransitionLength, 1);
    EXPECT_EQ(line.Counter, 1);
    float x = next++;
    EXPECT_EQ(Step(line, x), x - 10) << tl;  // the old slot with weight 1
    x = next++;
    EXPECT_EQ(Step(line, x), x - 12) << tl;
  }
}

TEST(ZVariableDelayLineTest, ModernGrowingAWrappedRingKeepsEveryStoredSampleAtItsAge) {
  ZVariableDelayLine line;
  line.SetLengthModern(64);  // ring of 128
  float next = 1.0f;
  RunRamp(line, 1000, next);
  ASSERT_LT(line.WriteIndex, line.ReadIndex);
  ASSERT_TRUE(line.SetLengthModern(250));
  ASSERT_EQ(line.Size, 256);
  const int32_t mask = line.Size - 1;
  // The whole old ring lies behind the write slot in order of age; older slots are silent.
  for (int k = 1; k <= 128; ++k) ASSERT_EQ(line.Buffer[(line.WriteIndex - k) & mask], 1001.0f - float(k)) << k;
  for (int k = 129; k <= 256; ++k) ASSERT_EQ(line.Buffer[(line.WriteIndex - k) & mask], 0.0f) << k;
  EXPECT_EQ(line.ReadIndex, (line.WriteIndex - 64) & mask);
  EXPECT_EQ(line.FadeIndex, (line.WriteIndex - 250) & mask);
}

TEST(ZVariableDelayLineTest, ClearKeepsTheStorageAndTheNextLengthReusesIt) {
  ZVariableDelayLine line;
  line.SetLengthTape(1000);
  float next = 1.0f;
  RunRamp(line, 3000, next);
  float* storage = line.Buffer;
  const int32_t capacity = line.Capacity;
  EXPECT_TRUE(line.SetLengthTape(0));
  EXPECT_EQ(line.Length, 0);
  EXPECT_EQ(line.Size, 0);
  EXPECT_EQ(line.Used, 0);
  EXPECT_EQ(line.Buffer, storage);
  EXPECT_EQ(line.Capacity, capacity);
  // Clearing an empty line still returns true, since -5 differs from the Length of 0.
  EXPECT_TRUE(line.SetLengthModern(-5));
  line.SetLengthTape(500);
  EXPECT_EQ(line.Buffer, storage);
  // The reused storage held the ramp, so a first length after a clear has to zero its ring again.
  for (int i = 0; i < line.Size; ++i) ASSERT_EQ(line.Buffer[i], 0.0f);
}

TEST(ZVariableDelayLineTest, AlgorithmChangeDuringATransitionRestartsFromSilence) {
  for (bool reserved : {false, true}) {
    ZVariableDelayLine line;
    if (reserved) line.Reserve(4096);
    line.SetLengthTape(300);
    float next = 1.0f;
    RunRamp(line, 400, next);
    line.SetLengthTape(200);  // a glide runs
    RunRamp(line, 10, next);
    float* storage = line.Buffer;
    // True although the line already has length 200: the change of algorithm in mid-glide empties
    // the line first, so this counts as a first length.
    EXPECT_TRUE(line.SetLengthModern(200));
    EXPECT_EQ(line.Mode, ZVariableDelayLine::kModern);
    EXPECT_EQ(line.Counter, 0);
    EXPECT_EQ(line.Length, 200);
    EXPECT_EQ(line.WriteIndex, 200);
    // Without a reserve the storage is freed and taken anew, and the address of the new block is
    // not defined either way.
    if (reserved) {
      EXPECT_EQ(line.Buffer, storage);
    }
    for (int i = 0; i < line.Size; ++i) ASSERT_EQ(line.Buffer[i], 0.0f);
  }
}

TEST(ZVariableDelayLineTest, ReservedLineNeverAllocatesAndLimitsLongLengths) {
  ZVariableDelayLine line;
  line.Reserve(3000);
  ASSERT_EQ(line.Capacity, 4096);
  EXPECT_EQ(line.MaxLength(), 4095);
  float* storage = line.Buffer;
  std::mt19937 random(7);
  // The range covers clears (below 1), ordinary lengths and requests above the limit of 4095.
  std::uniform_int_distribution<int32_t> lengths(-10, 6000);
  float next = 1.0f;
  ZAllocationCounter counter;
  for (int round = 0; round < 400; ++round) {
    const int32_t length = lengths(random);
    if (random() & 1) line.SetLengthTape(length);
    else line.SetLengthModern(length);
    if (line.Length == 0) continue;
    // At most 299 samples, fewer than the 1024 of a crossfade, so many requests and changes of
    // algorithm arrive in mid-transition.
    for (int i = int(random() % 300); i > 0; --i) Step(line, next++);
  }
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(line.Buffer, storage);
  EXPECT_EQ(line.Capacity, 4096);
  line.SetLengthTape(0);
  line.SetLengthTape(1000000);
  EXPECT_EQ(line.Length, 4095);
  EXPECT_EQ(line.Size, 4096);
}

TEST(ZVariableDelayLineTest, MovedLineOwnsTheStorage) {
  ZVariableDelayLine a;
  a.Reserve(256);
  a.SetLengthModern(100);
  float* storage = a.Buffer;
  ZVariableDelayLine b(std::move(a));
  EXPECT_EQ(b.Buffer, storage);
  EXPECT_TRUE(b.Reserved);
  EXPECT_EQ(b.Length, 100);
  EXPECT_EQ(b.Mode, ZVariableDelayLine::kModern);
  EXPECT_EQ(a.Buffer, nullptr);
  EXPECT_EQ(a.Length, 0);
  b.Free();
  EXPECT_EQ(b.Buffer, nullptr);
  EXPECT_EQ(b.Capacity, 0);
  EXPECT_EQ(b.Mode, ZVariableDelayLine::kModern);
  EXPECT_EQ(b.TransitionLength, 1024);
}

// Reference models on the absolute sample history (no ring): what a listener hears.
struct History {
  std::vector<float> h;
  int64_t lostBefore = 0;  // samples before this were not kept by a growth
  // Indexes count from the first input sample, and those before it read as silence like a zeroed
  // ring. The range test comes before the conversion to size_t, which a negative index would not
  // survive. The caller keeps i below h.size().
  float At(double i) const { return i < double(lostBefore) || i < 0 ? 0.0f : h[size_t(i)]; }
};

// Lengths spread evenly over the octaves, so that rings grow often, also mid-glide.
int32_t LogLength(std::mt19937& random, int32_t lo, int32_t hi) {
  // A uniform draw of the logarithm makes 3 to 6 as likely as 1500 to 3000. Drawing the length
  // itself would almost always give large rings that seldom grow.
  std::uniform_real_distribution<double> e(std::log(double(lo)), std::log(double(hi)));
  return int32_t(std::lround(std::exp(e(random))));
}

TEST(ZVariableDelayLineTest, TapeMatchesAGlidingHeadOverTheWholeHistory) {
  for (uint32_t seed = 0; seed < 40; ++seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> signal(-1.0f, 1.0f);
    ZVariableDelayLine line;
    History hist;
    int64_t length = 3, counter = 0;
    double position = 0, speed = 0;
    // Lengths start at 3 here and below because the model only knows glides, while a line of
    // length 2 jumps.
    line.SetLengthTape(int32_t(length));
    for (int round = 0; round < 40; ++round) {
      const int n = int(random() % 400);
      for (int i = 0; i < n; ++i) {
        const int64_t w = int64_t(hist.h.size());
        float expected;
        if (counter <= 0) {
          expected = hist.At(double(w - length));
        } else {
          const double p = std::floor(position);
          expected = (hist.At(p + 1) - hist.At(p)) * float(position - p) + hist.At(p);
          position += speed;
          --counter;
        }
        const float x = signal(random);
        // The model's position counts up from the first sample while the line's stays within its
        // ring, so their rounding can differ and the outputs are compared with a tolerance.
        ASSERT_NEAR(Step(line, x), expected, 1e-4) << seed << " " << round << " " << i;
        hist.h.push_back(x);
      }
      const int32_t next = LogLength(random, 3, 3000);
      // The setter ignores a repeated length, also during a glide, so the model must not restart
      // its glide either.
      if (next == length) continue;
      const int64_t w = int64_t(hist.h.size());
      // During a glide the distance is measured from the fractional head position, which then
      // stays where it is; only a steady head is placed at w - length. Both must be worked out
      // before `length` is overwritten.
      const double distance = counter > 0 ? double(w) - position : double(length);
      if (counter <= 0) position = double(w - length);
      speed = distance / next;
      counter = next;
      length = next;
      line.SetLengthTape(next);
    }
  }
}

TEST(ZVariableDelayLineTest, ModernMatchesCrossfadingHeadsOverTheWholeHistory) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> signal(-1.0f, 1.0f);
  ZVariableDelayLine line;
  line.TransitionLength = 300;
  History hist;
  int64_t from = 40, to = 40, target = 40, counter = 0, size = 64;
  // Repeats the line's sizing rule: the smallest power of two above l, so 40 gives 64 and 64 gives
  // 128.
  auto ring = [](int64_t l) {
    int64_t s = 2;
    while (s <= l) s <<= 1;
    return s;
  };
  auto start = [&](int64_t l) {
    if (l > to && ring(l) > size) {
      // Growth keeps just the old ring. Growing from 64 slots after 100 samples loses those before
      // 36. The maximum keeps that bound when a later, larger ring reaches further back, since
      // lost samples do not return.
      hist.lostBefore = std::max<int64_t>(hist.lostBefore, int64_t(hist.h.size()) - size);
      size = ring(l);
    }
    from = to;
    to = target = l;
    counter = 300;
  };
  line.SetLengthModern(40);
  for (int round = 0; round < 150; ++round) {
    const int n = int(random() % 500);
    for (int i = 0; i < n; ++i) {
      const double w = double(hist.h.size());
      float expected;
      if (counter <= 0) {
        expected = hist.At(w - double(to));
      } else {
        const float older = hist.At(w - double(from)), newer = hist.At(w - double(to));
        // Multiplies by 1.0 / 300 rather than dividing by 300, because ReadModern does so and the
        // exact comparison needs the same rounding.
        expected = (older - newer) * float(double(counter) * (1.0 / 300)) + newer;
      }
      const float x = signal(random);
      ASSERT_EQ(Step(line, x), expected) << round << " " << i;
      hist.h.push_back(x);
      // Runs after the sample has joined the history, as EndModernSample runs after Write, so a
      // growth started here counts that sample among the kept ones.
      if (counter > 0 && --counter == 0) {
        from = to;
        if (target != to) start(target);
      }
    }
    const int32_t next = LogLength(random, 1, 5000);
    // Compared with the running length, not with `target`: asking for the running length leaves a
    // pending one in force.
    if (next == to) continue;
    if (counter > 0) target = next;
    else start(next);
    line.SetLengthModern(next);
  }
}

} // namespace

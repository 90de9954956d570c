/*
 * Checks a delay line against a plain per-sample reference, then the resampler and the ring
 * buffer. The delay tests feed ramps and other small known values through a line and compare what
 * comes out, or read the ring back oldest first. No test shares state with another. Apart from two
 * cubic reads, floats are compared exactly, which works because the values are small integers or
 * simple binary fractions that float holds without rounding.
 */
#include "library/dsp/ZDelayLine.h"

#include "library/dsp/ZInterpolatedRing.h"
#include "library/dsp/ZResampleFloatArray.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reference: the per-sample ring of the definition, out[i] = in[i - length].
std::vector<float> Delayed(const std::vector<float>& in, int32_t length, int32_t offset = 0) {
  // The index is signed so that positions before the start come out negative and read as silence:
  // with length 5, out[4] looks at -1 and gives 0, out[5] gives in[0].
  std::vector<float> out(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const int64_t j = int64_t(i) + offset - length;
    out[i] = j >= 0 && j < int64_t(in.size()) ? in[size_t(j)] : 0.0f;
  }
  return out;
}

// Starts at 1, so that a real sample cannot be mistaken for the silence a new line gives out
// first.
std::vector<float> Ramp(int32_t n) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[size_t(i)] = float(i + 1);
  return v;
}

// Runs `signal` through the line in blocks of `block` samples.
std::vector<float> RunBlocks(ZDelayLine& line, const std::vector<float>& signal, int32_t block, bool inPlace) {
  // The copy gives the in-place form its input; the other form overwrites it block by block.
  std::vector<float> out = signal;
  for (size_t done = 0; done < signal.size(); done += size_t(block)) {
    // The last block is cut to what is left: 3000 samples in blocks of 127 make 23 full blocks and
    // one of 79.
    const int32_t n = int32_t(std::min(signal.size() - done, size_t(block)));
    if (inPlace) line.ProcessInPlace(out.data() + done, n);
    else line.Process(signal.data() + done, out.data() + done, n);
  }
  return out;
}

// The ring's content, oldest first.
std::vector<float> Content(ZDelayLine& line) {
  // Linearize rearranges the ring, so the tests that check the position do so before calling this.
  line.Linearize();
  return std::vector<float>(line.Samples(), line.Samples() + line.GetLength());
}

TEST(ZDelayLine, BothFormsDelayByTheLengthForEveryBlockAndLineLength) {
  // The sizes pair blocks shorter than, equal to and longer than the line.
  const int32_t sizes[] = {1, 15, 16, 127, 128, 1000};
  const std::vector<float> signal = Ramp(3000);
  for (int32_t length : sizes) {
    for (int32_t block : sizes) {
      for (bool inPlace : {false, true}) {
        // A new line for each combination starts silent, as the reference assumes.
        ZDelayLine line;
        line.SetLength(length);
        EXPECT_EQ(RunBlocks(line, signal, block, inPlace), Delayed(signal, length))
            << "length " << length << " block " << block << " in place " << inPlace;
      }
    }
  }
}

TEST(ZDelayLine, ProcessWithTheSameBufferIsTheInPlaceForm) {
  ZDelayLine line;
  line.SetLength(5);
  std::vector<float> buffer = Ramp(12);
  line.Process(buffer.data(), buffer.data(), 12);
  // The expected values come from a fresh ramp because the buffer has been overwritten.
  EXPECT_EQ(buffer, Delayed(Ramp(12), 5));
}

TEST(ZDelayLine, ABlockOfExactlyTheLengthSwapsTheWholeRing) {
  ZDelayLine line;
  line.SetLength(4);
  std::vector<float> first = Ramp(4), out(4);
  // Three samples and then one fill the ring of four and bring the position round to 0, so the
  // next block of four meets the whole ring at once.
  line.Process(first.data(), out.data(), 3);
  line.Process(first.data() + 3, out.data(), 1);  // position 0 again
  const std::vector<float> second{10, 20, 30, 40};
  line.Process(second.data(), out.data(), 4);
  EXPECT_EQ(out, first);
  EXPECT_EQ(line.GetPosition(), 0);
  EXPECT_EQ(Content(line), second);
}

TEST(ZDelayLine, LengthChangesStretchAndSqueezeTheStoredAudio) {
  ZDelayLine line;
  line.SetLength(4);
  // Enter 1..4 starting mid-ring so that the content must be unrolled first.
  std::vector<float> out(4);
  // Two pads and four samples in a ring of four leave 3, 4, 1, 2, with the oldest sample at
  // position 2.
  const std::vector<float> pad{0, 0}, ramp = Ramp(4);
  line.Process(pad.data(), out.data(), 2);
  line.Process(ramp.data(), out.data(), 4);
  ASSERT_EQ(line.GetPosition(), 2);

  // Stretching 4 samples to 7 keeps both ends and steps 3 / 6 = 0.5 through the old content.
  EXPECT_TRUE(line.SetLength(7));
  EXPECT_EQ(Content(line), (std::vector<float>{1, 1.5f, 2, 2.5f, 3, 3.5f, 4}));
  // The stretched content comes out next.
  std::vector<float> zeros(7, 0.0f), next(7);
  line.Process(zeros.data(), next.data(), 7);
  EXPECT_EQ(next, (std::vector<float>{1, 1.5f, 2, 2.5f, 3, 3.5f, 4}));

  // Refills the line with the seven values; squeezing them to 4 then steps 6 / 3 = 2 and lands on
  // 1, 2, 3, 4 exactly.
  line.Process(next.data(), zeros.data(), 7);
  EXPECT_TRUE(line.SetLength(4));
  EXPECT_EQ(Content(line), ramp);
}

TEST(ZDelayLine, TheSameLengthChangesNothingAndZeroSwitchesToPassThrough) {
  ZDelayLine line;
  EXPECT_TRUE(line.SetLength(1));
  std::vector<float> in{5}, out{0};
  line.Process(in.data(), out.data(), 1);
  EXPECT_FALSE(line.SetLength(1));
  EXPECT_EQ(line.Samples()[0], 5.0f);

  EXPECT_FALSE(line.SetLength(0));  // still one sample long, but no delay
  EXPECT_EQ(line.GetLength(), 1);
  std::vector<float> signal = Ramp(6), copy(6);
  line.Process(signal.data(), copy.data(), 6);
  EXPECT_EQ(copy, signal);
  line.ProcessInPlace(signal.data(), 6);
  EXPECT_EQ(signal, Ramp(6));
  EXPECT_EQ(line.Samples()[0], 5.0f);  // kept for a later delay
}

TEST(ZDelayLine, OnlyVeryLongLinesGiveStorageBackWhenShortened) {
  ZDelayLine line;
  // Just over 2^21 = 2097152, so the capacity becomes 2^22.
  line.SetLength(2100000);
  EXPECT_EQ(line.GetCapacity(), 1 << 22);
  // This length would fit in 2^20, yet the storage stays as it is.
  line.SetLength(1000000);
  EXPECT_EQ(line.GetCapacity(), 1 << 22);
  // Lengthened again so that the second shortening also starts from 2^22.
  line.SetLength(2100000);
  line.SetLength(1250000);
  EXPECT_EQ(line.GetCapacity(), 1 << 21);
}

TEST(ZDelayLine, ProcessingNeverAllocates) {
  ZDelayLine line;
  line.SetLength(300);
  std::vector<float> signal = Ramp(1000), out(1000);
  // Created after the line and the vectors have their storage, so that just the two calls are
  // counted.
  ZAllocationCounter counter;
  line.Process(signal.data(), out.data(), 1000);
  line.ProcessInPlace(signal.data(), 1000);
  EXPECT_EQ(counter.Count(), 0);
}

TEST(ZDelayLine, UnrollPutsTheOldestSampleFirstWithRoomForTheWrappedPart) {
  ZDelayLine line;
  line.SetLength(4);
  const float abcd[4] = {1, 2, 3, 4};
  float out[4];
  line.Process(abcd, out, 4);  // the ring holds a, b, c, d, position 0
  const float e = 5;
  line.Process(&e, out, 1);    // a leaves: ring e, b, c, d at position 1
  ASSERT_EQ(line.GetPosition(), 1);
  line.Unroll();
  EXPECT_EQ(line.GetPosition(), 0);
  // Sample e lies before the position and has to follow d, which takes 4 + 1 places.
  EXPECT_GE(line.GetAllocatedCount(), 5);
  EXPECT_EQ(std::vector<float>(line.Samples(), line.Samples() + 4), (std::vector<float>{2, 3, 4, 5}));
  // Position 0: nothing moves and no room is added.
  const int32_t room = line.GetAllocatedCount();
  line.Unroll();
  EXPECT_EQ(line.GetAllocatedCount(), room);
  EXPECT_EQ(line.Samples()[0], 2.0f);
}

TEST(ZResampleFloatArray, KeepsEndsAndInterpolatesBetween) {
  struct Case {
    std::vector<float> in;
    int32_t newLength;
    std::vector<float> out;
  };
  const Case cases[] = {
      {{0, 10, 0, 0, 0}, 5, {0, 10, 0, 0, 0}},  // equal lengths: unchanged
      {{0, 10, 0, 0, 0}, 0, {0, 10, 0, 0, 0}},
      {{7, 0, 0}, 3, {7, 0, 0}},
      {{7, 0, 0}, 1, {7, 0, 0}},
      {{3, 0, 0, 0}, 4, {3, 0, 0, 0}},
  };
  // Each case asks for the same length, 0 or 1, and all of these leave the array untouched.
  for (const Case& c : cases) {
    std::vector<float> v = c.in;
    ResampleFloatArrayInPlace(v.data(), int32_t(c.in.size()), c.newLength);
    EXPECT_EQ(v, c.out);
  }
  // The array already has room for the new length, as the work is done in place; the first two
  // values are the input and the step is 1 / 4.
  std::vector<float> grow{0, 10, 0, 0, 0};
  ResampleFloatArrayInPlace(grow.data(), 2, 5);
  EXPECT_EQ(grow, (std::vector<float>{0, 2.5f, 5, 7.5f, 10}));
  std::vector<float> single{3, 0, 0, 0};
  // A single sample has no neighbour to interpolate towards, so it is repeated.
  ResampleFloatArrayInPlace(single.data(), 1, 4);
  EXPECT_EQ(single, (std::vector<float>{3, 3, 3, 3}));
  // Nine to three steps 8 / 2 = 4; the result is the first three elements.
  std::vector<float> shrink{0, 1, 2, 3, 4, 5, 6, 7, 8};
  ResampleFloatArrayInPlace(shrink.data(), 9, 3);
  EXPECT_EQ(std::vector<float>(shrink.begin(), shrink.begin() + 3), (std::vector<float>{0, 4, 8}));
  std::vector<float> five{0, 1, 2, 3, 4};
  ResampleFloatArrayInPlace(five.data(), 5, 3);
  EXPECT_EQ(std::vector<float>(five.begin(), five.begin() + 3), (std::vector<float>{0, 2, 4}));
}

TEST(ZRingBuffer, SetSizeRoundsTheCapacityAndStartsAtZero) {
  ZRingBuffer ring;
  EXPECT_TRUE(ring.SetSize(5));
  EXPECT_EQ(ring.GetCapacity(), 8);
  EXPECT_EQ(ring.GetLength(), 5);
  EXPECT_EQ(ring.GetPosition(), 0);
  // Moved off 0 to show that an unchanged size keeps the position and a real change resets it.
  ring.SetPosition(3);
  EXPECT_FALSE(ring.SetSize(5));
  EXPECT_EQ(ring.GetPosition(), 3);
  EXPECT_TRUE(ring.SetSize(2));
  EXPECT_EQ(ring.GetCapacity(), 2);
  EXPECT_EQ(ring.GetPosition(), 0);
}

TEST(ZRingBuffer, CubicReadIsExactAtSamplesAndFollowsLinearSignals) {
  ZInterpolatedRing line;
  line.ring.SetSize(16);
  for (int32_t i = 0; i < 16; ++i) line.ring.Samples()[i] = float(i * i);
  line.ring.SetPosition(6);  // write index
  line.SetPoints(false);
  EXPECT_EQ(line.readOffset, 16.0 - 5 + 2);
  // x = 0 reads 13 samples past the write index: sample (6 + 13) & 15 = 3.
  EXPECT_EQ(ZRingBuffer::ReadCubic(line, 0.0), 9.0f);
  // Sample (6 + 13 + 2) & 15 = 5, whose square is 25.
  EXPECT_EQ(ZRingBuffer::ReadCubic(line, 2.0), 25.0f);

  // A cubic through four points of a straight line stays on it.
  for (int32_t i = 0; i < 16; ++i) line.ring.Samples()[i] = float(2 * i);
  // With the write index at 0 the position read is 13 + x; both reads stay clear of the ring's
  // end, where the ramp jumps from 30 back to 0.
  line.ring.SetPosition(0);
  EXPECT_FLOAT_EQ(ZRingBuffer::ReadCubic(line, -9.75), 6.5f);   // position 3.25
  EXPECT_FLOAT_EQ(ZRingBuffer::ReadCubic(line, -7.5), 11.0f);   // position 5.5
}

TEST(ZRingBuffer, AFixedDelaysNewLengthKeepsContentAndStorage) {
  ZRingBuffer ring;
  ring.Reserve(64);
  ring.SetDelayLength(4);
  for (int32_t i = 0; i < 4; ++i) ring.Samples()[i] = float(i + 1);
  ring.SetPosition(3);
  // Shorter: the content stays, the position wraps into the length.
  ring.SetDelayLength(2);
  EXPECT_EQ(ring.GetLength(), 2);
  EXPECT_EQ(ring.GetPosition(), 1);
  EXPECT_EQ(ring.Samples()[1], 2.0f);
  // Longer again within the storage: nothing allocated, the samples grown over silent.
  ZAllocationCounter counter;
  ring.SetDelayLength(40);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(ring.Samples()[0], 1.0f);
  // Index 2 held 3 before the shortening, so the zero shows that growing clears it.
  EXPECT_EQ(ring.Samples()[2], 0.0f);
  EXPECT_EQ(ring.Samples()[39], 0.0f);
  // Below 1: one sample.
  ring.SetDelayLength(0);
  EXPECT_EQ(ring.GetLength(), 1);
  EXPECT_EQ(ring.GetRequestedLength(), 0);
}

} // namespace
